#pragma once

#include "support/testenv.h"

#include <QFile>
#include <QString>

#include <sys/stat.h>

// The inode number of an item, the link itself for a link; 0 when it is not
// there.
inline ino_t inodeOf(const QString& path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Makes a new file at path that bears the given inode number, one a deleted
// item had: many volumes soon give a freed number to the next file made.
// Each new file that gets another number goes into the folder aside (on the
// same volume) and stays there, so that the number is not given out again.
// False when no file got the number within a few thousand tries.
inline bool makeFileWithInode(const QString& path, ino_t inode, const QByteArray& content,
                              const QString& aside) {
    for (int i = 0; i < 5000; ++i) {
        if (!writeBytes(path, content))
            return false;
        if (inodeOf(path) == inode)
            return true;
        if (!QFile::rename(path, aside + QStringLiteral("/filler-%1").arg(i)))
            return false;
    }
    return false;
}
