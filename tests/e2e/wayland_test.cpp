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
// Every second row of the Preset Window's list is painted in this blue.
constexpr QRgb ListStripe = qRgb(237, 243, 254);
// Where the list stands in the Preset Window, and how tall that window is.
const QRect PresetListArea(128, 19, 300, 94);
constexpr int PresetWindowHeight = 120;

// The bounds of the pixels of that colour in after that were of another in
// before.
QRect newPixelsOf(QRgb colour, const QImage& before, const QImage& after) {
    QRect found;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (after.pixel(x, y) == colour && before.pixel(x, y) != colour)
                found |= QRect(x, y, 1, 1);
        }
    }
    return found;
}

// How many pixels of area in before differ in after, where the area's top
// left has moved to at. A window that is no longer the active one may take
// a shade lighter or darker; that is not counted.
int changedPixels(const QImage& before, const QImage& after, const QRect& area, QPoint at) {
    const auto apart = [](QRgb a, QRgb b) {
        return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                         std::abs(qBlue(a) - qBlue(b))}) > 16;
    };
    int changed = 0;
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            if (apart(before.pixel(area.topLeft() + QPoint(x, y)), after.pixel(at + QPoint(x, y))))
                ++changed;
        }
    }
    return changed;
}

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

// The settings window's preset drawer opens against its bottom edge, as wide
// as it, leaves every control of the settings window in sight and, closed,
// gives back the room it took. The
// compositor used to place it as a window of its own, wherever it chose and
// often over the settings window's fields and buttons.
TEST_F(InAWaylandSession, ThePresetWindowOpensUnderTheSettingsWindow) {
    writeCurrentPreset(factoryPresetPairs());
    for (const char* name : {"Alps", "Beach", "City"})
        ASSERT_TRUE(fw::writePlist(PreferenceFiles::presetFile(name), factoryPresetPairs()));
    ASSERT_NO_FATAL_FAILURE(startReadable());
    if (IsSkipped())
        return;

    // The compositor puts the settings window where it likes; one that leaves
    // no room below it for the drawer is opened again elsewhere.
    std::optional<Weston::View> settings;
    for (int attempt = 0; attempt < 8; ++attempt) {
        ASSERT_TRUE(press("Preferences"));
        settings = weston_.waitView(SettingsTitle);
        ASSERT_TRUE(settings) << "the settings window did not show";
        if (settings->rect.bottom() + PresetWindowHeight < Screen.height())
            break;
        ASSERT_TRUE(press("Close Preferences"));
        ASSERT_TRUE(weston_.waitGone(SettingsTitle));
        settings.reset();
    }
    ASSERT_TRUE(settings) << "the settings window never left room below it";
    // On a busy machine the window shows before all of it is painted: the
    // picture to compare with is one that the next no longer changes.
    QImage before = weston_.screenshot();
    for (const QDeadlineTimer settled(Weston::DeadlineMs); !settled.hasExpired();) {
        const QImage next = weston_.screenshot();
        if (next == before)
            break;
        before = next;
    }
    ASSERT_FALSE(before.isNull());

    ASSERT_TRUE(press("Preset Window"));
    const QImage after = weston_.screenWhen(
        [&](const QImage& now) { return !newPixelsOf(ListStripe, before, now).isEmpty(); });
    ASSERT_FALSE(after.isNull()) << "the Preset Window's list did not show";
    const std::optional<Weston::View> grown = weston_.waitView(SettingsTitle);
    ASSERT_TRUE(grown);

    const QRect content = settings->opaque;
    const QPoint drawer = grown->opaque.topLeft() + QPoint(0, content.height());
    const QRect stripes = newPixelsOf(ListStripe, before, after);
    EXPECT_TRUE(PresetListArea.translated(drawer).contains(stripes))
        << "the list's rows stand at " << stripes.x() << ", " << stripes.y() << " ("
        << stripes.width() << " by " << stripes.height() << "), the settings window's content "
        << "at " << content.x() << ", " << content.y() << " (" << content.width() << " by "
        << content.height() << ")";
    // A blinking text cursor may change a few pixels; a window over a
    // button changes hundreds.
    EXPECT_LT(changedPixels(before, after, content, grown->opaque.topLeft()), 100)
        << "something covers the settings window's controls";

    // Closed again, it gives the settings window back its own size.
    ASSERT_TRUE(press("Preset Window"));
    EXPECT_TRUE(weston_.waitView(SettingsTitle, [&](const Weston::View& view) {
        return view.opaque.size() == content.size();
    })) << "the settings window keeps the Preset Window's room";
}

// A screen of 1280 by 800 pixels at a scale of 1.5, where the settings
// window and the whole Preset Window below it are taller than the screen.
// The shell keeps no panel there, so the screen's available height that the
// program learns is all a window may take.
class OnAScaledWaylandScreen : public InAWaylandSession {
protected:
    static constexpr double Scale = 1.5;

    OnAScaledWaylandScreen() {
        screen_ = QSize(1280, 800);
        panel_ = Weston::Panel::None;
    }
};

// The compositor places a window anywhere that holds it and, as the window
// grows, keeps its top where it was; a user brings a window that passes the
// bottom edge up to the top. There the grown settings window shows every
// button of the Preset Window, the list giving up rows, and its own controls
// stand as they did. It used to be taller than the screen, with the list and
// the buttons below the bottom edge.
TEST_F(OnAScaledWaylandScreen, TheGrownSettingsWindowShowsEveryPresetButton) {
    writeCurrentPreset(factoryPresetPairs());
    for (const char* name : {"Alps", "Beach", "City", "Dunes", "Evening", "Forest"})
        ASSERT_TRUE(fw::writePlist(PreferenceFiles::presetFile(name), factoryPresetPairs()));
    QProcessEnvironment scaled;
    scaled.insert("QT_SCALE_FACTOR", QString::number(Scale));
    ASSERT_NO_FATAL_FAILURE(startReadable(scaled));
    if (IsSkipped())
        return;
    ASSERT_TRUE(press("Preferences"));
    const std::optional<Weston::View> settings = weston_.waitView(SettingsTitle);
    ASSERT_TRUE(settings) << "the settings window did not show";
    const std::optional<Node> closeButton = button(QStringLiteral("Close Preferences"));
    ASSERT_TRUE(closeButton);
    const std::optional<QRect> closeBefore = bus_->extents(*closeButton);

    std::vector<std::pair<const char*, Node>> buttons;
    ASSERT_TRUE(press("Preset Window"));
    for (const char* name :
         {"Save as Preset ...", "Rename Preset ...", "Delete Preset", "Delete all Presets"}) {
        const std::optional<Node> found = button(QString::fromUtf8(name));
        ASSERT_TRUE(found) << name;
        buttons.emplace_back(name, *found);
    }
    // The window as a user brings it to the top of the screen. The program
    // is told no place of its own: where it says a control stands is where
    // it stands in its window.
    const auto windowAtTheTop = [](const Weston::View& view) {
        return QRect(QPoint(view.opaque.x(), view.opaque.y() - view.rect.y()), view.opaque.size());
    };
    const auto shown = [&](const Weston::View& view, const Node& node) {
        const QRect at = bus_->extents(node).value_or(QRect());
        return QRect(windowAtTheTop(view).topLeft() + at.topLeft() * Scale, at.size() * Scale);
    };
    const auto grew = [&](const Weston::View& view) {
        return view.opaque.height() > settings->opaque.height();
    };
    // The compositor may show the grown window a frame before its last
    // part; the test takes the window once it holds every button, else as
    // it is at the deadline.
    std::optional<Weston::View> grown =
        weston_.waitView(SettingsTitle, [&](const Weston::View& view) {
            return grew(view) && std::all_of(buttons.begin(), buttons.end(), [&](const auto& b) {
                       return windowAtTheTop(view).contains(shown(view, b.second));
                   });
        });
    if (!grown)
        grown = weston_.waitView(SettingsTitle, grew);
    ASSERT_TRUE(grown) << "the settings window did not grow";

    EXPECT_LE(grown->rect.height(), screen_.height())
        << "the grown window, frame and all, is " << grown->rect.height() << " pixels high";
    const QRect screen(QPoint(0, 0), screen_);
    for (const auto& [name, node] : buttons) {
        const QRect at = shown(*grown, node);
        EXPECT_TRUE(windowAtTheTop(*grown).contains(at) && screen.contains(at))
            << name << " stands at " << at.x() << ", " << at.y() << " (" << at.width() << " by "
            << at.height() << ") on a screen of " << screen_.height() << " pixels' height";
    }
    EXPECT_EQ(bus_->extents(*closeButton), closeBefore)
        << "the settings window's own buttons moved";
}

} // namespace
