/*
 * Keeps a compact record of created items and answers whether a given identity is among them, and
 * still in its recorded state. Additions are appended cheaply; the first lookup after an
 * out-of-order one sorts the entries by inode for binary search.
 */
#include "renamejob/madeitems.h"

#include <algorithm>

void MadeItems::add(const FileIdentity& item) {
    if (entries_.empty())
        device_ = item.device;
    else if (item.device != device_)
        return;
    // Stays true while inodes arrive in ascending order: 5 then 9 keeps it, a following 7 clears
    // it.
    sorted_ = sorted_ && (entries_.empty() || entries_.back().inode <= item.inode);
    entries_.push_back({item.inode, item.birthNs, item.size, item.modifiedNs, item.changedNs});
}

bool MadeItems::contains(const FileIdentity& item) const {
    return find(item) != nullptr;
}

bool MadeItems::unchanged(const FileIdentity& item) const {
    const Entry* e = find(item);
    // Entries store no mode, so the item's own is filled in and a changed mode cannot show here.
    return e && item.unchangedSince(identityOf(*e, item.mode));
}

const MadeItems::Entry* MadeItems::find(const FileIdentity& item) const {
    if (entries_.empty() || item.device != device_)
        return nullptr;
    sort();
    const auto [first, last] =
        std::equal_range(entries_.begin(), entries_.end(), Entry{item.inode, 0, 0, 0, 0},
                         [](const Entry& a, const Entry& b) { return a.inode < b.inode; });
    // Several entries may share an inode number, so sameItem() decides among them.
    const auto found = std::find_if(
        first, last, [&](const Entry& e) { return item.sameItem(identityOf(e, item.mode)); });
    return found == last ? nullptr : &*found;
}

FileIdentity MadeItems::identityOf(const Entry& e, mode_t mode) const {
    return {device_, e.inode, mode, e.birthNs, e.size, e.modifiedNs, e.changedNs};
}

void MadeItems::sort() const {
    if (sorted_)
        return;
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return a.inode < b.inode; });
    entries_.shrink_to_fit();
    sorted_ = true;
}
