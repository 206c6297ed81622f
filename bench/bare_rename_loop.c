/* The floor the whole-run comparison is measured against: every file of the
 * working folder renamed once by renameat2 without replacing, the names read
 * by readdir first, as a renamer has to know them before it starts. Given
 * "plain", a plain rename: the floor on a volume that refuses the flag (a
 * card through FUSE, a network mount). */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
    const unsigned flags = argc > 1 && strcmp(argv[1], "plain") == 0 ? 0 : RENAME_NOREPLACE;
    DIR* dir = opendir(".");
    if (!dir)
        return 2;
    size_t count = 0, capacity = 1024, bytes = 0, room = 1 << 20;
    size_t* offsets = malloc(capacity * sizeof *offsets);
    char* names = malloc(room);
    for (struct dirent* e; (e = readdir(dir));) {
        if (e->d_name[0] == '.')
            continue;
        const size_t length = strlen(e->d_name) + 1;
        if (count == capacity)
            offsets = realloc(offsets, (capacity *= 2) * sizeof *offsets);
        while (bytes + length > room)
            names = realloc(names, room *= 2);
        if (!offsets || !names)
            return 2;
        memcpy(names + bytes, e->d_name, length);
        offsets[count++] = bytes;
        bytes += length;
    }
    const int fd = dirfd(dir);
    char target[64];
    for (size_t i = 0; i < count; ++i) {
        snprintf(target, sizeof target, "renamed %07zu.jpg", i + 1);
        if (renameat2(fd, names + offsets[i], fd, target, flags) != 0) {
            perror("renameat2");
            return 1;
        }
    }
    closedir(dir);
    return 0;
}
