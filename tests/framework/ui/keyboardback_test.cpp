#include "framework/ui/keyboardback.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace {

// A window taking the keyboard back after a dialog closed: the control that
// had the focus gets it again, unless the program has chosen another one
// meanwhile (the list, after a question whether to delete).
TEST(KeyboardBack, TheControlThatOpenedTheDialogHasTheFocusUnlessTheProgramChoseAnother) {
    struct Case {
        const char* what;
        bool programChose;
    } const cases[] = {
        {"nothing chosen", false},
        {"the program chose another control", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        auto* opener = new QPushButton(QStringLiteral("Delete"), &window);
        auto* other = new QPushButton(QStringLiteral("List"), &window);
        other->move(0, 40);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        opener->setFocus();
        fw::GiveKeyboardBack(&window, opener);
        if (c.programChose)
            other->setFocus();
        else
            opener->clearFocus();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(window.focusWidget(), c.programChose ? other : opener);
    }
}

} // namespace
