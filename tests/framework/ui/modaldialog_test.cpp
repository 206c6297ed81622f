/*
 * Opens a small modal dialog over a probe window and checks what modality and the Return and
 * Escape keys do. The dialog's buttons and its key event write to one static log, so a test can
 * tell a key that pressed a button from one that reached the window. The probe window has to be
 * open first, since the dialog looks it up during its layout to be modal to it. Each key case gets
 * a dialog of its own, destroyed before the next one opens.
 */
#include "probewindow.h"

#include "framework/ui/pushbutton.h"
#include "framework/ui/textfield.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace {

// clang-format off
constexpr fw::ControlRow DialogControls[] = {
    {.kind = fw::ControlKind::TextField, .name = "Field",
     .left = 35, .top = 19, .width = 211, .height = 22, .tabIndex = 0},
    {.kind = fw::ControlKind::PushButton, .name = "Go",
     .left = 156, .top = 67, .width = 90, .height = 20, .text = "Go",
     .tabStop = false, .defaultButton = true},
    {.kind = fw::ControlKind::PushButton, .name = "Stop",
     .left = 35, .top = 67, .width = 90, .height = 20, .text = "Stop",
     .tabStop = false, .cancelButton = true},
};
// clang-format on

// A movable modal dialog over the probe window, writing down its buttons.
class DialogProbe : public fw::Window {
public:
    // Static, so the buttons' handlers need no capture and the entries outlive the dialog that
    // wrote them.
    static inline QStringList log;

    void Layout() override {
        SetModalTo(fw::SingleInstance<ProbeWindow>::IfOpen());
        ApplyWindowProperties({.title = QStringLiteral("Ask"),
                               .width = 280,
                               .height = 100,
                               .frame = fw::FrameKind::MovableModal,
                               .closeButton = false,
                               .menuBar = false});
    }
    void CreateControls() override {
        CreateControlsFrom(DialogControls);
        // The handlers can be set only once the table's controls exist, because Go() and Stop()
        // find them by name.
        Go().Action = [] { log << "Go"; };
        Stop().Action = [] { log << "Stop"; };
    }
    bool Event_KeyDown(const QString& key) override {
        log << "key " + key;
        return false;
    }
    fw::PushButton& Go() const { return FindControl<fw::PushButton>("Go"); }
    fw::PushButton& Stop() const { return FindControl<fw::PushButton>("Stop"); }
    fw::TextField& Field() const { return FindControl<fw::TextField>("Field"); }
};

struct ModalDialogTest : ::testing::Test {
    ModalDialogTest() { DialogProbe::log.clear(); }
    ~ModalDialogTest() override { closeAllWindows(); }
};

TEST_F(ModalDialogTest, HoldsEveryOtherWindowAndOpensOverItsOwn) {
    ProbeWindow& owner = fw::Instance<ProbeWindow>();
    // Moved to a place of the test's choosing, so the dialog has to follow its owner there.
    owner.move(40, 60);
    DialogProbe& dialog = fw::Instance<DialogProbe>();
    EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint)) << "movable by its title bar";
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    // Centred over it, within what the frames add.
    EXPECT_LE((dialog.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(),
              4);
    EXPECT_TRUE(dialog.Go().isDefault());

    // Sent to the native window and not to the widget, because Qt holds back input for blocked
    // windows at that level; an event sent straight to the widget would get past it.
    QTest::keyClick(owner.windowHandle(), Qt::Key_A);
    EXPECT_TRUE(owner.keys.isEmpty()) << "the owner takes no input while the dialog is open";
}

TEST_F(ModalDialogTest, ReturnPressesTheDefaultButtonAndEscapeTheCancelButton) {
    struct Case {
        const char* fault;
        Qt::Key key;
        bool inField;
        bool goEnabled;
        // The whole expected log. An empty one means that no button ran and that the key did not
        // reach the dialog's key event either.
        QStringList log;
    };
    const Case cases[] = {
        {"Return presses the default button", Qt::Key_Return, false, true, {"Go"}},
        {"Enter presses the default button", Qt::Key_Enter, false, true, {"Go"}},
        {"Return typed in the text field too", Qt::Key_Return, true, true, {"Go"}},
        {"a disabled default button takes Return and does nothing",
         Qt::Key_Return,
         true,
         false,
         {}},
        {"Escape presses the cancel button", Qt::Key_Escape, false, true, {"Stop"}},
        {"Escape typed in the text field too", Qt::Key_Escape, true, true, {"Stop"}},
        {"any other key is the window's", Qt::Key_B, false, true, {"key b"}},
    };
    fw::Instance<ProbeWindow>();
    for (const Case& c : cases) {
        DialogProbe::log.clear();
        // A new dialog each time, so a Go button disabled by one case is enabled again in the
        // next.
        DialogProbe& dialog = fw::Instance<DialogProbe>();
        dialog.Go().SetEnabled(c.goEnabled);
        // Without the field, the key goes to the dialog itself; with it, the key has to find its
        // way from the field to the button.
        QWidget* target = &dialog;
        if (c.inField) {
            dialog.Field().setFocus();
            target = &dialog.Field();
        }
        QTest::keyClick(target, c.key);
        EXPECT_EQ(DialogProbe::log, c.log) << c.fault;
        dialog.Close();
        // Closing leaves the deletion to the event loop, which does not run here, so it is carried
        // out by hand before the next case asks for a dialog.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
