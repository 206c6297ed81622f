#include "files/testpoints.h"

#include "files/foldertree.h"
#include "framework/core/descriptor.h"

#include <QByteArray>
#include <QtGlobal>

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace fw {

namespace {

// A point that a variable of the environment names: "point", or "point@n"
// for the n-th time the process gets there.
class PointForTests {
public:
    explicit PointForTests(const char* variable) : chosen_(qgetenv(variable)) {
        const qsizetype at = chosen_.lastIndexOf('@');
        name_ = at < 0 ? chosen_ : chosen_.first(at);
        nth_ = at < 0 ? 1 : chosen_.sliced(at + 1).toInt();
    }
    bool reached(const char* point) {
        return !name_.isEmpty() && name_ == point && ++seen_ == nth_;
    }

private:
    QByteArray chosen_;
    QByteArray name_;
    int nth_ = 1;
    std::atomic<int> seen_{0};
};

// Whether every thread of the process is stopped.
bool allStopped(pid_t process) {
    const QByteArray path = "/proc/" + QByteArray::number(process) + "/task";
    const Descriptor tasks(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (const QByteArray& task : namesInFolder(tasks.get(), [](const char* name) {
                                      return name[0] != '.';
                                  }).value_or(std::vector<QByteArray>{})) {
        char text[256] = {};
        const Descriptor stat(::openat(tasks.get(), (task + "/stat").constData(), O_RDONLY));
        const ssize_t n = stat.valid() ? ::read(stat.get(), text, sizeof text - 3) : -1;
        const char* end = n > 0 ? std::strrchr(text, ')') : nullptr;
        if (!end || (end[2] != 'T' && end[2] != 't'))
            return false;
    }
    return true;
}

} // namespace

void killPointForTests(const char* point) {
    static PointForTests kill("QUINDLE_KILL_AT");
    static PointForTests stop("QUINDLE_STOP_AT");
    static const pid_t stopped = pid_t(qEnvironmentVariableIntValue("QUINDLE_STOP_PID"));
    if (kill.reached(point))
        ::kill(::getpid(), SIGKILL);
    // Stopped for sure before the process goes on to its next call, every
    // thread of it, or a call may still reach the volume.
    if (stop.reached(point) && stopped > 0 && ::kill(stopped, SIGSTOP) == 0)
        for (int look = 0; look < 100000 && !allStopped(stopped); ++look)
            ::usleep(10);
}

} // namespace fw
