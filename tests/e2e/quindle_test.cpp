#include "presets/presetfiles.h"
#include "support/testenv.h"

#include "shell/preferencefiles.h"
#include "shell/presetformat.h"

#include "framework/core/plist.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Names shown byte for byte in failure messages.
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"' << bytes.toPercentEncoding("/-_. =<>").toStdString() << '"';
}

namespace {

// A Preferences folder whose current preset renames by index with the prefix
// "holiday_" and quits after the job, so that the program started with files
// renames them by itself and ends.
void writeQuittingPreset() {
    ASSERT_TRUE(QDir().mkpath(PreferenceFiles::tempFolder().path()));
    fw::PlistPairs preset = factoryPresetPairs();
    for (auto& [key, value] : preset) {
        if (key == "QuitAfterJob")
            value = "True";
        else if (key == "NamePrefix")
            value = "holiday_";
    }
    ASSERT_TRUE(
        fw::writePlist(PreferenceFiles::presetFile(PreferenceFiles::DefaultPresetName), preset));
    ASSERT_TRUE(PreferenceFiles::FirstStatus("0", "", ""));
}

// Starts the built program headless in a folder with the arguments exactly as
// given: QProcess takes arguments as text, so the child starts the program
// itself with their bytes. True when it ended by itself.
bool runQuindle(const TempPreferences& prefs, const QByteArray& folder,
                const QList<QByteArray>& arguments, QProcess& quindle) {
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", prefs.path());
    // A runtime folder of its own, so no other running Quindle takes the files.
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    std::vector<QByteArray> envText;
    for (const QString& entry : env.toStringList())
        envText.push_back(entry.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& entry : envText)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    QByteArray binary(QUINDLE_BINARY);
    QList<QByteArray> args = arguments;
    std::vector<char*> argv{binary.data()};
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const QByteArray where = folder;
    quindle.setChildProcessModifier([&] {
        if (::chdir(where.constData()) == 0)
            ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    });
    quindle.setProcessChannelMode(QProcess::ForwardedChannels);
    quindle.start(QUINDLE_BINARY, {});
    if (!quindle.waitForStarted(60000))
        return false;
    const bool ended = quindle.waitForFinished(60000);
    if (!ended) {
        quindle.kill();
        quindle.waitForFinished(60000);
    }
    return ended;
}

// Everything under a folder by the bytes of its names: relative path to
// content, "<dir>" for a folder.
using Files = std::map<QByteArray, QByteArray>;

QByteArray contentOf(const QByteArray& path) {
    QByteArray content;
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW);
    if (fd < 0)
        return "<unreadable>";
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        content.append(buffer, n);
    ::close(fd);
    return content;
}

void collect(const QByteArray& root, const QByteArray& relative, Files& files) {
    DIR* dir = ::opendir((root + relative).constData());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = relative + '/' + name;
        struct stat st;
        if (::lstat((root + path).constData(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            files[path.mid(1)] = "<dir>";
            collect(root, path, files);
        } else {
            files[path.mid(1)] = contentOf(root + path);
        }
    }
    ::closedir(dir);
}

Files filesUnder(const QByteArray& root) {
    Files files;
    collect(root, {}, files);
    return files;
}

bool lay(const QByteArray& root, const Files& files) {
    for (const auto& [relative, content] : files) {
        const QByteArray path = root + '/' + relative;
        if (content == "<dir>") {
            if (::mkdir(path.constData(), 0777) != 0)
                return false;
            continue;
        }
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            return false;
        const bool written =
            ::write(fd, content.constData(), size_t(content.size())) == ssize_t(content.size());
        if (::close(fd) != 0 || !written)
            return false;
    }
    return true;
}

TEST(Quindle, RenamesTheFilesItIsStartedWithAndQuitsAfterTheJob) {
    TempPreferences prefs;
    writeQuittingPreset();

    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QStringList names{"beach.jpg", "alps.jpg", "notes"};
    QList<QByteArray> paths;
    for (const QString& name : names) {
        paths << work.filePath(name).toUtf8();
        ASSERT_TRUE(writeBytes(work.filePath(name), name.toUtf8()));
    }

    QProcess quindle;
    ASSERT_TRUE(runQuindle(prefs, QDir::tempPath().toUtf8(), paths, quindle))
        << "Quindle did not quit after the job";
    EXPECT_EQ(quindle.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(quindle.exitCode(), 0);

    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"holiday_01.jpg", "holiday_02.jpg", "holiday_03"}));
    EXPECT_EQ(readBytes(work.filePath("holiday_01.jpg")), "alps.jpg") << "rows go by name";
    const QString presetPath =
        PreferenceFiles::presetFile(PreferenceFiles::DefaultPresetName).path();
    EXPECT_EQ(valueOnDisk(presetPath, "NameLastIndexValue"), "4");
    EXPECT_TRUE(QDir(PreferenceFiles::tempFolder().path())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
    EXPECT_NE(valueOnDisk(PreferenceFiles::statusFile().path(), "WinPosLeft"), "")
        << "the window wrote its place on closing";
}

// Every argument names a document, as its bytes, relative to the folder the
// program was started in.
struct StartCase {
    const char* what;
    Files before;
    QList<QByteArray> arguments;
    Files after;
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.what;
}

class QuindleStartedWith : public ::testing::TestWithParam<StartCase> {};

TEST_P(QuindleStartedWith, RenamesExactlyTheDocumentsNamed) {
    const StartCase& c = GetParam();
    TempPreferences prefs;
    writeQuittingPreset();
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QByteArray root = work.path().toUtf8();
    ASSERT_TRUE(lay(root, c.before)) << c.what;

    QProcess quindle;
    ASSERT_TRUE(runQuindle(prefs, root, c.arguments, quindle))
        << c.what << ": Quindle did not quit after the job";
    EXPECT_EQ(quindle.exitStatus(), QProcess::NormalExit) << c.what;
    EXPECT_EQ(quindle.exitCode(), 0) << c.what;
    const Files after = filesUnder(root);
    EXPECT_EQ(after, c.after) << c.what;
}

const StartCase StartCases[] = {
    {"arguments that look like Qt's own options",
     {{"-platform", "-platform"}, {"-style", "-style"}, {"-reverse", "-reverse"}, {"--", "--"}},
     {"-platform", "-style", "-reverse", "--"},
     {{"holiday_01", "--"},
      {"holiday_02", "-platform"},
      {"holiday_03", "-reverse"},
      {"holiday_04", "-style"}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, QuindleStartedWith, ::testing::ValuesIn(StartCases));

} // namespace
