#pragma once

#include "support/helperprograms.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>

// A D-Bus session bus of a test's own, apart from any other session's: the
// programs a test starts join it through its address.
class SessionBus {
public:
    SessionBus() = default;
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;
    ~SessionBus() { stop(daemon_); }

    // Why this machine cannot have one; empty when it can.
    static QString missing() {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            return QStringLiteral("needs dbus-daemon");
        return {};
    }

    // Starts it in env. Empty when it runs, else what failed.
    QString start(const QProcessEnvironment& env, QDeadlineTimer deadline) {
        daemon_.setProcessEnvironment(env);
        daemon_.start(QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        address_ = firstLine(daemon_, deadline);
        return address_.isEmpty() ? QStringLiteral("the session bus did not start") : QString();
    }

    const QString& address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
};
