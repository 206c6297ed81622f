/*
 * Repairs, filters and judges typed texts and keys, and works out what a chosen date menu row
 * enables and shows. The functions change no field themselves: they return a text, a position, a
 * verdict or an effect for the caller to apply.
 */
#include "settings/fieldrules.h"

#include "naming/romannumerals.h"

#include "framework/core/strings.h"

namespace fieldrules {

namespace {

const QString Colon = QStringLiteral(":");

const QString& romanSeparatorCharacters() {
    static const QString characters =
        QString::fromUtf16(u"-_.,/# \u2022*+;\\|=[](){}!<>\uF8FF\u221A\u25CA\u2248\u2020");
    return characters;
}

bool isEditingKey(QChar c) {
    const char16_t code = c.unicode();
    return code == 8 || code == 9 || (code >= 28 && code <= 31);
}

} // namespace

// Only an empty text or exactly "0" becomes "1"; "00" stays as typed.
QString ZeroRepaired(const QString& text) {
    if (text.isEmpty() || text == QLatin1String("0"))
        return QStringLiteral("1");
    return text;
}

QString WithoutColons(const QString& text) {
    return fw::ReplaceAll(text, Colon, QString());
}

// Each colon left of the caret moves it back by one: in "a:b:c", caret 4 has two before it and
// becomes 2.
int CaretWithoutColons(const QString& text, int caret) {
    return caret - int(text.left(caret).count(Colon));
}

bool IsColonKey(const QString& key) {
    return key == Colon;
}

QString RomanFirstCapped(const QString& first) {
    if (fw::Val(first) > RomanFirstNumberCap)
        return fw::Str(int64_t(RomanFirstNumberCap));
    return first;
}

// Tests the third number of the series, first plus two steps; one equal to RomanNumeralMax still
// passes.
bool RomanStepTooLarge(const QString& first, const QString& step) {
    return fw::Val(first) + 2 * fw::Val(step) > naming::RomanNumeralMax;
}

bool IsRomanSeparatorKey(const QString& key) {
    if (key.isEmpty())
        return false;
    if (key.size() == 1 && romanSeparatorCharacters().contains(key[0]))
        return true;
    // A longer key text can pass only here, by its first character.
    return isEditingKey(key[0]);
}

DateMenuEffect DateMenuChanged(naming::StampSide side, int32_t row, const QString& dateSeparator,
                               const QString& outerSeparator, const QDateTime& moment,
                               const QString& longDate) {
    DateMenuEffect effect;
    effect.placementEnabled = row != 0;
    if (row == 0) {
        effect.dateSeparatorEnabled = false;
        // Row 0 empties the label, while another row that makes no stamp leaves the label and
        // dateSeparatorEnabled at their defaults.
        effect.stampLabel = QString();
    } else if (naming::dateTimeModeMakesStamp(row)) {
        effect.dateSeparatorEnabled = naming::dateTimeModeUsesSeparator(row);
        const QString stamp = naming::dateTimeStamp(row, dateSeparator, moment, longDate);
        effect.stampLabel = naming::stampWithSeparator(side, stamp, outerSeparator);
    }
    return effect;
}

} // namespace fieldrules
