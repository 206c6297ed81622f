#include "renamejob/namecheck.h"

#include "framework/core/filenames.h"
#include "framework/core/strings.h"

#include <algorithm>

namespace {

constexpr qsizetype MaxNameBytes = 255;

bool bringsControlCharacter(const QString& name, QStringView ownName) {
    return std::any_of(name.begin(), name.end(), [&](QChar c) {
        // Printable ASCII, most of every name, is looked at no further.
        const bool plain = c.unicode() >= 0x20 && c.unicode() < 0x7f;
        return !plain && fw::IsControlCharacter(c) && !ownName.contains(c);
    });
}

} // namespace

std::optional<QString> checkedFileName(const QString& composed, QStringView ownName) {
    QString name = composed;
    name.replace(u'/', u'-');
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..") ||
        name.contains(QChar(0)) || bringsControlCharacter(name, ownName))
        return std::nullopt;
    // A UTF-16 unit takes at most three bytes, so short names need no count.
    if (name.size() * 3 > MaxNameBytes && fw::encodeFileName(name).size() > MaxNameBytes)
        return std::nullopt;
    return name;
}
