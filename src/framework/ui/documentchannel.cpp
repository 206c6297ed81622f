#include "framework/ui/documentchannel.h"

#include "framework/ui/handlerguard.h"

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

namespace {

constexpr quint32 Magic = 0x51444f43; // "QDOC"
constexpr qint64 MaxMessageBytes = 64 * 1024 * 1024;
constexpr int ConnectMs = 1000;
constexpr int AnswerMs = 10000;
constexpr char Acknowledged = 'k';

QByteArray encode(const QStringList& paths) {
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << paths;
    QByteArray message;
    QDataStream head(&message, QIODevice::WriteOnly);
    head << Magic << static_cast<quint32>(body.size());
    return message + body;
}

// The paths of a complete message, or nothing while it is incomplete.
// Anything malformed yields an empty list and is dropped.
std::optional<QStringList> decode(const QByteArray& message, bool& malformed) {
    malformed = false;
    constexpr int HeadBytes = 8;
    if (message.size() < HeadBytes)
        return std::nullopt;
    QDataStream head(message);
    quint32 magic = 0;
    quint32 size = 0;
    head >> magic >> size;
    if (magic != Magic || size > MaxMessageBytes) {
        malformed = true;
        return std::nullopt;
    }
    if (message.size() < HeadBytes + static_cast<qint64>(size))
        return std::nullopt;
    QDataStream in(message.mid(HeadBytes, size));
    in.setVersion(QDataStream::Qt_6_4);
    QStringList paths;
    in >> paths;
    if (in.status() != QDataStream::Ok) {
        malformed = true;
        return std::nullopt;
    }
    QStringList absolute;
    for (const QString& path : paths) {
        if (QDir::isAbsolutePath(path))
            absolute.append(path);
    }
    return absolute;
}

// The socket's path: a bare name lives in the temporary folder, which every
// user can write to.
QString socketPath(const QString& name) {
    return QDir::isAbsolutePath(name) ? name : QDir(QDir::tempPath()).filePath(name);
}

// A socket of that name that another user put there is never talked to.
bool ownedBySomeoneElse(const QString& name) {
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

DocumentChannel::DocumentChannel(QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)) {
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
    socket.write(encode(paths));
    if (!socket.waitForBytesWritten(AnswerMs))
        return false;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(AnswerMs))
            return false;
    }
    char answer = 0;
    return socket.read(&answer, 1) == 1 && answer == Acknowledged;
}

bool DocumentChannel::Listen(const QString& name, Receiver receiver) {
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
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        if (socket->bytesAvailable() > 0)
            read(socket);
    }
}

void DocumentChannel::read(QLocalSocket* socket) {
    QByteArray message = socket->property("received").toByteArray() + socket->readAll();
    bool malformed = false;
    const std::optional<QStringList> paths = decode(message, malformed);
    if (malformed || message.size() > MaxMessageBytes + 8) {
        socket->abort();
        return;
    }
    if (!paths) {
        socket->setProperty("received", message);
        return;
    }
    socket->setProperty("received", QByteArray());
    socket->write(&Acknowledged, 1);
    socket->flush();
    socket->disconnectFromServer();
    if (receiver_)
        Guarded(QStringLiteral("documents from another launch"), [&] { receiver_(*paths); });
}

} // namespace fw
