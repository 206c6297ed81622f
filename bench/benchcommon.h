#pragma once

// What the benchmarks share: where their files go, and how runs are summed up.

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <vector>

// tmpfs where there is one, so that a figure is the program's and not the
// disk's.
inline QString scratchRoot() {
    const QString shm = QStringLiteral("/dev/shm");
    return QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm : QDir::tempPath();
}

inline double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}
