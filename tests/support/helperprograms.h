#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

// Helper programs of the tests and benchmarks: servers, sessions and tools
// they start, read and end.

// A port of localhost that nothing listens on now, for a helper program to
// listen on; 0 when none could be found.
inline quint16 freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool found = fd >= 0 &&
                       ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (fd >= 0)
        ::close(fd);
    return found ? ntohs(address.sin_port) : 0;
}

// The first line a helper program writes, or nothing once the deadline passed.
inline QString firstLine(QProcess& process, QDeadlineTimer deadline) {
    while (!process.canReadLine() && !deadline.hasExpired())
        process.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
    return QString::fromLocal8Bit(process.readLine()).trimmed();
}

// Asks the program to end, and kills it when it does not.
inline void stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(10000);
    }
}

// An X server of its own (Xvfb) on a display that was free, for as long as
// this lives; the server writes the number of that display to the
// descriptor it is given.
class XServer {
public:
    XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer() { stop(xvfb_); }

    // Starts it with one screen of that size; empty when it runs, else what
    // failed.
    QString start(QSize screen, QDeadlineTimer deadline) {
        xvfb_.start(QStringLiteral("Xvfb"),
                    {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0",
                     QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height())});
        if (!xvfb_.waitForStarted(int(std::max<qint64>(deadline.remainingTime(), 1))))
            return QStringLiteral("Xvfb could not be started (is it installed?)");
        const QString number = firstLine(xvfb_, deadline);
        if (number.isEmpty())
            return QStringLiteral("Xvfb named no display");
        display_ = u':' + number;
        return {};
    }
    // The value of DISPLAY that names it.
    QString display() const { return display_; }
    // Ends it at once, as a crash of the server does: every program on it
    // loses its display.
    void crash() {
        xvfb_.kill();
        xvfb_.waitForFinished(10000);
    }

private:
    QProcess xvfb_;
    QString display_;
};

// Runs a helper program to its end in env, in folder when one is given: its
// output, or nullopt when it failed or did not end within deadlineMs.
inline std::optional<QString> outputOf(const QString& program, const QStringList& arguments,
                                       const QProcessEnvironment& env, int deadlineMs,
                                       const QString& folder = QString()) {
    QProcess process;
    process.setProcessEnvironment(env);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForFinished(deadlineMs)) {
        process.kill();
        process.waitForFinished(deadlineMs);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}
