#include "renamejob/placednames.h"

#include <QHash>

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
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask; slots_[i].row >= 0; i = (i + 1) & mask) {
        if (slots_[i].hash == hash)
            each(slots_[i].row);
    }
}

void PlacedNames::add(const QString& path, int32_t row) {
    // At most half the slots are used, so that a look soon finds a free one.
    if (2 * (used_ + 1) > slots_.size())
        grow();
    const uint32_t hash = hashOf(path);
    const size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    while (slots_[i].row >= 0)
        i = (i + 1) & mask;
    slots_[i] = {hash, row};
    ++used_;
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

void PlacedNames::grow() {
    const std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? size_t(1024) : 2 * old.size(), Slot{});
    const size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.row < 0)
            continue;
        size_t i = slot.hash & mask;
        while (slots_[i].row >= 0)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
}
