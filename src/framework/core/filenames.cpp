/*
 * Turns raw file name bytes into text and back without losing any. Decoding copies a leading run
 * of ASCII as it is, then walks the rest sequence by sequence, and a byte that starts no valid
 * sequence becomes one lone surrogate. Encoding undoes this unit by unit once a surrogate is
 * found, and leaves other text to Qt. The two URL functions go through the same pair, so a name
 * that is not UTF-8 survives a trip through a URL too.
 */
#include "framework/core/filenames.h"

namespace fw {

namespace {

constexpr char16_t EscapeBase = 0xDC00; // a lone byte b becomes EscapeBase + b
constexpr char16_t ReplacementMark = 0xFFFD;

bool isContinuation(uchar c) {
    return (c & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at s (at most n bytes left),
// its code point in `code`; 0 when the bytes there are no such sequence.
// Overlong forms, surrogates and code points beyond U+10FFFF are not
// well-formed, so they stay bytes and come back as they were.
int sequenceAt(const uchar* s, qsizetype n, char32_t& code) {
    const uchar c = s[0];
    int length;
    uchar low = 0x80; // the range allowed for the second byte
    uchar high = 0xBF;
    // C0 and C1 could only begin overlong forms of ASCII, so two-byte leads start at C2. The
    // narrowed second byte does the same for longer forms: E0 80 to E0 9F would spell less than
    // U+0800, and ED A0 upwards would spell surrogates.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0)
            low = 0xA0;
        else if (c == 0xED)
            high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // The length is tested first, so a sequence cut off by the end of the name is never read past
    // it.
    if (n < length || s[1] < low || s[1] > high)
        return 0;
    for (int i = 2; i < length; ++i)
        if (!isContinuation(s[i]))
            return 0;
    // The mask keeps the lead byte's payload: for E2 82 AC it is 0x0F, leaving 2, and the two
    // following bytes bring that to 0x82 and then 0x20AC.
    code = c & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i)
        code = (code << 6) | (s[i] & 0x3F);
    return length;
}

bool isEscapedByte(char16_t u) {
    return u >= EscapeBase + 0x80 && u <= EscapeBase + 0xFF;
}

void appendUtf8(QByteArray& out, char32_t code) {
    if (code < 0x80) {
        out.append(char(code));
    } else if (code < 0x800) {
        out.append(char(0xC0 | (code >> 6)));
        out.append(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.append(char(0xE0 | (code >> 12)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    } else {
        out.append(char(0xF0 | (code >> 18)));
        out.append(char(0x80 | ((code >> 12) & 0x3F)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    }
}

bool hasSurrogates(QStringView text) {
    for (const QChar c : text)
        if (c.isSurrogate())
            return true;
    return false;
}

} // namespace

QString decodeFileName(QByteArrayView bytes) {
    const auto* s = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype ascii = 0;
    while (ascii < n && s[ascii] < 0x80)
        ++ascii;
    if (ascii == n)
        return QString::fromLatin1(bytes.data(), n);
    QString text;
    text.reserve(n);
    text.append(QLatin1StringView(bytes.data(), ascii));
    for (qsizetype i = ascii; i < n;) {
        char32_t code = s[i];
        const int length = code < 0x80 ? 1 : sequenceAt(s + i, n - i, code);
        if (length == 0) {
            // Only this one byte is escaped and decoding resumes at the next, so E2 82 41 gives
            // U+DCE2, U+DC82 and "A".
            text.append(QChar(char16_t(EscapeBase + s[i])));
            ++i;
            continue;
        }
        if (QChar::requiresSurrogates(code)) {
            text.append(QChar(QChar::highSurrogate(code)));
            text.append(QChar(QChar::lowSurrogate(code)));
        } else {
            text.append(QChar(char16_t(code)));
        }
        i += length;
    }
    return text;
}

QByteArray encodeFileName(QStringView name) {
    if (!hasSurrogates(name))
        return name.toUtf8();
    QByteArray bytes;
    // A single unit yields at most three bytes, and a pair four for its two units.
    bytes.reserve(name.size() * 3);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        // Pairs must be tested before escaped bytes, since the low half of a real pair can lie in
        // the same range: U+1F480 is D83D DC80, and its second unit must not come out as the byte
        // 80.
        if (QChar::isHighSurrogate(u) && i + 1 < name.size() &&
            QChar::isLowSurrogate(name[i + 1].unicode())) {
            appendUtf8(bytes, QChar::surrogateToUcs4(u, name[i + 1].unicode()));
            ++i;
        } else if (isEscapedByte(u)) {
            bytes.append(char(u - EscapeBase));
        } else if (QChar::isSurrogate(u)) {
            // A lone surrogate that no decoding made stands for no byte.
            appendUtf8(bytes, ReplacementMark);
        } else {
            appendUtf8(bytes, u);
        }
    }
    return bytes;
}

QString shownName(const QString& name) {
    if (!hasSurrogates(name))
        return name;
    QString shown = name;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const char16_t u = shown[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < shown.size() &&
            QChar::isLowSurrogate(shown[i + 1].unicode()))
            ++i;
        else if (QChar::isSurrogate(u))
            shown[i] = QChar(ReplacementMark);
    }
    return shown;
}

QUrl fileUrl(const QString& path) {
    return QUrl::fromEncoded("file://" + encodeFileName(path).toPercentEncoding("/"),
                             QUrl::StrictMode);
}

std::optional<QString> pathOfFileUrl(const QUrl& url) {
    if (!url.isLocalFile())
        return std::nullopt;
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // The path is taken still encoded, so that an escape such as %E9 becomes its byte here and
    // decodeFileName() judges it.
    return decodeFileName(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

} // namespace fw
