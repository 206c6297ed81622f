#include "mainwindow/filebatch.h"

#include "framework/core/folderitem.h"

#include <QChar>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <type_traits>

namespace {

// Scratch memory of the sort, straight from the system and in huge pages
// where it offers them: filled page by small page, a large batch's sort
// would spend more time on page faults than on sorting. Left as it comes.
class Scratch {
public:
    explicit Scratch(size_t bytes) : size_(std::max<size_t>(bytes, 1)) {
        data_ = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (data_ == MAP_FAILED)
            throw std::bad_alloc();
        ::madvise(data_, size_, MADV_HUGEPAGE);
    }
    ~Scratch() { ::munmap(data_, size_); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    // Room for n objects of a type that needs no setting up.
    template <typename T> T* array(size_t n) {
        static_assert(std::is_trivially_default_constructible_v<T>);
        return std::uninitialized_default_construct_n(static_cast<T*>(data_), n) - n;
    }

private:
    size_t size_;
    void* data_;
};

// Every name folded into one buffer as big-endian UTF-16 bytes: no
// allocation per name, the sort's comparisons read neighbouring memory, and a
// plain byte compare (memcmp) orders them by code unit. A key stays where it
// is put while more are added.
class FoldedNames {
public:
    explicit FoldedNames(const QStringList& names) {
        qsizetype total = 0;
        for (const QString& name : names)
            total += name.size();
        // Folding never more than doubles a name's code units. The buffer is
        // left as it comes, so that its pages are touched only as names go
        // in, a step at a time.
        space_ = std::make_unique<Scratch>(size_t(total) * 4);
        bytes_ = space_->array<char>(size_t(total) * 4);
    }

    std::string_view add(const QString& name) {
        char* const start = bytes_ + used_;
        char* const end = appendFolded(name, start);
        used_ += size_t(end - start);
        return std::string_view(start, size_t(end - start));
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

    std::unique_ptr<Scratch> space_;
    char* bytes_;
    size_t used_ = 0;
};

// How many entries a step of the sort handles: a fraction of a millisecond.
constexpr size_t SortStep = 2048;

// Moves every list's entries into the order of the records, a step at a
// time.
template <typename List, typename Record>
fw::Steps reorderSteps(List& list, std::span<const Record> order) {
    List sorted;
    sorted.reserve(qsizetype(order.size()));
    // The entries are read out of order: the next few are asked for early.
    constexpr size_t Ahead = 8;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i + Ahead < order.size())
            __builtin_prefetch(&list[order[i + Ahead].index]);
        sorted.append(std::move(list[order[i].index]));
        if ((i + 1) % SortStep == 0)
            co_yield fw::Step{};
    }
    list.swap(sorted);
}

} // namespace

void FileBatch::clear() {
    DateiNameListeArray.clear();
    DateiPfadListeArray.clear();
    IsFolderArray.clear();
    FolderIdArray.clear();
    ListedInodeArray.clear();
}

void FileBatch::add(const QString& name, const QString& path, bool isFolder,
                    const fw::FolderTrail& folder, ino_t listedInode) {
    DateiNameListeArray.append(name);
    DateiPfadListeArray.append(path);
    IsFolderArray.append(isFolder);
    FolderIdArray.append(folder);
    ListedInodeArray.append(listedInode);
}

void FileBatch::reserveMore(qsizetype more) {
    const qsizetype needed = count() + more;
    if (needed <= DateiNameListeArray.capacity())
        return;
    const qsizetype room = std::max(needed, 2 * DateiNameListeArray.capacity());
    DateiNameListeArray.reserve(room);
    DateiPfadListeArray.reserve(room);
    IsFolderArray.reserve(room);
    FolderIdArray.reserve(room);
    ListedInodeArray.reserve(room);
}

bool FileBatch::isFolder(int i) const {
    if (IsFolderArray.size() == DateiPfadListeArray.size())
        return IsFolderArray[i];
    return fw::FolderItem(DateiPfadListeArray[i]).isDirectory();
}

fw::FolderTrail FileBatch::folderOf(int i) const {
    if (FolderIdArray.size() != DateiPfadListeArray.size())
        return {};
    return FolderIdArray[i];
}

ino_t FileBatch::listedInode(int i) const {
    if (ListedInodeArray.size() != DateiPfadListeArray.size())
        return 0;
    return ListedInodeArray[i];
}

void FileBatch::sortByName() {
    sortSteps().finish();
}

// A merge sort in steps: runs of SortStep entries sorted one by one, then
// merged pairwise, so that no step is longer than one merge. Large buffers
// are filled a step at a time, never in one go.
fw::Steps FileBatch::sortSteps() {
    const qsizetype n = count();
    const QStringList& names = DateiNameListeArray;
    const QStringList& paths = DateiPfadListeArray;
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
    FoldedNames keys(names);
    const size_t total = size_t(n);
    Scratch recordSpace(sizeof(Record) * total);
    Record* const records = recordSpace.array<Record>(total);
    for (qsizetype i = 0; i < n; ++i) {
        const std::string_view key = keys.add(names[i]);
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
        if (const int c = names[a.index].compare(names[b.index]); c != 0)
            return c < 0;
        return paths[a.index] < paths[b.index];
    };
    for (qsizetype start = 0; start < n; start += qsizetype(SortStep)) {
        Record* const begin = records + start;
        Record* const end = records + std::min(start + qsizetype(SortStep), n);
        std::for_each(begin, end, setHead);
        std::sort(begin, end, before);
        co_yield fw::Step{};
    }
    std::optional<Scratch> mergeSpace;
    Record* from = records;
    if (total > SortStep) {
        mergeSpace.emplace(sizeof(Record) * total);
        Record* to = mergeSpace->array<Record>(total);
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
    }
    const std::span<const Record> sorted(from, total);
    const bool foldersInStep = IsFolderArray.size() == n;
    for (QStringList* list : {&DateiNameListeArray, &DateiPfadListeArray}) {
        fw::Steps moving = reorderSteps(*list, sorted);
        while (moving.next())
            co_yield fw::Step{};
    }
    if (foldersInStep) {
        fw::Steps moving = reorderSteps(IsFolderArray, sorted);
        while (moving.next())
            co_yield fw::Step{};
    }
    if (FolderIdArray.size() == n) {
        fw::Steps moving = reorderSteps(FolderIdArray, sorted);
        while (moving.next())
            co_yield fw::Step{};
    }
    if (ListedInodeArray.size() == n) {
        fw::Steps moving = reorderSteps(ListedInodeArray, sorted);
        while (moving.next())
            co_yield fw::Step{};
    }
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
    const bool folderIdsInStep = FolderIdArray.size() == n;
    const bool inodesInStep = ListedInodeArray.size() == n;
    QStringList names, paths;
    QList<bool> folders;
    QList<fw::FolderTrail> folderIds;
    QList<ino_t> inodes;
    names.reserve(n - removed);
    paths.reserve(n - removed);
    for (int i = 0; i < n; ++i) {
        if (gone[size_t(i)])
            continue;
        names.append(std::move(DateiNameListeArray[i]));
        paths.append(std::move(DateiPfadListeArray[i]));
        if (foldersInStep)
            folders.append(IsFolderArray[i]);
        if (folderIdsInStep)
            folderIds.append(FolderIdArray[i]);
        if (inodesInStep)
            inodes.append(ListedInodeArray[i]);
    }
    DateiNameListeArray.swap(names);
    DateiPfadListeArray.swap(paths);
    if (foldersInStep)
        IsFolderArray.swap(folders);
    if (folderIdsInStep)
        FolderIdArray.swap(folderIds);
    if (inodesInStep)
        ListedInodeArray.swap(inodes);
    return removed;
}
