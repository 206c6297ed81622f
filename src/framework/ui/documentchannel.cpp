/*
 * Passes document paths from one launch to another over a local socket. Forward is the sending
 * side: it blocks while it connects, writes one encoded message and waits for a single
 * acknowledging byte. Listen is the receiving side and is driven by the event loop: accept
 * registers each connection in senders_, read collects its bytes until the message decodes, and
 * answer acknowledges it and calls the receiver. buffered_ is the sum of the bytes held in
 * senders_, so entries are removed only through forget.
 */
#include "framework/ui/documentchannel.h"

#include "framework/ui/documentmessage.h"
#include "framework/ui/handlerguard.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

namespace {

constexpr int ConnectMs = 1000;
constexpr int AnswerMs = 10000;
constexpr char Acknowledged = 'k';
// What Qt reads ahead of us from one connection.
constexpr qint64 ReadAheadBytes = 1024 * 1024;

// The socket's path: a bare name lives in the temporary folder, which every
// user can write to.
QString socketPath(const QString& name) {
    return QDir::isAbsolutePath(name) ? name : QDir(QDir::tempPath()).filePath(name);
}

// A socket of that name that another user put there is never talked to.
bool ownedBySomeoneElse(const QString& name) {
    // lstat judges a symbolic link by the link's own owner, not its target's. When nothing can be
    // read at the path, nobody else is taken to own it.
    struct stat info {};
    if (::lstat(socketPath(name).toLocal8Bit().constData(), &info) != 0)
        return false;
    return info.st_uid != ::getuid();
}

bool someoneListens(const QString& name) {
    QLocalSocket probe;
    probe.connectToServer(name);
    return probe.waitForConnected(ConnectMs);
}

} // namespace

// Sixteen connections, and room for two messages of the largest size between them.
const DocumentChannel::Limits DocumentChannel::DefaultLimits = {
    16, 2 * (DocumentMessageHeadBytes + MaxDocumentMessageBodyBytes)};

DocumentChannel::DocumentChannel(QObject* parent) : DocumentChannel(DefaultLimits, parent) {}

DocumentChannel::DocumentChannel(const Limits& limits, QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)), limits_(limits) {
    // Has to be set before listen(), which creates the socket with these permissions.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &DocumentChannel::accept);
}

DocumentChannel::~DocumentChannel() = default;

QString DocumentChannel::NameForUser(const QString& program) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return QDir(runtime).filePath(program + QStringLiteral("-documents"));
    return QStringLiteral("%1-documents-%2").arg(program).arg(::getuid());
}

bool DocumentChannel::Forward(const QString& name, const QStringList& paths) {
    if (ownedBySomeoneElse(name))
        return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(ConnectMs))
        return false;
    socket.write(encodeDocumentMessage(paths));
    if (!socket.waitForBytesWritten(AnswerMs))
        return false;
    // The time limit applies to each wait, not to the exchange as a whole.
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(AnswerMs))
            return false;
    }
    char answer = 0;
    return socket.read(&answer, 1) == 1 && answer == Acknowledged;
}

bool DocumentChannel::Listen(const QString& name, Receiver receiver) {
    // Stored before listening starts, so that it is in place for the first message.
    receiver_ = std::move(receiver);
    if (ownedBySomeoneElse(name))
        return false;
    // With access options Qt puts its socket in place by renaming, which
    // would silently take the channel from a running instance: ask first.
    if (someoneListens(name))
        return false;
    // What is left is the socket of an instance that has ended.
    QLocalServer::removeServer(name);
    return server_->listen(name);
}

void DocumentChannel::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // With a limit of 16, the seventeenth connection pushes out the first in the list, which
        // is the oldest.
        if (int(senders_.size()) >= limits_.connections)
            drop(senders_.front().socket);
        senders_.push_back({socket, {}});
        socket->setReadBufferSize(ReadAheadBytes);
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            forget(socket);
            socket->deleteLater();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        // Bytes that came before readyRead was connected raise no signal here, so they are read
        // now.
        if (socket->bytesAvailable() > 0)
            read(socket);
    }
}

std::vector<DocumentChannel::Sender>::iterator DocumentChannel::senderOf(QLocalSocket* socket) {
    return std::find_if(senders_.begin(), senders_.end(),
                        [socket](const Sender& s) { return s.socket == socket; });
}

void DocumentChannel::read(QLocalSocket* socket) {
    const auto sender = senderOf(socket);
    // A connection whose message is complete, or that was dropped, has
    // nothing more to say.
    if (sender == senders_.end())
        return;
    const QByteArray arrived = socket->readAll();
    // Counts the bytes of all connections together; reaching the limit exactly is still allowed.
    if (buffered_ + arrived.size() > limits_.bufferedBytes) {
        drop(socket);
        return;
    }
    sender->received.append(arrived);
    buffered_ += arrived.size();
    const DocumentMessage message = decodeDocumentMessage(sender->received);
    switch (message.state) {
    case DocumentMessage::State::Incomplete:
        break;
    case DocumentMessage::State::Malformed:
        drop(socket);
        break;
    case DocumentMessage::State::Complete:
        // Forgotten before answering, so its bytes no longer count and later signals from this
        // socket find no entry. The sender iterator is invalid from here on.
        forget(socket);
        answer(socket, message.paths);
        break;
    }
}

void DocumentChannel::answer(QLocalSocket* socket, const QStringList& paths) {
    // Acknowledged before the receiver runs, so the other launch need not wait for the documents
    // to be handled. The socket is deleted later, by the disconnected handler from accept.
    socket->write(&Acknowledged, 1);
    socket->flush();
    socket->disconnectFromServer();
    if (receiver_)
        Guarded(QStringLiteral("documents from another launch"), [&] { receiver_(paths); });
}

void DocumentChannel::drop(QLocalSocket* socket) {
    forget(socket);
    socket->abort();
    socket->deleteLater();
}

// May be called again for the same socket: abort() in drop can raise disconnected, whose handler
// calls this a second time and finds nothing.
void DocumentChannel::forget(QLocalSocket* socket) {
    const auto sender = senderOf(socket);
    if (sender == senders_.end())
        return;
    buffered_ -= sender->received.size();
    senders_.erase(sender);
}

} // namespace fw
