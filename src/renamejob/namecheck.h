#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// A composed name as it may become a file name: "/" turns into "-" (as ":"
// does in name lists), and a name that no file can carry (empty, ".", "..",
// holding a NUL, longer than 255 bytes) gives nothing, so the row fails and
// the file stays as it is. So does a name holding a control character that
// the file's own name does not already hold (fw::IsControlCharacter): a line
// break, an escape sequence or a direction control that shows the name's
// letters in another order, from a name list or a preset, never reaches a
// name.
std::optional<QString> checkedFileName(const QString& composed, QStringView ownName);
