#include "mainwindow/filebatch.h"

#include <algorithm>
#include <numeric>

void FileBatch::clear() {
    DateiNameListeArray.clear();
    DateiPfadListeArray.clear();
}

void FileBatch::insertAtFront(const QString& name, const QString& path) {
    DateiNameListeArray.prepend(name);
    DateiPfadListeArray.prepend(path);
}

void FileBatch::sortByName() {
    const size_t n = size_t(count());
    // Folding every name once keeps the comparisons to plain code unit
    // compares; names already in folded form are shared, not copied.
    std::vector<QString> keys;
    keys.reserve(n);
    for (const QString& name : std::as_const(DateiNameListeArray))
        keys.push_back(name.toCaseFolded());
    std::vector<qsizetype> order(n);
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (const int c = keys[size_t(a)].compare(keys[size_t(b)]); c != 0)
            return c < 0;
        if (const int c = DateiNameListeArray[a].compare(DateiNameListeArray[b]); c != 0)
            return c < 0;
        return DateiPfadListeArray[a] < DateiPfadListeArray[b];
    });
    QStringList names, paths;
    names.reserve(qsizetype(n));
    paths.reserve(qsizetype(n));
    for (qsizetype i : order) {
        names.append(DateiNameListeArray[i]);
        paths.append(DateiPfadListeArray[i]);
    }
    DateiNameListeArray.swap(names);
    DateiPfadListeArray.swap(paths);
}

int FileBatch::removeRows(std::vector<int> rows) {
    const int n = count();
    std::vector<char> gone(size_t(n), 0);
    int removed = 0;
    for (int row : rows) {
        if (row < 0 || row >= n || gone[size_t(row)])
            continue;
        gone[size_t(row)] = 1;
        ++removed;
    }
    if (removed == 0)
        return 0;
    QStringList names, paths;
    names.reserve(n - removed);
    paths.reserve(n - removed);
    for (int i = 0; i < n; ++i) {
        if (gone[size_t(i)])
            continue;
        names.append(DateiNameListeArray[i]);
        paths.append(DateiPfadListeArray[i]);
    }
    DateiNameListeArray.swap(names);
    DateiPfadListeArray.swap(paths);
    return removed;
}
