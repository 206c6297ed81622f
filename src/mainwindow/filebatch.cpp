#include "mainwindow/filebatch.h"

#include "framework/core/folderitem.h"

#include <QChar>

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// Every name folded into one buffer as big-endian UTF-16 bytes: no
// allocation per name, the sort's comparisons read neighbouring memory, and a
// plain byte compare (memcmp) orders them by code unit.
class FoldedNames {
public:
    explicit FoldedNames(const QStringList& names) {
        qsizetype total = 0;
        for (const QString& name : names)
            total += name.size();
        // Folding never more than doubles a name's code units.
        bytes_.resize(size_t(total) * 4);
        spans_.reserve(size_t(names.size()));
        char* out = bytes_.data();
        for (const QString& name : names) {
            char* start = out;
            out = appendFolded(name, out);
            spans_.emplace_back(size_t(start - bytes_.data()), size_t(out - start));
        }
        bytes_.resize(size_t(out - bytes_.data()));
    }

    std::string_view operator[](qsizetype i) const {
        const auto [start, length] = spans_[size_t(i)];
        return std::string_view(bytes_).substr(start, length);
    }

private:
    static char* put(char* out, char16_t unit) {
        out[0] = char(unit >> 8);
        out[1] = char(unit & 0xff);
        return out + 2;
    }

    // The same simple case folding as QString::toCaseFolded.
    static char* appendFolded(const QString& name, char* out) {
        const char16_t* p = reinterpret_cast<const char16_t*>(name.utf16());
        const char16_t* end = p + name.size();
        while (p < end) {
            const char16_t c = *p;
            if (c < 0x80) {
                out = put(out, c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
                ++p;
                continue;
            }
            char32_t code = c;
            if (QChar::isHighSurrogate(c) && p + 1 < end && QChar::isLowSurrogate(p[1])) {
                code = QChar::surrogateToUcs4(c, p[1]);
                p += 2;
            } else {
                ++p;
            }
            const char32_t folded = QChar::toCaseFolded(code);
            if (QChar::requiresSurrogates(folded)) {
                out = put(out, QChar::highSurrogate(folded));
                out = put(out, QChar::lowSurrogate(folded));
            } else {
                out = put(out, char16_t(folded));
            }
        }
        return out;
    }

    std::string bytes_;
    std::vector<std::pair<size_t, size_t>> spans_;
};

// Moves every list's entries into the given order.
template <typename List> void reorder(List& list, const std::vector<qsizetype>& order) {
    List sorted;
    sorted.reserve(qsizetype(order.size()));
    for (qsizetype i : order)
        sorted.append(std::move(list[i]));
    list.swap(sorted);
}

} // namespace

void FileBatch::clear() {
    DateiNameListeArray.clear();
    DateiPfadListeArray.clear();
    IsFolderArray.clear();
}

void FileBatch::add(const QString& name, const QString& path, bool isFolder) {
    DateiNameListeArray.append(name);
    DateiPfadListeArray.append(path);
    IsFolderArray.append(isFolder);
}

bool FileBatch::isFolder(int i) const {
    if (IsFolderArray.size() == DateiPfadListeArray.size())
        return IsFolderArray[i];
    return fw::FolderItem(DateiPfadListeArray[i]).isDirectory();
}

void FileBatch::sortByName() {
    const qsizetype n = count();
    const FoldedNames keys(DateiNameListeArray);
    const QStringList& names = DateiNameListeArray;
    const QStringList& paths = DateiPfadListeArray;
    // Each record carries its folded name, so most comparisons look at
    // nothing else.
    struct Record {
        std::string_view key;
        qsizetype index;
    };
    std::vector<Record> records;
    records.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i)
        records.push_back({keys[i], i});
    std::sort(records.begin(), records.end(), [&](const Record& a, const Record& b) {
        if (const int c = a.key.compare(b.key); c != 0)
            return c < 0;
        if (const int c = names[a.index].compare(names[b.index]); c != 0)
            return c < 0;
        return paths[a.index] < paths[b.index];
    });
    std::vector<qsizetype> order;
    order.reserve(size_t(n));
    for (const Record& record : records)
        order.push_back(record.index);
    const bool foldersInStep = IsFolderArray.size() == n;
    reorder(DateiNameListeArray, order);
    reorder(DateiPfadListeArray, order);
    if (foldersInStep)
        reorder(IsFolderArray, order);
}

int FileBatch::removeRows(std::vector<int> rows) {
    const int n = count();
    std::vector<char> gone(size_t(n), 0);
    int removed = 0;
    for (int row : rows) {
        if (row < 0 || row >= n || gone[size_t(row)])
            continue;
        gone[size_t(row)] = 1;
        ++removed;
    }
    if (removed == 0)
        return 0;
    const bool foldersInStep = IsFolderArray.size() == n;
    QStringList names, paths;
    QList<bool> folders;
    names.reserve(n - removed);
    paths.reserve(n - removed);
    for (int i = 0; i < n; ++i) {
        if (gone[size_t(i)])
            continue;
        names.append(std::move(DateiNameListeArray[i]));
        paths.append(std::move(DateiPfadListeArray[i]));
        if (foldersInStep)
            folders.append(IsFolderArray[i]);
    }
    DateiNameListeArray.swap(names);
    DateiPfadListeArray.swap(paths);
    if (foldersInStep)
        IsFolderArray.swap(folders);
    return removed;
}
