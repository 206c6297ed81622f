/*
 * Checks the byte form in which a list of paths is sent as one message. A list is encoded and
 * decoded back, then every shorter prefix of the bytes is decoded, so that a receiver can tell a
 * message still arriving from one that is whole. A table of hand-built messages covers the other
 * side, where bytes that no further data could mend must be refused rather than waited for.
 */
#include "framework/ui/documentmessage.h"

#include "messagebytes.h"

#include <gtest/gtest.h>

using fw::DocumentMessage;
using State = fw::DocumentMessage::State;

namespace {

// Puts the mark and the body's size in front of a body, both as 32-bit big-endian numbers. The
// size is taken from the body, so these cases fail or pass by what the body holds: bigEndian({0})
// gives a size of 4 and a count of 0.
QByteArray message(const QByteArray& body) {
    return bigEndian({0x51444f43, quint32(body.size())}) + body;
}

} // namespace

TEST(DocumentMessage, PathsTravelWhole) {
    // The last path holds a low surrogate without its partner. A trip through UTF-8 would replace
    // it, so the paths must travel as their UTF-16 units.
    const QStringList paths = {"/home/u/a b.txt", "/home/u/line\nbreak", QString::fromUtf8("/ü/€"),
                               QStringLiteral("/lone") + QChar(0xDC80) +
                                   QStringLiteral("surrogate")};
    const QByteArray bytes = fw::encodeDocumentMessage(paths);
    const DocumentMessage whole = fw::decodeDocumentMessage(bytes);
    EXPECT_EQ(whole.state, State::Complete);
    EXPECT_EQ(whole.length, bytes.size());
    EXPECT_EQ(whole.paths, paths);
    for (qsizetype cut = 0; cut < bytes.size(); ++cut)
        EXPECT_EQ(fw::decodeDocumentMessage(bytes.first(cut)).state, State::Incomplete) << cut;
}

TEST(DocumentMessage, WhatCannotBeAMessageIsRefused) {
    struct Case {
        const char* name;
        QByteArray bytes;
        State state;
        QStringList paths;
    };
    // Numbers in a body are the count of paths, then a byte length before each path. In the second
    // case the count is 3: two bytes for "x", a length of 0, and the length 0xFFFFFFFF, which is
    // followed by no bytes. The message is still Complete, with nothing in its list. A length of 3
    // is refused because a UTF-16 unit takes two bytes.
    const Case cases[] = {
        {"no paths", message(bigEndian({0})), State::Complete, {}},
        {"relative and empty paths are left out",
         message(bigEndian({3, 2}) + QByteArray("\0x", 2) + bigEndian({0, 0xFFFFFFFF})),
         State::Complete,
         {}},
        {"another mark", bigEndian({0x51444f44, 4, 0}), State::Malformed, {}},
        {"a body larger than any message",
         bigEndian({0x51444f43, 64 * 1024 * 1024 + 1}),
         State::Malformed,
         {}},
        {"more paths than the body has bytes for",
         message(bigEndian({0xFFFFFFFE})),
         State::Malformed,
         {}},
        {"a path longer than the body", message(bigEndian({1, 0x7FFFFFFE})), State::Malformed, {}},
        {"a path of half a character", message(bigEndian({1, 3}) + "abc"), State::Malformed, {}},
        {"a count without its paths", message(bigEndian({2, 0})), State::Malformed, {}},
        {"a body too short for its count", message("ab"), State::Malformed, {}},
        {"bytes after the paths", message(bigEndian({0}) + "x"), State::Malformed, {}},
        {"bytes after the message", message(bigEndian({0})) + "x", State::Malformed, {}},
    };
    for (const Case& c : cases) {
        const DocumentMessage m = fw::decodeDocumentMessage(c.bytes);
        EXPECT_EQ(m.state, c.state) << c.name;
        EXPECT_EQ(m.paths, c.paths) << c.name;
    }
}
