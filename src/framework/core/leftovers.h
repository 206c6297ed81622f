#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <sys/types.h>

namespace fw {

// The items the program makes under hidden names of its own, each kind told
// apart by its name: ".quindle-<kind>-<process>-<count>", a set-aside file's
// name followed by "-" and the name it had. What a killed process left under
// such a name is swept by the next one (sweepLeftovers()).
enum class Leftover {
    // A preset or status file being saved: removed.
    Save,
    // A copy being built, not yet under its name: removed.
    PartMade,
    // A user's file that a replace set aside: never removed, only put back.
    SetAside,
};

// A new name of that kind for this process, never given twice. A set-aside
// file's name carries its own, unless that would make the name longer than
// a file name may be; such a file is only ever left where it is.
QByteArray leftoverName(Leftover kind, QByteArrayView ownName = {});

struct LeftoverName {
    Leftover kind;
    pid_t process;
    // The set-aside file's own name; empty where it was not kept.
    QByteArray ownName;
};
// What a name made by leftoverName() says; nothing for any other name.
std::optional<LeftoverName> parseLeftoverName(QByteArrayView name);

// What a sweep did in a folder.
struct Swept {
    int removed = 0;
    int putBack = 0;
    int kept = 0; // set-aside files whose own name is taken, or that could not go back
};

// Sweeps what processes that are gone left in folder (the path as the file
// system's bytes): removes save temporaries and part-made copies (a folder
// with everything in it, links taken as themselves, opened level by level),
// and puts each set-aside file back under its own name where that is free,
// never replacing anything. Only items of this user under names of our own
// making are touched, and only those whose process no longer runs.
Swept sweepLeftovers(const QByteArray& folder);

} // namespace fw
