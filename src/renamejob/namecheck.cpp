#include "renamejob/namecheck.h"

#include "framework/core/filenames.h"

namespace {

constexpr qsizetype MaxNameBytes = 255;

} // namespace

std::optional<QString> checkedFileName(const QString& composed) {
    QString name = composed;
    name.replace(u'/', u'-');
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..") ||
        name.contains(QChar(0)))
        return std::nullopt;
    // A UTF-16 unit takes at most three bytes, so short names need no count.
    if (name.size() * 3 > MaxNameBytes && fw::encodeFileName(name).size() > MaxNameBytes)
        return std::nullopt;
    return name;
}
