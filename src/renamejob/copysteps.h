#pragma once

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
