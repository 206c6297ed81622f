#pragma once

#include "framework/core/volumes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <sys/types.h>
#include <vector>

namespace fw {

// The system's table of mounts as it stands when read, which tells the kind
// of the volume an absolute path lies on as its text reads: nothing is asked
// of the volume itself, so the answer comes at once even where that volume
// has stopped answering. A path that leads elsewhere through a link is taken
// as it reads; one whose mount cannot be told counts as a kind not known.
// Where the table cannot be read (no file may be opened now, no /proc),
// nothing is known.
class MountTable {
public:
    MountTable();
    // The table that text in the form of /proc/self/mountinfo gives.
    explicit MountTable(QByteArrayView mountinfo);

    std::optional<VolumeKind> kindAt(const QString& absolutePath) const;
    // The kind of the volume mounted from that device (as an item's st_dev
    // tells it); nothing where no mount has it.
    std::optional<VolumeKind> kindOf(dev_t device) const;
    // Whether a volume is mounted right on that path.
    bool isMountPoint(const QString& absolutePath) const;

private:
    void parse(QByteArrayView mountinfo);

    struct Mount {
        dev_t device;
        QByteArray point;
        unsigned long type;
    };
    std::vector<Mount> mounts_;
    bool read_ = false;
};

// The same, the table read for the one question.
std::optional<VolumeKind> volumeKindByMountTable(const QString& absolutePath);

// The file system type (statfs's f_type) of a mount table's type name, for
// the kinds VolumeKind tells apart; 0 for any other.
unsigned long fileSystemTypeNamed(const QString& name);

} // namespace fw
