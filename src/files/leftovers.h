#pragma once

#include "framework/core/steps.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <chrono>
#include <optional>
#include <sys/types.h>
#include <vector>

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
    // The first set-aside file that stays because another file holds data
    // under its own name: its hidden name and that own name.
    QByteArray keptName;
    QByteArray keptOwnName;
    // Nothing was touched: a process may still be using what lies there. Some
    // process holds the folder (LeftoverFolder), or the volume is one whose
    // locks may not reach every process that uses it (a network volume).
    bool inUse = false;
    // Leftovers of gone processes that could not be removed whole, and why
    // the first of them could not ("name: reason").
    int unfinished = 0;
    QByteArray error;
};

// Sweeps what processes that are gone left in folder (the path as the file
// system's bytes): removes save temporaries and part-made copies (a folder
// with everything in it, links taken as themselves, opened level by level,
// with a bounded number of descriptors whatever its depth), and puts each
// set-aside file back under its own name where that is free or held by an
// empty item only (fw::putBackAt()), never replacing anything that holds
// data. Only items of this user under names of our own making are
// touched, and only while no process holds the folder: the sweep holds it
// itself, against every other process of the machine, before it looks at
// anything there.
class ItemOps;
Swept sweepLeftovers(const QByteArray& folder);
Swept sweepLeftovers(const QByteArray& folder, ItemOps& ops);
// The same for an open folder's descriptor (an O_PATH one will do); folderPath
// names it, for the note a put-back through a placeholder leaves. A put-back
// makes its calls on the volume through ops (see ItemOps), the system's own
// without it.
Swept sweepLeftoversAt(int folder, const QByteArray& folderPath);
Swept sweepLeftoversAt(int folder, const QByteArray& folderPath, ItemOps& ops);
// The same sweep in steps of a bounded amount of work, for a caller that
// gives way to the event loop between them: a tree of any depth is swept
// while the window answers. The folder stays open until the work is done.
Steps sweepLeftoverSteps(int folder, QByteArray folderPath, Swept& out);
Steps sweepLeftoverSteps(int folder, QByteArray folderPath, Swept& out, ItemOps& ops);

// A folder held for the leftovers this process may make in it: while it is
// held, no sweep of any process on this machine, in whatever PID namespace,
// touches anything there. A lock of the open folder, so that it lasts exactly
// as long as the holder, however the holder ends; holding many folders at
// once is not meant (one descriptor each).
//
// Taking it never waits: where another process holds the folder for itself
// (a sweep under way, or another program that locks it, as a backup script
// does), it is busy, and tryAgain() takes it once that process has let go.
// Nothing of ours may be made there meanwhile.
class LeftoverFolder {
public:
    LeftoverFolder() = default;
    // The folder at that path, or that an open descriptor names.
    explicit LeftoverFolder(const QByteArray& folder);
    explicit LeftoverFolder(int folder);
    ~LeftoverFolder();
    LeftoverFolder(LeftoverFolder&& other) noexcept;
    LeftoverFolder& operator=(LeftoverFolder&& other) noexcept;
    LeftoverFolder(const LeftoverFolder&) = delete;
    LeftoverFolder& operator=(const LeftoverFolder&) = delete;

    // Neither held nor busy where the folder could not be opened or locked
    // at all: nothing of ours made there could be found by a sweep either.
    bool held() const { return fd_ >= 0 && held_; }
    // Another process holds the folder for itself.
    bool busy() const { return fd_ >= 0 && !held_; }
    // Takes a busy folder where it is free now; whether it is held.
    bool tryAgain();
    // Tries again and again for at most that long, on the caller's thread,
    // for a step that cannot give way; whether it is busy still. Whoever can
    // give way tries again between its pauses instead.
    bool stillBusyAfter(std::chrono::milliseconds wait);
    void release();

private:
    void hold(int fd);
    int fd_ = -1;
    bool held_ = false;
};

// The folders that one run of a caller's work found busy past the wait it
// gave them. A run waits for a busy folder once, whichever of its steps meets it
// first: its later steps there try it once more and fail at once, or a run
// through many of them would keep the window, Quit and a signal to end
// waiting a wait per step. Kept for one run only: the other process may
// have let go by the next.
class BusyFolders {
public:
    // Whether the run has waited for that folder in vain already.
    bool waitedFor(const QString& folder) const;
    // The run waited for that folder in vain.
    void note(const QString& folder);
    // Whether a busy folder is busy still: waited for at most `wait` on the
    // caller's thread the first time the run meets it so, tried once more
    // after that.
    bool stillBusy(LeftoverFolder& held, const QString& folder, std::chrono::milliseconds wait);
    // The first folder the run waited for in vain; empty while there is none.
    QString first() const { return folders_.empty() ? QString() : folders_.front(); }
    void forget() { folders_.clear(); }

private:
    std::vector<QString> folders_;
};

// How long a step that cannot give way waits for a busy folder: short
// enough that the window, Quit and a signal to end are answered soon after.
inline constexpr std::chrono::milliseconds BriefFolderWait{250};

} // namespace fw
