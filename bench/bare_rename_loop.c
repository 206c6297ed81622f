/* The floor the whole-run comparison is measured against: every file of the
 * working folder renamed once by renameat2 without replacing, the names read
 * by readdir first, as a renamer has to know them before it starts. Given
 * "plain", a plain rename: the floor on a volume that refuses the flag (a
 * card through FUSE, a network mount). Given "sorted", the files are renamed
 * in the order of their names, as a renamer's list shows them, rather than
 * the folder's: on a card through FUSE, where every name is found by going
 * through the folder's entries, the order alone can double the time. Given
 * "link", each file is renamed by a hard link and the removal of its old
 * name: the fewest calls that rename without replacing on a volume that
 * takes links but refuses the flag (sshfs). */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static const char* names;

static int byName(const void* a, const void* b) {
    return strcmp(names + *(const size_t*)a, names + *(const size_t*)b);
}

static int given(int argc, char** argv, const char* word) {
    for (int i = 1; i < argc; ++i)
        if (strcmp(argv[i], word) == 0)
            return 1;
    return 0;
}

int main(int argc, char** argv) {
    const unsigned flags = given(argc, argv, "plain") ? 0 : RENAME_NOREPLACE;
    const int byLink = given(argc, argv, "link");
    DIR* dir = opendir(".");
    if (!dir)
        return 2;
    size_t count = 0, capacity = 1024, bytes = 0, room = 1 << 20;
    size_t* offsets = malloc(capacity * sizeof *offsets);
    char* list = malloc(room);
    for (struct dirent* e; (e = readdir(dir));) {
        if (e->d_name[0] == '.')
            continue;
        const size_t length = strlen(e->d_name) + 1;
        if (count == capacity)
            offsets = realloc(offsets, (capacity *= 2) * sizeof *offsets);
        while (bytes + length > room)
            list = realloc(list, room *= 2);
        if (!offsets || !list)
            return 2;
        memcpy(list + bytes, e->d_name, length);
        offsets[count++] = bytes;
        bytes += length;
    }
    names = list;
    if (given(argc, argv, "sorted"))
        qsort(offsets, count, sizeof *offsets, byName);
    const int fd = dirfd(dir);
    char target[64];
    for (size_t i = 0; i < count; ++i) {
        snprintf(target, sizeof target, "renamed %07zu.jpg", i + 1);
        if (byLink ? linkat(fd, names + offsets[i], fd, target, 0) != 0 ||
                         unlinkat(fd, names + offsets[i], 0) != 0
                   : renameat2(fd, names + offsets[i], fd, target, flags) != 0) {
            perror(byLink ? "link" : "renameat2");
            return 1;
        }
    }
    closedir(dir);
    return 0;
}
