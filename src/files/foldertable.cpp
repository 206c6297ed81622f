#include "files/foldertable.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace fw {

namespace {

bool sameLevel(const FolderId& a, const FolderId& b) {
    return a.device == b.device && a.inode == b.inode && a.birthNs == b.birthNs &&
           a.listedNs == b.listedNs && a.numbersMadeUp == b.numbersMadeUp;
}

// How many first code units the two have in common. A walk going down hands
// on a path that begins with the one before: that is one compare of memory.
qsizetype commonStart(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    // An empty text may have no memory to point at.
    if (n == 0)
        return 0;
    if (std::memcmp(a.data(), b.data(), size_t(n) * sizeof(QChar)) == 0)
        return n;
    return std::mismatch(a.begin(), a.begin() + n, b.begin()).first - a.begin();
}

quint32 hashOf(quint32 up, QStringView name) {
    quint32 h = 2166136261u ^ (up * 0x9e3779b9u);
    for (const QChar c : name) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    return h ^ (h >> 16);
}

} // namespace

quint32 FolderTable::indexOf(QStringView path, const FolderTrail& trail) {
    const quint32 step = stepOf(path);
    const auto same = [&](quint32 folder) {
        return folder != None && folders_[folder].step == step &&
               folders_[folder].trail.eachLevelAlike(trail, sameLevel);
    };
    if (same(last_))
        return last_;
    if (same(steps_[step].folder))
        return last_ = steps_[step].folder;
    if (folders_.size() >= None)
        throw std::bad_alloc();
    folders_.push_back({step, trail});
    last_ = quint32(folders_.size() - 1);
    steps_[step].folder = last_;
    return last_;
}

quint32 FolderTable::stepOf(QStringView path) {
    if (found_.step != None && path == found_.path)
        return found_.step;
    // The deepest step of the path found last that this path goes through.
    const qsizetype shared = commonStart(path, found_.path);
    quint32 from = found_.step;
    while (from != None) {
        const qsizetype length = steps_[from].length;
        if (length <= shared && (length == path.size() || path[length] == u'/'))
            break;
        from = steps_[from].up;
    }
    const qsizetype kept = from == None ? 0 : steps_[from].length;
    quint32 step = from;
    if (from == None || kept < path.size()) {
        for (qsizetype at = from == None ? 0 : kept + 1;;) {
            qsizetype end = path.indexOf(u'/', at);
            if (end < 0)
                end = path.size();
            step = child(step, path.sliced(at, end - at));
            if (end == path.size())
                break;
            at = end + 1;
        }
    }
    found_.path.truncate(kept);
    found_.path.append(path.sliced(kept));
    found_.step = step;
    return step;
}

quint32 FolderTable::child(quint32 up, QStringView name) {
    const quint32 hash = hashOf(up, name);
    size_t slot = 0;
    if (!slots_.empty()) {
        const size_t mask = slots_.size() - 1;
        for (slot = hash & mask; slots_[slot] != None; slot = (slot + 1) & mask) {
            const Step& s = steps_[slots_[slot]];
            if (s.hash == hash && s.up == up && names_.equals(s.name, name))
                return slots_[slot];
        }
    }
    const std::optional<NameStore::Ref> stored = names_.add(name);
    if (!stored || steps_.size() >= None - 1)
        throw std::bad_alloc();
    Step added;
    added.up = up;
    added.hash = hash;
    added.depth = up == None ? 0 : steps_[up].depth + 1;
    added.length = (up == None ? 0 : steps_[up].length + 1) + name.size();
    added.name = *stored;
    steps_.push_back(added);
    order_.made = false;
    nameBytes_ += stored->wide ? 2 * name.size() : name.size();
    const quint32 index = quint32(steps_.size() - 1);
    if (2 * steps_.size() > slots_.size())
        growSlots();
    else
        slots_[slot] = index;
    return index;
}

void FolderTable::growSlots() {
    // A power of two, at most half full.
    std::vector<quint32> grown(std::bit_ceil(std::max<size_t>(64, 4 * steps_.size())), None);
    const size_t mask = grown.size() - 1;
    for (quint32 i = 0; i < steps_.size(); ++i) {
        size_t slot = steps_[i].hash & mask;
        while (grown[slot] != None)
            slot = (slot + 1) & mask;
        grown[slot] = i;
    }
    slots_.swap(grown);
}

QString FolderTable::path(quint32 index) const {
    const quint32 step = folders_[index].step;
    if (step == found_.step)
        return found_.path;
    moveTo(read_, step);
    return read_.path;
}

void FolderTable::moveTo(Cursor& cursor, quint32 step) const {
    if (cursor.step == step)
        return;
    const auto depth = [this](quint32 s) { return s == None ? -1 : qint64(steps_[s].depth); };
    quint32 a = step;
    quint32 b = cursor.step;
    while (depth(b) > depth(a))
        b = steps_[b].up;
    while (depth(a) > depth(b))
        a = steps_[a].up;
    while (a != b) {
        a = steps_[a].up;
        b = steps_[b].up;
    }
    // The names below the step the two share are written from the end up.
    cursor.path.resize(steps_[step].length);
    QChar* const out = cursor.path.data();
    for (quint32 s = step; s != a; s = steps_[s].up) {
        const Step& at = steps_[s];
        const qsizetype start = at.length - qsizetype(at.name.length);
        names_.visit(at.name, [&](auto name) {
            for (qsizetype i = 0; i < name.size(); ++i)
                out[start + i] = name[i];
        });
        if (at.up != None)
            out[start - 1] = u'/';
    }
    cursor.step = step;
}

FolderTable::Between FolderTable::betweenItemsOf(quint32 a, quint32 b) const {
    // The step an item's path goes on from: its folder's; but "/" and a
    // name join into "/name", which goes on from the step before "/".
    const auto from = [this](quint32 folder) {
        const quint32 step = folders_[folder].step;
        const Step& s = steps_[step];
        const bool root = s.depth == 1 && s.name.length == 0 && steps_[s.up].name.length == 0;
        return root ? s.up : step;
    };
    const quint32 x = from(a);
    const quint32 y = from(b);
    if (x == y)
        return {};
    if (!order_.made)
        rank();
    const auto toward = [this](quint32 above, quint32 step) {
        // A step's own path ranks apart from the paths below it.
        if (steps_[step].up == above)
            return step;
        const auto first = order_.below.begin() + order_.where[above + 1];
        const auto last = order_.below.begin() + order_.where[above + 2];
        const quint32 at = order_.own[step];
        return *(std::upper_bound(first, last, at,
                                  [this](quint32 r, quint32 c) { return r < order_.low[c]; }) -
                 1);
    };
    if (isAbove(x, y))
        return {1, toward(x, y)};
    if (isAbove(y, x))
        return {-1, toward(y, x)};
    return {order_.low[x] < order_.low[y] ? -1 : 1, None};
}

void FolderTable::rank() const {
    const size_t n = steps_.size();
    Order& o = order_;
    // The steps after each step, grouped by it; the first names of paths,
    // after none, come first.
    const auto group = [this](quint32 step) { return size_t(steps_[step].up + 1); };
    o.where.assign(n + 2, 0);
    for (quint32 s = 0; s < n; ++s)
        ++o.where[group(s) + 1];
    for (size_t g = 1; g < o.where.size(); ++g)
        o.where[g] += o.where[g - 1];
    // Each step's path, and the paths below it, which go on with a "/",
    // sorted among those of the other steps of its group: a "/" orders
    // after some letters and before others.
    std::vector<quint64> blocks(2 * n);
    {
        std::vector<quint32> filled(o.where.begin(), o.where.end() - 1);
        for (quint32 s = 0; s < n; ++s) {
            const size_t at = filled[group(s)]++;
            blocks[2 * at] = quint64(s) << 1;
            blocks[2 * at + 1] = quint64(s) << 1 | 1;
        }
    }
    const auto textLess = [this](quint64 x, quint64 y) {
        const bool slashX = x & 1;
        const bool slashY = y & 1;
        return names_.visit(steps_[x >> 1].name, [&](auto a) {
            return names_.visit(steps_[y >> 1].name, [&](auto b) {
                const auto at = [](auto name, bool slash, qsizetype i) {
                    return i < name.size() ? int(QChar(name[i]).unicode())
                                           : (i == name.size() && slash ? int(u'/') : -1);
                };
                for (qsizetype i = 0;; ++i) {
                    const int p = at(a, slashX, i);
                    const int q = at(b, slashY, i);
                    if (p != q || p < 0)
                        return p < q;
                }
            });
        });
    };
    o.below.resize(n);
    for (size_t g = 0; g + 1 < o.where.size(); ++g) {
        const auto first = blocks.begin() + qsizetype(2 * o.where[g]);
        const auto last = blocks.begin() + qsizetype(2 * o.where[g + 1]);
        std::sort(first, last, textLess);
        size_t at = o.where[g];
        for (auto b = first; b != last; ++b)
            if (*b & 1)
                o.below[at++] = quint32(*b >> 1);
    }
    // Ranks in the order of the texts, down the steps by a stack of our
    // own: a group's blocks in turn, the paths below a step where its
    // block of them stands.
    o.own.assign(n, 0);
    o.low.assign(n, 0);
    o.high.assign(n, 0);
    quint32 next = 0;
    struct Frame {
        size_t group;
        size_t block;
    };
    std::vector<Frame> frames{{0, 0}};
    while (!frames.empty()) {
        Frame& f = frames.back();
        if (f.block == 2 * o.where[f.group + 1]) {
            if (f.group > 0)
                o.high[f.group - 1] = next++;
            frames.pop_back();
            continue;
        }
        const quint64 block = blocks[f.block++];
        const quint32 step = quint32(block >> 1);
        if (block & 1) {
            o.low[step] = next++;
            frames.push_back({size_t(step) + 1, 2 * o.where[size_t(step) + 1]});
        } else {
            o.own[step] = next++;
        }
    }
    o.made = true;
}

void FolderTable::clear() {
    steps_ = {};
    folders_ = {};
    slots_ = {};
    names_.clear();
    nameBytes_ = 0;
    last_ = None;
    found_ = {};
    read_ = {};
    order_ = {};
}

qsizetype FolderTable::heldBytes() const {
    return qsizetype(steps_.capacity() * sizeof(Step) + folders_.capacity() * sizeof(Folder) +
                     slots_.capacity() * sizeof(quint32)) +
           nameBytes_ +
           (found_.path.capacity() + read_.path.capacity()) * qsizetype(sizeof(QChar)) +
           qsizetype((order_.own.capacity() + order_.low.capacity() + order_.high.capacity() +
                      order_.below.capacity() + order_.where.capacity()) *
                     sizeof(quint32));
}

} // namespace fw
