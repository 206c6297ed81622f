#include "renamejob/placednames.h"

#include <QHash>

namespace {

// At most three slots in four are used, so that a look soon finds a free
// one, mostly within the cache line it starts in.
size_t slotsFor(size_t paths) {
    return paths + paths / 3 + 64;
}

} // namespace

void PlacedNames::reserve(size_t paths) {
    if (slotsFor(paths) > slots_.size())
        resize(slotsFor(paths));
}

void PlacedNames::clear() {
    slots_.clear();
    slots_.shrink_to_fit();
    used_ = 0;
}

uint32_t PlacedNames::hashOf(const QString& path) {
    const uint64_t hash = qHash(path, size_t(0));
    return uint32_t(hash ^ (hash >> 32));
}

template <class Each> void PlacedNames::probe(uint32_t hash, Each each) const {
    if (slots_.empty())
        return;
    for (size_t i = firstSlot(hash); slots_[i].row >= 0; i = nextSlot(i)) {
        if (slots_[i].hash == hash)
            each(slots_[i].row);
    }
}

void PlacedNames::add(const QString& path, int32_t row) {
    if (slotsFor(used_ + 1) > slots_.size())
        resize(2 * slotsFor(used_ + 1));
    place({hashOf(path), row});
    ++used_;
}

void PlacedNames::place(const Slot& slot) {
    size_t i = firstSlot(slot.hash);
    while (slots_[i].row >= 0)
        i = nextSlot(i);
    slots_[i] = slot;
}

bool PlacedNames::mayHold(const QString& path) const {
    bool found = false;
    probe(hashOf(path), [&](int32_t) { found = true; });
    return found;
}

std::vector<int32_t> PlacedNames::rowsMaybeAt(const QString& path) const {
    std::vector<int32_t> rows;
    probe(hashOf(path), [&](int32_t row) { rows.push_back(row); });
    return rows;
}

void PlacedNames::resize(size_t count) {
    const std::vector<Slot> old = std::move(slots_);
    slots_.assign(count, Slot{});
    for (const Slot& slot : old) {
        if (slot.row >= 0)
            place(slot);
    }
}
