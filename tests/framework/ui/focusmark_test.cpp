/*
 * Checks that a focused control looks different from the same control without the focus. For each
 * palette and each kind of control, a window holding that one control is opened, its content is
 * grabbed without the focus, Tab is pressed, and the content is grabbed again; the two images must
 * differ. The window is closed and deleted before the next round, and the palette, which belongs
 * to the whole application, is put back at the end.
 */
#include "probewindow.h"

#include "framework/ui/controlrow.h"
#include "framework/ui/surfaces.h"
#include "framework/ui/testing.h"
#include "framework/ui/windowcontent.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using K = fw::ControlKind;

// One control of each kind that acts, alone in a window.
class FocusProbe : public fw::Window {
public:
    // Must be set before the window is created, since CreateControls reads it then. It is static
    // because Instance makes the window itself and leaves no place to pass a row in.
    static inline fw::ControlRow row;
    void Layout() override {
        ApplyWindowProperties({.title = "Focus", .width = 300, .height = 200});
    }
    void CreateControls() override {
        // CreateControlsFrom is given an array, so the row is copied into a member array of one,
        // which lives as long as the window.
        rows_[0] = row;
        CreateControlsFrom(rows_);
    }

private:
    fw::ControlRow rows_[1];
};

// The window colour has a lightness of 45, under the limit of 128 by which the failure text below
// calls a theme dark.
QPalette darkPalette() {
    QPalette p;
    const QColor window(45, 45, 45);
    const QColor text(230, 230, 230);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, QColor(30, 30, 30));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(61, 174, 233));
    p.setColor(QPalette::HighlightedText, QColor(0, 0, 0));
    return p;
}

// The control where the Tab key left the focus shows it, on the light and
// the dark theme: it looks otherwise than without the focus.
TEST(FocusMark, EveryControlThatActsShowsTheFocus) {
    // Lets Tab reach all kinds of control while the test runs. Where the platform's setting keeps
    // Tab to text fields and lists, buttons and check boxes would be passed over.
    const fw::testing::TabReachScope all(fw::TabReach::AllControls);
    const fw::ControlRow rows[] = {
        {.kind = K::PushButton,
         .name = "C",
         .left = 20,
         .top = 20,
         .width = 120,
         .height = 20,
         .text = "Preset Window"},
        {.kind = K::CheckBox,
         .name = "C",
         .left = 20,
         .top = 20,
         .width = 250,
         .height = 20,
         .text = "   Search subfolders for files too."},
        {.kind = K::PopupMenu,
         .name = "C",
         .left = 20,
         .top = 20,
         .width = 120,
         .height = 18,
         .text = "Default Set\nHoliday",
         .spokenName = "Presets",
         .listIndex = 0},
        {.kind = K::TabPanel,
         .name = "C",
         .left = 10,
         .top = 10,
         .width = 280,
         .height = 180,
         .text = "File Name\nOptions"},
        {.kind = K::TextField,
         .name = "C",
         .left = 20,
         .top = 20,
         .width = 120,
         .height = 18,
         .spokenName = "Field"},
        {.kind = K::ListBox,
         .name = "C",
         .left = 20,
         .top = 20,
         .width = 200,
         .height = 100,
         .text = "Name",
         .spokenName = "List"},
    };
    const QPalette platform = QApplication::palette();
    for (const QPalette& theme : {platform, darkPalette()}) {
        QApplication::setPalette(theme);
        for (const fw::ControlRow& row : rows) {
            FocusProbe::row = row;
            auto& window = fw::Instance<FocusProbe>();
            QApplication::setActiveWindow(&window);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            // The widget that takes the keys need not be the control itself, so the focus is
            // cleared and tested on KeyWidget.
            QWidget& keys = window.FindControl<fw::Control>("C").KeyWidget();
            // A window may give the focus to a control when it becomes active. Without this the
            // first image could already show the mark, and both would be equal.
            keys.clearFocus();
            const QImage without = window.Content().grab().toImage();
            QTest::keyClick(&window, Qt::Key_Tab);
            ASSERT_TRUE(keys.hasFocus()) << int(row.kind);
            const QImage with = window.Content().grab().toImage();
            EXPECT_NE(with, without)
                << int(row.kind) << " dark " << (theme.color(QPalette::Window).lightness() < 128);
            window.Close();
            // The closed window is deleted here, so the next round's Instance builds a new one
            // from the new row.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    QApplication::setPalette(platform);
}

} // namespace
