#include "desktop.h"
#include "presets/presetfiles.h"
#include "quindleprocess.h"
#include "support/testenv.h"

#include "presets/preferencefiles.h"

#include "files/plistfile.h"

#include <QDir>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString MainTitle = QStringLiteral("Quindle");
const QString SettingsTitle = QStringLiteral("Preferences");
const QString PresetsTitle = QStringLiteral("Preset Window");

// The program running on a desktop of its own, its settings window and the
// Preset Window open, at the scale given.
class OnADesktop : public ::testing::Test {
protected:
    ~OnADesktop() override {
        quindle_.kill();
        quindle_.waitForFinished(Desktop::DeadlineMs);
    }

    void SetUp() override {
        if (const QString missing = Desktop::missing(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
    }

    void start(QSize screen, int scale) {
        const QString failed = desktop_.start(screen);
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        scale_ = scale;
        QProcessEnvironment env = desktop_.environment();
        env.insert("QT_SCALE_FACTOR", QString::number(scale));
        ASSERT_TRUE(startQuindle(prefs_, runtime_, QDir::tempPath().toUtf8(), {}, quindle_,
                                 QStringLiteral("xcb"), env));
    }

    // Opens the settings window by its menu key, then the Preset Window by
    // its button, as a user does.
    void openSettingsAndPresets() {
        const QString main = desktop_.waitShown(MainTitle);
        ASSERT_FALSE(main.isEmpty()) << "the main window did not show";
        ASSERT_TRUE(desktop_.xdotool({"windowactivate", "--sync", main, "key", "ctrl+comma"}));
        const QString settings = desktop_.waitShown(SettingsTitle);
        ASSERT_FALSE(settings.isEmpty()) << "the settings window did not show";
        windows_ = {{MainTitle, main}, {SettingsTitle, settings}};
        // "Preset Window" stands at 305, 343 (130 by 20) of the content, whose
        // 380 rows end the window.
        const QRect area = desktop_.geometry(settings);
        ASSERT_TRUE(desktop_.xdotool(
            {"mousemove", "--window", settings, QString::number((305 + 65) * scale_),
             QString::number(area.height() - (380 - 353) * scale_), "click", "1"}));
        windows_[PresetsTitle] = desktop_.waitShown(PresetsTitle);
        ASSERT_FALSE(windows_[PresetsTitle].isEmpty()) << "the Preset Window did not show";
    }

    Desktop desktop_;
    TempPreferences prefs_;
    QTemporaryDir runtime_;
    QProcess quindle_;
    int scale_ = 1;
    // The program's windows by their titles, as the window manager knows them.
    QHash<QString, QString> windows_;
};

struct MinimiseCase {
    const char* what;
    const QString* minimised;
    const QString* restored;
};

// The window manager minimises the settings window with the window it is
// modal to and the Preset Window that belongs to it; restoring one of them
// brings all three back, and they stay.
TEST_F(OnADesktop, RestoringAMinimisedWindowBringsBackTheWindowsThatBelongWithIt) {
    ASSERT_NO_FATAL_FAILURE(start({1280, 1024}, 1));
    ASSERT_NO_FATAL_FAILURE(openSettingsAndPresets());

    const MinimiseCase cases[] = {
        {"the settings window minimised and restored", &SettingsTitle, &SettingsTitle},
        {"the settings window minimised, the main window restored", &SettingsTitle, &MainTitle},
        {"the main window minimised and restored", &MainTitle, &MainTitle},
        {"the main window minimised, the settings window restored", &MainTitle, &SettingsTitle},
    };
    for (const MinimiseCase& c : cases) {
        ASSERT_TRUE(desktop_.xdotool({"windowminimize", "--sync", windows_[*c.minimised]}))
            << c.what;

        // As a task bar does, for a window that is minimised. Which of the
        // three the window manager then makes the active one is its own
        // affair (a modal window may take it from its owner), so the test
        // waits for each to show rather than for the one to be active.
        ASSERT_TRUE(desktop_.xdotool({"windowactivate", windows_[*c.restored]})) << c.what;
        for (const QString* title : {&MainTitle, &SettingsTitle, &PresetsTitle})
            EXPECT_FALSE(desktop_.waitShown(*title).isEmpty())
                << c.what << ": " << title->toStdString() << " did not come back";
        for (const QString* title : {&MainTitle, &SettingsTitle, &PresetsTitle})
            EXPECT_TRUE(desktop_.isShown(*title))
                << c.what << ": " << title->toStdString() << " is minimised again";
    }
}

// At twice the scale a screen of 1280 by 1024 pixels holds 640 by 512
// points: the settings window with the Preset Window below it is taller than
// that, and the main window's place, remembered from a larger screen, lies
// too low for it.
TEST_F(OnADesktop, WindowsTheProgramPlacesOpenInsideTheScreenAtTwiceTheScale) {
    ASSERT_TRUE(QDir().mkpath(PreferenceFiles::tempFolder().path()));
    ASSERT_TRUE(fw::writePlist(PreferenceFiles::presetFile(PreferenceFiles::DefaultPresetName),
                               factoryPresetPairs()));
    ASSERT_TRUE(PreferenceFiles::FirstStatus("0", "20", "400"));
    ASSERT_NO_FATAL_FAILURE(start({1280, 1024}, 2));
    ASSERT_NO_FATAL_FAILURE(openSettingsAndPresets());

    const QRect screen(0, 0, 1280, 1024);
    for (const QString* title : {&MainTitle, &SettingsTitle, &PresetsTitle}) {
        const QRect area = desktop_.geometry(windows_[*title]);
        EXPECT_TRUE(screen.contains(area))
            << title->toStdString() << " lies at " << area.x() << ", " << area.y() << " to "
            << area.right() << ", " << area.bottom();
    }
}

} // namespace
