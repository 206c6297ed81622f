#pragma once

#include "support/helperprograms.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// An X display of its own, managed by openbox, as a user's desktop is: for
// what only a real window manager shows (minimising and restoring, where a
// window lands on a screen of a given size). xdotool is the user's hand and
// the task bar. Every wait ends at a deadline, so a window that never comes
// fails the test instead of holding it.
class Desktop {
public:
    static constexpr int DeadlineMs = 10000;

    Desktop() = default;
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;
    ~Desktop() { stop(openbox_); }

    // Why this machine cannot have such a desktop; empty when it can.
    static QString missing() {
        for (const char* program : {"Xvfb", "openbox", "xdotool"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
                return QStringLiteral("%1 is not installed; a desktop under a window manager "
                                      "needs Xvfb, openbox and xdotool")
                    .arg(QString::fromLatin1(program));
        }
        return {};
    }

    // Starts the display and its window manager. Empty when they run, else
    // what failed.
    QString start(QSize screen) {
        if (const QString failed = xvfb_.start(screen, QDeadlineTimer(DeadlineMs));
            !failed.isEmpty())
            return failed;
        environment_.insert("DISPLAY", xvfb_.display());
        // openbox on its own defaults, not the user's, and it says when it
        // manages the screen.
        QProcessEnvironment openboxEnvironment = withDisplay();
        openboxEnvironment.insert("XDG_CONFIG_HOME", config_.path());
        openbox_.setProcessEnvironment(openboxEnvironment);
        openbox_.setProcessChannelMode(QProcess::MergedChannels);
        openbox_.start(QStringLiteral("openbox"),
                       {"--sm-disable", "--startup", "echo openbox-ready"});
        openbox_.waitForStarted(DeadlineMs);
        while (!openboxReady()) {
            if (openbox_.state() != QProcess::Running || !openbox_.waitForReadyRead(DeadlineMs))
                return QStringLiteral("openbox did not start");
        }
        return {};
    }

    // What a program needs to open its windows here.
    QProcessEnvironment environment() const { return environment_; }

    // The output of xdotool, nullopt when it failed or did not end in time.
    std::optional<QString> xdotool(const QStringList& arguments) const {
        const std::optional<QString> output =
            outputOf(QStringLiteral("xdotool"), arguments, withDisplay(), DeadlineMs);
        return output ? std::optional(output->trimmed()) : std::nullopt;
    }

    // The id of the shown window of exactly that title, once it shows; empty
    // when it does not show in time.
    QString waitShown(const QString& title) const {
        return xdotool({"search", "--sync", "--onlyvisible", "--name", anchored(title)})
            .value_or(QString())
            .section(u'\n', 0, 0);
    }
    // Whether a window of exactly that title shows now.
    bool isShown(const QString& title) const {
        return xdotool({"search", "--onlyvisible", "--name", anchored(title)}).has_value();
    }

    // The window's content area on the screen, without the window manager's
    // frame. xdotool's own report of a framed window's place counts the
    // frame twice, so the pointer goes to the content's corner and tells.
    QRect geometry(const QString& window) const {
        const std::optional<QString> size = xdotool({"getwindowgeometry", "--shell", window});
        const std::optional<QString> corner =
            xdotool({"mousemove", "--window", window, "0", "0", "getmouselocation", "--shell"});
        if (!size || !corner)
            return {};
        return {shellValue(*corner, "X"), shellValue(*corner, "Y"), shellValue(*size, "WIDTH"),
                shellValue(*size, "HEIGHT")};
    }

private:
    QProcessEnvironment withDisplay() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(environment_);
        return env;
    }
    bool openboxReady() {
        output_ += openbox_.readAll();
        return output_.contains("openbox-ready");
    }
    // NAME=value from the lines of xdotool's --shell output.
    static int shellValue(const QString& shell, const char* name) {
        const QString key = QString::fromLatin1(name) + u'=';
        for (const QString& line : shell.split(u'\n')) {
            if (line.startsWith(key))
                return line.mid(key.size()).toInt();
        }
        return 0;
    }
    static QString anchored(const QString& title) { return u'^' + title + u'$'; }

    XServer xvfb_;
    QProcess openbox_;
    QProcessEnvironment environment_;
    QTemporaryDir config_;
    QByteArray output_;
};
