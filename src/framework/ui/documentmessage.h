#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

namespace fw {

// The message a launch sends over the document channel: a head of two
// big-endian 32-bit numbers, the mark "QDOC" and the length of the body, then
// the body: the paths as a data stream writes a list of strings (their count,
// then each one's length in bytes, or 0xFFFFFFFF for none, and its UTF-16
// code units), all big-endian.
inline constexpr qsizetype DocumentMessageHeadBytes = 8;
inline constexpr qsizetype MaxDocumentMessageBodyBytes = 64 * 1024 * 1024;

QByteArray encodeDocumentMessage(const QStringList& paths);

struct DocumentMessage {
    enum class State { Incomplete, Complete, Malformed };
    State state = State::Incomplete;
    // The bytes the whole message takes; known once its head has arrived.
    qsizetype length = 0;
    // The absolute paths of a complete message; relative ones are left out.
    QStringList paths;
};

// Reads the message at the start of the bytes received so far. Every count
// and length it declares is checked against the bytes actually there before
// anything is reserved for it; bytes after the message make it malformed.
DocumentMessage decodeDocumentMessage(QByteArrayView received);

} // namespace fw
