#pragma once

#include "renamejob/fileops.h"

#include "framework/core/steps.h"

#include <sys/stat.h>
#include <time.h>

// Fills a new file with the source's bytes, its user attributes, its
// permissions and its modification date (or the one given, when it is a
// time, see fw::isFileTime()), a
// step at a time, each a few milliseconds of work; error is 0 at the end
// when all went, or the system's error. The copy is flushed to disk part by
// part as it grows.
fw::Steps fillCopySteps(int from, int to, struct stat st, timespec modified, int& error);

// A regular file copied under a new name, made exclusively and removed again
// unless the copy ends whole; made is the copy as it is left. The paths name
// the two items in errors.
fw::Steps copyRegularFileSteps(fw::ItemAt from, fw::ItemAt to, struct stat st, QString fromPath,
                               QString toPath, FileIdentity& made, fw::Result& result);
// A symbolic link copied as itself.
fw::Result copyLink(const fw::ItemAt& from, const fw::ItemAt& to, const struct stat& st,
                    const QString& fromPath, const QString& toPath, FileIdentity& made);

// Of the file operations (posixfileops.cpp), which the copies share:
// statx, leaving errno as the call left it.
bool identityOf(int fd, const char* path, int flags, FileIdentity& out);
// A descriptor of its own for an item's folder, for work that may end after
// the job has let its folders go: AT_FDCWD stays as it is, -1 when none was
// to be had.
int folderOfItsOwn(const fw::ItemAt& item);
