#include "framework/core/clock.h"

namespace fw {

namespace {
QDateTime& fixedNow() {
    static QDateTime value;
    return value;
}
} // namespace

QDateTime now() {
    return fixedNow().isValid() ? fixedNow() : QDateTime::currentDateTime();
}

void setNowForTests(const QDateTime& fixed) {
    fixedNow() = fixed;
}

} // namespace fw
