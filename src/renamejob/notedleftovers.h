#pragma once

#include "renamejob/fileops.h"

#include "framework/core/leftovernotes.h"
#include "framework/core/result.h"

#include <QString>

// The placer's side of fw::noteSetAside() and fw::notePartMade(): what a
// kill would leave where it does harm, or where nothing else would find it,
// is noted before it is made, by path.
namespace noted {

// The failure of a row whose leftover at path could not be noted (error,
// or errno where that is 0).
fw::Result notNoted(const QString& path, int error = 0);

// The note of a user's item about to be set aside under a hidden name of
// ours, kept while anything has that name: forgotten at the latest when it
// goes, once nothing has the hidden name any more (the item went back,
// onward, or was removed as agreed).
class SetAside {
public:
    explicit SetAside(FileOps& ops) : ops_(ops) {}
    ~SetAside() { forgetOnceGone(); }
    SetAside(const SetAside&) = delete;
    SetAside& operator=(const SetAside&) = delete;

    // Notes that the item at ownPath is about to be set aside as aside;
    // a failure when it cannot be noted, and then it must not be.
    fw::Result take(const QString& aside, const QString& ownPath);
    // The item was not set aside under that name after all.
    void drop();
    void forgetOnceGone();

private:
    FileOps& ops_;
    QString aside_;
    fw::NoteId note_ = 0;
};

// The note of a copy about to be built under a hidden name of ours, kept
// while anything may have that name: dropped once the copy has left it,
// forgotten at the latest when it goes once nothing has the name any more.
class PartMade {
public:
    explicit PartMade(FileOps& ops) : ops_(ops) {}
    ~PartMade() { forgetOnceGone(); }
    PartMade(const PartMade&) = delete;
    PartMade& operator=(const PartMade&) = delete;

    // Notes that a copy is about to be built at path; a failure when it
    // cannot be noted where a sweep would not find it either, and then it
    // must not be built.
    fw::Result take(const QString& path);
    // The copy has left that name, or was never built there.
    void drop();
    void forgetOnceGone();

private:
    FileOps& ops_;
    QString path_;
    fw::NoteId note_ = 0;
};

} // namespace noted
