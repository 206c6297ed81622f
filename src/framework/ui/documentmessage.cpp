/*
 * Encodes a list of paths as one message and decodes it from bytes that may still be arriving. A
 * message is a magic number and a body length, then the body: a count followed by length-prefixed
 * UTF-16 strings, as QDataStream writes a QStringList. The decoder reads that layout by hand,
 * checking each length before using it.
 */
#include "framework/ui/documentmessage.h"

#include <QDataStream>
#include <QDir>
#include <QtEndian>

#include <optional>

namespace fw {

namespace {

constexpr quint32 Magic = 0x51444f43; // "QDOC"
constexpr quint32 NullString = 0xFFFFFFFF;

// Takes big-endian numbers and strings off the front of the bytes, never past
// their end.
class BodyReader {
public:
    explicit BodyReader(QByteArrayView bytes) : bytes_(bytes) {}

    qsizetype left() const { return bytes_.size() - at_; }

    std::optional<quint32> number() {
        if (left() < 4)
            return std::nullopt;
        const quint32 n = qFromBigEndian<quint32>(bytes_.data() + at_);
        at_ += 4;
        return n;
    }

    std::optional<QString> string() {
        const std::optional<quint32> bytes = number();
        if (!bytes)
            return std::nullopt;
        // Tested before the parity check, which this odd value would fail.
        if (*bytes == NullString)
            return QString();
        // The length is in bytes, two to a character: "/a" is announced as 4, and an odd length is
        // refused.
        if (*bytes % 2 != 0 || qsizetype(*bytes) > left())
            return std::nullopt;
        QString text(qsizetype(*bytes / 2), Qt::Uninitialized);
        qFromBigEndian<char16_t>(bytes_.data() + at_, text.size(), text.data());
        at_ += qsizetype(*bytes);
        return text;
    }

private:
    QByteArrayView bytes_;
    qsizetype at_ = 0;
};

std::optional<QStringList> readPaths(QByteArrayView body) {
    BodyReader reader(body);
    const std::optional<quint32> count = reader.number();
    // Every path takes at least the four bytes of its length.
    if (!count || qsizetype(*count) > reader.left() / 4)
        return std::nullopt;
    QStringList paths;
    paths.reserve(qsizetype(*count));
    for (quint32 i = 0; i < *count; ++i) {
        std::optional<QString> path = reader.string();
        if (!path)
            return std::nullopt;
        paths.append(std::move(*path));
    }
    // Bytes left over after the last path make the whole body invalid.
    if (reader.left() != 0)
        return std::nullopt;
    return paths;
}

} // namespace

QByteArray encodeDocumentMessage(const QStringList& paths) {
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    // A fixed version keeps the body's layout the same whichever Qt 6 release writes it.
    out.setVersion(QDataStream::Qt_6_4);
    out << paths;
    QByteArray message;
    QDataStream head(&message, QIODevice::WriteOnly);
    // For the single path "/a" the body is 4 + 4 + 4 = 12 bytes, and the whole message 20.
    head << Magic << quint32(body.size());
    return message + body;
}

DocumentMessage decodeDocumentMessage(QByteArrayView received) {
    using State = DocumentMessage::State;
    DocumentMessage message;
    if (received.size() < DocumentMessageHeadBytes)
        return message;
    const quint32 magic = qFromBigEndian<quint32>(received.data());
    const quint32 bodyBytes = qFromBigEndian<quint32>(received.data() + 4);
    // Checked as soon as the head is there, so an oversized message is refused before its body is
    // collected.
    if (magic != Magic || qsizetype(bodyBytes) > MaxDocumentMessageBodyBytes) {
        message.state = State::Malformed;
        return message;
    }
    message.length = DocumentMessageHeadBytes + qsizetype(bodyBytes);
    if (received.size() < message.length)
        return message;
    // More bytes than announced are malformed too: a connection carries one message.
    const std::optional<QStringList> paths =
        received.size() == message.length ? readPaths(received.sliced(DocumentMessageHeadBytes))
                                          : std::nullopt;
    if (!paths) {
        message.state = State::Malformed;
        return message;
    }
    message.state = State::Complete;
    for (const QString& path : *paths) {
        // Relative paths are left out without failing the message, so a complete message may yield
        // an empty list.
        if (QDir::isAbsolutePath(path))
            message.paths.append(path);
    }
    return message;
}

} // namespace fw
