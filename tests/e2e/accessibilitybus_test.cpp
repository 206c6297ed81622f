#include "accessibilitybus.h"
#include "presets/presetfiles.h"
#include "quindleprocess.h"
#include "support/testenv.h"

#include "presets/preferencefiles.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The program under an X server of its own, on a session bus of its own with
// the accessibility bus it starts, read as a screen reader reads it: every
// field has its caption's name and every lamp says whether its option is on.
TEST(AccessibilityBusTest, AScreenReaderHearsNamesAndLampStates) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "needs Xvfb";
    if (const QString missing = ScreenReaderSession::missing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();

    TempPreferences prefs;
    writeCurrentPreset(withChanges(factoryPresetPairs(), {{"SubFolder", "True"}}));
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QDeadlineTimer deadline(60000);

    QProcess server;
    server.start(xvfb,
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp")});
    const QString display = firstLine(server, deadline);
    if (display.isEmpty()) {
        stop(server);
        GTEST_SKIP() << "Xvfb did not start here";
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("XDG_CONFIG_HOME", prefs.path());
    env.insert("DISPLAY", u':' + display);
    ScreenReaderSession session;
    const QString failed = session.start(env, deadline);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    env.insert(session.environment());
    env.insert("QT_QPA_PLATFORM", "xcb");
    QProcess quindle;
    quindle.setProcessEnvironment(env);
    quindle.setProcessChannelMode(QProcess::ForwardedChannels);
    quindle.start(QUINDLE_BINARY, {});
    ASSERT_TRUE(quindle.waitForStarted(60000));

    QString error;
    const std::optional<AccessibilityBus> found = session.bus(&error);
    ASSERT_TRUE(found) << error.toStdString();
    const AccessibilityBus& bus = *found;
    const Node& registry = ScreenReaderSession::Registry;

    // The program joins the bus once its window is up; each look is a round
    // trip over the bus.
    std::optional<Node> presetMenu;
    while (!presetMenu && !deadline.hasExpired()) {
        presetMenu = bus.find(
            registry, [&](const Node& n) { return bus.property(n, "Description") == "Presets"; });
    }
    ASSERT_TRUE(presetMenu) << "the presets menu tells what it is";
    EXPECT_EQ(bus.role(*presetMenu), "combo box");
    EXPECT_TRUE(bus.find(registry, "tree", "File List")) << "the file list has a name";
    const std::optional<Node> subFolder = bus.find(registry, "label", "Sub folder");
    const std::optional<Node> autoQuit = bus.find(registry, "label", "Auto Quit");
    ASSERT_TRUE(subFolder && autoQuit);
    EXPECT_EQ(bus.property(*subFolder, "Description"), "On");
    EXPECT_EQ(bus.property(*autoQuit, "Description"), "Off");

    // Preferences, pressed as a screen reader presses it.
    const std::optional<Node> preferences = bus.find(registry, "push button", "Preferences");
    ASSERT_TRUE(preferences);
    ASSERT_TRUE(bus.doAction(*preferences));
    std::optional<Node> firstNumber;
    while (!firstNumber && !deadline.hasExpired()) {
        firstNumber = bus.find(registry, "text", "Number of the first File");
    }
    EXPECT_TRUE(firstNumber) << "the settings window's fields are named";
    for (const char* name : {"Increment (Step value)", "Prefix", "Suffix"})
        EXPECT_TRUE(bus.find(registry, "text", name)) << name;

    stop(quindle);
    stop(server);
}

} // namespace
