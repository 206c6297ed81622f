#include "naming/stampednames.h"

#include "framework/core/strings.h"

namespace naming {

QString withStamp(const QString& text, const QString& stamp, bool stampAfterText) {
    return stampAfterText ? text + stamp : stamp + text;
}

std::optional<StampedParts> stampedParts(const RenameSettings& s, const DerivedSettings& d) {
    if (s.MenuPrefix < 0 || s.MenuSuffix < 0)
        return std::nullopt;
    // A menu above 0 counts as a stamp even on a separator row that makes no
    // text: the separator in TempPrefixZu / TempSuffixZu then shows alone.
    StampedParts parts;
    parts.prefix =
        s.MenuPrefix == 0 ? s.NamePrefix : withStamp(s.NamePrefix, d.TempPrefixZu, s.PrefixAddA);
    parts.suffix =
        s.MenuSuffix == 0 ? s.NameSuffix : withStamp(s.NameSuffix, d.TempSuffixZu, s.SuffixAddA);
    return parts;
}

QString indexText(double number, const QString& mask) {
    return fw::Format(number, mask);
}

} // namespace naming
