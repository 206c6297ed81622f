#include "shell/ui/aboutquindlewindow.h"

#include "framework/ui/keyboard.h"
#include "framework/ui/showurl.h"
#include "framework/ui/singleinstance.h"
#include "settings/ui/prefwindow.h"
#include "shell/ui/pictures.h"
#include "shell/ui/quindleapp.h"

#include <QKeyEvent>

namespace {

static_assert(fw::HooksFit<AboutQuindleWindow>(AboutQuindleLayout::Controls,
                                               AboutQuindleWindow::Hooks));

} // namespace

const QString AboutQuindleWindow::HomePageText = QStringLiteral("quindle.example.org");
const QString AboutQuindleWindow::HomePageURL = QStringLiteral("https://quindle.example.org/");
const QString AboutQuindleWindow::EmailText = QStringLiteral("hello@quindle.example.org");
const QString AboutQuindleWindow::EmailURL = QStringLiteral("mailto:hello@quindle.example.org");

void AboutQuindleWindow::Layout() {
    ApplyWindowProperties({.title = QStringLiteral("About Quindle"),
                           .width = 600,
                           .height = 260,
                           .frame = fw::FrameKind::Sheet,
                           .backdrop = QuindleInfoBG()});
}

void AboutQuindleWindow::CreateControls() {
    CreateControlsFrom(AboutQuindleLayout::Controls);
    AttachHooks<AboutQuindleWindow>(Hooks);
    StaticText3().setCursor(Qt::PointingHandCursor);
    StaticText4().setCursor(Qt::PointingHandCursor);
}

bool AboutQuindleWindow::StaticText3_MouseDown(int, int) {
    fw::ShowURL(HomePageURL);
    return false;
}

bool AboutQuindleWindow::StaticText4_MouseDown(int, int) {
    fw::ShowURL(EmailURL);
    return false;
}

void AboutQuindleWindow::AppVersion_Open() {
    AppVersion().SetText(App().LongVersion());
}

void AboutQuindleWindow::Event_Open() {
    StaticText3().SetText(HomePageText);
    StaticText4().SetText(EmailText);
}

bool AboutQuindleWindow::Event_KeyDown(const QString& key) {
    Close();
    if (fw::Keyboard::CommandKey() && fw::Keyboard::IsLetter(key, 'q')) {
        // The settings window goes first, so its Close event refreshes the
        // presets menu while the main window is still there.
        PrefWin().Close();
        App().AutoQuit = true;
        App().Quit(0);
    }
    return false;
}

// A key without a text of its own (a function key, Insert, Print) reaches no
// key handler, yet it closes the window as any other key does. A modifier
// pressed on its own is only the start of a chord.
void AboutQuindleWindow::keyPressEvent(QKeyEvent* event) {
    fw::Window::keyPressEvent(event);
    if (fw::Keyboard::KeyText(*event).isEmpty() && !fw::Keyboard::IsModifierKey(event->key()))
        Close();
}

bool AboutQuindleWindow::Event_MouseDown(int, int) {
    Close();
    return false;
}

AboutQuindleWindow& AboutQuindle() {
    return fw::Instance<AboutQuindleWindow>();
}
