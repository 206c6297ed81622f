#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// The paths a job has placed items under, each with its row: a later row
// whose own path is among them would find there an item of the job's own
// making, not the item the batch's intake saw. Kept compactly, since a job
// may place a great many items: a path is held only as a small tag of its
// hash beside its row, so a look tells which rows may have placed an item
// there (now and then a row that placed one elsewhere), and whoever asks
// then tells for sure by those rows' records. A path's name is hashed with
// its letters folded to one case: a row also finds the rows that placed an
// item under its name in another case, which a volume that takes both cases
// as one gives it for its own name.
class PlacedNames {
public:
    // Room for that many more paths, taken now, so that a job of known size
    // never grows the table.
    void reserve(size_t paths);
    void clear();
    void add(const QString& path, int32_t row);
    // The rows that may have placed an item at that path, or at one that
    // differs from it in the letter case of its name alone, in no set order;
    // every row that did is among them.
    std::vector<int32_t> rowsMaybeAt(const QString& path) const;

private:
    // An open-addressed table of fixed size; a tag of 0 marks a free slot.
    // One that fills is kept as it is and a larger one takes the paths that
    // follow, since a path's tag alone cannot tell where it would go in
    // another table.
    struct Table {
        std::vector<uint8_t> tags;
        std::vector<int32_t> rows;
        size_t used = 0;
        size_t room = 0;
    };
    static uint64_t hashOf(const QString& path);
    void addTable(size_t room);

    std::vector<Table> tables_;
};
