#pragma once

#include "jobfixture.h"

#include "framework/core/task.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <chrono>

// A job on the fixture's folders, with the means to change its folders
// under it.
class RenameJob : public JobFixture {
protected:
    void TearDown() override { fw::setYieldTimeSlice(std::chrono::milliseconds(10)); }

    // Each case of a folder swapped for a link starts with a fresh stand-in,
    // empty folders and no "other" folder.
    void startLinkCase() {
        freshHost();
        ASSERT_TRUE(QDir(src).removeRecursively() && QDir().mkdir(src));
        ASSERT_TRUE(QDir(dst).removeRecursively() && QDir().mkdir(dst));
        ASSERT_TRUE(QDir(dir.filePath("other")).removeRecursively());
    }

    // Moves a folder away and puts a link to another folder in its place.
    void swapForLink(const QString& rel, const QString& away, const QString& linkTo) {
        ASSERT_TRUE(QDir().rename(dir.filePath(rel), dir.filePath(away)));
        ASSERT_TRUE(QFile::link(dir.filePath(linkTo), dir.filePath(rel)));
    }

    static void turn() { QCoreApplication::sendPostedEvents(nullptr, 0); }
    static int openDescriptors() {
        return int(QDir("/proc/self/fd")
                       .entryList(QDir::NoDotAndDotDot | QDir::System | QDir::AllEntries)
                       .size());
    }
};
