#pragma once

#include <QPixmap>

namespace fw {

// The pictures a list row shows in its picture column, drawn rather than
// taken from a theme, so that they look alike on every desktop.
QPixmap DrawnFolderPicture();
QPixmap DrawnDocumentPicture();

} // namespace fw
