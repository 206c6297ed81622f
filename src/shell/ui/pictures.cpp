#include "shell/ui/pictures.h"

#include <QString>

// The pictures live in a static library; this pulls them into the program.
// It must stand outside any namespace.
static void loadResources() {
    Q_INIT_RESOURCE(quindle);
}

namespace {

QPixmap cachedPicture(QPixmap& cache, const QString& path) {
    if (cache.isNull()) {
        loadResources();
        cache.load(path);
    }
    return cache;
}

} // namespace

QPixmap QuindleInfoBG() {
    static QPixmap picture;
    return cachedPicture(picture, QStringLiteral(":/images/QuindleInfoBG.png"));
}
