#pragma once

#include "framework/core/pagearray.h"

#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <optional>

namespace fw {

// Many short texts, file names mostly, in one buffer: one byte a letter where
// a text is Latin-1, two otherwise, and nothing per text but where it lies.
// Texts are only ever added; the buffer grows without holding two copies of
// them, and clear() gives its pages back. It holds 4 GiB at most.
class NameStore {
public:
    // Where a text lies; its length in UTF-16 units.
    struct Ref {
        quint32 offset = 0;
        quint32 length : 31 = 0;
        quint32 wide : 1 = 0;
    };

    // Nothing once the store would pass 4 GiB.
    std::optional<Ref> add(QStringView text);
    std::optional<Ref> add(QLatin1StringView text);
    // A file name as the file system's bytes, read as fw::decodeFileName reads
    // them.
    std::optional<Ref> addFileName(QByteArrayView bytes);

    // Room for `bytes` more, taken now: texts added that take no more than
    // that (see bytesFor) need no memory then.
    void reserveFree(qsizetype bytes) { bytes_.reserveMore(bytes); }
    // The most that adding a text of that length takes.
    static qsizetype bytesFor(qsizetype length) { return 2 * length + 1; }

    QString text(Ref ref) const;
    // Calls f with the text as a QLatin1StringView or a QStringView.
    template <class F> decltype(auto) visit(Ref ref, F&& f) const {
        const char* const at = bytes_.data() + ref.offset;
        if (ref.wide)
            return f(QStringView(reinterpret_cast<const char16_t*>(at), qsizetype(ref.length)));
        return f(QLatin1StringView(at, qsizetype(ref.length)));
    }
    bool equals(Ref ref, QStringView text) const {
        return visit(ref, [&](auto view) { return view == text; });
    }
    // By UTF-16 code unit, as QString::compare orders.
    int compare(Ref a, Ref b) const {
        return visit(a, [&](auto x) { return visit(b, [&](auto y) { return x.compare(y); }); });
    }

    void clear() { bytes_.clear(); }

private:
    // Room for a text of that many bytes, wide or not, where it fits.
    std::optional<Ref> place(qsizetype length, bool wide, char*& at);

    PageArray<char> bytes_;
};

} // namespace fw
