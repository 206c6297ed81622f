#pragma once

#include <QDateTime>

namespace fw {

// The program's clock. Tests fix it so that date and time stamps are known.
QDateTime now();
void setNowForTests(const QDateTime& fixed); // an invalid QDateTime resets it

} // namespace fw
