#pragma once

#include "renamejob/fileops.h"

#include <vector>

// The items a copy made, each by its identity and its state when made: what
// removing the copy (its Undo, or the clean-up of a copy cut short) may take. Anything else found
// inside the copy since, a file saved there or one saved over a copied file,
// is not the copy's. Kept compactly, since a copied folder may hold a great
// many items: they all lie on the device of the first one added, and an item
// made on another (a file system mounted inside the copy meanwhile) is
// never counted as made.
class MadeItems {
public:
    // An item as the copy left it.
    void add(const FileIdentity& item);
    // Whether the copy made the item.
    bool contains(const FileIdentity& item) const;
    // Whether the copy made the item and it is still as the copy left it
    // (see FileIdentity::unchangedSince()): a file the user has edited since
    // is no longer the copy's to remove.
    bool unchanged(const FileIdentity& item) const;

private:
    struct Entry {
        ino_t inode;
        qint64 birthNs;
        qint64 size;
        qint64 modifiedNs;
        qint64 changedNs;
    };
    // The entry of the item, if the copy made it.
    const Entry* find(const FileIdentity& item) const;
    FileIdentity identityOf(const Entry& e, mode_t mode) const;
    void sort() const;

    dev_t device_ = 0;
    // Sorted by inode on the first look after an addition.
    mutable std::vector<Entry> entries_;
    mutable bool sorted_ = true;
};
