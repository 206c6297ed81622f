#pragma once

#include <QString>

#include <optional>

// A composed name as it may become a file name: "/" turns into "-" (as ":"
// does in name lists), and a name that no file can carry (empty, ".", "..",
// holding a NUL, longer than 255 bytes) gives nothing, so the row fails and
// the file stays as it is.
std::optional<QString> checkedFileName(const QString& composed);
