#include "framework/ui/screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace fw {

QRect MainScreenRect() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

int MainScreenWidth() {
    return MainScreenRect().width();
}

} // namespace fw
