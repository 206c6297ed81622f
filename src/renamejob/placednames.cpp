#include "renamejob/placednames.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>

namespace {

// At most three slotCount in four are used, so that a look soon comes to a free
// one, mostly within the cache line it starts in.
size_t slotsFor(size_t paths) {
    return paths + paths / 3 + 1;
}

// The slot a hash is looked for from: its place in the table's range.
size_t firstSlot(uint64_t hash, size_t slotCount) {
    return size_t((uint64_t(uint32_t(hash)) * slotCount) >> 32);
}

size_t nextSlot(size_t i, size_t slotCount) {
    return i + 1 == slotCount ? 0 : i + 1;
}

// From bits of the hash that do not pick the slot; never 0.
uint8_t tagOf(uint64_t hash) {
    return uint8_t(1 + (hash >> 32) % 255);
}

// The name's letters folded to one case, as a volume that takes names of
// either case as one compares them (QString::compare ignoring case): a name
// that such a volume takes for another hashes as that one. Those of a plain
// lower-case ASCII name, the most common kind, are the name's own.
QStringView foldedName(QStringView name, QVarLengthArray<char16_t, 256>& folded) {
    const auto plain = [](char16_t c) { return c < 0x80 && (c < u'A' || c > u'Z'); };
    if (std::all_of(name.begin(), name.end(), [&](QChar c) { return plain(c.unicode()); }))
        return name;
    folded.clear();
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() &&
            QChar::isLowSurrogate(name[i + 1].unicode())) {
            const char32_t code =
                QChar::toCaseFolded(QChar::surrogateToUcs4(c, name[++i].unicode()));
            folded.append(QChar::highSurrogate(code));
            folded.append(QChar::lowSurrogate(code));
        } else {
            folded.append(char16_t(QChar::toCaseFolded(char32_t(c))));
        }
    }
    return QStringView(folded.constData(), folded.size());
}

} // namespace

uint64_t PlacedNames::hashOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    QVarLengthArray<char16_t, 256> folded;
    const QStringView name = foldedName(QStringView(path).mid(slash + 1), folded);
    // Mixed, so that every bit of the hash depends on the whole path where
    // qHash gives fewer than 64 bits.
    uint64_t h = uint64_t(qHash(name, qHash(QStringView(path).left(slash + 1), size_t(0))));
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

void PlacedNames::addTable(size_t room) {
    Table& table = tables_.emplace_back();
    try {
        table.tags.assign(slotsFor(room), 0);
        table.rows.resize(slotsFor(room));
    } catch (...) {
        tables_.pop_back();
        throw;
    }
    table.room = room;
}

void PlacedNames::reserve(size_t paths) {
    const size_t left = tables_.empty() ? 0 : tables_.back().room - tables_.back().used;
    if (paths > left)
        addTable(std::max<size_t>(paths, 64));
}

void PlacedNames::clear() {
    tables_.clear();
    tables_.shrink_to_fit();
}

void PlacedNames::add(const QString& path, int32_t row) {
    if (tables_.empty() || tables_.back().used == tables_.back().room)
        addTable(tables_.empty() ? 64 : 2 * tables_.back().room);
    Table& table = tables_.back();
    const uint64_t hash = hashOf(path);
    const size_t slotCount = table.tags.size();
    size_t i = firstSlot(hash, slotCount);
    while (table.tags[i] != 0)
        i = nextSlot(i, slotCount);
    table.tags[i] = tagOf(hash);
    table.rows[i] = row;
    ++table.used;
}

std::vector<int32_t> PlacedNames::rowsMaybeAt(const QString& path) const {
    std::vector<int32_t> rows;
    if (tables_.empty())
        return rows;
    const uint64_t hash = hashOf(path);
    const uint8_t tag = tagOf(hash);
    for (const Table& table : tables_) {
        const size_t slotCount = table.tags.size();
        for (size_t i = firstSlot(hash, slotCount); table.tags[i] != 0;
             i = nextSlot(i, slotCount)) {
            if (table.tags[i] == tag)
                rows.push_back(table.rows[i]);
        }
    }
    return rows;
}
