#include "framework/ui/documentchannel.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstring>
#include <future>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Forwarding blocks until the listener answers, so it runs on a thread of
// its own while this one serves the event loop.
std::future<bool> forwardInBackground(const QString& name, const QStringList& paths) {
    return std::async(std::launch::async,
                      [name, paths] { return fw::DocumentChannel::Forward(name, paths); });
}

bool serveUntil(std::future<bool>& pending) {
    while (pending.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return pending.get();
}

struct ChannelTest : ::testing::Test {
    QTemporaryDir dir;
    QString name = dir.filePath("channel");
};

TEST_F(ChannelTest, ForwardedPathsReachTheListenerAndAreAcknowledged) {
    fw::DocumentChannel channel;
    QList<QStringList> received;
    ASSERT_TRUE(channel.Listen(name, [&](const QStringList& paths) { received << paths; }));

    const QStringList paths = {"/home/u/a b.txt", "/home/u/line\nbreak", "/home/u/folder"};
    auto pending = forwardInBackground(name, paths);
    EXPECT_TRUE(serveUntil(pending));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0], paths);
}

TEST_F(ChannelTest, RelativePathsAreDropped) {
    fw::DocumentChannel channel;
    QList<QStringList> received;
    ASSERT_TRUE(channel.Listen(name, [&](const QStringList& paths) { received << paths; }));
    auto pending = forwardInBackground(name, {"relative/x", "/abs/y"});
    EXPECT_TRUE(serveUntil(pending));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0], QStringList({"/abs/y"}));
}

TEST_F(ChannelTest, WithoutAListenerForwardingFailsAndTheLaunchRunsItself) {
    EXPECT_FALSE(fw::DocumentChannel::Forward(name, {"/a"}));
}

TEST_F(ChannelTest, ARunningListenerKeepsTheChannelALeftOverSocketIsReplaced) {
    fw::DocumentChannel first;
    ASSERT_TRUE(first.Listen(name, [](const QStringList&) {}));
    fw::DocumentChannel second;
    EXPECT_FALSE(second.Listen(name, [](const QStringList&) {}));

    // A socket file whose instance has ended: bound once, never unlinked.
    const QString stale = dir.filePath("stale");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, stale.toUtf8().constData(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(stale));
    fw::DocumentChannel third;
    EXPECT_TRUE(third.Listen(stale, [](const QStringList&) {}));
}

TEST_F(ChannelTest, AMalformedMessageIsDroppedWithoutAnAnswer) {
    fw::DocumentChannel channel;
    int received = 0;
    ASSERT_TRUE(channel.Listen(name, [&](const QStringList&) { ++received; }));
    QLocalSocket socket;
    socket.connectToServer(name);
    ASSERT_TRUE(socket.waitForConnected(1000));
    socket.write("garbage that is no message");
    socket.flush();
    QSignalSpy closed(&socket, &QLocalSocket::disconnected);
    EXPECT_TRUE(closed.wait(5000));
    EXPECT_EQ(received, 0);
}

} // namespace
