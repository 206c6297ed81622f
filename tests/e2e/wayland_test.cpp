#include "accessibilitybus.h"
#include "presets/presetfiles.h"
#include "quindleprocess.h"
#include "support/testenv.h"
#include "weston.h"

#include "presets/preferencefiles.h"

#include "files/plistfile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QSize Screen(1280, 1024);
const QString SettingsTitle = QStringLiteral("Preferences");
const QString PresetsTitle = QStringLiteral("Preset Window");
// The Preset Window's height in the program's own pixels.
constexpr int PresetWindowHeight = 120;

// The program in a Wayland session of its own, where the compositor, not the
// program, places every window and tells no program where.
class InAWaylandSession : public ::testing::Test {
protected:
    ~InAWaylandSession() override {
        quindle_.kill();
        quindle_.waitForFinished(Weston::DeadlineMs);
    }

    void SetUp() override {
        if (const QString missing = Weston::missing(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        ASSERT_TRUE(runtime_.isValid());
        if (const QString failed = weston_.start(runtime_, screen_, panel_); !failed.isEmpty())
            GTEST_SKIP() << "weston cannot start here: " << failed.toStdString();
    }

    void start(const QList<QByteArray>& files, const QProcessEnvironment& extra = {}) {
        QProcessEnvironment env = weston_.environment();
        env.insert(extra);
        ASSERT_TRUE(startQuindle(prefs_, runtime_, work_.path().toUtf8(), files, quindle_,
                                 QStringLiteral("wayland"), env));
    }

    // The program joins a screen reader's session, through which the test
    // presses its buttons; the bus is set once it has started.
    void startReadable(const QProcessEnvironment& extra = {}) {
        if (const QString missing = ScreenReaderSession::missing(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime_.path());
        const QString failed = session_.start(env, QDeadlineTimer(Weston::DeadlineMs));
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        QProcessEnvironment programs = session_.environment();
        programs.insert(extra);
        ASSERT_NO_FATAL_FAILURE(start({}, programs));
        QString error;
        bus_ = session_.bus(&error);
        ASSERT_TRUE(bus_) << error.toStdString();
    }

    // The push button of that name once the program shows it.
    std::optional<Node> button(const QString& name) const {
        const QDeadlineTimer deadline(Weston::DeadlineMs);
        std::optional<Node> found;
        while (!found && !deadline.hasExpired())
            found = bus_->find(ScreenReaderSession::Registry, QStringLiteral("push button"), name);
        return found;
    }

    // A button pressed as a screen reader presses it, once the program shows it.
    bool press(const char* name) const {
        const std::optional<Node> found = button(QString::fromUtf8(name));
        return found && bus_->doAction(*found);
    }

    QSize screen_ = Screen;
    Weston::Panel panel_ = Weston::Panel::Shown;
    TempPreferences prefs_;
    QTemporaryDir runtime_;
    QTemporaryDir work_;
    Weston weston_;
    QProcess quindle_;
    ScreenReaderSession session_;
    std::optional<AccessibilityBus> bus_;
};

// The status file keeps the place the user's window had, which a later
// start on X11 puts it at: a run in a Wayland session, which cannot learn
// where its window stands, used to write 0, 0 over it on quitting.
TEST_F(InAWaylandSession, ARunKeepsTheRememberedWindowPlace) {
    writeQuittingPreset();
    ASSERT_TRUE(PreferenceFiles::FirstStatus("0", "300", "200"));
    ASSERT_TRUE(writeBytes(work_.filePath("alps.jpg"), "alps"));

    ASSERT_NO_FATAL_FAILURE(start({work_.filePath("alps.jpg").toUtf8()}));
    ASSERT_TRUE(endsByItself(quindle_));

    EXPECT_EQ(readBytes(work_.filePath("holiday_01.jpg")), "alps") << "the run renamed the file";
    const QString status = PreferenceFiles::statusFile().path();
    EXPECT_EQ(valueOnDisk(status, "WinPosLeft"), "300");
    EXPECT_EQ(valueOnDisk(status, "WinPosTop"), "200");
}

// What a user sees of the Preset Window: a window of its own, its parent the
// settings window, which keeps its size.
class PresetWindowOnWayland : public InAWaylandSession {
protected:
    static constexpr const char* Buttons[] = {"Save as Preset ...", "Rename Preset ...",
                                              "Delete Preset", "Delete all Presets"};

    // Opens the settings window again until the compositor places it so
    // low that the Preset Window would not fit below it; the last one
    // opened when it never does.
    std::optional<Weston::View> settingsPlacedLow(int tries) {
        std::optional<Weston::View> settings;
        for (int attempt = 0; attempt < tries; ++attempt) {
            if (settings) {
                if (!press("Close Preferences") || !weston_.waitGone(SettingsTitle))
                    return std::nullopt;
            }
            if (!press("Preferences"))
                return std::nullopt;
            settings = weston_.waitView(SettingsTitle);
            if (!settings)
                return std::nullopt;
            if (settings->rect.bottom() + PresetWindowHeight * scale_ >= screen_.height())
                break;
        }
        return settings;
    }

    // The Preset Window, opened by its button, stands whole on the screen
    // with every one of its buttons inside it, and the settings window
    // keeps its size; closed again, it goes.
    void expectPresetWindowOnScreen(const Weston::View& settings) {
        ASSERT_TRUE(press("Preset Window"));
        const std::optional<Weston::View> presets = weston_.waitView(PresetsTitle);
        ASSERT_TRUE(presets) << "the Preset Window did not show as a window of its own";
        const QRect screen(QPoint(0, 0), screen_);
        EXPECT_TRUE(screen.contains(presets->rect))
            << "the Preset Window stands at " << presets->rect.x() << ", " << presets->rect.y()
            << " (" << presets->rect.width() << " by " << presets->rect.height()
            << ") on a screen of " << screen_.width() << " by " << screen_.height();
        // The program is told no place of its own: where it says a control
        // stands is where it stands in its window.
        const QRect content(QPoint(0, 0), presets->opaque.size());
        for (const char* name : Buttons) {
            const std::optional<Node> found = button(QString::fromUtf8(name));
            ASSERT_TRUE(found) << name;
            const QRect at = bus_->extents(*found).value_or(QRect());
            const QRect shown(at.topLeft() * scale_, at.size() * scale_);
            EXPECT_TRUE(!at.isEmpty() && content.contains(shown))
                << name << " stands at " << shown.x() << ", " << shown.y() << " in a window of "
                << content.width() << " by " << content.height();
        }
        const std::optional<Weston::View> after = weston_.waitView(SettingsTitle);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->opaque.size(), settings.opaque.size())
            << "the settings window grew to hold the Preset Window";

        ASSERT_TRUE(press("Preset Window"));
        EXPECT_TRUE(weston_.waitGone(PresetsTitle)) << "the Preset Window stays";
    }

    double scale_ = 1;
};

// Wherever the compositor puts the settings window, low on the screen too,
// the Preset Window shows whole on the screen. Grown into the settings
// window below its controls, it used to run off the screen's bottom edge
// when the compositor had placed the settings window low.
TEST_F(PresetWindowOnWayland, ThePresetWindowShowsWholeWhereverTheSettingsWindowStands) {
    writeCurrentPreset(factoryPresetPairs());
    for (const char* name : {"Alps", "Beach", "City"})
        ASSERT_TRUE(fw::writePlist(PreferenceFiles::presetFile(name), factoryPresetPairs()));
    ASSERT_NO_FATAL_FAILURE(startReadable());
    if (IsSkipped())
        return;
    const std::optional<Weston::View> settings = settingsPlacedLow(12);
    ASSERT_TRUE(settings) << "the settings window did not show";
    ASSERT_NO_FATAL_FAILURE(expectPresetWindowOnScreen(*settings));
}

// A screen of 1366 by 768 pixels at a scale of 1.25 under the shell's own
// panel, and one of 1280 by 800 at 1.5 without it, where the settings window
// and the whole Preset Window below it are taller than the screen.
struct ScaledScreen {
    QSize size;
    double scale;
    Weston::Panel panel;
};

class OnAScaledWaylandScreen : public PresetWindowOnWayland,
                               public ::testing::WithParamInterface<ScaledScreen> {
protected:
    OnAScaledWaylandScreen() {
        screen_ = GetParam().size;
        panel_ = GetParam().panel;
        scale_ = GetParam().scale;
    }
};

TEST_P(OnAScaledWaylandScreen, ThePresetWindowShowsEveryButtonOnTheScreen) {
    writeCurrentPreset(factoryPresetPairs());
    for (const char* name : {"Alps", "Beach", "City", "Dunes", "Evening", "Forest"})
        ASSERT_TRUE(fw::writePlist(PreferenceFiles::presetFile(name), factoryPresetPairs()));
    QProcessEnvironment scaled;
    scaled.insert("QT_SCALE_FACTOR", QString::number(scale_));
    ASSERT_NO_FATAL_FAILURE(startReadable(scaled));
    if (IsSkipped())
        return;
    const std::optional<Weston::View> settings = settingsPlacedLow(6);
    ASSERT_TRUE(settings) << "the settings window did not show";
    ASSERT_NO_FATAL_FAILURE(expectPresetWindowOnScreen(*settings));
}

INSTANTIATE_TEST_SUITE_P(Screens, OnAScaledWaylandScreen,
                         ::testing::Values(ScaledScreen{{1366, 768}, 1.25, Weston::Panel::Shown},
                                           ScaledScreen{{1280, 800}, 1.5, Weston::Panel::None}));

} // namespace
