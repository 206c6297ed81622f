/*
 * Checks the two-way mapping between the bytes of a file name and the QString that stands for
 * them. Valid UTF-8 decodes to its characters, and a byte that fits no valid sequence becomes a
 * lone low surrogate, from which encoding gets the byte back. The tests go from chosen names to
 * random bytes, then to text that no decoding yields, and end with the names shown to the user and
 * file URLs, both of which build on the decoded text.
 */
#include "framework/core/filenames.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Builds text from bare UTF-16 units, because a lone surrogate cannot be had from valid UTF-8.
QString units(std::initializer_list<char16_t> codes) {
    QString text;
    for (const char16_t c : codes)
        text.append(QChar(c));
    return text;
}

// Prints the units as numbers, since a conversion to UTF-8 would hide which lone surrogate a
// failing case holds.
std::string hex(const QString& text) {
    std::string out;
    for (const QChar c : text)
        out += QByteArray::number(c.unicode(), 16).toStdString() + " ";
    return out;
}

} // namespace

// Every name decodes to one text and that text encodes back to the very
// bytes; two names never share a text, so a name can never stand for
// another one.
TEST(FileNames, DecodeLosslesslyAndEncodeBackToTheSameBytes) {
    // An escaped byte is 0xDC00 plus its value, so 0xe9 becomes 0xDCE9. Two rows guard against
    // mix-ups: the overlong c0 af must not turn into a slash, which would split the name, and ed
    // b3 bf must not turn into 0xDCFF, which already stands for the byte ff.
    struct Case {
        const char* what;
        QByteArray bytes;
        QString text;
    } const cases[] = {
        {"plain ASCII", "a b.txt", "a b.txt"},
        {"UTF-8 is the text it spells", "\xc3\xa9t\xc3\xa9", QString::fromUtf8("été")},
        {"a four-byte sequence is a surrogate pair", "\xf0\x9f\x93\xbf", units({0xD83D, 0xDCFF})},
        {"a byte that is no UTF-8 is kept as a lone surrogate", "\xff.txt",
         units({0xDCFF, '.', 't', 'x', 't'})},
        {"the replacement mark itself is a different name", "\xef\xbf\xbd.txt",
         units({0xFFFD, '.', 't', 'x', 't'})},
        {"a Latin-1 letter", "caf\xe9", units({'c', 'a', 'f', 0xDCE9})},
        {"an overlong slash stays two bytes", "\xc0\xaf", units({0xDCC0, 0xDCAF})},
        {"an encoded surrogate is three bytes, not the escape it spells", "\xed\xb3\xbf",
         units({0xDCED, 0xDCB3, 0xDCBF})},
        {"a sequence cut short", "a\xe2\x82", units({'a', 0xDCE2, 0xDC82})},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", units({0xDCF4, 0xDC90, 0xDC80, 0xDC80})},
        {"a lead byte followed by ASCII", "\xc3(", units({0xDCC3, '('})},
        {"a byte order mark is part of a name",
         "\xef\xbb\xbf"
         "a",
         units({0xFEFF, 'a'})},
    };
    for (const Case& c : cases) {
        const QString text = fw::decodeFileName(c.bytes);
        EXPECT_EQ(text, c.text) << c.what << ": " << hex(text);
        EXPECT_EQ(fw::encodeFileName(text), c.bytes) << c.what;
    }
}

TEST(FileNames, AnyBytesComeBackAsTheyWere) {
    // The fixed seed makes a failure repeat. Zero is left out of the bytes because a file name
    // cannot hold it, while length 0 brings in the empty name.
    std::mt19937 random(20240613);
    std::uniform_int_distribution<int> byte(1, 255);
    std::uniform_int_distribution<int> length(0, 24);
    for (int i = 0; i < 5000; ++i) {
        QByteArray bytes;
        for (int n = length(random); n > 0; --n)
            bytes.append(char(byte(random)));
        ASSERT_EQ(fw::encodeFileName(fw::decodeFileName(bytes)), bytes)
            << bytes.toPercentEncoding().toStdString();
    }
}

// Such text does not survive the round trip: either lone surrogate is written as U+FFFD, whose
// bytes are ef bf bd. 0xDC41 would stand for the letter A, which decodes as itself.
TEST(FileNames, TextNoDecodingMadeEncodesAsUtf8) {
    EXPECT_EQ(fw::encodeFileName(QString::fromUtf8("é")), "\xc3\xa9");
    EXPECT_EQ(fw::encodeFileName(units({0xD800, 'a'})), "\xef\xbf\xbd"
                                                        "a")
        << "a lone high surrogate stands for no byte";
    EXPECT_EQ(fw::encodeFileName(units({0xDC41})), "\xef\xbf\xbd")
        << "an escape of an ASCII byte is never made, so it stands for none";
}

// A shown name is for the eye only: once e9 has become U+FFFD, the byte can no longer be told from
// it.
TEST(FileNames, ShownNamesMarkTheBytesThatAreNoText) {
    EXPECT_EQ(fw::shownName(fw::decodeFileName("caf\xe9.jpg")), QString::fromUtf8("caf\uFFFD.jpg"));
    EXPECT_EQ(fw::shownName(fw::decodeFileName("\xf0\x9f\x93\xbf")), QString::fromUtf8("📿"))
        << "a pair whose low half looks like an escape is a character";
    EXPECT_EQ(fw::shownName("plain"), "plain");
}

TEST(FileNames, FileUrlsCarryTheBytes) {
    struct Case {
        const char* what;
        QByteArray url;
        std::optional<QByteArray> path;
    } const cases[] = {
        {"a byte that is no UTF-8", "file:///tmp/a%FF.txt", "/tmp/a\xff.txt"},
        {"UTF-8 percent-encoded", "file:///tmp/%C3%A9", "/tmp/\xc3\xa9"},
        {"a space", "file:///tmp/a%20b", "/tmp/a b"},
        {"localhost is this machine", "file://localhost/tmp/a", "/tmp/a"},
        {"another host's file is none of ours", "file://elsewhere/tmp/a", std::nullopt},
        {"another scheme", "https://example.com/tmp/a", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QString> path = fw::pathOfFileUrl(QUrl::fromEncoded(c.url));
        // Stops the test on a mismatch, so that c.path surely holds a value where it is read
        // below.
        ASSERT_EQ(path.has_value(), c.path.has_value()) << c.what;
        if (!path)
            continue;
        EXPECT_EQ(fw::encodeFileName(*path), *c.path) << c.what;
        EXPECT_EQ(fw::pathOfFileUrl(fw::fileUrl(*path)), path) << c.what << ": round trip";
    }
    // The byte must appear as %FF, not as the percent-encoded UTF-8 of the surrogate that stands
    // for it.
    EXPECT_EQ(fw::fileUrl(fw::decodeFileName("/tmp/a\xff b")).toEncoded(), "file:///tmp/a%FF%20b");
}
