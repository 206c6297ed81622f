#pragma once

#include "support/helperprograms.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStandardPaths>

#include <functional>
#include <optional>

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
        stop(session_);
    }

    // Why this machine cannot have such a session; empty when it can.
    static QString missing() {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty() ||
            !QFileInfo::exists(BusLauncher))
            return QStringLiteral("needs dbus-daemon and at-spi2-core's bus launcher");
        return {};
    }

    // Starts the session bus in env, whose runtime folder gets the
    // accessibility bus's socket, apart from any other session's. Empty when
    // it runs, else what failed.
    QString start(const QProcessEnvironment& env, QDeadlineTimer deadline) {
        session_.setProcessEnvironment(env);
        session_.start(QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        address_ = firstLine(session_, deadline);
        return address_.isEmpty() ? QStringLiteral("the session bus did not start") : QString();
    }

    // What a program needs to join the session with its windows readable.
    QProcessEnvironment environment() const {
        QProcessEnvironment env;
        env.insert("DBUS_SESSION_BUS_ADDRESS", address_);
        env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        return env;
    }

    // The accessibility bus, started on the first asking; nullopt with the
    // launcher's error when it cannot be had.
    std::optional<AccessibilityBus> bus(QString* error) const {
        QDBusConnection sessionBus = QDBusConnection::connectToBus(address_, SessionName);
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

    QProcess session_;
    QString address_;
};
