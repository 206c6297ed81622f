#pragma once

#include <QPixmap>

// Pictures of the application, read from its resources on first use and kept
// for the run. A picture that cannot be read is empty, and the next use tries
// again.
QPixmap QuindleInfoBG();
