#include "framework/ui/screen.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace fw {

QRect MainScreenRect() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

int MainScreenWidth() {
    return MainScreenRect().width();
}

QRect AvailableScreenRect(const QRect& rect) {
    const QScreen* screen = QGuiApplication::screenAt(rect.center());
    if (!screen)
        screen = QGuiApplication::screenAt(rect.topLeft());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : MainScreenRect();
}

bool ProgramPlacesWindows() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

namespace {

// The start on one axis that puts [start, start + length) inside
// [low, low + room), the low end first where it cannot be all of it.
int fitOnAxis(int start, int length, int low, int room) {
    return std::max(low, std::min(start, low + room - length));
}

} // namespace

QRect FitInside(const QRect& rect, const QRect& area) {
    if (area.isEmpty())
        return rect;
    return {fitOnAxis(rect.x(), rect.width(), area.x(), area.width()),
            fitOnAxis(rect.y(), rect.height(), area.y(), area.height()), rect.width(),
            rect.height()};
}

} // namespace fw
