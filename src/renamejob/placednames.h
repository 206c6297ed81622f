#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// The paths a job has placed items under, each with its row: a later row
// whose own path is among them would find there an item of the job's own
// making, not the item the batch's intake saw. Kept compactly, since a job
// may place a great many items: a path by a hash of it, so that a look tells
// only which rows may have placed an item there, and whoever asks then tells
// for sure by those rows' records.
class PlacedNames {
public:
    // Room for that many paths, so that a job of known size never grows the
    // table, nor holds two of them while it grows.
    void reserve(size_t paths);
    void clear();
    void add(const QString& path, int32_t row);
    // Whether some row may have placed an item at that path.
    bool mayHold(const QString& path) const;
    // The rows that may have placed an item at that path, in no set order.
    std::vector<int32_t> rowsMaybeAt(const QString& path) const;

private:
    // A path is kept as its hash, which also picks its first slot; a free
    // slot has no row.
    struct Slot {
        uint32_t hash = 0;
        int32_t row = -1;
    };
    static uint32_t hashOf(const QString& path);
    // The slot a hash is looked for from: its place in the table's range.
    size_t firstSlot(uint32_t hash) const { return size_t((uint64_t(hash) * slots_.size()) >> 32); }
    size_t nextSlot(size_t i) const { return i + 1 == slots_.size() ? 0 : i + 1; }
    // The slots to look at for a hash, up to the first free one.
    template <class Each> void probe(uint32_t hash, Each each) const;
    void place(const Slot& slot);
    void resize(size_t count);

    std::vector<Slot> slots_;
    size_t used_ = 0;
};
