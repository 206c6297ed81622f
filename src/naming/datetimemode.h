#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace naming {

// One piece of a date and time stamp. The long-date words are taken by
// position from the system's long date text, which reads "Thursday, 5. March
// 2009" in the arrangement the stamps were made for.
enum class StampPart {
    Day,         // two digits
    Month,       // two digits
    Year,        // four digits
    Hour,        // two digits, 24-hour clock
    Minute,      // two digits
    Second,      // two digits
    DayNameWord, // long-date word 0 without its commas
    DayWord,     // long-date word 1 without its full stops
    MonthWord,   // long-date word 2 as it stands
    YearWord,    // long-date word 3 as it stands
};

struct DateTimeModeRow {
    const char* caption;          // "-" for the menus' separator lines
    std::vector<StampPart> parts; // joined by the separator; none: no stamp
};

// The 16 rows of the prefix and suffix date menus; a DateTimeMode is a row
// number. Row 0 ("Add current ...") makes no stamp.
inline constexpr int DateTimeModeCount = 16;
extern const std::array<DateTimeModeRow, DateTimeModeCount> DateTimeModeRows;
QStringList dateTimeMenuCaptions();

// The stamp text of a row for one moment: its parts joined by sep. Rows
// outside the table and separator rows give the empty text. Long-date words
// that the long date does not have count as empty.
QString dateTimeStamp(int32_t mode, const QString& sep, const QDateTime& moment,
                      const QString& longDate);

// Rows that make a stamp: all but row 0 and the separator lines.
bool dateTimeModeMakesStamp(int32_t mode);
// Rows whose stamp has several parts, so that the date separator shows in it.
bool dateTimeModeUsesSeparator(int32_t mode);

// Which side of the name a stamp stands on.
enum class StampSide { Prefix, Suffix };
// A stamp with its outer separator on the side that faces the name: after a
// prefix stamp, before a suffix stamp.
QString stampWithSeparator(StampSide side, const QString& stamp, const QString& separator);

// The long date text as the user's locale writes it.
QString longDateText(const QDateTime& moment);

// The stamp of the current moment (fw::now(), read once).
QString GetCurrentDateTime(int32_t mode, const QString& sep);

} // namespace naming
