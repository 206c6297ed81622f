/*
 * Parses a link strictly, turns down one that is invalid or has no scheme, and hands the rest to
 * the replacement opener or the desktop.
 */
#include "framework/ui/showurl.h"

#include <QDesktopServices>

namespace fw {

namespace {

UrlOpener& opener() {
    static UrlOpener current;
    return current;
}

} // namespace

bool ShowURL(const QString& url) {
    const QUrl target(url, QUrl::StrictMode);
    if (!target.isValid() || target.scheme().isEmpty())
        return false;
    if (opener())
        return opener()(target);
    return QDesktopServices::openUrl(target);
}

void SetUrlOpener(UrlOpener newOpener) {
    opener() = std::move(newOpener);
}

} // namespace fw
