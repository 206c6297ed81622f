#include "renamejob/undojournal.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

const QString UndoJournal::UndoSkipMarker = QStringLiteral("::::::");

namespace {

// A path as its folder and its name, split at its last "/"; joining the two
// with a "/" gives the path back exactly.
struct SplitPath {
    QStringView folder;
    QStringView name;
};

std::optional<SplitPath> splitPath(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return std::nullopt;
    return SplitPath{QStringView(path).left(slash), QStringView(path).mid(slash + 1)};
}

} // namespace

// Whatever UndoRow holds must be held by a compact row as well, or be
// refused by recordCompactly(): a field added to UndoRow has to be added
// to both, and this size tells whoever adds one.
#if defined(__linux__) && defined(__x86_64__)
static_assert(sizeof(UndoRow) == 232, "a new UndoRow field: keep it in compact rows too");
#endif

void UndoJournal::clear() {
    entries_.clear();
    whole_.clear();
    devices_.clear();
    folders_.clear();
    names_.clear();
}

void UndoJournal::reserveInPlace(QStringView folder, const fw::FolderTrail& trail,
                                 qsizetype nameBytes) {
    entries_.reserveMore(1);
    names_.reserveFree(nameBytes);
    if (devices_.size() == devices_.capacity() && devices_.size() < MostDevices)
        devices_.reserve(std::max<size_t>(4, 2 * devices_.size()));
    // The row's folder is the one found last, which its record then finds
    // without a look-up of its own.
    if (trail.known())
        folders_.indexOf(folder, trail);
}

void UndoJournal::recordSkipped(int32_t row) {
    Entry skipped;
    skipped.row = row;
    skipped.kind = Kind::Skipped;
    entries_.append(skipped);
}

void UndoJournal::recordPlaced(UndoRow row) {
    row.skipped = false;
    if (recordCompactly(row))
        return;
    Entry whole;
    whole.row = row.row;
    whole.kind = Kind::Whole;
    whole.index = uint32_t(whole_.size());
    whole_.push_back(std::move(row));
    entries_.append(whole);
}

// A row renamed in place within its folder, with nothing but its names,
// folder and identity to keep, is kept compactly; false for any other.
bool UndoJournal::recordCompactly(const UndoRow& row) {
#if defined(__linux__) && defined(__x86_64__)
    static_assert(sizeof(Entry) == 48, "every row of a job has an entry: keep it small");
#endif
    const std::optional<Stamp> stamp = stampOf(row.identity);
    if (row.placement != Placement::InPlace || row.madeItems ||
        fw::isFileTime(row.oldCreationDate) || fw::isFileTime(row.oldModificationDate) || !stamp)
        return false;
    const std::optional<SplitPath> oldPath = splitPath(row.oldPath);
    const std::optional<SplitPath> newPath = splitPath(row.newPath);
    if (!oldPath || !newPath || oldPath->folder != newPath->folder ||
        newPath->name != QStringView(row.newName) || folders_.size() >= UINT32_MAX)
        return false;
    const std::optional<uint16_t> device = deviceIndex(row.identity);
    if (!device)
        return false;
    const std::optional<NameRef> oldName = names_.add(oldPath->name);
    const std::optional<NameRef> newName = names_.add(newPath->name);
    if (!oldName || !newName)
        return false;
    Entry entry;
    entry.row = row.row;
    entry.kind = Kind::Compact;
    entry.index = folders_.indexOf(oldPath->folder, row.oldFolder);
    entry.oldName = *oldName;
    entry.newName = *newName;
    entry.device = *device;
    entry.inode = row.identity.inode;
    entry.stampKind = *stamp;
    switch (*stamp) {
    case Stamp::None:
        break;
    case Stamp::Born:
        entry.stamp = quint64(row.identity.birthNs);
        break;
    case Stamp::Listed:
        entry.stamp = quint64(row.identity.listedNs);
        break;
    case Stamp::Handle:
        entry.stamp = row.identity.handle;
        break;
    case Stamp::Changed:
        entry.stamp = quint64(row.identity.changedNs);
        break;
    }
    entry.mode = row.identity.mode;
    entries_.append(entry);
    return true;
}

// The index in devices_ of the item's device and what its volume keeps,
// which takes a device met for the first time while there is room for it.
std::optional<uint16_t> UndoJournal::deviceIndex(const FileIdentity& item) {
    const auto found = std::find_if(devices_.rbegin(), devices_.rend(), [&](const Device& d) {
        return d.number == item.device && d.volume.numbersMadeUp == item.volume.numbersMadeUp &&
               d.volume.changesIdentity == item.volume.changesIdentity;
    });
    if (found != devices_.rend())
        return uint16_t(devices_.rend() - found - 1);
    if (devices_.size() >= MostDevices)
        return std::nullopt;
    devices_.push_back({item.device, item.volume});
    return uint16_t(devices_.size() - 1);
}

// The one thing besides its number that a compact row keeps of its item's
// identity; nothing when it needs more (a volume whose numbers are made up
// is gone by the item's state, see KnownBy).
std::optional<UndoJournal::Stamp> UndoJournal::stampOf(const FileIdentity& identity) {
    switch (identity.knownBy) {
    case KnownBy::WhatIsKept:
        return std::nullopt;
    case KnownBy::ChangeTime:
        if (identity.birthNs != 0 || identity.listedNs != 0 || identity.handle != 0)
            return std::nullopt;
        return Stamp::Changed;
    case KnownBy::Number:
        break;
    }
    const int stamps =
        int(identity.birthNs != 0) + int(identity.listedNs != 0) + int(identity.handle != 0);
    if (stamps > 1)
        return std::nullopt;
    return identity.birthNs != 0    ? Stamp::Born
           : identity.listedNs != 0 ? Stamp::Listed
           : identity.handle != 0   ? Stamp::Handle
                                    : Stamp::None;
}

QString UndoJournal::pathOf(const Entry& entry, const NameRef& name) const {
    return folders_.path(entry.index) + u'/' + names_.text(name);
}

UndoRow UndoJournal::at(int32_t index) const {
    if (index < 0 || index >= count())
        throw std::out_of_range("undo journal row " + std::to_string(index));
    const Entry& entry = entries_[index];
    if (entry.kind == Kind::Whole)
        return whole_[entry.index];
    UndoRow row;
    row.row = entry.row;
    if (entry.kind == Kind::Skipped) {
        row.skipped = true;
        return row;
    }
    row.placement = Placement::InPlace;
    row.newName = names_.text(entry.newName);
    row.oldPath = pathOf(entry, entry.oldName);
    row.newPath = pathOf(entry, entry.newName);
    row.identity.device = devices_[entry.device].number;
    row.identity.volume = devices_[entry.device].volume;
    row.identity.inode = entry.inode;
    row.identity.mode = entry.mode;
    switch (entry.stampKind) {
    case Stamp::None:
        break;
    case Stamp::Born:
        row.identity.birthNs = qint64(entry.stamp);
        break;
    case Stamp::Listed:
        row.identity.listedNs = qint64(entry.stamp);
        break;
    case Stamp::Handle:
        row.identity.handle = entry.stamp;
        break;
    case Stamp::Changed:
        row.identity.changedNs = qint64(entry.stamp);
        row.identity.knownBy = KnownBy::ChangeTime;
        break;
    }
    row.oldFolder = folders_.trail(entry.index);
    return row;
}

std::vector<UndoRow> UndoJournal::rows() const {
    std::vector<UndoRow> all;
    all.reserve(entries_.size());
    for (int32_t i = 0; i < count(); ++i)
        all.push_back(at(i));
    return all;
}

void UndoJournal::retainMarked(const std::vector<bool>& kept) {
    qsizetype to = 0;
    for (qsizetype from = 0; from < entries_.size(); ++from)
        if (kept[size_t(from)])
            entries_[to++] = entries_[from];
    entries_.truncate(to);
}

// Rows are recorded in list order, so the entry for a row is found by halves;
// after a full job entry i is row i itself.
const UndoJournal::Entry* UndoJournal::find(int32_t row) const {
    if (row >= 0 && row < entries_.size() && entries_[row].row == row)
        return &entries_[row];
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), row,
                                     [](const Entry& e, int32_t value) { return e.row < value; });
    return it != entries_.end() && it->row == row ? &*it : nullptr;
}

// A list text of a row: the skip marker, or what compact(entry) or
// whole(row) reads of it; empty for a row not in the journal.
template <class Compact, class Whole>
QString UndoJournal::listText(int32_t row, Compact compact, Whole whole) const {
    const Entry* e = find(row);
    if (!e)
        return {};
    switch (e->kind) {
    case Kind::Skipped:
        return UndoSkipMarker;
    case Kind::Compact:
        return compact(*e);
    case Kind::Whole:
        break;
    }
    return whole(whole_[e->index]);
}

QString UndoJournal::UndoNameArray(int32_t row) const {
    return listText(
        row, [&](const Entry& e) { return names_.text(e.newName); },
        [](const UndoRow& r) { return r.newName; });
}

QString UndoJournal::placedName(int32_t row) const {
    const Entry* e = find(row);
    if (!e || e->kind == Kind::Skipped)
        return {};
    return UndoNameArray(row);
}

bool UndoJournal::isPlacedName(int32_t row, const QString& name) const {
    const Entry* e = find(row);
    if (!e || e->kind == Kind::Skipped)
        return false;
    if (e->kind == Kind::Whole)
        return whole_[e->index].newName == name;
    return names_.equals(e->newName, name);
}

QString UndoJournal::UndoPfadArray(int32_t row) const {
    return listText(
        row, [&](const Entry& e) { return pathOf(e, e.newName); },
        [](const UndoRow& r) { return r.newPath; });
}
