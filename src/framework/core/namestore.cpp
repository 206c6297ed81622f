/*
 * Packs texts end to end in one byte buffer and hands out offsets into it, which stay good when
 * the buffer moves as it grows. Both add overloads get their room from place and then fill it;
 * text reads it back by the width noted in the Ref. Equal texts are stored again each time.
 */
#include "framework/core/namestore.h"

#include "framework/core/filenames.h"

#include <algorithm>
#include <limits>

namespace fw {

// On success `at` points to unset bytes the caller must fill before the buffer grows again, as
// growing may move it. With 5 bytes stored, a wide text of 3 letters gets 1 byte of padding,
// offset 6 and 6 bytes.
std::optional<NameStore::Ref> NameStore::place(qsizetype length, bool wide, char*& at) {
    const qsizetype bytes = length * (wide ? 2 : 1);
    // A wide text starts at an even offset, so that it can be read in place.
    const qsizetype padding = wide ? bytes_.size() % 2 : 0;
    if (length > std::numeric_limits<qint32>::max() ||
        quint64(bytes_.size()) + quint64(padding) + quint64(bytes) >
            std::numeric_limits<quint32>::max())
        return std::nullopt;
    bytes_.grow(padding);
    Ref ref;
    ref.offset = quint32(bytes_.size());
    ref.length = quint32(length);
    ref.wide = wide;
    at = bytes_.grow(bytes);
    return ref;
}

std::optional<NameStore::Ref> NameStore::add(QStringView text) {
    // One letter above 0xff makes the whole text wide.
    const bool wide =
        std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xff; });
    char* at = nullptr;
    const std::optional<Ref> ref = place(text.size(), wide, at);
    if (ref && wide)
        std::copy(text.utf16(), text.utf16() + text.size(), reinterpret_cast<char16_t*>(at));
    else if (ref)
        for (QChar c : text)
            *at++ = char(c.unicode());
    return ref;
}

std::optional<NameStore::Ref> NameStore::add(QLatin1StringView text) {
    char* at = nullptr;
    const std::optional<Ref> ref = place(text.size(), false, at);
    if (ref)
        std::copy(text.data(), text.data() + text.size(), at);
    return ref;
}

std::optional<NameStore::Ref> NameStore::addFileName(QByteArrayView bytes) {
    // Most names are plain ASCII, which needs no decoding and no string.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
        return add(QLatin1StringView(bytes.data(), bytes.size()));
    return add(decodeFileName(bytes));
}

// The Ref is not checked: it must come from this store, since its last clear().
QString NameStore::text(Ref ref) const {
    const char* const at = bytes_.data() + ref.offset;
    if (ref.wide)
        return QStringView(reinterpret_cast<const char16_t*>(at), qsizetype(ref.length)).toString();
    return QString::fromLatin1(at, qsizetype(ref.length));
}

} // namespace fw
