#pragma once

#include "sessionbus.h"
#include "support/helperprograms.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStandardPaths>

#include <algorithm>
#include <functional>
#include <optional>

#include <unistd.h>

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
        return propertyValue(node, name).toString();
    }
    // The object that holds node; nullopt when it says none.
    std::optional<Node> parent(const Node& node) const {
        const QVariant reference = propertyValue(node, "Parent");
        if (!reference.canConvert<QDBusArgument>())
            return std::nullopt;
        return nodeFrom(reference.value<QDBusArgument>());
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
        while (!array.atEnd())
            nodes.append(nodeFrom(array));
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
    // Where the object stands on the screen as the program knows it, in the
    // program's own pixels; nullopt when it does not say.
    std::optional<QRect> extents(const Node& node) const {
        constexpr uint ScreenCoordinates = 0;
        QDBusMessage call = QDBusMessage::createMethodCall(
            node.service, node.path, QStringLiteral("org.a11y.atspi.Component"),
            QStringLiteral("GetExtents"));
        call << ScreenCoordinates;
        const QDBusMessage reply = bus_.call(call);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return std::nullopt;
        const QDBusArgument box = reply.arguments().front().value<QDBusArgument>();
        int x = 0, y = 0, width = 0, height = 0;
        box.beginStructure();
        box >> x >> y >> width >> height;
        box.endStructure();
        return QRect(x, y, width, height);
    }
    // The states a screen reader reads of an object (AT-SPI numbers them).
    enum class State { Active = 1, Checked = 4, Focused = 12 };
    bool has(const Node& node, State state) const {
        QDBusMessage call = QDBusMessage::createMethodCall(
            node.service, node.path, QStringLiteral("org.a11y.atspi.Accessible"),
            QStringLiteral("GetState"));
        const QDBusMessage reply = bus_.call(call);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return false;
        const auto words = qdbus_cast<QList<uint>>(reply.arguments().front());
        const int bit = int(state);
        return bit / 32 < words.size() && (words[bit / 32] >> (bit % 32)) & 1u;
    }
    // Whether what holds comes to hold before the deadline, asked again
    // while it does not.
    static bool waitFor(const std::function<bool()>& holds, QDeadlineTimer deadline) {
        while (!holds()) {
            if (deadline.hasExpired())
                return false;
        }
        return true;
    }
    QDBusConnection connection() const { return bus_; }
    bool doAction(const Node& node) const {
        QDBusMessage call = QDBusMessage::createMethodCall(node.service, node.path,
                                                           QStringLiteral("org.a11y.atspi.Action"),
                                                           QStringLiteral("DoAction"));
        call << 0;
        return bus_.call(call).type() == QDBusMessage::ReplyMessage;
    }

private:
    QVariant propertyValue(const Node& node, const char* name) const {
        QDBusMessage call = QDBusMessage::createMethodCall(
            node.service, node.path, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        call << QStringLiteral("org.a11y.atspi.Accessible") << QString::fromLatin1(name);
        const QDBusMessage reply = bus_.call(call);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().front().value<QDBusVariant>().variant();
    }
    // An object as the bus refers to one: its owner and path.
    static Node nodeFrom(const QDBusArgument& reference) {
        Node node;
        QDBusObjectPath path;
        reference.beginStructure();
        reference >> node.service >> path;
        reference.endStructure();
        node.path = path.path();
        return node;
    }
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

// A session bus of its own, on which a program started with its environment
// starts the accessibility bus, as a desktop session does for a screen
// reader.
class ScreenReaderSession {
public:
    ScreenReaderSession() = default;
    ScreenReaderSession(const ScreenReaderSession&) = delete;
    ScreenReaderSession& operator=(const ScreenReaderSession&) = delete;
    ~ScreenReaderSession() {
        QDBusConnection::disconnectFromBus(AccessibilityName);
        QDBusConnection::disconnectFromBus(SessionName);
    }

    // Why this machine cannot have such a session; empty when it can.
    static QString missing() {
        if (!SessionBus::missing().isEmpty() || !QFileInfo::exists(BusLauncher))
            return QStringLiteral("needs dbus-daemon and at-spi2-core's bus launcher");
        return {};
    }

    // Starts the session bus in env, whose runtime folder gets the
    // accessibility bus's socket, apart from any other session's. Empty when
    // it runs, else what failed.
    QString start(const QProcessEnvironment& env, QDeadlineTimer deadline) {
        return session_.start(env, deadline);
    }

    // What a program needs to join the session with its windows readable.
    QProcessEnvironment environment() const {
        QProcessEnvironment env;
        env.insert("DBUS_SESSION_BUS_ADDRESS", session_.address());
        env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        return env;
    }

    // The accessibility bus, started on the first asking; nullopt with the
    // launcher's error when it cannot be had.
    std::optional<AccessibilityBus> bus(QString* error) const {
        QDBusConnection sessionBus = QDBusConnection::connectToBus(session_.address(), SessionName);
        QDBusInterface launcher(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                QStringLiteral("org.a11y.Bus"), sessionBus);
        const QDBusReply<QString> busAddress = launcher.call(QStringLiteral("GetAddress"));
        if (!busAddress.isValid()) {
            *error = busAddress.error().message();
            return std::nullopt;
        }
        return AccessibilityBus(
            QDBusConnection::connectToBus(busAddress.value(), AccessibilityName));
    }

    // Where a program's objects are found.
    static inline const Node Registry{QStringLiteral("org.a11y.atspi.Registry"),
                                      QStringLiteral("/org/a11y/atspi/accessible/root")};

private:
    static inline const QString BusLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
    static inline const QString SessionName = QStringLiteral("quindle-session");
    static inline const QString AccessibilityName = QStringLiteral("quindle-accessibility");

    SessionBus session_;
};

// Orca, the screen reader, in a session, with a home of its own: started
// before the program, as a desktop starts it, and taken as running once it
// has joined the accessibility bus. Given a log, it writes there what it
// does, what it speaks among it.
class ScreenReader {
public:
    ScreenReader() = default;
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;
    ~ScreenReader() { stop(orca_); }

    // Why it cannot run here; empty when it can.
    static QString missing() {
        if (QStandardPaths::findExecutable(QStringLiteral("orca")).isEmpty())
            return QStringLiteral("Orca is not installed");
        return {};
    }

    // Starts Orca on the session's buses with env's display. Empty once it
    // has joined the accessibility bus, else what failed. Orca will not
    // start while another Orca of the same user runs: it waits its turn,
    // after the other tests' screen readers (a lock they share) and any
    // other Orca of the user.
    QString start(QProcessEnvironment env, const ScreenReaderSession& session, const QString& home,
                  const QString& log = {}) {
        const QDeadlineTimer turnOver(300000);
        turn_.setStaleLockTime(0); // stale only once its holder has gone
        if (!turn_.tryLock(int(turnOver.remainingTime())))
            return QStringLiteral("another test's screen reader kept its turn");
        env.insert(session.environment());
        env.insert("HOME", home);
        log_ = log;
        orca_.setProcessEnvironment(env);
        orca_.setStandardOutputFile(QProcess::nullDevice());
        orca_.setStandardErrorFile(QProcess::nullDevice());
        QString error;
        const std::optional<AccessibilityBus> bus = session.bus(&error);
        if (!bus)
            return error;
        const auto joined = [&] {
            const QList<Node> programs = bus->children(ScreenReaderSession::Registry);
            return std::any_of(programs.begin(), programs.end(), [&](const Node& program) {
                return bus->property(program, "Name") == QLatin1String("orca");
            });
        };
        while (!turnOver.hasExpired()) {
            // Until every other Orca of the user has ended.
            outputOf(QStringLiteral("pidwait"), {"-u", QString::number(getuid()), "-x", "orca"},
                     env, int(turnOver.remainingTime()));
            orca_.start(QStringLiteral("orca"),
                        log.isEmpty() ? QStringList() : QStringList{"--debug-file=" + log});
            if (!orca_.waitForStarted(30000))
                return QStringLiteral("Orca did not start");
            // Orca is a Python program, slow to start on a busy machine; one
            // that ends at once found another Orca started meanwhile.
            const bool ended = AccessibilityBus::waitFor(
                [&] { return joined() || orca_.state() == QProcess::NotRunning; },
                QDeadlineTimer(60000));
            if (orca_.state() != QProcess::NotRunning)
                return ended ? QString()
                             : QStringLiteral("Orca did not join the accessibility bus");
        }
        return QStringLiteral("another Orca of this user kept running");
    }

    // What Orca has spoken so far, each utterance in its order, as its log
    // tells it.
    QStringList spoken() const {
        static const QByteArray Said = "SPEECH OUTPUT: '";
        QFile file(log_);
        QStringList said;
        if (!file.open(QIODevice::ReadOnly))
            return said;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine();
            const qsizetype at = line.indexOf(Said);
            if (at < 0)
                continue;
            // The voice it spoke in follows the closing quote.
            const QByteArray rest = line.mid(at + Said.size());
            qsizetype end = rest.size();
            for (const char* voice : {"'{", "' {", "' voice="}) {
                const qsizetype before = rest.indexOf(voice);
                if (before >= 0)
                    end = std::min(end, before);
            }
            said << QString::fromUtf8(rest.left(end)).trimmed();
        }
        return said;
    }
    // Whether Orca has spoken the words as an utterance of their own, where
    // it ends one that ends in a letter or digit with a full stop.
    bool hasSpoken(const QString& words) const {
        const QStringList said = spoken();
        return said.contains(words) || said.contains(words + u'.');
    }

private:
    QLockFile turn_{QDir::temp().filePath(QStringLiteral("quindle-orca-%1.lock").arg(getuid()))};
    QProcess orca_;
    QString log_;
};
