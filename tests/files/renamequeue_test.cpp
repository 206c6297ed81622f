#include "files/renamequeue.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sched.h>
#include <set>
#include <system_error>
#include <unistd.h>

namespace {

enum class Threads { EveryProcessor, OneProcessor, NoneToBeHad };

// Starts no thread, as a task limit (RLIMIT_NPROC, a container's) refuses one.
class NoThreads : public fw::QueueRenamer {
public:
    int tries = 0;
    std::thread startQueueThread(std::function<void()>) override {
        ++tries;
        throw std::system_error(EAGAIN, std::generic_category(), "no thread to be had");
    }
};

// Every case runs three times: with the processors the machine gives, where
// the renames run on a thread of their own; with the giving thread held to
// one processor; and where no thread can be started. In the last two each
// rename is done as it is given.
class RenameQueueTest : public ::testing::TestWithParam<Threads> {
protected:
    QTemporaryDir dir;
    int folder = -1;
    cpu_set_t processors;
    NoThreads noThreads;

    fw::QueueRenamer& renamer() {
        return GetParam() == Threads::NoneToBeHad ? noThreads : fw::QueueRenamer::system();
    }

    void SetUp() override {
        CPU_ZERO(&processors);
        ASSERT_EQ(::sched_getaffinity(0, sizeof processors, &processors), 0);
        if (GetParam() == Threads::OneProcessor) {
            cpu_set_t one;
            CPU_ZERO(&one);
            for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
                if (CPU_ISSET(cpu, &processors)) {
                    CPU_SET(cpu, &one);
                    break;
                }
            ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
        }
        ASSERT_TRUE(dir.isValid());
        folder =
            ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folder, 0);
    }
    void TearDown() override {
        if (folder >= 0)
            ::close(folder);
        ::sched_setaffinity(0, sizeof processors, &processors);
    }

    fw::ItemAt at(const QByteArray& name) const { return {folder, name}; }
    void make(const QByteArray& name, const QByteArray& content) {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
    }
    bool exists(const QByteArray& name) const {
        struct stat st;
        return ::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    }
    QByteArray content(const QByteArray& name) const {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    static QByteArray named(const char* prefix, int i) { return prefix + QByteArray::number(i); }
};

// A chain in which each rename takes the name the one before it frees,
// given last link first: any other order finds a name still taken, and a
// rename never replaces. Past the capacity the giver takes the oldest of a
// full queue before giving the next.
TEST_P(RenameQueueTest, CarriesOutRenamesInTheOrderGiven) {
    struct Case {
        uint32_t capacity;
        int renames;
    };
    const Case cases[] = {{256, 2}, {256, 200}, {8, 1000}, {2, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << ", " << c.renames);
        for (int i = 0; i < c.renames; ++i)
            make(named("n", i), QByteArray::number(i));
        fw::RenameQueue queue(renamer(), c.capacity);
        int failed = 0;
        for (int i = c.renames - 1; i >= 0; --i) {
            while (queue.full())
                failed += queue.takeOldest() != 0;
            EXPECT_LT(queue.waiting(), c.capacity);
            queue.give(at(named("n", i)), at(named("n", i + 1)));
        }
        while (queue.waiting() > 0)
            failed += queue.takeOldest() != 0;
        EXPECT_EQ(failed, 0);
        EXPECT_FALSE(exists("n0"));
        for (int i = 0; i < c.renames; ++i)
            ASSERT_EQ(content(named("n", i + 1)), QByteArray::number(i)) << i;
        for (int i = 1; i <= c.renames; ++i)
            ASSERT_EQ(::unlinkat(folder, named("n", i).constData(), 0), 0);
    }
}

// Each failure halts the queue: no rename given after it is carried out,
// however many are waiting, until the giver has taken the failure and
// resumed; the ones after it are then carried out as given.
TEST_P(RenameQueueTest, AFailureHaltsTheRenamesAfterItUntilResumed) {
    struct Case {
        const char* what;
        uint32_t capacity;
        int renames;
        std::set<int> taken; // renames whose target name is taken
    };
    const Case cases[] = {
        {"the first fails", 256, 20, {0}},
        {"one in the middle fails", 256, 20, {7}},
        {"two in a row fail", 256, 20, {7, 8}},
        {"the last fails", 256, 20, {19}},
        {"failures in a queue given full again and again", 8, 100, {3, 50, 51, 99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < c.renames; ++i) {
            make(named("a", i), named("a", i));
            if (c.taken.count(i))
                make(named("b", i), "taken");
        }
        fw::RenameQueue queue(renamer(), c.capacity);
        int given = 0;
        int taken = 0;
        const auto takeOne = [&] {
            const int i = taken++;
            const int error = queue.takeOldest();
            if (!c.taken.count(i)) {
                EXPECT_EQ(error, 0) << i;
                return;
            }
            EXPECT_EQ(error, EEXIST) << i;
            if (given > taken) {
                EXPECT_FALSE(queue.oldestDone()) << "after " << i;
            }
            for (int j = taken; j < given; ++j)
                EXPECT_TRUE(content(named("a", j)) == named("a", j))
                    << "rename " << j << " went ahead of the failure of " << i;
            queue.resume();
        };
        while (given < c.renames) {
            while (queue.full())
                takeOne();
            queue.give(at(named("a", given)), at(named("b", given)));
            ++given;
        }
        while (queue.waiting() > 0)
            takeOne();
        EXPECT_EQ(taken, c.renames);
        for (int i = 0; i < c.renames; ++i) {
            const bool blocked = c.taken.count(i) != 0;
            EXPECT_EQ(exists(named("a", i)), blocked) << i;
            EXPECT_EQ(content(named("b", i)), blocked ? "taken" : named("a", i)) << i;
            ::unlinkat(folder, named("a", i).constData(), 0);
            ::unlinkat(folder, named("b", i).constData(), 0);
        }
    }
}

// Renames not yet begun are dropped, the one under way finished: every file
// is under its old name or its new one, never both and never neither, and a
// halted queue stays halted to the end. A queue that dropped its renames
// takes new ones as a fresh one would.
TEST_P(RenameQueueTest, DroppingOrDestroyingWithRenamesWaitingLosesNoFile) {
    struct Case {
        const char* what;
        bool destroy;
        bool firstFails;
    };
    const Case cases[] = {
        {"dropped", false, false},
        {"dropped while halted", false, true},
        {"destroyed", true, false},
        {"destroyed while halted", true, true},
    };
    constexpr int Count = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < Count; ++i)
            make(named("a", i), named("a", i));
        if (c.firstFails)
            make("b0", "taken");
        auto queue = std::make_unique<fw::RenameQueue>(renamer(), 512);
        for (int i = 0; i < Count; ++i)
            queue->give(at(named("a", i)), at(named("b", i)));
        if (c.destroy)
            queue.reset();
        else
            queue->dropUndone();

        for (int i = 0; i < Count; ++i) {
            const bool old = exists(named("a", i));
            if (c.firstFails) {
                ASSERT_TRUE(old) << i << " was renamed after the failure";
                continue;
            }
            ASSERT_NE(old, exists(named("b", i))) << i;
            ASSERT_EQ(content(old ? named("a", i) : named("b", i)), named("a", i)) << i;
        }
        if (c.firstFails) {
            EXPECT_EQ(content("b0"), "taken");
        }

        if (queue) {
            EXPECT_EQ(queue->waiting(), 0u);
            EXPECT_FALSE(queue->full());
            int failed = 0;
            for (int i = 0; i < Count; ++i) {
                if (!exists(named("a", i)))
                    continue;
                while (queue->full())
                    failed += queue->takeOldest() != 0;
                queue->give(at(named("a", i)), at(named("c", i)));
            }
            while (queue->waiting() > 0)
                failed += queue->takeOldest() != 0;
            EXPECT_EQ(failed, 0);
            for (int i = 0; i < Count; ++i)
                EXPECT_FALSE(exists(named("a", i))) << i;
        }
        QDir(dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        ::close(folder);
        folder =
            ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folder, 0);
    }
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Processors, RenameQueueTest,
                         ::testing::Values(Threads::EveryProcessor, Threads::OneProcessor,
                                           Threads::NoneToBeHad),
                         [](const ::testing::TestParamInfo<Threads>& info) {
                             switch (info.param) {
                             case Threads::EveryProcessor:
                                 return "EveryProcessor";
                             case Threads::OneProcessor:
                                 return "OneProcessor";
                             case Threads::NoneToBeHad:
                                 break;
                             }
                             return "NoThreadToBeHad";
                         });
