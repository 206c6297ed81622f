#include "presets/presetfiles.h"
#include "quindleprocess.h"
#include "support/testenv.h"

#include "presets/preferencefiles.h"

#include "framework/core/plist.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

const QString AtSpiBusLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");

// One object on the accessibility bus: its owner and path.
struct Node {
    QString service;
    QString path;
};

// Reads what a screen reader reads of a program: the objects on the
// accessibility bus, their roles, names and descriptions.
class AccessibilityBus {
public:
    explicit AccessibilityBus(QDBusConnection bus) : bus_(std::move(bus)) {}

    QString property(const Node& node, const char* name) const {
        QDBusMessage call = QDBusMessage::createMethodCall(
            node.service, node.path, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        call << QStringLiteral("org.a11y.atspi.Accessible") << QString::fromLatin1(name);
        const QDBusMessage reply = bus_.call(call);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return QString();
        return reply.arguments().front().value<QDBusVariant>().variant().toString();
    }
    QString role(const Node& node) const {
        return callString(node, "org.a11y.atspi.Accessible", "GetRoleName");
    }
    QList<Node> children(const Node& node) const {
        QDBusMessage call = QDBusMessage::createMethodCall(
            node.service, node.path, QStringLiteral("org.a11y.atspi.Accessible"),
            QStringLiteral("GetChildren"));
        const QDBusMessage reply = bus_.call(call);
        QList<Node> nodes;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return nodes;
        const QDBusArgument array = reply.arguments().front().value<QDBusArgument>();
        array.beginArray();
        while (!array.atEnd()) {
            Node child;
            QDBusObjectPath path;
            array.beginStructure();
            array >> child.service >> path;
            array.endStructure();
            child.path = path.path();
            nodes.append(child);
        }
        array.endArray();
        return nodes;
    }
    // The first object below node, depth first, that matches.
    std::optional<Node> find(const Node& node, const std::function<bool(const Node&)>& match,
                             int depth = 0) const {
        if (match(node))
            return node;
        if (depth > 12)
            return std::nullopt;
        for (const Node& child : children(node)) {
            if (std::optional<Node> found = find(child, match, depth + 1))
                return found;
        }
        return std::nullopt;
    }
    std::optional<Node> find(const Node& node, const QString& role, const QString& name) const {
        return find(node, [&](const Node& n) {
            return property(n, "Name") == name && this->role(n) == role;
        });
    }
    bool doAction(const Node& node) const {
        QDBusMessage call = QDBusMessage::createMethodCall(node.service, node.path,
                                                           QStringLiteral("org.a11y.atspi.Action"),
                                                           QStringLiteral("DoAction"));
        call << 0;
        return bus_.call(call).type() == QDBusMessage::ReplyMessage;
    }

private:
    QString callString(const Node& node, const char* interface, const char* method) const {
        QDBusMessage call = QDBusMessage::createMethodCall(
            node.service, node.path, QString::fromLatin1(interface), QString::fromLatin1(method));
        const QDBusMessage reply = bus_.call(call);
        return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                   ? reply.arguments().front().toString()
                   : QString();
    }

    QDBusConnection bus_;
};

// The first line a helper program writes, or nothing once the deadline passed.
QString firstLine(QProcess& process, QDeadlineTimer deadline) {
    while (!process.canReadLine() && !deadline.hasExpired())
        process.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
    return QString::fromLocal8Bit(process.readLine()).trimmed();
}

void stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(10000);
    }
}

// The program under an X server of its own, on a session bus of its own with
// the accessibility bus it starts, read as a screen reader reads it: every
// field has its caption's name and every lamp says whether its option is on.
TEST(AccessibilityBusTest, AScreenReaderHearsNamesAndLampStates) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString dbusDaemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (xvfb.isEmpty() || dbusDaemon.isEmpty() || !QFileInfo::exists(AtSpiBusLauncher))
        GTEST_SKIP() << "needs Xvfb, dbus-daemon and at-spi2-core's bus launcher";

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
    // The accessibility bus puts its socket in the runtime folder, apart from
    // any other session's.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("XDG_CONFIG_HOME", prefs.path());
    env.insert("DISPLAY", u':' + display);
    QProcess session;
    session.setProcessEnvironment(env);
    session.start(dbusDaemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                               QStringLiteral("--print-address=1")});
    const QString address = firstLine(session, deadline);
    ASSERT_FALSE(address.isEmpty()) << "the session bus starts";
    env.insert("DBUS_SESSION_BUS_ADDRESS", address);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QProcess quindle;
    quindle.setProcessEnvironment(env);
    quindle.setProcessChannelMode(QProcess::ForwardedChannels);
    quindle.start(QUINDLE_BINARY, {});
    ASSERT_TRUE(quindle.waitForStarted(60000));

    QDBusConnection sessionBus = QDBusConnection::connectToBus(address, "quindle-session");
    QDBusInterface launcher(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                            QStringLiteral("org.a11y.Bus"), sessionBus);
    const QDBusReply<QString> busAddress = launcher.call(QStringLiteral("GetAddress"));
    ASSERT_TRUE(busAddress.isValid()) << busAddress.error().message().toStdString();
    const AccessibilityBus bus(
        QDBusConnection::connectToBus(busAddress.value(), "quindle-accessibility"));
    const Node registry{QStringLiteral("org.a11y.atspi.Registry"),
                        QStringLiteral("/org/a11y/atspi/accessible/root")};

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
    stop(session);
    stop(server);
}

} // namespace
