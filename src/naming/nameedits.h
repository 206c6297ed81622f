#pragma once

#include <QString>
#include <cstdint>

// The edits that cut or widen a name by letter positions. The rename job
// applies them to a file's base name and the settings window's live example
// to its sample name, so both show the same result for the same numbers.
// Counts past either end of the name stay inside it.
namespace naming {

// The name less its first count characters: all of it for a count of 0 or
// less, nothing once the count reaches its length.
QString truncatedLeft(const QString& name, int64_t count);
// The name less its last count characters, likewise.
QString truncatedRight(const QString& name, int64_t count);
// The text put in after the first position characters of the name: before
// the whole name for a position of 0 or less, after it from its length on.
QString insertedAfter(const QString& name, int64_t position, const QString& text);

} // namespace naming
