#include "files/volumes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

using fw::Refusal;

fw::VolumeAt volumeOfFolder(const QTemporaryDir& dir) {
    const int fd = ::open(QFile::encodeName(dir.path()).constData(), O_PATH | O_DIRECTORY);
    fw::VolumeAt volume;
    const bool told = fd >= 0 && fw::volumeAt(fd, volume);
    if (fd >= 0)
        ::close(fd);
    return told ? volume : fw::VolumeAt{};
}

} // namespace

// What a volume refused is kept for that very mount, and for what it
// refused only, while volumes are known once (a job, an Undo); the next run
// asks again, as does a card mounted again (another mount of its device).
TEST(VolumesKnownOnce, KeepWhatEachMountRefusedForOneRunOnly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fw::VolumeAt here = volumeOfFolder(dir);
    if (here.mount == 0)
        GTEST_SKIP() << "this kernel does not tell the mount an item lies on";
    const fw::VolumeAt mountedAgain{here.device, here.mount + 1};

    fw::noteRefusal(here, Refusal::NoReplaceFlag);
    EXPECT_FALSE(fw::refusedBefore(here, Refusal::NoReplaceFlag)) << "kept outside a run";
    {
        const fw::VolumesKnownOnce run;
        EXPECT_FALSE(fw::anyRefusedBefore(Refusal::NoReplaceFlag));
        fw::noteRefusal(here, Refusal::NoReplaceFlag);
        fw::noteRefusal({here.device, 0}, Refusal::FileHandles);
        EXPECT_TRUE(fw::refusedBefore(here, Refusal::NoReplaceFlag));
        EXPECT_TRUE(fw::anyRefusedBefore(Refusal::NoReplaceFlag));
        EXPECT_FALSE(fw::refusedBefore(here, Refusal::NoReplaceRename));
        EXPECT_FALSE(fw::refusedBefore(mountedAgain, Refusal::NoReplaceFlag));
        EXPECT_FALSE(fw::anyRefusedBefore(Refusal::FileHandles)) << "a mount not told is kept";
        {
            // A run within a run (the sweep ahead of a job's rows) shares it.
            const fw::VolumesKnownOnce inner;
            EXPECT_TRUE(fw::refusedBefore(here, Refusal::NoReplaceFlag));
        }
        EXPECT_TRUE(fw::refusedBefore(here, Refusal::NoReplaceFlag));
    }
    const fw::VolumesKnownOnce next;
    EXPECT_FALSE(fw::refusedBefore(here, Refusal::NoReplaceFlag)) << "kept past its run";
    EXPECT_FALSE(fw::anyRefusedBefore(Refusal::NoReplaceFlag));
}
