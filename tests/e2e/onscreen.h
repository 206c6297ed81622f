#pragma once

#include "quindleprocess.h"
#include "support/helperprograms.h"
#include "support/remotescreen.h"
#include "support/testenv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The program on a remote screen, driven as a user drives it.

// The program started on a remote screen in a folder of a.txt and b.txt (or
// the two files named), with both, or with the folder itself, whose listing
// then takes them in; start() is true once the screen answers. The folder
// is a temporary one unless one is given.
struct TwoFilesOnScreen {
    QTemporaryDir work;
    QTemporaryDir runtime;
    QProcess quindle;
    RemoteScreen screen;
    QString first = QStringLiteral("a.txt");
    QString second = QStringLiteral("b.txt");
    QString folder;
    bool givenTheFolder = false;
    // Added to the program's environment.
    QProcessEnvironment environment;

    bool start(const TempPreferences& prefs) {
        const quint16 port = freePort();
        const QString where = folder.isEmpty() ? work.path() : folder;
        const QList<QByteArray> arguments =
            givenTheFolder ? QList<QByteArray>{where.toUtf8()}
                           : QList<QByteArray>{first.toUtf8(), second.toUtf8()};
        return work.isValid() && port != 0 && writeBytes(where + u'/' + first, "a") &&
               writeBytes(where + u'/' + second, "b") &&
               startQuindle(prefs, runtime, where.toUtf8(), arguments, quindle,
                            QStringLiteral("vnc:size=800x600:port=%1").arg(port), environment) &&
               screen.connect(port, QDeadlineTimer(60000)) && screen.sync(QDeadlineTimer(60000));
    }

    // The quitting holiday preset renamed both files in order, and the
    // program quit after the job.
    void expectRenamedByTheQuittingPreset() {
        ASSERT_TRUE(endsByItself(quindle)) << "Quindle did not quit after the job";
        EXPECT_EQ(quindle.exitCode(), 0);
        EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                  QStringList({"holiday_01.txt", "holiday_02.txt"}));
        EXPECT_EQ(readBytes(work.filePath("holiday_01.txt")), "a");
    }
};

// The first row's source name and new name in the main window's file list,
// the window's content standing at `content` (see contentOrigin()).
inline QPoint firstRowsSourceName(const QPoint& content) {
    return content + QPoint(13 + 24 + 60, 11 + 30);
}
inline QPoint firstRowsNewName(const QPoint& content) {
    return firstRowsSourceName(content) + QPoint(268, 0);
}

// Where the window's content stands on the screen: its lowest 220 rows (or
// as many as given), under the menu bar, the window being the only thing on
// the black screen at least as wide and as tall as its content (a sliver of
// a few rows, as a slow start may leave at the screen's top, is no window).
// A null point when the screen does not answer.
inline QPoint contentOrigin(RemoteScreen& screen, QDeadlineTimer deadline = QDeadlineTimer(60000),
                            int contentHeight = 220) {
    constexpr int WindowWidth = 600;
    const QImage shot = screen.grab(deadline);
    if (shot.isNull())
        return {};
    const auto lit = [&](int x, int y) { return (shot.pixel(x, y) & RGB_MASK) != 0; };
    for (int top = 0; top < shot.height(); ++top) {
        for (int left = 0; left + WindowWidth <= shot.width(); ++left) {
            int right = left;
            while (right < shot.width() && lit(right, top))
                ++right;
            if (right - left < WindowWidth) {
                left = right;
                continue;
            }
            int bottom = top;
            while (bottom < shot.height() && lit(left + 2, bottom))
                ++bottom;
            if (bottom - top >= contentHeight)
                return {left, bottom - contentHeight};
            left = right;
        }
    }
    return {};
}

// The presets menu at 11, 187 and Rename at 396, 185 in the window's content:
// the menu's second row is chosen, and Rename clicked.
inline void chooseSecondPresetAndRename(RemoteScreen& screen, QPoint window) {
    screen.click(window + QPoint(11 + 45, 187 + 9));
    ASSERT_TRUE(screen.sync(QDeadlineTimer(60000)));
    screen.press(RemoteScreen::Down);
    screen.press(RemoteScreen::Return);
    ASSERT_TRUE(screen.sync(QDeadlineTimer(60000)));
    screen.click(window + QPoint(396 + 45, 185 + 10));
}
