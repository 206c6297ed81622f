#pragma once

#include "framework/ui/window.h"

// A stand-in for the main window, replaced when the main window is built: an
// empty window of the main window's title and size, with its menu bar, so
// that the program starts, shows About and quits.
class PlaceholderMainWindow : public fw::Window {
    Q_OBJECT
protected:
    void Layout() override;
    void AddMenuHandlers() override;
    void Event_Close() override;
};

PlaceholderMainWindow& MainWin();
