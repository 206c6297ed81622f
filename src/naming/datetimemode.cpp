/*
 * Builds date and time stamps from a table row chosen by mode. Each part of the row becomes a
 * text, taken either from the moment's numbers or from a word of the long date, and the texts are
 * joined by the separator. The current-time entry supplies both sources from a single moment, so
 * they agree.
 */
#include "naming/datetimemode.h"

#include "framework/core/clock.h"
#include "framework/core/strings.h"

#include <QLocale>

namespace naming {

using P = StampPart;

// Separator lines are kept in the list, so a caption's index is also its mode.
QStringList dateTimeMenuCaptions() {
    QStringList captions;
    for (const DateTimeModeRow& row : DateTimeModeRows)
        captions.append(QString::fromLatin1(row.caption));
    return captions;
}

namespace {

const DateTimeModeRow* rowOf(int32_t mode) {
    // The range is checked before the cast, as a negative mode would become a huge index.
    if (mode < 0 || mode >= DateTimeModeCount)
        return nullptr;
    return &DateTimeModeRows[size_t(mode)];
}

QString padded(int value, const char* mask) {
    return fw::Format(double(value), QString::fromLatin1(mask));
}

// Only the upper bound is checked; callers pass the fixed indexes 0 to 3.
QString word(const QStringList& words, int index) {
    return index < words.size() ? words[index] : QString();
}

QString partText(StampPart part, const QDateTime& moment, const QStringList& words) {
    const QDate date = moment.date();
    const QTime time = moment.time();
    switch (part) {
    case P::Day:
        return padded(date.day(), "00");
    case P::Month:
        return padded(date.month(), "00");
    case P::Year:
        return padded(date.year(), "0000");
    case P::Hour:
        return padded(time.hour(), "00");
    case P::Minute:
        return padded(time.minute(), "00");
    case P::Second:
        return padded(time.second(), "00");
    case P::DayNameWord:
        return fw::ReplaceAll(word(words, 0), QStringLiteral(","), QString());
    case P::DayWord:
        return fw::ReplaceAll(word(words, 1), QStringLiteral("."), QString());
    case P::MonthWord:
        return word(words, 2);
    case P::YearWord:
        return word(words, 3);
    }
    return {};
}

} // namespace

QString dateTimeStamp(int32_t mode, const QString& sep, const QDateTime& moment,
                      const QString& longDate) {
    const DateTimeModeRow* row = rowOf(mode);
    if (!row)
        return {};
    // Single spaces split the words, so two spaces in a row leave an empty word.
    const QStringList words = fw::Split(longDate, QStringLiteral(" "));
    QStringList texts;
    for (StampPart part : row->parts)
        texts.append(partText(part, moment, words));
    // Row 1 on 5 March 2009 with "-" gives "05-03-2009". Empty texts are joined too: a two-word
    // long date "a b" in row 2 gives "a-b--".
    return texts.join(sep);
}

bool dateTimeModeMakesStamp(int32_t mode) {
    const DateTimeModeRow* row = rowOf(mode);
    return row && !row->parts.empty();
}

bool dateTimeModeUsesSeparator(int32_t mode) {
    const DateTimeModeRow* row = rowOf(mode);
    return row && row->parts.size() > 1;
}

// The separator is added even to an empty stamp, so callers that want none must test the mode
// first.
QString stampWithSeparator(StampSide side, const QString& stamp, const QString& separator) {
    return side == StampSide::Prefix ? stamp + separator : separator + stamp;
}

QString longDateText(const QDateTime& moment) {
    return QLocale().toString(moment.date(), QLocale::LongFormat);
}

QString GetCurrentDateTime(int32_t mode, const QString& sep) {
    // One reading of the clock, so the parts never straddle a change of minute.
    const QDateTime moment = fw::now();
    return dateTimeStamp(mode, sep, moment, longDateText(moment));
}

} // namespace naming
