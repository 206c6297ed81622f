#pragma once

#include "files/volumes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <sys/types.h>
#include <vector>

namespace fw {

// The system's table of mounts as it stands when read, which tells the kind
// of the volume an absolute path lies on: nothing is asked of a volume that
// may stop answering, so the answer comes at once even where that volume has
// stopped. The links on a path's way are followed as far as they lie on
// volumes that answer (resolved()); from there on the path is taken as it
// reads. One whose mount cannot be told counts as a kind not known. Where
// the table cannot be read (no file may be opened now, no /proc), nothing is
// known.
class MountTable {
public:
    MountTable();
    // The table that text in the form of /proc/self/mountinfo gives.
    explicit MountTable(QByteArrayView mountinfo);

    std::optional<VolumeKind> kindAt(const QString& absolutePath) const;
    // The path the kernel walks for that one: each link on its way followed
    // while the folder it lies in and the link itself are on volumes that
    // answer, a ".." taken back from the folder reached; the rest of the path
    // as it reads from the first name on a volume that may stop answering,
    // or the first that cannot be looked at, or after 40 links. Cleaned, as
    // QDir::cleanPath() cleans it.
    QString resolved(const QString& absolutePath) const;
    // kindAt() of a path resolved() already: nothing is looked at.
    std::optional<VolumeKind> kindAtResolved(const QString& resolvedPath) const;
    // The kind of the volume mounted from that device (as an item's st_dev
    // tells it); nothing where no mount has it.
    std::optional<VolumeKind> kindOf(dev_t device) const;
    // The kind of the volume mounted from that device where a mount has it
    // (0: none), else of the one the path reaches.
    std::optional<VolumeKind> kindOf(dev_t device, const QString& absolutePath) const;
    // Whether that volume may stop answering (VolumeKind::changesIdentity);
    // not where nothing is known.
    bool mayStopAnswering(dev_t device, const QString& absolutePath) const;
    // Whether a volume is mounted right on that path, as it reads: the
    // path is to be resolved() already.
    bool isMountPoint(const QString& resolvedPath) const;
    // Whether a volume that may stop answering is mounted in the tree of
    // that folder, below it, as its path reads (resolved() already).
    bool mountsBelowMayStop(const QString& resolvedFolder) const;

private:
    void parse(QByteArrayView mountinfo);
    unsigned long typeAt(const QByteArray& cleanPath) const;
    QByteArray followed(const QByteArray& absolutePath) const;

    struct Mount {
        dev_t device;
        QByteArray point;
        unsigned long type;
    };
    std::vector<Mount> mounts_;
    bool read_ = false;
};

} // namespace fw
