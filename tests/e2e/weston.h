#pragma once

#include "support/helperprograms.h"
#include "support/testenv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLibraryInfo>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <optional>

// A Wayland session of its own: weston's desktop shell on a headless screen,
// its socket in the runtime folder the test gives, as a user's desktop
// compositor places and draws windows. weston itself tells where it put each
// window (its scene graph) and shows the screen as drawn (a screenshot), both
// through its debugging interface. Every wait ends at a deadline.
class Weston {
public:
    static constexpr int DeadlineMs = 10000;

    // A window as the compositor holds it: where its whole surface stands,
    // decorations and all, and the part its program says is opaque, which
    // for a Qt window is its content.
    struct View {
        QString title;
        QRect rect;
        QRect opaque;
    };

    Weston() = default;
    Weston(const Weston&) = delete;
    Weston& operator=(const Weston&) = delete;
    ~Weston() { stop(weston_); }

    // Why this machine cannot have such a session; empty when it can.
    static QString missing() {
        for (const char* program : {"weston", "weston-debug", "weston-screenshooter"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
                return QStringLiteral("%1 is not installed; a Wayland session needs weston")
                    .arg(QString::fromLatin1(program));
        }
        const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                           QStringLiteral("/platforms"));
        if (plugins.entryList({QStringLiteral("libqwayland-*.so")}).isEmpty())
            return QStringLiteral("Qt's Wayland plugin (qt6-wayland) is not installed");
        return {};
    }

    // Whether the shell keeps a panel along the screen's top edge, below
    // which it places windows. A program is not told of it: the screen's
    // available height it learns is the screen's whole height.
    enum class Panel { Shown, None };

    // Starts the compositor with its socket in runtime. Empty when it runs,
    // else what failed.
    QString start(const QTemporaryDir& runtime, QSize screen, Panel panel = Panel::Shown) {
        runtime_ = runtime.path();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime_);
        env.remove("WAYLAND_DISPLAY");
        env.remove("DISPLAY");
        weston_.setProcessEnvironment(env);
        weston_.setProcessChannelMode(QProcess::MergedChannels);
        // The pixel renderer draws the screen, which the headless screen
        // leaves undrawn by default; --debug opens the debugging interface.
        QString config = QStringLiteral("--no-config");
        if (panel == Panel::None) {
            const QString file = runtime_ + QStringLiteral("/weston.ini");
            if (!writeBytes(file, "[shell]\npanel-position=none\n"))
                return QStringLiteral("the shell's settings could not be written");
            config = QStringLiteral("--config=") + file;
        }
        weston_.start(QStringLiteral("weston"),
                      {"--backend=headless-backend.so", "--use-pixman", config, "--idle-time=0",
                       "--debug", "--socket=" + Socket,
                       QStringLiteral("--width=%1").arg(screen.width()),
                       QStringLiteral("--height=%1").arg(screen.height())});
        if (!weston_.waitForStarted(DeadlineMs))
            return QStringLiteral("weston did not start");
        // The shell is the last thing weston starts; windows mapped before
        // it runs would have no place yet.
        const QDeadlineTimer deadline(DeadlineMs);
        while (!output_.contains("weston-desktop-shell")) {
            if (weston_.state() != QProcess::Running ||
                !weston_.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
                return QStringLiteral("weston did not start its shell: ") +
                       QString::fromLocal8Bit(output_.right(2000));
            output_ += weston_.readAll();
        }
        return {};
    }

    // What a program needs to open its windows here, beside the runtime
    // folder given to start.
    QProcessEnvironment environment() const {
        QProcessEnvironment env;
        env.insert("WAYLAND_DISPLAY", Socket);
        return env;
    }

    // The program's windows on the screen, front first.
    QList<View> views() const {
        QList<View> found;
        const std::optional<QString> graph = client("weston-debug", {"scene-graph"});
        if (!graph)
            return found;
        static const QRegularExpression title(QStringLiteral("top-level window '(.*)' of"));
        static const QRegularExpression corners(
            QStringLiteral("\\((-?\\d+), (-?\\d+)\\) -> \\((-?\\d+), (-?\\d+)\\)"));
        for (const QString& line : graph->split(u'\n')) {
            const QString text = line.trimmed();
            if (const QRegularExpressionMatch m = title.match(text); m.hasMatch()) {
                found.append({m.captured(1), {}, {}});
            } else if (!found.isEmpty() && text.startsWith(QStringLiteral("position:"))) {
                found.last().rect = rectOf(corners.match(text));
            } else if (!found.isEmpty() && text.startsWith(QStringLiteral("[opaque:"))) {
                found.last().opaque = rectOf(corners.match(text));
            }
        }
        return found;
    }

    // The window of that title once the program has drawn it, and it fits
    // when that is asked; nullopt when that does not come in time.
    std::optional<View> waitView(const QString& title,
                                 const std::function<bool(const View&)>& fits = {}) const {
        std::optional<View> shown;
        waitViews([&](const QList<View>& views) {
            for (const View& view : views) {
                if (view.title == title && !view.opaque.isEmpty() && (!fits || fits(view)))
                    shown = view;
            }
            return shown.has_value();
        });
        return shown;
    }

    // Whether the window of that title is gone in time.
    bool waitGone(const QString& title) const {
        return waitViews([&](const QList<View>& views) {
            return std::none_of(views.begin(), views.end(),
                                [&](const View& view) { return view.title == title; });
        });
    }

    // The screen as it is drawn now; a null image when weston gave none.
    QImage screenshot() const {
        QTemporaryDir folder;
        if (!client("weston-screenshooter", {}, folder.path()))
            return {};
        const QStringList shots = QDir(folder.path()).entryList({QStringLiteral("*.png")});
        return shots.isEmpty() ? QImage() : QImage(folder.filePath(shots.front()));
    }

    // The screen once ready(screen) holds; a null image when that does not
    // come in time.
    template <class Ready> QImage screenWhen(Ready ready) const {
        const QDeadlineTimer deadline(DeadlineMs);
        do {
            QImage now = screenshot();
            if (!now.isNull() && ready(now))
                return now;
        } while (!deadline.hasExpired());
        return {};
    }

private:
    static inline const QString Socket = QStringLiteral("quindle-test");

    template <class Done> bool waitViews(Done done) const {
        const QDeadlineTimer deadline(DeadlineMs);
        do {
            if (done(views()))
                return true;
        } while (!deadline.hasExpired());
        return false;
    }

    std::optional<QString> client(const QString& program, const QStringList& arguments,
                                  const QString& folder = QString()) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime_);
        env.insert(environment());
        return outputOf(program, arguments, env, DeadlineMs, folder);
    }

    static QRect rectOf(const QRegularExpressionMatch& m) {
        if (!m.hasMatch())
            return {};
        return QRect(QPoint(m.captured(1).toInt(), m.captured(2).toInt()),
                     QPoint(m.captured(3).toInt() - 1, m.captured(4).toInt() - 1));
    }

    QString runtime_;
    QProcess weston_;
    QByteArray output_;
};
