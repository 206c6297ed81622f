#pragma once

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

// Derives damaged inputs from a corpus of good ones, the way a cut download,
// a bad disk or a hostile program would: flipped bits, odd bytes, markup and
// numbers that readers trip over, cut, repeated and spliced stretches. The
// sequence depends only on the seed, so a failure found once is found again.
class Mutator {
public:
    static constexpr qsizetype MaxBytes = 256 * 1024;

    explicit Mutator(uint64_t seed) : state_(seed) {}

    QByteArray mutate(const std::vector<QByteArray>& corpus) {
        QByteArray bytes = corpus[below(corpus.size())];
        // One change half the time, two a quarter, and so on up to five: most
        // inputs stay near enough to good ones to reach deep into the reader.
        const int steps = 1 + std::min(4, std::countr_zero(next() | 0x10));
        for (int i = 0; i < steps; ++i)
            step(bytes, corpus);
        return bytes.size() > MaxBytes ? bytes.first(MaxBytes) : bytes;
    }

private:
    uint64_t state_;

    // splitmix64: small, and the same on every platform.
    uint64_t next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    size_t below(size_t n) { return n == 0 ? 0 : size_t(next() % n); }
    qsizetype at(const QByteArray& bytes) { return qsizetype(below(size_t(bytes.size()) + 1)); }

    void step(QByteArray& bytes, const std::vector<QByteArray>& corpus) {
        static const std::array<char, 17> oddBytes = {'\0', '\xff', '<',    '>',    '/',   '&',
                                                      ';',  '"',    '\n',   '\r',   '\t',  ',',
                                                      ':',  '\x7f', '\x80', '\xc3', '\xef'};
        static const std::array<QByteArray, 28> tokens = {"<",
                                                          "</",
                                                          ">",
                                                          "/>",
                                                          "<dict>",
                                                          "</dict>",
                                                          "<key>",
                                                          "</key>",
                                                          "<string>",
                                                          "</string>",
                                                          "<plist>",
                                                          "</plist>",
                                                          "&amp;",
                                                          "&#13;",
                                                          "&#0;",
                                                          "&bogus;",
                                                          "<![CDATA[",
                                                          "]]>",
                                                          "<!--",
                                                          "-->",
                                                          "<?x y?>",
                                                          "<!DOCTYPE a [<!ENTITY e \"eeeeeeee\">]>",
                                                          "&e;",
                                                          QByteArray("\xef\xbf\xbd"),
                                                          QByteArray("\xff\xfe"),
                                                          QByteArray("\xf0\x9f\x98\x80"),
                                                          QByteArray("\xed\xa0\x80"),
                                                          QByteArray("\0\0\0\0", 4)};
        static const std::array<quint32, 8> numbers = {0,          1,          2,          0x7f,
                                                       0x7fffffff, 0xfffffffe, 0xffffffff, 0x10000};
        switch (below(9)) {
        case 0:
            if (!bytes.isEmpty())
                bytes[at(bytes) % bytes.size()] ^= char(1 << below(8));
            break;
        case 1:
            if (!bytes.isEmpty())
                bytes[at(bytes) % bytes.size()] = oddBytes[below(oddBytes.size())];
            break;
        case 2:
            bytes.insert(at(bytes), tokens[below(tokens.size())]);
            break;
        case 3: {
            const qsizetype from = at(bytes);
            bytes.remove(from, qsizetype(below(size_t(bytes.size() - from) + 1)));
            break;
        }
        case 4: {
            // Repeats a stretch, which nests markup deeply or multiplies it.
            const qsizetype from = at(bytes);
            const QByteArray stretch = bytes.mid(
                from, qsizetype(1 + below(std::min<size_t>(64, bytes.size() - from + 1))));
            bytes.insert(from, stretch.repeated(qsizetype(1 + below(2000))));
            break;
        }
        case 5:
            bytes.truncate(at(bytes));
            break;
        case 6: {
            const QByteArray& other = corpus[below(corpus.size())];
            bytes = bytes.first(at(bytes)) + other.mid(at(other));
            break;
        }
        case 8: {
            // Wraps a stretch in layers of one element: well-formed, and as
            // deep as anyone likes.
            const qsizetype from = at(bytes);
            const qsizetype to = from + qsizetype(below(size_t(bytes.size() - from) + 1));
            const qsizetype layers = qsizetype(1 + below(2000));
            bytes.insert(to, QByteArray("</n>").repeated(layers));
            bytes.insert(from, QByteArray("<n>").repeated(layers));
            break;
        }
        case 7: {
            const quint32 be = qToBigEndian(numbers[below(numbers.size())]);
            const qsizetype where = at(bytes) & ~qsizetype(3);
            bytes.replace(where, 4, reinterpret_cast<const char*>(&be), 4);
            break;
        }
        }
    }
};
