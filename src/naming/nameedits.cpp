#include "naming/nameedits.h"

#include "framework/core/strings.h"

#include <algorithm>

namespace naming {

namespace {

// Characters to take when a count may run past either end: none below zero,
// all of the text beyond its length.
int clampedCount(const QString& text, int64_t count) {
    return int(std::clamp<int64_t>(count, 0, fw::Len(text)));
}

// What is left of the name once count characters are cut; the 64-bit sum
// keeps the most negative 32-bit count from overflowing.
int keptCount(const QString& name, int64_t count) {
    return clampedCount(name, int64_t(fw::Len(name)) - count);
}

} // namespace

QString truncatedLeft(const QString& name, int64_t count) {
    return fw::Right(name, keptCount(name, count));
}

QString truncatedRight(const QString& name, int64_t count) {
    return fw::Left(name, keptCount(name, count));
}

QString insertedAfter(const QString& name, int64_t position, const QString& text) {
    const int before = clampedCount(name, position);
    return fw::Left(name, before) + text + fw::Right(name, fw::Len(name) - before);
}

} // namespace naming
