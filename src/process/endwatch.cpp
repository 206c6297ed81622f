#include "process/endwatch.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <initializer_list>
#include <iterator>
#include <new>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fw {

namespace {

// How long the watcher gives a child it has ended to go before it goes
// itself: a child whose call the volume holds goes only once it comes back.
constexpr int GoingMs = 100;
// How long a signal to end gives the child: within two seconds in all, with
// room for the watcher's own end.
constexpr int SignalBoundMs = 1500;

// The threads a program needs besides its own to draw its window and answer
// the desktop; a child that cannot start them hands the program back to the
// watcher, which then runs it itself, as if it had never started a child.
constexpr int ThreadsNeeded = 2;

// One request to end, written whole into the pipe (fewer bytes than a pipe
// takes at once, so never mixed with another's).
struct EndRequest {
    int32_t boundMs;
    int32_t exitCode;
    int32_t signal; // the signal that asked it, or 0
};
// A request whose bound is this hands the program back to the watcher.
constexpr int32_t HandBack = -1;
// One whose bound is this says that the work goes on.
constexpr int32_t GoingOn = -2;

// The child writes its requests into one; the watcher's signal handler
// writes the signals it is sent into the other.
int requests[2] = {-1, -1};
int signalled[2] = {-1, -1};

// Where the watcher leaves word of a cut (EndWatch::leaveWordOfACutAt()),
// in memory the two processes share: the length is written last, and 0
// while the path changes.
struct CutWord {
    std::atomic<uint32_t> length{0};
    char path[PATH_MAX] = {};
};
CutWord* cutWord = nullptr;

sigset_t endSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : EndSignals)
        sigaddset(&set, signal);
    return set;
}

int64_t nowMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void say(const char* text) {
    size_t left = 0;
    while (text[left] != '\0')
        ++left;
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= size_t(written);
    }
}

void onSignal(int signal) {
    const int saved = errno;
    const auto number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalled[1], &number, 1);
    errno = saved;
}

// The signals to end as they were when the program started, for a watcher
// that goes on as the program itself.
struct sigaction startedWith[std::size(EndSignals)];

void onBrokenPipe(int) {}

// A write to an output whose reader has gone fails rather than ending the
// process: nothing the program does depends on what it tells there. A
// handler of its own, where an ignored signal would be, is not handed on to
// the programs that anything here may start.
void keepWritesFromEnding() {
    struct sigaction before {};
    if (::sigaction(SIGPIPE, nullptr, &before) != 0 || before.sa_handler != SIG_DFL)
        return;
    struct sigaction action {};
    action.sa_handler = onBrokenPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGPIPE, &action, nullptr);
}

// What a small file of /proc holds; empty where it cannot be read.
std::string procText(const std::string& path) {
    char text[512];
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const ssize_t n = ::read(fd, text, sizeof text);
    ::close(fd);
    return n > 0 ? std::string(text, size_t(n)) : std::string();
}

// The calls the child's threads still wait in, by their numbers, as
// "257,87"; "-" where none is known.
std::string callsOutOf(pid_t child) {
    std::string calls;
    const std::string tasks = "/proc/" + std::to_string(child) + "/task/";
    if (DIR* dir = ::opendir(tasks.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            const std::string task = tasks + entry->d_name;
            const std::string stat = procText(task + "/stat");
            const size_t end = stat.rfind(')');
            if (end == std::string::npos || end + 2 >= stat.size() || stat[end + 2] != 'D')
                continue;
            const std::string call = procText(task + "/syscall");
            const std::string number = call.substr(0, call.find_first_of(" \n"));
            if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos)
                calls += (calls.empty() ? "" : ",") + number;
        }
        ::closedir(dir);
    }
    return calls.empty() ? "-" : calls;
}

// Whether the call of that number may make an item under a name.
bool makesAnItem(long call) {
    for (const long making : {
#ifdef SYS_open
             long(SYS_open),
#endif
#ifdef SYS_creat
             long(SYS_creat),
#endif
#ifdef SYS_mkdir
             long(SYS_mkdir),
#endif
#ifdef SYS_mknod
             long(SYS_mknod),
#endif
#ifdef SYS_openat2
             long(SYS_openat2),
#endif
             long(SYS_openat), long(SYS_mkdirat), long(SYS_mknodat)})
        if (call == making)
            return true;
    return false;
}

// Leaves word that the child was ended while a call of it was still out, at
// the path it gave. That path may lie on a volume that does not answer
// either: a process of its own writes it whenever it can, while the watcher
// ends at once.
void leaveWordOfTheCut(pid_t child) {
    const uint32_t length = cutWord ? cutWord->length.load(std::memory_order_acquire) : 0;
    if (length == 0 || length >= sizeof cutWord->path)
        return;
    const std::string path(cutWord->path, length);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::string text = std::to_string(int64_t(now.tv_sec) * 1000000000 + now.tv_nsec) + ' ' +
                             callsOutOf(child) + '\n';
    if (::fork() != 0)
        return;
    for (const int signal : EndSignals)
        ::signal(signal, SIG_IGN);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
        ::close(fd);
    }
    ::_exit(0);
}

// Ends the watcher as the child ended, unless a signal asked the end: with
// the child's exit status, or by the signal that ended it.
[[noreturn]] void endAsTheChild(int status, int askedBy) {
    if (WIFEXITED(status) && askedBy != 0)
        endBySignal(askedBy);
    if (WIFEXITED(status))
        ::_exit(WEXITSTATUS(status));
    endBySignal(WTERMSIG(status));
}

// Whether the child has ended by now; its status then in `status`.
bool ended(pid_t child, int& status) {
    for (;;) {
        const pid_t r = ::waitpid(child, &status, WNOHANG);
        if (r == child)
            return true;
        if (r == 0)
            return false;
        if (errno != EINTR)
            return true; // not ours any more: nothing to wait for
    }
}

// Whether that many threads can run at once beside this one. Their places
// among the system's tasks are given back before this returns: the kernel
// counts a thread until it is reaped, a little after a join has seen it end.
bool roomForThreads(int count) {
    std::atomic<int> started{0};
    std::atomic<bool> release{false};
    std::vector<std::thread> threads;
    std::vector<long> tasks(size_t(count), 0);
    try {
        for (int i = 0; i < count; ++i)
            threads.emplace_back([&, i] {
                tasks[size_t(i)] = ::syscall(SYS_gettid);
                ++started;
                while (!release)
                    std::this_thread::yield();
            });
    } catch (const std::system_error&) {
    }
    const bool room = int(threads.size()) == count;
    while (started < int(threads.size()))
        std::this_thread::yield();
    release = true;
    for (std::thread& thread : threads)
        thread.join();
    for (size_t i = 0; i < threads.size(); ++i) {
        const std::string task = "/proc/self/task/" + std::to_string(tasks[i]);
        for (int look = 0; look < 1000000 && ::access(task.c_str(), F_OK) == 0; ++look)
            std::this_thread::yield();
    }
    return room;
}

// Whether the watcher is to go on as the program itself.
bool handedBack = false;

void watch(pid_t child, int exited) {
    bool asked = false;
    int64_t deadline = 0;
    int64_t bound = 0;
    int exitCode = 0;
    // The first signal that asked the end, here or in the child.
    int askedBy = 0;
    const auto ask = [&](int boundMs, int code, int signal) {
        if (askedBy == 0)
            askedBy = signal;
        if (asked)
            return;
        asked = true;
        bound = boundMs;
        deadline = nowMs() + boundMs;
        exitCode = code;
    };
    // Takes the child's requests; true once it has handed the program back.
    const auto takeRequests = [&] {
        EndRequest request{};
        while (::read(requests[0], &request, sizeof request) == ssize_t(sizeof request)) {
            if (request.boundMs == HandBack)
                return true;
            if (request.boundMs == GoingOn) {
                if (asked)
                    deadline = nowMs() + bound;
                continue;
            }
            ask(request.boundMs, request.exitCode, request.signal);
        }
        return false;
    };
    int status = 0;
    for (;;) {
        // A child that handed the program back before it ended says so in
        // the pipe: what it wrote is read before its end is taken for the
        // program's.
        const bool childEnded = ended(child, status);
        if (takeRequests()) {
            handedBack = true;
            if (!childEnded)
                ::waitpid(child, &status, 0);
            return;
        }
        if (childEnded)
            endAsTheChild(status, askedBy);
        int timeout = -1;
        if (asked) {
            const int64_t left = deadline - nowMs();
            if (left <= 0)
                break;
            timeout = int(left);
        }
        // Without a descriptor for the child's end, its end is looked for
        // now and then.
        if (exited < 0 && (timeout < 0 || timeout > 50))
            timeout = 50;
        pollfd fds[3] = {{signalled[0], POLLIN, 0}, {requests[0], POLLIN, 0}, {exited, POLLIN, 0}};
        if (::poll(fds, exited < 0 ? 2 : 3, timeout) <= 0)
            continue;
        unsigned char signals[16];
        ssize_t n = 0;
        while ((n = ::read(signalled[0], signals, sizeof signals)) > 0) {
            for (ssize_t i = 0; i < n; ++i) {
                ::kill(child, signals[i]);
                ask(SignalBoundMs, 128 + signals[i], signals[i]);
            }
        }
    }
    ::kill(child, SIGKILL);
    pollfd going{exited, POLLIN, 0};
    if (exited >= 0)
        ::poll(&going, 1, GoingMs);
    // A child that ended by itself meanwhile ends the watcher as ever; one
    // that the kill took ends it with the end that was asked.
    const bool childEnded = ended(child, status);
    if (childEnded && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
        endAsTheChild(status, askedBy);
    if (!childEnded) {
        leaveWordOfTheCut(child);
        say("Quindle: ended without waiting any longer for a volume that does not answer\n");
    }
    if (askedBy != 0)
        endBySignal(askedBy);
    ::_exit(exitCode);
}

bool watcherThere = false;
pid_t watcherPid = 0;

} // namespace

void EndWatch::start() {
    keepWritesFromEnding();
    if (::pipe2(requests, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    if (::pipe2(signalled, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(requests[0]);
        ::close(requests[1]);
        requests[0] = requests[1] = -1;
        return;
    }
    if (void* shared = ::mmap(nullptr, sizeof(CutWord), PROT_READ | PROT_WRITE,
                              MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        shared != MAP_FAILED)
        cutWord = new (shared) CutWord;
    // A signal that comes while the two part waits for the one that takes
    // it: the watcher's handler, or the child's default until its own.
    const sigset_t set = endSignals();
    sigset_t before;
    ::sigprocmask(SIG_BLOCK, &set, &before);
    const pid_t watcher = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        for (int* fds : {requests, signalled}) {
            ::close(fds[0]);
            ::close(fds[1]);
            fds[0] = fds[1] = -1;
        }
        return;
    }
    if (child == 0) {
        ::close(requests[0]);
        ::close(signalled[0]);
        ::close(signalled[1]);
        requests[0] = signalled[0] = signalled[1] = -1;
        // A watcher killed outright takes the program with it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != watcher)
            ::_exit(128 + SIGKILL);
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        if (!roomForThreads(ThreadsNeeded)) {
            const EndRequest back{HandBack, 0, 0};
            if (::write(requests[1], &back, sizeof back) == ssize_t(sizeof back))
                ::_exit(0);
            say("Quindle: the system lets Quindle start no more threads (too many tasks are "
                "running). Nothing was renamed.\n");
            ::_exit(EXIT_FAILURE);
        }
        watcherThere = true;
        watcherPid = watcher;
        return;
    }
    if (::getenv(HoldForTests) != nullptr)
        ::raise(SIGSTOP);
    ::close(requests[1]);
    requests[1] = -1;
    for (size_t i = 0; i < std::size(EndSignals); ++i)
        ::sigaction(EndSignals[i], nullptr, &startedWith[i]);
    takeEndSignals(onSignal);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    const int exited = int(::syscall(SYS_pidfd_open, child, 0));
    watch(child, exited);
    // Handed back: the program runs here, unwatched, as it would have
    // without a child; a signal that came meanwhile ends it as it would
    // have ended it then.
    if (exited >= 0)
        ::close(exited);
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
    for (size_t i = 0; i < std::size(EndSignals); ++i)
        ::sigaction(EndSignals[i], &startedWith[i], nullptr);
    unsigned char signals[16];
    const ssize_t came = ::read(signalled[0], signals, sizeof signals);
    for (int* fd : {&requests[0], &requests[1], &signalled[0], &signalled[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    if (came > 0)
        ::raise(signals[0]);
}

namespace {

// Set once the child has asked for its end, or been asked.
std::atomic<bool> endAsked{false};
// Set by goingOn(), taken by wentOn().
std::atomic<bool> wentOnSinceLook{false};

} // namespace

void EndWatch::goingOn() {
    wentOnSinceLook.store(true, std::memory_order_relaxed);
    if (!endAsked.load(std::memory_order_relaxed) || requests[1] < 0)
        return;
    const EndRequest request{GoingOn, 0, 0};
    [[maybe_unused]] const ssize_t written = ::write(requests[1], &request, sizeof request);
}

bool EndWatch::wentOn() {
    return wentOnSinceLook.exchange(false, std::memory_order_relaxed);
}

namespace {

void askToEnd(const EndRequest& request) {
    if (requests[1] < 0)
        return;
    endAsked.store(true, std::memory_order_relaxed);
    const int saved = errno;
    [[maybe_unused]] const ssize_t written = ::write(requests[1], &request, sizeof request);
    errno = saved;
}

} // namespace

void EndWatch::endWithin(int boundMs, int exitCode) {
    askToEnd({boundMs, exitCode, 0});
}

void EndWatch::endOnSignal(int boundMs, int signal) {
    askToEnd({boundMs, 128 + signal, signal});
}

bool EndWatch::watched() {
    return watcherThere;
}

bool EndWatch::cutMayMakeLate(std::string_view word) {
    // The time of the end comes first. It bounds nothing of when a call
    // that was out lands: the volume may have carried it out just before
    // the end and only its answer was out, or hours after.
    const size_t space = word.find(' ');
    const size_t end = word.find('\n');
    if (space == std::string_view::npos || end == std::string_view::npos || end < space)
        return true;
    std::string_view calls = word.substr(space + 1, end - space - 1);
    if (calls.empty() || calls == "-")
        return true;
    while (!calls.empty()) {
        const std::string_view call = calls.substr(0, calls.find(','));
        long number = 0;
        for (const char digit : call) {
            if (digit < '0' || digit > '9' || number > 100000)
                return true;
            number = number * 10 + (digit - '0');
        }
        if (call.empty() || makesAnItem(number))
            return true;
        calls.remove_prefix(std::min(calls.size(), call.size() + 1));
    }
    return false;
}

void EndWatch::leaveWordOfACutAt(const char* path) {
    // Only the watched process's own word counts, not a process it made.
    if (!watcherThere || !cutWord || ::getppid() != watcherPid)
        return;
    const std::string_view given(path);
    if (given.size() >= sizeof cutWord->path)
        return;
    cutWord->length.store(0);
    std::memcpy(cutWord->path, given.data(), given.size());
    cutWord->length.store(uint32_t(given.size()), std::memory_order_release);
}

bool takeEndSignals(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // A system call the signal breaks into goes on as if nothing happened.
    action.sa_flags = SA_RESTART;
    bool taken = true;
    for (const int signal : EndSignals) {
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        taken = ::sigaction(signal, &action, nullptr) == 0 && taken;
    }
    return taken;
}

void endBySignal(int signal) {
    // The signal's own end skips exit()'s steps: what stdio holds is written
    // first.
    std::fflush(nullptr);
    ::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

} // namespace fw
