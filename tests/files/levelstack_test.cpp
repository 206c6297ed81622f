#include "files/levelstack.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace {

constexpr int Depth = 40;

int openDescriptors() {
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::NoDotAndDotDot | QDir::System | QDir::AllEntries)
                   .size());
}

// "c" in the folder, and Depth - 1 levels "d" below it.
QString layChain(const QTemporaryDir& dir) {
    QString path = dir.path() + "/c";
    for (int i = 1; i < Depth; ++i)
        path += "/d";
    EXPECT_TRUE(QDir().mkpath(path));
    return dir.path() + "/c";
}

// Goes down the whole chain from the folder.
void enterChain(fw::LevelStack& levels) {
    ASSERT_GE(levels.enter("c", O_RDONLY), 0);
    for (int i = 1; i < Depth; ++i)
        ASSERT_GE(levels.enter("d", O_PATH), 0) << i;
}

// Down a chain and back up, a few levels are open at once, and every level
// let go on the way down is open again on the way up, as the folder it was.
TEST(LevelStack, GoesDownAndBackUpWithAFewLevelsOpen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    layChain(dir);
    const int before = openDescriptors();
    const int base = ::open(QFile::encodeName(dir.path()).constData(), O_PATH | O_CLOEXEC);
    {
        fw::LevelStack levels(base);
        enterChain(levels);
        EXPECT_LE(openDescriptors(), before + 1 + int(fw::LevelStack::OpenAtOnce));
        while (levels.depth() > 1) {
            ASSERT_TRUE(levels.leave()) << levels.depth() << ": " << std::strerror(errno);
            fw::FolderId id;
            ASSERT_TRUE(fw::folderIdOf(levels.fd(), id));
            EXPECT_TRUE(id.sameFolder(levels.id(levels.depth() - 1))) << levels.depth();
        }
        EXPECT_EQ(levels.pathTo(0), "c");
        EXPECT_TRUE(levels.leave());
        EXPECT_EQ(levels.fd(), base);
        // All the way down again, and back up to the second level at once:
        // it is open again as the folder it was.
        enterChain(levels);
        ASSERT_TRUE(levels.leaveTo(2)) << std::strerror(errno);
        fw::FolderId id;
        ASSERT_TRUE(fw::folderIdOf(levels.fd(), id));
        EXPECT_TRUE(id.sameFolder(levels.id(1)));
        EXPECT_EQ(levels.pathTo(1), "c/d");
        EXPECT_GE(levels.enter("d", O_PATH), 0) << "and goes on down from there";
    }
    ::close(base);
    EXPECT_EQ(openDescriptors(), before);
}

// A level let go that is no longer where the walk left it, or no longer
// holds the level below it under its name, is never taken for it: the way
// up stops there (ESTALE) and nothing below it can be entered, whether the
// way up goes a level at a time or many levels at once.
TEST(LevelStack, ALevelLetGoIsOpenedAgainOnlyWhereItWas) {
    struct Case {
        const char* what;
        std::function<bool(const QString& top)> change;
    };
    const Case cases[] = {
        {"moved out of its folder",
         [](const QString& top) { return QDir().rename(top + "/d", top + "/../moved"); }},
        {"another folder under the name of the level below it",
         [](const QString& top) {
             return QDir().rename(top + "/d", top + "/old") && QDir().mkdir(top + "/d");
         }},
    };
    for (const Case& c : cases) {
        for (const bool atOnce : {false, true}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(atOnce ? "at once" : "a level at a time");
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString top = layChain(dir);
            const int base = ::open(QFile::encodeName(dir.path()).constData(), O_PATH | O_CLOEXEC);
            fw::LevelStack levels(base);
            enterChain(levels);
            ASSERT_TRUE(c.change(top));
            while (!atOnce && levels.depth() > 2)
                ASSERT_TRUE(levels.leave()) << levels.depth();
            errno = 0;
            EXPECT_FALSE(levels.leaveTo(1));
            EXPECT_EQ(errno, ESTALE);
            EXPECT_EQ(levels.depth(), 1u);
            EXPECT_EQ(levels.fd(), -1);
            EXPECT_EQ(levels.enter("d", O_PATH), -1);
            EXPECT_EQ(errno, ESTALE);
            ::close(base);
        }
    }
}

} // namespace
