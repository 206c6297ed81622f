#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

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

// The parts of one stamp in their order: at most the long date's four words.
class StampParts {
public:
    constexpr StampParts(std::initializer_list<StampPart> parts) {
        for (StampPart part : parts)
            parts_[size_++] = part;
    }
    constexpr const StampPart* begin() const { return parts_.data(); }
    constexpr const StampPart* end() const { return parts_.data() + size_; }
    constexpr bool empty() const { return size_ == 0; }
    constexpr std::size_t size() const { return size_; }

private:
    std::array<StampPart, 4> parts_{};
    std::size_t size_ = 0;
};

struct DateTimeModeRow {
    const char* caption; // "-" for the menus' separator lines
    StampParts parts;    // joined by the separator; none: no stamp
};

// The 16 rows of the prefix and suffix date menus; a DateTimeMode is a row
// number. Row 0 ("Add current ...") makes no stamp.
inline constexpr int DateTimeModeCount = 16;
inline constexpr std::array<DateTimeModeRow, DateTimeModeCount> DateTimeModeRows = {{
    {"Add current ...", {}},
    {"Date (Short)", {StampPart::Day, StampPart::Month, StampPart::Year}},
    {"Date (Long)",
     {StampPart::DayNameWord, StampPart::DayWord, StampPart::MonthWord, StampPart::YearWord}},
    {"-", {}},
    {"Day", {StampPart::Day}},
    {"Month", {StampPart::Month}},
    {"Year", {StampPart::Year}},
    {"-", {}},
    {"Day name", {StampPart::DayNameWord}},
    {"Month Name", {StampPart::MonthWord}},
    {"-", {}},
    {"Month name + Year", {StampPart::MonthWord, StampPart::YearWord}},
    {"-", {}},
    {"Time (Hour)", {StampPart::Hour}},
    {"Time (Hour + Minute)", {StampPart::Hour, StampPart::Minute}},
    {"Time (Hour + Minute + Second)", {StampPart::Hour, StampPart::Minute, StampPart::Second}},
}};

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
