#pragma once

#include "naming/datetimemode.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

// The rules the settings window's fields keep while the user types, as pure
// functions of the fields' texts. A rule corrects silently: it gives the text
// the field should show, or says whether a key may reach the field.
namespace fieldrules {

// A count that must not be empty or 0: "" and "0" become "1"; anything else
// stays as typed, "00" included.
QString ZeroRepaired(const QString& text);

// The text without any ":", and where a caret that stood at position caret
// of the old text stands in the new one.
QString WithoutColons(const QString& text);
int CaretWithoutColons(const QString& text, int caret);

// Separator fields where a typed ":" never gets in.
bool IsColonKey(const QString& key);

// The roman index: its first number is kept at 9997 so that with a step of 1
// the third number of the example is still the last numeral, 9999; a step
// that takes first + 2 x step past 9999 goes back to 1.
inline constexpr int32_t RomanFirstNumberCap = 9997;
QString RomanFirstCapped(const QString& first);
bool RomanStepTooLarge(const QString& first, const QString& step);

// The keys the separator fields of the roman numerals around the name take:
// 28 separator characters and the editing keys backspace, tab and the four
// arrows. Letters, digits, ":", Return, Enter, Escape and forward delete are
// refused.
bool IsRomanSeparatorKey(const QString& key);

// What choosing a row of a prefix or suffix date menu does to its panel.
struct DateMenuEffect {
    // The "Add it after" box and the outer separator with its caption.
    bool placementEnabled = false;
    // The date separator with its caption; nullopt leaves them as they are.
    std::optional<bool> dateSeparatorEnabled;
    // The stamp label's new text; nullopt leaves it as it is.
    std::optional<QString> stampLabel;
};
// The separators are the menus' texts as shown (the en dash and the blank
// themselves). Separator lines and rows outside the menu change neither the
// date separator nor the label.
DateMenuEffect DateMenuChanged(naming::StampSide side, int32_t row, const QString& dateSeparator,
                               const QString& outerSeparator, const QDateTime& moment,
                               const QString& longDate);

} // namespace fieldrules
