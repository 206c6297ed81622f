#pragma once

#include "files/folderitem.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

namespace naming {

struct NameListSeparatorRow {
    const char* caption;
    QChar separator;
};

// The rows of the name list separator menu; a NameListSeparator is a row number.
inline constexpr int NameListSeparatorCount = 4;
inline constexpr std::array<NameListSeparatorRow, NameListSeparatorCount> NameListSeparatorRows = {{
    {"Comma separated list", u','},
    {"Semicolon separated list", u';'},
    {"Line separated list", u'\n'},
    {"Tab separated list", u'\t'},
}};
QStringList nameListSeparatorCaptions();
// The separator of a row: ",", ";", a line feed, a tab; the empty text for any other row.
QString nameListSeparator(int32_t row);

// The names of a name list's content: every ":" becomes "-", then the text is
// split at every separator with nothing trimmed and empty names kept (a
// carriage return before a line feed stays at the end of its name). An empty
// content holds no names; without a separator the whole content is one name.
QStringList splitNameList(const QString& content, int32_t separatorRow);

// Reads a name list file. A null item gives no names. nullopt when the file
// cannot be opened: only regular files of at most 64 MiB are read.
std::optional<QStringList> GetNameList(const fw::FolderItem& file, int32_t separatorRow);

} // namespace naming
