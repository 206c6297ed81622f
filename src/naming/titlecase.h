#pragma once

#include <QString>

namespace naming {

// Every character after which title case starts a new word: blanks,
// punctuation, symbols and the digits (104 characters, some repeated).
const QString& TitleCaseSeparators();

// The first character and every character right after a separator in upper
// case, all others in lower case; separators pass through unchanged. Works on
// characters, not UTF-16 units; a character whose case form is longer (ß)
// takes that whole form.
QString TitleCaseFunc(const QString& text);

} // namespace naming
