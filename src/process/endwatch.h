#pragma once

#include <csignal>
#include <string_view>

namespace fw {

// The end of the program within a bound, whatever the volumes it works on
// do. A call on a volume that stops answering (a card reader that hangs, a
// network server gone quiet, a FUSE daemon stopped) waits in the kernel for
// as long as the volume is silent, and once the volume's daemon has taken
// the call, not even a kill ends the process that waits. The program
// therefore runs in a child process, and the process that started it stays
// to watch: it hands on every signal to end (SIGTERM, SIGHUP, SIGINT) that
// was not ignored when the program started, and once an end is asked, by such a signal or by the
// program itself, it ends within the bound whatever the child does, unless the child's work goes on
// meanwhile (goingOn()), taking the child with it as a kill would: the child
// goes the moment its call comes back. Nothing is left
// half-written by that: every file of the program's own is replaced
// atomically, and what a kill leaves under a user's names is noted before
// it is made, and put right at the next start. An end the child reaches by
// itself is the watcher's: its exit status, or the signal that ended it; an
// end a signal asked is that signal's, whatever the child or a volume did.
//
// Where no child process can be made, the program runs on alone, and its
// end comes as it reaches it.
class EndWatch {
public:
    // Called first of all, while the process has no other thread. Returns in
    // the child, or where no child could be made; the watcher never returns.
    static void start();
    // For tests of what the child does before the watcher's first look: with
    // QUINDLE_HOLD_WATCHER set in the environment, the watcher stops itself
    // (SIGSTOP) just after the child is made, until it is sent SIGCONT.
    static constexpr const char* HoldForTests = "QUINDLE_HOLD_WATCHER";
    // Asks for the end: the program ends with `exitCode` once `boundMs` has
    // passed, unless it has ended by then. Only the first request counts.
    // May be called from a signal handler.
    static void endWithin(int boundMs, int exitCode);
    // The same for an end a signal asked: the program ends as that signal
    // ends a process. May be called from a signal handler.
    static void endOnSignal(int boundMs, int signal);
    // Says, once an end is asked, that the program's work goes on (a job
    // that copies the row it must finish first): the bound counts from now.
    static void goingOn();
    // Whether goingOn() was called since the last call of this: for a bound
    // the program keeps itself, which counts as the watcher's does.
    static bool wentOn();
    // Whether a watcher is there.
    static bool watched();
    // Where the watcher leaves word when it ends the program while a call of
    // it is still out: a call that a volume's daemon has taken is carried
    // out once the volume answers, after the end, and what it makes then is
    // the program's own all the same. The watcher makes a file at that
    // whole path, which says when the end came and which calls were out
    // (their numbers, as the kernel's table of calls has them). The last
    // path given counts; one longer than a path may be is not kept.
    static void leaveWordOfACutAt(const char* path);
    // Whether such a word, as the file holds it, says that a call that makes
    // an item under a name (a file, a folder) may have been out, so that
    // the volume may make the item long after the end. True as well where
    // it names no call or is not whole: nothing then says that none was.
    static bool cutMayMakeLate(std::string_view word);
};

// The signals that ask the program to end.
inline constexpr int EndSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Has the handler take each signal to end, but one that is ignored: a
// signal ignored when the program started (nohup, a script's background
// job) stays ignored in every process of the program. False when one could
// not be taken.
bool takeEndSignals(void (*handler)(int));

// Ends the process as the signal ends one by default (a shell then tells
// the end by its number), or with 128 plus its number where it would not.
// What stdio holds is written first; nothing else of exit()'s end is done.
[[noreturn]] void endBySignal(int signal);

} // namespace fw
