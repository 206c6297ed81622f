#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <functional>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace fw {

// How a second launch hands its documents to the running instance: a local
// socket that only the user can reach, named per user. The running instance
// listens; a later launch sends its absolute paths and, once they are
// acknowledged, exits.
class DocumentChannel : public QObject {
    Q_OBJECT
public:
    using Receiver = std::function<void(const QStringList& paths)>;

    // What the listener holds for launches that are still sending: at most so
    // many connections (a new one takes the place of the one that has waited
    // longest) and so many bytes between them (a connection that would pass
    // it is dropped).
    struct Limits {
        int connections;
        qint64 bufferedBytes;
    };
    static const Limits DefaultLimits;

    explicit DocumentChannel(QObject* parent = nullptr);
    explicit DocumentChannel(const Limits& limits, QObject* parent = nullptr);
    ~DocumentChannel() override;

    // The channel's name for the current user: a socket in
    // $XDG_RUNTIME_DIR, else one in the temporary folder with the user id
    // in its name.
    static QString NameForUser(const QString& program);

    // Sends the paths to the instance listening on the channel. True when
    // it acknowledged them; false when none listens (or it does not answer
    // in time), in which case this launch runs as the instance itself.
    static bool Forward(const QString& name, const QStringList& paths);

    // Becomes the listening instance. A socket left behind by an instance
    // that has ended is replaced; false when a running instance owns the
    // channel. Received paths reach the receiver from the event loop.
    bool Listen(const QString& name, Receiver receiver);

private:
    struct Sender {
        QLocalSocket* socket;
        QByteArray received;
    };

    void accept();
    void read(QLocalSocket* socket);
    void answer(QLocalSocket* socket, const QStringList& paths);
    void drop(QLocalSocket* socket);
    // Lets go of what is kept for a connection that is still sending.
    void forget(QLocalSocket* socket);
    std::vector<Sender>::iterator senderOf(QLocalSocket* socket);

    QLocalServer* server_;
    Receiver receiver_;
    Limits limits_;
    // Connections still sending, the one that came first first.
    std::vector<Sender> senders_;
    qint64 buffered_ = 0;
};

} // namespace fw
