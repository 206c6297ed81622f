#include "framework/ui/typingrules.h"

#include "framework/core/strings.h"

#include <algorithm>
#include <climits>

namespace fw {

int TypingRules::MaxLength() const {
    int bound = INT_MAX;
    if (!mask.isEmpty())
        bound = int(mask.size());
    if (limit > 0)
        bound = std::min(bound, limit);
    return bound == INT_MAX ? -1 : bound;
}

bool TypingRules::Admits(int place, char32_t ch) const {
    if (mask.isEmpty())
        return true;
    if (place < 0 || place >= mask.size())
        return false;
    const QChar rule = mask[place];
    if (rule == u'#')
        return QChar::isDigit(ch);
    if (rule == u'A')
        return QChar::isLetterOrNumber(ch);
    return ch == rule.unicode();
}

namespace {

// The code point at unit i of s, a lone surrogate taken as itself.
char32_t codePointAt(const QString& s, qsizetype i) {
    return IsPairAt(s, i) ? QChar::surrogateToUcs4(s[i], s[i + 1]) : s[i].unicode();
}

} // namespace

TypingRules::Result TypingRules::Admit(const QString& before, const QString& after,
                                       int cursor) const {
    cursor = std::clamp(cursor, 0, int(after.size()));
    // The text behind the insertion point is old text: where a character
    // was typed next to an equal one, that tells which of them is new.
    const int maxSuffix = std::min(int(before.size()), int(after.size()) - cursor);
    int suffix = 0;
    while (suffix < maxSuffix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const int maxPrefix = std::min(cursor, int(before.size()) - suffix);
    int prefix = 0;
    while (prefix < maxPrefix && before[prefix] == after[prefix])
        ++prefix;
    // Two letters that share a unit are still two letters: the old text
    // ends and starts with whole ones.
    if (prefix > 0 && IsPairAt(after, prefix - 1))
        --prefix;
    if (suffix > 0 && IsPairAt(after, after.size() - suffix - 1))
        --suffix;

    const QString kept = after.left(prefix);
    const QString inserted = OneLine(after.mid(prefix, after.size() - suffix - prefix));
    const int bound = MaxLength();
    int place = Len(kept);
    int room = bound < 0 ? INT_MAX : bound - place - Len(after.right(suffix));
    QString text = kept;
    for (qsizetype i = 0; i < inserted.size() && room > 0;) {
        const qsizetype width = IsPairAt(inserted, i) ? 2 : 1;
        if (Admits(place, codePointAt(inserted, i))) {
            text += QStringView(inserted).mid(i, width);
            ++place;
            --room;
        }
        i += width;
    }
    const int admittedEnd = int(text.size());
    text += after.right(suffix);
    return {text, admittedEnd};
}

} // namespace fw
