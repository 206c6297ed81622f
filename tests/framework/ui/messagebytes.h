#pragma once

#include <QByteArray>
#include <QtEndian>

#include <initializer_list>

// Numbers as the document channel's messages carry them: 32 bits, big-endian.
inline QByteArray bigEndian(std::initializer_list<quint32> numbers) {
    QByteArray bytes;
    for (quint32 n : numbers) {
        const quint32 be = qToBigEndian(n);
        bytes.append(reinterpret_cast<const char*>(&be), 4);
    }
    return bytes;
}
