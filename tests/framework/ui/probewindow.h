/*
 * Provides a window that records its layout, opening, closing, keys, mouse presses and drops for
 * tests to read back, and a helper that ends a test's windows. What concerns the framework's calls
 * goes to a static log shared by all probe windows, while input is kept in each window's own
 * lists. A test that compares the log must clear it first.
 */
#pragma once

#include "framework/ui/controlrow.h"
#include "framework/ui/groupbox.h"
#include "framework/ui/keyboard.h"
#include "framework/ui/label.h"
#include "framework/ui/popupmenu.h"
#include "framework/ui/singleinstance.h"

#include <QCoreApplication>
#include <QStringList>

// A small window that writes down what the framework does with it.
class ProbeWindow : public fw::Window {
public:
    static inline QStringList log;
    // Counts constructions over the whole run, so two windows with different serials are different
    // objects.
    static inline int built = 0;

    ProbeWindow() : serial(++built) {}

    int serial;
    // Stays null until the popup menu's Open handler has run.
    ProbeWindow* duringBuild = nullptr;
    QStringList keys;
    // One entry for each key, at the same index as in keys.
    QList<bool> commandHeld;
    QList<QPoint> presses;
    QList<QStringList> drops;
    QString title = QStringLiteral("Probe");

    void Layout() override {
        ApplyWindowProperties({.title = title, .width = 300, .height = 120});
        log << "Layout";
    }
    void CreateControls() override {
        // clang-format off
        static const fw::ControlRow table[] = {
            {.kind = fw::ControlKind::GroupBox, .name = "Group",
             .left = 10, .top = 10, .width = 200, .height = 80},
            {.kind = fw::ControlKind::Label, .name = "Inner", .inside = "Group",
             .left = 30, .top = 40, .width = 100, .height = 14, .text = "inside"},
            {.kind = fw::ControlKind::PopupMenu, .name = "Menu",
             .left = 220, .top = 10, .width = 70, .height = 20, .text = "A\nB", .listIndex = 0},
        };
        // clang-format on
        CreateControlsFrom(table);
        // Handlers are set after the table is built, since the controls must exist to be found.
        FindControl<fw::Label>("Inner").Open = [] { log << "Inner.Open"; };
        FindControl<fw::PopupMenu>("Menu").Open = [this] {
            log << "Menu.Open";
            // Asks for the window while it is still being built. The result shows whether that
            // request yields this same window or another one.
            duringBuild = &fw::Instance<ProbeWindow>();
        };
        FindControl<fw::PopupMenu>("Menu").Change = [] { log << "Menu.Change"; };
    }
    void Event_Open() override { log << "Open"; }
    void Event_Close() override { log << title + ".Close"; }
    bool Event_KeyDown(const QString& key) override {
        keys << key;
        commandHeld << fw::Keyboard::CommandKey();
        return false;
    }
    bool Event_MouseDown(int x, int y) override {
        presses << QPoint(x, y);
        return false;
    }
    void Event_DropObject(const QStringList& paths) override { drops << paths; }
};

// Closes whatever a test left open and lets Qt destroy it.
inline void closeAllWindows() {
    for (fw::Window* window : fw::Window::OpenWindows())
        window->Close();
    // Close leaves a deferred deletion behind; it is carried out here so that no window lives on
    // into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
