#include "mainwindow/filebatch.h"

#include "files/folderitem.h"

#include <QChar>

#include <algorithm>
#include <new>
#include <optional>
#include <span>
#include <string_view>

namespace {

// Every name folded into one buffer as big-endian UTF-16 bytes: no
// allocation per name, the sort's comparisons read neighbouring memory, and a
// plain byte compare (memcmp) orders them by code unit. A key stays where it
// is put while more are added.
class FoldedNames {
public:
    // Folding never more than doubles a name's code units. The buffer is
    // left as it comes, so that its pages are touched only as names go in, a
    // step at a time.
    explicit FoldedNames(qsizetype units) : bytes_(true) { bytes_.reserve(units * 4); }

    template <class View> std::string_view add(View name) {
        char* const start = bytes_.data() + bytes_.size();
        char* const end = appendFolded(name, start);
        bytes_.grow(end - start);
        return std::string_view(start, size_t(end - start));
    }
    // Gives the keys' pages back once nothing reads them.
    void clear() { bytes_.clear(); }

private:
    static char* put(char* out, char16_t unit) {
        out[0] = char(unit >> 8);
        out[1] = char(unit & 0xff);
        return out + 2;
    }

    // The same simple case folding as QString::toCaseFolded, of a Latin-1 or
    // a UTF-16 view.
    template <class View> static char* appendFolded(View name, char* out) {
        const qsizetype n = name.size();
        for (qsizetype i = 0; i < n;) {
            const char16_t c = name[i].unicode();
            if (c < 0x80) {
                out = put(out, c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
                ++i;
                continue;
            }
            char32_t code = c;
            const char16_t next = i + 1 < n ? char16_t(name[i + 1].unicode()) : 0;
            if (QChar::isHighSurrogate(c) && QChar::isLowSurrogate(next)) {
                code = QChar::surrogateToUcs4(c, next);
                i += 2;
            } else {
                ++i;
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

    fw::PageArray<char> bytes_;
};

// How many entries a step of the sort handles: a fraction of a millisecond.
constexpr size_t SortStep = 2048;

} // namespace

void FileBatch::clear() {
    rows_.clear();
    names_.clear();
    folders_.clear();
}

void FileBatch::append(const Row& row, std::optional<fw::NameStore::Ref> name) {
    // Only 4 GiB of names would not fit.
    if (!name)
        throw std::bad_alloc();
    Row named = row;
    named.name = *name;
    rows_.append(named);
}

void FileBatch::add(const QString& name, const QString& path, bool isFolder,
                    const fw::FolderTrail& folder, ino_t listedInode) {
    // Most paths are their folder's path and the name, which is all a row
    // keeps; any other keeps its whole path in the folder table.
    const qsizetype slash = path.lastIndexOf(u'/');
    const QStringView folderPath = slash == 0 ? QStringView(u"/") : QStringView(path).left(slash);
    const bool joins = slash >= 0 && QStringView(path).mid(slash + 1) == name &&
                       (slash == 0 || folderPath != u"/");
    Row row;
    row.inode = listedInode;
    row.isFolder = isFolder;
    row.wholePath = !joins;
    row.folder = joins ? folders_.indexOf(folderPath, folder) : folders_.indexOf(path, folder);
    append(row, names_.add(name));
}

void FileBatch::addListed(const QString& folderPath, QByteArrayView name, bool isFolder,
                          const fw::FolderTrail& folder, ino_t listedInode) {
    Row row;
    row.inode = listedInode;
    row.isFolder = isFolder;
    row.folder = folders_.indexOf(folderPath, folder);
    append(row, names_.addFileName(name));
}

void FileBatch::reserveMore(qsizetype more) {
    rows_.reserveMore(more);
}

QString FileBatch::DateiNameListeArray(int i) const {
    return names_.text(rows_[i].name);
}

QString FileBatch::pathOf(const Row& row) const {
    const QString folder = folders_.path(row.folder);
    if (row.wholePath)
        return folder;
    return names_.visit(row.name, [&](auto name) { return fw::joinedPath(folder, name); });
}

QString FileBatch::DateiPfadListeArray(int i) const {
    return pathOf(rows_[i]);
}

QStringList FileBatch::everyRow(QString (FileBatch::*text)(int) const) const {
    QStringList texts;
    texts.reserve(count());
    for (int i = 0; i < count(); ++i)
        texts.append((this->*text)(i));
    return texts;
}

QStringList FileBatch::DateiNameListeArray() const {
    return everyRow(&FileBatch::DateiNameListeArray);
}

QStringList FileBatch::DateiPfadListeArray() const {
    return everyRow(&FileBatch::DateiPfadListeArray);
}

void FileBatch::sortByName() {
    sortSteps().finish();
}

bool FileBatch::beforeByNameAndPath(const Row& a, const Row& b) const {
    if (const int c = names_.compare(a.name, b.name); c != 0)
        return c < 0;
    // Equal names in one folder: one path.
    if (a.folder == b.folder && a.wholePath == b.wholePath)
        return false;
    // Their paths are not made: those of a deep tree's rows would be as
    // long as the tree is deep.
    if (!a.wholePath && !b.wholePath)
        return names_.visit(a.name, [&](auto name) {
            return folders_.compareItemPaths(a.folder, b.folder, name);
        }) < 0;
    return pathOf(a) < pathOf(b);
}

// A merge sort in steps: runs of SortStep entries sorted one by one, then
// merged pairwise, so that no step is longer than one merge. Large buffers
// are filled a step at a time, never in one go.
fw::Steps FileBatch::sortSteps() {
    const qsizetype n = count();
    // Each record carries its folded name, and the first bytes of it that
    // differ between names as one number, so most comparisons look at
    // nothing else. A batch never holds 2^31 entries, nor a name of 2^31
    // code units.
    struct Record {
        quint64 head; // big-endian, zeros after the end of a short key
        const char* keyData;
        quint32 keyLength;
        quint32 index;
        std::string_view key() const { return {keyData, keyLength}; }
    };
    qsizetype units = 0;
    for (const Row& row : rows_)
        units += row.name.length;
    FoldedNames keys(units);
    const size_t total = size_t(n);
    fw::PageArray<Record> records(true);
    records.grow(n);
    for (qsizetype i = 0; i < n; ++i) {
        const std::string_view key =
            names_.visit(rows_[i].name, [&](auto name) { return keys.add(name); });
        records[i] = {0, key.data(), quint32(key.size()), quint32(i)};
        if ((i + 1) % qsizetype(SortStep) == 0)
            co_yield fw::Step{};
    }
    // What every folded name begins with orders nothing, and is skipped.
    size_t common = n > 0 ? records[0].keyLength : 0;
    for (qsizetype i = 1; i < n; ++i) {
        const std::string_view first = records[0].key().substr(0, common);
        const std::string_view key = records[i].key();
        common = size_t(std::mismatch(first.begin(), first.end(), key.begin(), key.end()).first -
                        first.begin());
        if ((i + 1) % qsizetype(SortStep) == 0)
            co_yield fw::Step{};
    }
    const auto setHead = [common](Record& r) {
        r.keyData += common;
        r.keyLength -= quint32(common);
        for (size_t b = 0; b < sizeof r.head; ++b)
            r.head = r.head << 8 | (b < r.keyLength ? quint8(r.keyData[b]) : 0);
    };
    // A head orders two keys where it differs: a short key's zeros stand
    // where the longer one has a byte, and only a byte above zero differs.
    const auto before = [&](const Record& a, const Record& b) {
        if (a.head != b.head)
            return a.head < b.head;
        if (const int c = a.key().compare(b.key()); c != 0)
            return c < 0;
        return beforeByNameAndPath(rows_[a.index], rows_[b.index]);
    };
    for (qsizetype start = 0; start < n; start += qsizetype(SortStep)) {
        Record* const begin = records.data() + start;
        Record* const end = records.data() + std::min(start + qsizetype(SortStep), n);
        std::for_each(begin, end, setHead);
        std::sort(begin, end, before);
        co_yield fw::Step{};
    }
    if (total > SortStep) {
        fw::PageArray<Record> merged(true);
        merged.grow(n);
        Record* from = records.data();
        Record* to = merged.data();
        for (size_t width = SortStep; width < total; width *= 2) {
            size_t sinceStep = 0;
            for (size_t low = 0; low < total; low += 2 * width) {
                const size_t middle = std::min(low + width, total);
                const size_t high = std::min(low + 2 * width, total);
                std::merge(from + low, from + middle, from + middle, from + high, to + low, before);
                sinceStep += high - low;
                if (sinceStep >= SortStep) {
                    sinceStep = 0;
                    co_yield fw::Step{};
                }
            }
            std::swap(from, to);
        }
        if (from == merged.data())
            records.swap(merged);
    }
    keys.clear();
    // The names stay where they are; only the rows move, a step at a time.
    // The entries are read out of order: the next few are asked for early.
    fw::PageArray<Row> sorted;
    sorted.reserve(n);
    constexpr qsizetype Ahead = 8;
    for (qsizetype i = 0; i < n; ++i) {
        if (i + Ahead < n)
            __builtin_prefetch(&rows_[records[i + Ahead].index]);
        sorted.append(rows_[records[i].index]);
        if ((i + 1) % qsizetype(SortStep) == 0)
            co_yield fw::Step{};
    }
    rows_.swap(sorted);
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
    qsizetype kept = 0;
    for (int i = 0; i < n; ++i)
        if (!gone[size_t(i)])
            rows_[kept++] = rows_[i];
    rows_.truncate(kept);
    return removed;
}
