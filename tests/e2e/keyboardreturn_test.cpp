#include "accessibilitybus.h"
#include "desktop.h"
#include "presets/presetfiles.h"
#include "quindleprocess.h"
#include "support/testenv.h"

#include "naming/renamemode.h"
#include "presets/preferencefiles.h"

#include "framework/core/plist.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

const QString MainTitle = QStringLiteral("Quindle");
const QString SettingsTitle = QStringLiteral("Preferences");
const QString PresetsTitle = QStringLiteral("Preset Window");
// How often a closing is tried: the window manager's part in it is a race
// that a single run may win by luck.
constexpr int Rounds = 3;

// A user who has only the keyboard, on a desktop of its own under openbox,
// heard on the accessibility bus as a screen reader hears the program: keys
// go to whichever window the window manager gives the keyboard, as a real
// keyboard's do.
class KeyboardAlone : public ::testing::Test {
protected:
    ~KeyboardAlone() override { stop(quindle_); }

    void SetUp() override {
        if (const QString missing = Desktop::missing(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        if (const QString missing = ScreenReaderSession::missing(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        ASSERT_TRUE(runtime_.isValid() && work_.isValid());
        ASSERT_TRUE(QDir().mkpath(PreferenceFiles::presetsFolder().path()));
    }

    // Orca listens to every key, which reaches the program only once the
    // screen reader has passed it on; started before the program, as a
    // desktop starts it.
    void startScreenReader() {
        if (const QString missing = ScreenReader::missing(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString()
                         << "; the keyboard was lost only while a screen reader listened to "
                            "the keys";
        withScreenReader_ = true;
    }

    void start(const fw::PlistPairs& preset) {
        writeCurrentPreset(preset);
        const QString noDesktop = desktop_.start({1024, 768});
        ASSERT_TRUE(noDesktop.isEmpty()) << noDesktop.toStdString();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(desktop_.environment());
        env.insert("XDG_RUNTIME_DIR", runtime_.path());
        const QString failed = session_.start(env, QDeadlineTimer(Desktop::DeadlineMs));
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        QProcessEnvironment programEnv = desktop_.environment();
        programEnv.insert(session_.environment());
        if (withScreenReader_) {
            const QString noReader = orca_.start(env, session_, work_.filePath("orca home"));
            ASSERT_TRUE(noReader.isEmpty()) << noReader.toStdString();
        }
        ASSERT_TRUE(startQuindle(prefs_, runtime_, work_.path().toUtf8(), {}, quindle_,
                                 QStringLiteral("xcb"), programEnv));
        QString error;
        bus_ = session_.bus(&error);
        ASSERT_TRUE(bus_) << error.toStdString();
        const QString main = desktop_.waitShown(MainTitle);
        ASSERT_FALSE(main.isEmpty()) << "the main window did not show";
        ASSERT_TRUE(desktop_.xdotool({"windowactivate", "--sync", main}));
    }

    // The settings window by its menu key.
    void openSettings() {
        ASSERT_TRUE(press("ctrl+comma"));
        ASSERT_FALSE(desktop_.waitShown(SettingsTitle).isEmpty())
            << "the settings window did not show";
    }

    // The Preset Window by its button, which takes the keyboard with the
    // focus on its list.
    void openPresetWindow(std::optional<Node>& list) const {
        const std::optional<Node> opener = named("push button", PresetsTitle);
        ASSERT_TRUE(opener);
        ASSERT_TRUE(tabTo(*opener));
        ASSERT_TRUE(press("space"));
        for (const QDeadlineTimer deadline(Desktop::DeadlineMs); !list && !deadline.hasExpired();)
            list = bus_->find(ScreenReaderSession::Registry, [&](const Node& n) {
                return bus_->property(n, "Name") == QLatin1String("Preset List");
            });
        ASSERT_TRUE(list);
        ASSERT_TRUE(keyboardIn(PresetsTitle, list));
    }

    bool press(const QString& keys) const { return desktop_.xdotool({"key", keys}).has_value(); }
    // A key held as a hand holds it, not for the instant xdotool's own takes.
    bool hold(const QString& key) const {
        return desktop_.xdotool({"keydown", key, "sleep", "0.15", "keyup", key}).has_value();
    }
    bool type(const QString& text) const {
        return desktop_.xdotool({"type", "--delay", "20", text}).has_value();
    }

    std::optional<Node> named(const char* role, const QString& name) const {
        std::optional<Node> node;
        for (const QDeadlineTimer deadline(Desktop::DeadlineMs); !node && !deadline.hasExpired();)
            node = bus_->find(ScreenReaderSession::Registry, QString::fromLatin1(role), name);
        return node;
    }
    bool focused(const Node& node, int ms = 300) const {
        return AccessibilityBus::waitFor(
            [&] { return bus_->has(node, AccessibilityBus::State::Focused); }, QDeadlineTimer(ms));
    }
    // Tab until the control is heard to have the focus.
    bool tabTo(const Node& node) const {
        for (int i = 0; i < 60; ++i) {
            if (focused(node))
                return true;
            if (!press(QStringLiteral("Tab")))
                return false;
        }
        return false;
    }

    // The title of the window the window manager gives the keyboard to.
    QString activeTitle() const {
        return desktop_.xdotool({"getactivewindow", "getwindowname"}).value_or(QString());
    }
    // The program's window of that title as the bus shows it.
    std::optional<Node> window(const QString& title) const {
        return bus_->find(ScreenReaderSession::Registry, [&](const Node& n) {
            const QString role = bus_->role(n);
            return (role == "frame" || role == "dialog") && bus_->property(n, "Name") == title;
        });
    }

    // The keyboard is back in the window of that title: the window manager
    // gives it the keys, a screen reader hears it active, and a control of
    // it (the one given, or any) is heard to have the focus.
    ::testing::AssertionResult keyboardIn(const QString& title,
                                          const std::optional<Node>& control = {}) const {
        const QDeadlineTimer deadline(5000);
        const bool active =
            AccessibilityBus::waitFor([&] { return activeTitle() == title; }, deadline);
        if (!active)
            return ::testing::AssertionFailure()
                   << "the window manager gives the keys to \"" << activeTitle().toStdString()
                   << "\", not to \"" << title.toStdString() << "\"";
        std::optional<Node> frame;
        const bool heardActive = AccessibilityBus::waitFor(
            [&] {
                frame = window(title);
                return frame && bus_->has(*frame, AccessibilityBus::State::Active);
            },
            deadline);
        if (!heardActive)
            return ::testing::AssertionFailure()
                   << "\"" << title.toStdString() << "\" is not heard as the active window";
        const bool heardFocus = AccessibilityBus::waitFor(
            [&] {
                if (control)
                    return bus_->has(*control, AccessibilityBus::State::Focused);
                return bus_
                    ->find(*frame,
                           [&](const Node& n) {
                               return bus_->has(n, AccessibilityBus::State::Focused);
                           })
                    .has_value();
            },
            deadline);
        if (!heardFocus)
            return ::testing::AssertionFailure()
                   << "no control of \"" << title.toStdString() << "\" is heard with the focus"
                   << (control
                           ? std::string(" (") + bus_->property(*control, "Name").toStdString() +
                                 " was meant to have it)"
                           : std::string());
        return ::testing::AssertionSuccess();
    }

    TempPreferences prefs_;
    QTemporaryDir runtime_;
    QTemporaryDir work_;
    Desktop desktop_;
    ScreenReaderSession session_;
    QProcess quindle_;
    ScreenReader orca_;
    bool withScreenReader_ = false;
    std::optional<AccessibilityBus> bus_;
};

struct ChooserCase {
    const char* what;
    const char* button;
    bool onOptionsPage;
    const char* closing;
};

// The name list's file dialog and the default folder's folder dialog, each
// closed by Return on what was typed and by Escape, again and again, with a
// screen reader listening: the settings window takes the keyboard back with
// the focus on the button that opened the dialog. Closed by Return, it used
// to be left with the window manager's keys but no active window, no key
// moving the focus and nothing heard.
TEST_F(KeyboardAlone, AChooserClosedByAnyKeyGivesTheKeyboardBackToTheSettingsWindow) {
    ASSERT_NO_FATAL_FAILURE(startScreenReader());
    if (IsSkipped())
        return;
    ASSERT_TRUE(writeBytes(work_.filePath("names.txt"), "Anna\nBert\n"));
    ASSERT_TRUE(QDir(work_.path()).mkdir("target"));
    ASSERT_NO_FATAL_FAILURE(start(withChanges(
        factoryPresetPairs(), {{"RenameMenuIDX", QString::number(naming::NameListModeNumber)}})));
    ASSERT_NO_FATAL_FAILURE(openSettings());
    const ChooserCase cases[] = {
        {"the name list file, chosen", "Select a name list file", false, "Return"},
        {"the name list file, cancelled", "Select a name list file", false, "Escape"},
        {"the default folder, chosen", "Set the Default Folder", true, "Return"},
        {"the default folder, cancelled", "Set the Default Folder", true, "Escape"},
    };
    const QString typed[] = {work_.filePath("names.txt"), work_.filePath("target")};
    for (const ChooserCase& c : cases) {
        if (c.onOptionsPage) {
            ASSERT_TRUE(press("ctrl+Tab")) << c.what;
        }
        const std::optional<Node> button = named("push button", QString::fromUtf8(c.button));
        ASSERT_TRUE(button) << c.what;
        for (int round = 1; round <= Rounds; ++round) {
            ASSERT_TRUE(tabTo(*button)) << c.what;
            ASSERT_TRUE(press("space")) << c.what;
            // The dialog opens with the focus on its name field.
            ASSERT_TRUE(AccessibilityBus::waitFor(
                [&] { return !activeTitle().isEmpty() && activeTitle() != SettingsTitle; },
                QDeadlineTimer(Desktop::DeadlineMs)))
                << c.what << ": the dialog did not open";
            const QString dialog = activeTitle();
            // Escape would first close the list of names that typing opens.
            if (QLatin1String(c.closing) == QLatin1String("Return")) {
                ASSERT_TRUE(type(typed[c.onOptionsPage ? 1 : 0])) << c.what;
            }
            ASSERT_TRUE(hold(QString::fromLatin1(c.closing))) << c.what;
            ASSERT_TRUE(AccessibilityBus::waitFor([&] { return !desktop_.isShown(dialog); },
                                                  QDeadlineTimer(Desktop::DeadlineMs)))
                << c.what << ": the dialog did not close";
            EXPECT_TRUE(keyboardIn(SettingsTitle, button)) << c.what << ", round " << round;
        }
        if (c.onOptionsPage) {
            ASSERT_TRUE(press("ctrl+shift+Tab")) << c.what;
        }
    }
}

// Ctrl+W closes the window it is pressed in: in the Preset Window that is
// the settings window it belongs to, and the main window, where the user
// came from, takes the keyboard. It used to be left without it.
TEST_F(KeyboardAlone, ClosingTheSettingsWindowFromItsPresetWindowGivesTheKeyboardBack) {
    ASSERT_TRUE(fw::writePlist(PreferenceFiles::presetFile("Alps"), factoryPresetPairs()));
    ASSERT_NO_FATAL_FAILURE(start(factoryPresetPairs()));
    for (int round = 1; round <= Rounds; ++round) {
        ASSERT_NO_FATAL_FAILURE(openSettings());
        std::optional<Node> list;
        ASSERT_NO_FATAL_FAILURE(openPresetWindow(list)) << "round " << round;

        ASSERT_TRUE(press("ctrl+w"));
        ASSERT_TRUE(AccessibilityBus::waitFor([&] { return !desktop_.isShown(SettingsTitle); },
                                              QDeadlineTimer(Desktop::DeadlineMs)));
        EXPECT_TRUE(keyboardIn(MainTitle)) << "round " << round;
    }
}

// A preset renamed by keys: the focus goes to the renamed preset in the
// list, never to a button whose next press deletes. It used to land on
// "Delete all Presets".
TEST_F(KeyboardAlone, AfterARenameTheFocusIsOnTheRenamedPreset) {
    for (const char* name : {"Alps", "Beach"})
        ASSERT_TRUE(fw::writePlist(PreferenceFiles::presetFile(name), factoryPresetPairs()));
    ASSERT_NO_FATAL_FAILURE(start(factoryPresetPairs()));
    ASSERT_NO_FATAL_FAILURE(openSettings());
    std::optional<Node> list;
    ASSERT_NO_FATAL_FAILURE(openPresetWindow(list));
    ASSERT_TRUE(press("Down"));
    const std::optional<Node> rename = named("push button", QStringLiteral("Rename Preset ..."));
    ASSERT_TRUE(rename);
    ASSERT_TRUE(tabTo(*rename));
    ASSERT_TRUE(press("space"));
    ASSERT_TRUE(AccessibilityBus::waitFor(
        [&] { return activeTitle() == QStringLiteral("Rename a Preset"); },
        QDeadlineTimer(Desktop::DeadlineMs)));
    ASSERT_TRUE(press("ctrl+a"));
    ASSERT_TRUE(type(QStringLiteral("Mountains")));
    ASSERT_TRUE(press("Return"));
    ASSERT_TRUE(AccessibilityBus::waitFor(
        [&] { return QFileInfo::exists(PreferenceFiles::presetFile("Mountains").path()); },
        QDeadlineTimer(Desktop::DeadlineMs)));

    EXPECT_TRUE(keyboardIn(PresetsTitle, list));
    const std::optional<Node> deleteAll =
        named("push button", QStringLiteral("Delete all Presets"));
    ASSERT_TRUE(deleteAll);
    EXPECT_FALSE(bus_->has(*deleteAll, AccessibilityBus::State::Focused));
}

} // namespace
