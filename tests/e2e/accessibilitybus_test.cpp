#include "accessibilitybus.h"
#include "desktop.h"
#include "presets/presetfiles.h"
#include "quindleprocess.h"
#include "support/testenv.h"

#include "presets/preferencefiles.h"

#include "files/plistfile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <optional>

namespace {

// What a screen reader that asked for them hears on the accessibility bus:
// changes of names, texts and states, and where the focus goes, each with
// the object's path and the text the change brought.
class BusEars : public QObject {
    Q_OBJECT
public:
    struct Heard {
        QString member; // PropertyChange, TextChanged, StateChanged, Focus
        QString kind;   // accessible-name, insert, focused, ...
        QString path;
        int detail1 = 0;
        QString text;
    };

    // Asks the registry for the events before the program starts, so that
    // it sends them from its first window on.
    explicit BusEars(QDBusConnection bus) : bus_(std::move(bus)) {
        for (const char* event :
             {"object:property-change:accessible-name", "object:text-changed",
              "object:state-changed:focused", "object:state-changed:showing", "focus:"}) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                QStringLiteral("org.a11y.atspi.Registry"),
                QStringLiteral("/org/a11y/atspi/registry"),
                QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
            call << QString::fromLatin1(event);
            bus_.call(call);
        }
        for (const char* member : {"PropertyChange", "TextChanged", "StateChanged"})
            bus_.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                         QString::fromLatin1(member), this, SLOT(take(QDBusMessage)));
        bus_.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Focus"),
                     QStringLiteral("Focus"), this, SLOT(take(QDBusMessage)));
    }

    // Whether what holds comes to hold before the deadline, the events
    // taken in meanwhile.
    static bool waitFor(const std::function<bool()>& holds, QDeadlineTimer deadline) {
        while (!holds()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return true;
    }
    // The texts inserted into the object at path, in their order.
    QStringList textsOf(const QString& path) const {
        QStringList texts;
        for (const Heard& e : heard)
            if (e.path == path && e.member == QLatin1String("TextChanged") &&
                e.kind == QLatin1String("insert"))
                texts << e.text;
        return texts;
    }

    // The words of the notices shown within the status line, in their
    // order: what a screen reader speaks of it wherever the focus is.
    QStringList noticesOf(const AccessibilityBus& bus, const Node& statusLine) const {
        QStringList words;
        for (const Heard& e : heard) {
            const Node notice{statusLine.service, e.path};
            if (e.member != QLatin1String("StateChanged") || e.kind != QLatin1String("showing") ||
                e.detail1 != 1 || bus.role(notice) != QLatin1String("notification"))
                continue;
            const std::optional<Node> within = bus.parent(notice);
            if (within && within->path == statusLine.path)
                words << bus.property(notice, "Name");
        }
        return words;
    }

    std::vector<Heard> heard;

public slots:
    void take(const QDBusMessage& message) {
        const QList<QVariant> args = message.arguments();
        Heard e{message.member(), QString(), message.path()};
        if (args.size() >= 4) {
            e.kind = args[0].toString();
            e.detail1 = args[1].toInt();
            const QVariant data = args[3].value<QDBusVariant>().variant();
            if (data.typeId() == QMetaType::QString)
                e.text = data.toString();
        }
        heard.push_back(e);
    }

private:
    QDBusConnection bus_;
};

// Empty files of those names in the folder, their paths as a file manager
// hands them over; those it could make.
QList<QByteArray> emptyFiles(const QTemporaryDir& folder,
                             std::initializer_list<const char*> names) {
    QList<QByteArray> paths;
    for (const char* name : names) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        if (file.open(QIODevice::WriteOnly))
            paths << QFile::encodeName(file.fileName());
    }
    return paths;
}

// The program on a desktop of its own that gives every control the focus,
// on a session bus of its own whose accessibility bus is heard, from before
// the program's first window on, as a screen reader hears it.
class HeardDesktop {
public:
    HeardDesktop() = default;
    HeardDesktop(const HeardDesktop&) = delete;
    HeardDesktop& operator=(const HeardDesktop&) = delete;
    ~HeardDesktop() { stop(quindle_); }

    // Why it cannot run here; empty when it can.
    static QString missing() {
        const QString desktop = Desktop::missing();
        return desktop.isEmpty() ? ScreenReaderSession::missing() : desktop;
    }

    // Starts the desktop, the buses, the screen reader where one is given,
    // and the program on the preferences; empty when all runs, else what
    // failed.
    QString start(const TempPreferences& prefs, QDeadlineTimer deadline,
                  ScreenReader* reader = nullptr) {
        prefs_ = &prefs;
        if (!runtime_.isValid())
            return QStringLiteral("no runtime folder");
        if (const QString failed = desktop_.start({1024, 768}); !failed.isEmpty())
            return failed;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(desktop_.environment());
        env.insert("XDG_RUNTIME_DIR", runtime_.path());
        env.insert("XDG_CONFIG_HOME", prefs.path());
        if (const QString failed = session_.start(env, deadline); !failed.isEmpty())
            return failed;
        QString error;
        bus_ = session_.bus(&error);
        if (!bus_)
            return error;
        ears_ = std::make_unique<BusEars>(bus_->connection());
        if (reader) {
            const QString noReader = reader->start(env, session_, runtime_.filePath("orca home"),
                                                   runtime_.filePath("orca.log"));
            if (!noReader.isEmpty())
                return noReader;
        }
        programEnv_ = desktop_.environment();
        programEnv_.insert(session_.environment());
        if (!launch({}, quindle_))
            return QStringLiteral("the program did not start");
        return {};
    }
    // Starts the program again, with documents, as a file manager does.
    bool launch(const QList<QByteArray>& documents, QProcess& process) const {
        return startQuindle(prefs(), runtime_, QDir::tempPath().toUtf8(), documents, process,
                            QStringLiteral("xcb"), programEnv_);
    }
    // The main window, once it shows, given the keyboard; empty when it
    // does not show or take it.
    QString activateMain() {
        const QString main = desktop_.waitShown(QStringLiteral("Quindle"));
        startUpWaitOver_ = QDeadlineTimer(StartUpWaitMs);
        if (main.isEmpty() || !desktop_.xdotool({"windowactivate", "--sync", main}))
            return {};
        return main;
    }
    // Hands the files over by a second start, as a file manager opens them.
    // Files handed over in the program's first seconds are renamed by
    // themselves, which would leave Ctrl+R nothing to do: these come later.
    bool handOver(const QList<QByteArray>& paths) const {
        QEventLoop untilOver;
        QTimer::singleShot(std::max<qint64>(0, startUpWaitOver_.remainingTime()), &untilOver,
                           &QEventLoop::quit);
        untilOver.exec();
        QProcess second;
        return launch(paths, second) && second.waitForFinished(60000);
    }
    // The object below from that matches, once the program shows it;
    // nullopt when none does before the deadline.
    std::optional<Node> shown(const std::function<bool(const Node&)>& match,
                              QDeadlineTimer deadline,
                              const Node& from = ScreenReaderSession::Registry) const {
        std::optional<Node> node;
        while (!node && !deadline.hasExpired())
            node = bus_->find(from, match);
        return node;
    }
    std::optional<Node> shown(const char* role, const char* name, QDeadlineTimer deadline) const {
        return shown(
            [&](const Node& n) {
                return bus_->property(n, "Name") == QString::fromUtf8(name) &&
                       bus_->role(n) == QLatin1String(role);
            },
            deadline);
    }
    // A list as a screen reader hears it, once the program shows one that
    // matches: its role and the names of its rows, its children that are
    // list items.
    struct HeardList {
        Node node;
        QString role;
        QStringList rows;
    };
    std::optional<HeardList> list(const std::function<bool(const Node&)>& match,
                                  QDeadlineTimer deadline,
                                  const Node& from = ScreenReaderSession::Registry) const {
        const std::optional<Node> node = shown(match, deadline, from);
        if (!node)
            return std::nullopt;
        HeardList heard{*node, bus_->role(*node), {}};
        for (const Node& row : bus_->children(*node))
            if (bus_->role(row) == QLatin1String("list item"))
                heard.rows << bus_->property(row, "Name");
        return heard;
    }
    // Keys go to the active window.
    bool press(const char* keys) const {
        return desktop_.xdotool({"key", QString::fromLatin1(keys)}).has_value();
    }

    const Desktop& desktop() const { return desktop_; }
    const AccessibilityBus& bus() const { return *bus_; }
    BusEars& ears() { return *ears_; }
    QProcess& program() { return quindle_; }

private:
    const TempPreferences& prefs() const { return *prefs_; }

    static constexpr int StartUpWaitMs = 4000;

    const TempPreferences* prefs_ = nullptr;
    QDeadlineTimer startUpWaitOver_{StartUpWaitMs};
    QTemporaryDir runtime_;
    Desktop desktop_;
    ScreenReaderSession session_;
    std::optional<AccessibilityBus> bus_;
    std::unique_ptr<BusEars> ears_;
    QProcessEnvironment programEnv_;
    QProcess quindle_;
};

// The program under an X server of its own, on a session bus of its own with
// the accessibility bus it starts, read as a screen reader reads it: every
// field has its caption's name and every lamp says whether its option is on.
TEST(AccessibilityBusTest, AScreenReaderHearsNamesAndLampStates) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "needs Xvfb";
    if (const QString missing = ScreenReaderSession::missing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();

    TempPreferences prefs;
    writeCurrentPreset(withChanges(factoryPresetPairs(), {{"SubFolder", "True"}}));
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QDeadlineTimer deadline(60000);

    XServer server;
    if (const QString failed = server.start(QSize(1024, 768), deadline); !failed.isEmpty())
        GTEST_SKIP() << "Xvfb did not start here: " << failed.toStdString();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("XDG_CONFIG_HOME", prefs.path());
    env.insert("DISPLAY", server.display());
    ScreenReaderSession session;
    const QString failed = session.start(env, deadline);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    env.insert(session.environment());
    env.insert("QT_QPA_PLATFORM", "xcb");
    QProcess quindle;
    quindle.setProcessEnvironment(env);
    quindle.setProcessChannelMode(QProcess::ForwardedChannels);
    quindle.start(QUINDLE_BINARY, {});
    ASSERT_TRUE(quindle.waitForStarted(60000));

    QString error;
    const std::optional<AccessibilityBus> found = session.bus(&error);
    ASSERT_TRUE(found) << error.toStdString();
    const AccessibilityBus& bus = *found;
    const Node& registry = ScreenReaderSession::Registry;

    // The program joins the bus once its window is up; each look is a round
    // trip over the bus.
    std::optional<Node> presetMenu;
    while (!presetMenu && !deadline.hasExpired()) {
        presetMenu = bus.find(
            registry, [&](const Node& n) { return bus.property(n, "Description") == "Presets"; });
    }
    ASSERT_TRUE(presetMenu) << "the presets menu tells what it is";
    EXPECT_EQ(bus.role(*presetMenu), "combo box");
    EXPECT_TRUE(bus.find(registry, "table", "File List")) << "the file list has a name";
    const std::optional<Node> subFolder = bus.find(registry, "label", "Sub folder");
    const std::optional<Node> autoQuit = bus.find(registry, "label", "Auto Quit");
    ASSERT_TRUE(subFolder && autoQuit);
    EXPECT_EQ(bus.property(*subFolder, "Description"), "On");
    EXPECT_EQ(bus.property(*autoQuit, "Description"), "Off");

    // Preferences, pressed as a screen reader presses it.
    const std::optional<Node> preferences = bus.find(registry, "push button", "Preferences");
    ASSERT_TRUE(preferences);
    ASSERT_TRUE(bus.doAction(*preferences));
    std::optional<Node> firstNumber;
    while (!firstNumber && !deadline.hasExpired()) {
        firstNumber = bus.find(registry, "text", "Number of the first File");
    }
    EXPECT_TRUE(firstNumber) << "the settings window's fields are named";
    for (const char* name : {"Increment (Step value)", "Prefix", "Suffix"})
        EXPECT_TRUE(bus.find(registry, "text", name)) << name;

    stop(quindle);
}

// A user who reaches the program by the keyboard alone, on a desktop of its
// own that gives every control the focus, hearing it on the accessibility
// bus: chooses a preset in the main window, opens the settings window,
// changes the mode, ticks a check box, opens the Preset Window and saves
// the Default Set.
TEST(AccessibilityBusTest, AKeyboardAloneChoosesAPresetAndSavesTheSettings) {
    if (const QString missing = HeardDesktop::missing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();

    TempPreferences prefs;
    writeCurrentPreset(factoryPresetPairs());
    ASSERT_TRUE(fw::writePlist(
        PreferenceFiles::presetFile("Holiday"),
        withChanges(factoryPresetPairs(), {{"RenameMenuIDX", "3"}, {"NamePrefix", "Trip_"}})));
    const QDeadlineTimer deadline(90000);
    HeardDesktop program;
    const QString failed = program.start(prefs, deadline);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    const Desktop& desktop = program.desktop();
    const AccessibilityBus& bus = program.bus();
    using State = AccessibilityBus::State;

    // The keyboard: keys go to the active window, and the Tab key is
    // pressed until the control is heard to have the focus.
    const auto press = [&](const char* keys) { return program.press(keys); };
    const auto focused = [&](const Node& node) {
        return AccessibilityBus::waitFor([&] { return bus.has(node, State::Focused); },
                                         QDeadlineTimer(300));
    };
    const auto tabTo = [&](const Node& node) {
        for (int i = 0; i < 40 && !deadline.hasExpired(); ++i) {
            if (focused(node))
                return true;
            if (!press("Tab"))
                return false;
        }
        return false;
    };
    const auto described = [&](const char* description) {
        return program.shown(
            [&](const Node& n) {
                return bus.property(n, "Description") == QLatin1String(description);
            },
            deadline);
    };
    const auto named = [&](const char* role, const char* name) {
        return program.shown(role, name, deadline);
    };
    const auto heard = [&](const Node& node, const char* name) {
        return AccessibilityBus::waitFor(
            [&] { return bus.property(node, "Name") == QLatin1String(name); }, deadline);
    };

    // The main window: the presets menu by Tab, the preset by an arrow key.
    ASSERT_FALSE(program.activateMain().isEmpty()) << "the main window did not show";
    const std::optional<Node> presetMenu = described("Presets");
    ASSERT_TRUE(presetMenu);
    ASSERT_TRUE(tabTo(*presetMenu)) << "Tab reaches the presets menu";
    ASSERT_TRUE(press("Down"));
    EXPECT_TRUE(heard(*presetMenu, "Holiday")) << "the arrow key chose the preset";

    // The settings window shows the preset's mode; the mode menu takes the
    // next one by its arrow key.
    ASSERT_TRUE(press("ctrl+comma"));
    const QString settings = desktop.waitShown(QStringLiteral("Preferences"));
    ASSERT_FALSE(settings.isEmpty()) << "the settings window did not show";
    const std::optional<Node> modeMenu = described("Rename Mode");
    ASSERT_TRUE(modeMenu);
    EXPECT_TRUE(heard(*modeMenu, "Add Prefix")) << "the preset chosen by key was loaded";
    // Its list is told as the 17 modes, its separators no items of it.
    const std::optional<HeardDesktop::HeardList> modes = program.list(
        [&](const Node& n) { return bus.role(n) == QLatin1String("list"); }, deadline, *modeMenu);
    EXPECT_EQ(modes ? modes->rows.size() : 0, 17) << "the mode menu's items";
    ASSERT_TRUE(tabTo(*modeMenu));
    ASSERT_TRUE(press("Down"));
    EXPECT_TRUE(heard(*modeMenu, "Add Suffix"));

    // The options page by Ctrl+Tab, a check box ticked by Space.
    ASSERT_TRUE(press("ctrl+Tab"));
    const std::optional<Node> subFolders = named("check box", "Search subfolders for files too.");
    ASSERT_TRUE(subFolders);
    ASSERT_TRUE(tabTo(*subFolders)) << "Tab reaches the check box on the page turned to";
    ASSERT_TRUE(press("space"));
    EXPECT_TRUE(
        AccessibilityBus::waitFor([&] { return bus.has(*subFolders, State::Checked); }, deadline));

    // The Preset Window by its button.
    const std::optional<Node> presetWindowButton = named("push button", "Preset Window");
    ASSERT_TRUE(presetWindowButton);
    ASSERT_TRUE(tabTo(*presetWindowButton));
    ASSERT_TRUE(press("space"));
    EXPECT_FALSE(desktop.waitShown(QStringLiteral("Preset Window")).isEmpty())
        << "Space opened the Preset Window";

    // Back in the settings window, Save as Default Set keeps all of it.
    ASSERT_TRUE(desktop.xdotool({"windowactivate", "--sync", settings}));
    const std::optional<Node> save = named("push button", "Save as Default Set");
    ASSERT_TRUE(save);
    ASSERT_TRUE(tabTo(*save));
    ASSERT_TRUE(press("space"));
    EXPECT_TRUE(AccessibilityBus::waitFor(
        [&] { return !desktop.isShown(QStringLiteral("Preferences")); }, deadline))
        << "saving closed the settings window";
    const QString saved = PreferenceFiles::presetFile("Default Set").path();
    EXPECT_EQ(valueOnDisk(saved, "RenameMenuIDX"), "4");
    EXPECT_EQ(valueOnDisk(saved, "NamePrefix"), "Trip_");
    EXPECT_EQ(valueOnDisk(saved, "SubFolder"), "True");
}

// A user who hears the program and never looks at it: the status line says
// what it loaded, how a job goes and that it ended, all while the focus
// stays on the control the user left it on; the file list taken by Tab is a
// table that says the row the keyboard stands on.
TEST(AccessibilityBusTest, TheStatusLineIsHeardWhereverTheFocusIs) {
    if (const QString missing = HeardDesktop::missing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();

    TempPreferences prefs;
    writeCurrentPreset(factoryPresetPairs());
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QList<QByteArray> paths = emptyFiles(files, {"a", "b", "c"});
    ASSERT_EQ(paths.size(), 3);
    const QDeadlineTimer deadline(90000);
    HeardDesktop program;
    const QString failed = program.start(prefs, deadline);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    const AccessibilityBus& bus = program.bus();
    BusEars& ears = program.ears();
    const Node& registry = ScreenReaderSession::Registry;
    using State = AccessibilityBus::State;

    ASSERT_FALSE(program.activateMain().isEmpty()) << "the main window did not show";
    const std::optional<Node> presetMenu = program.shown(
        [&](const Node& n) { return bus.property(n, "Description") == "Presets"; }, deadline);
    ASSERT_TRUE(presetMenu);
    const std::optional<Node> statusLine =
        bus.find(registry, [&](const Node& n) { return bus.role(n) == "status bar"; });
    ASSERT_TRUE(statusLine) << "the status line is a status bar to a screen reader";

    // The focus on the presets menu, by Tab.
    const auto press = [&](const char* keys) { return program.press(keys); };
    const auto focused = [&](const Node& node) {
        return AccessibilityBus::waitFor([&] { return bus.has(node, State::Focused); },
                                         QDeadlineTimer(300));
    };
    for (int i = 0; i < 40 && !focused(*presetMenu) && !deadline.hasExpired(); ++i)
        ASSERT_TRUE(press("Tab"));
    ASSERT_TRUE(focused(*presetMenu));

    ears.heard.clear();
    ASSERT_TRUE(program.handOver(paths));
    EXPECT_TRUE(BusEars::waitFor(
        [&] { return ears.textsOf(statusLine->path).contains("3 Files loaded ..."); }, deadline))
        << "the count loaded is heard";
    EXPECT_TRUE(BusEars::waitFor(
        [&] { return ears.noticesOf(bus, *statusLine).contains("3 Files loaded ..."); }, deadline))
        << "the count loaded is told wherever the focus is";

    // The job by its key, heard from its first count to its end.
    ears.heard.clear();
    ASSERT_TRUE(press("ctrl+r"));
    EXPECT_TRUE(BusEars::waitFor([&] { return ears.textsOf(statusLine->path).contains("Ready"); },
                                 deadline))
        << "the job's end is heard";
    const QStringList job = ears.textsOf(statusLine->path);
    ASSERT_FALSE(job.isEmpty());
    // Its first count, whichever row the job had come to when it first gave
    // way.
    EXPECT_TRUE(job.front().startsWith("File ")) << "the job's start is heard";
    EXPECT_EQ(job.back(), "Ready");
    EXPECT_TRUE(job.contains("File 3 of 3")) << "the count done is heard";
    BusEars::waitFor([&] { return ears.noticesOf(bus, *statusLine).size() >= job.size(); },
                     QDeadlineTimer(10000));
    EXPECT_EQ(ears.noticesOf(bus, *statusLine), job)
        << "each change of the job's is told wherever the focus is";
    EXPECT_TRUE(bus.has(*presetMenu, State::Focused)) << "the focus stayed on the presets menu";
    for (const BusEars::Heard& e : ears.heard)
        EXPECT_NE(e.member, "Focus") << "nothing took the focus: " << e.path.toStdString();

    // The file list by Tab, then its first row by an arrow key: the row is
    // heard, and heard again as the list is left and taken again.
    const std::optional<Node> fileList = bus.find(registry, "table", "File List");
    ASSERT_TRUE(fileList);
    for (int i = 0; i < 40 && !focused(*fileList) && !deadline.hasExpired(); ++i)
        ASSERT_TRUE(press("Tab"));
    ASSERT_TRUE(focused(*fileList));
    const auto rowHeard = [&](const char* what) {
        EXPECT_TRUE(BusEars::waitFor(
            [&] {
                return !ears.heard.empty() && ears.heard.back().member == "Focus" &&
                       ears.heard.back().path != fileList->path;
            },
            QDeadlineTimer(5000)))
            << what << ": the list alone was heard";
        if (!ears.heard.empty() && ears.heard.back().member == "Focus") {
            EXPECT_EQ(bus.role({fileList->service, ears.heard.back().path}), "cell") << what;
        }
    };
    ears.heard.clear();
    ASSERT_TRUE(press("Down"));
    rowHeard("the arrow key");
    ASSERT_TRUE(press("shift+Tab"));
    ASSERT_TRUE(AccessibilityBus::waitFor([&] { return !bus.has(*fileList, State::Focused); },
                                          QDeadlineTimer(5000)));
    ears.heard.clear();
    ASSERT_TRUE(press("Tab"));
    rowHeard("taken again");
}

// A user who hears the program through a real screen reader and never
// looks at it: Orca says what the status line says, the count loaded, the
// job's count done and its end, while the focus stays in the file list.
// Orca speaks a change of a control's name or text only where the focus
// is: a status line that changed no more than those was never heard.
TEST(AccessibilityBusTest, AScreenReaderSpeaksTheStatusLineWhileTheFocusIsInTheFileList) {
    if (const QString missing = HeardDesktop::missing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    if (const QString missing = ScreenReader::missing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << "; what it speaks is read from its own log";

    TempPreferences prefs;
    writeCurrentPreset(factoryPresetPairs());
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QList<QByteArray> paths = emptyFiles(files, {"a", "b", "c", "d", "e"});
    ASSERT_EQ(paths.size(), 5);
    const QDeadlineTimer deadline(180000);
    HeardDesktop program;
    ScreenReader orca;
    const QString failed = program.start(prefs, deadline, &orca);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    const AccessibilityBus& bus = program.bus();
    using State = AccessibilityBus::State;

    ASSERT_FALSE(program.activateMain().isEmpty()) << "the main window did not show";
    const std::optional<Node> fileList = program.shown("table", "File List", deadline);
    ASSERT_TRUE(fileList);
    const auto focused = [&](const Node& node) {
        return AccessibilityBus::waitFor([&] { return bus.has(node, State::Focused); },
                                         QDeadlineTimer(300));
    };
    for (int i = 0; i < 40 && !focused(*fileList) && !deadline.hasExpired(); ++i)
        ASSERT_TRUE(program.press("Tab"));
    ASSERT_TRUE(focused(*fileList));

    // Orca writes its log in blocks: a Shift it hears (which the program
    // takes for nothing) writes more of it, what it spoke before among it.
    const auto inTheLog = [&](const std::function<bool()>& said) {
        for (const QDeadlineTimer heard(60000); !BusEars::waitFor(said, QDeadlineTimer(1000));) {
            if (heard.hasExpired() || !program.press("shift"))
                return false;
        }
        return true;
    };
    const auto spoken = [&](const char* words) {
        return inTheLog([&] { return orca.hasSpoken(QString::fromUtf8(words)); });
    };
    const auto heardSoFar = [&] { return "Orca said: " + orca.spoken().join(" | ").toStdString(); };
    ASSERT_TRUE(program.handOver(paths));
    EXPECT_TRUE(spoken("5 Files loaded ...")) << "the count loaded: " << heardSoFar();

    ASSERT_TRUE(program.press("ctrl+r"));
    EXPECT_TRUE(spoken("Ready")) << "the job's end: " << heardSoFar();
    EXPECT_TRUE(orca.hasSpoken("File 5 of 5")) << "the count done: " << heardSoFar();

    // Undo's end, the same words again.
    const auto ends = [&] { return orca.spoken().count(QStringLiteral("Ready.")); };
    const qsizetype jobsEnded = ends();
    ASSERT_TRUE(program.press("ctrl+z"));
    EXPECT_TRUE(inTheLog([&] { return ends() > jobsEnded; })) << "Undo's end: " << heardSoFar();
    EXPECT_TRUE(bus.has(*fileList, State::Focused)) << "the focus stayed in the file list";
}

// A user who hears the Preset Window's list of presets as a list of its
// presets, not as a tree, and hears each preset the arrow keys move to, the
// first one too, which the first arrow key loads.
TEST(AccessibilityBusTest, ThePresetListIsHeardAsAListOfItsPresetsRowByRow) {
    if (const QString missing = HeardDesktop::missing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();

    TempPreferences prefs;
    writeCurrentPreset(factoryPresetPairs());
    for (const char* name : {"Alps", "Beach"})
        ASSERT_TRUE(fw::writePlist(PreferenceFiles::presetFile(name), factoryPresetPairs()));
    const QDeadlineTimer deadline(90000);
    HeardDesktop program;
    const QString failed = program.start(prefs, deadline);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    const Desktop& desktop = program.desktop();
    const AccessibilityBus& bus = program.bus();
    BusEars& ears = program.ears();

    ASSERT_FALSE(program.activateMain().isEmpty()) << "the main window did not show";
    const auto press = [&](const char* keys) { return program.press(keys); };
    ASSERT_TRUE(press("ctrl+comma"));
    ASSERT_FALSE(desktop.waitShown(QStringLiteral("Preferences")).isEmpty());
    const std::optional<Node> opener = program.shown("push button", "Preset Window", deadline);
    ASSERT_TRUE(opener);
    for (int i = 0; i < 60 && !bus.has(*opener, AccessibilityBus::State::Focused); ++i)
        ASSERT_TRUE(press("Tab"));
    ASSERT_TRUE(bus.has(*opener, AccessibilityBus::State::Focused));
    ears.heard.clear();
    ASSERT_TRUE(press("space"));

    const std::optional<HeardDesktop::HeardList> presets = program.list(
        [&](const Node& n) { return bus.property(n, "Name") == "Preset List"; }, deadline);
    ASSERT_TRUE(presets);
    EXPECT_EQ(presets->role, "list") << "the list of presets is heard as a list, not a tree";
    EXPECT_EQ(presets->rows, QStringList({"Alps", "Beach"})) << "its items are its presets";
    const Node& list = presets->node;

    // Each arrow key is heard as the row it moved to.
    const std::pair<const char*, const char*> moves[] = {
        {"Down", "Alps"}, {"Down", "Beach"}, {"Up", "Alps"}};
    for (const auto& [key, preset] : moves) {
        ASSERT_TRUE(AccessibilityBus::waitFor(
            [&] { return bus.has(list, AccessibilityBus::State::Focused); }, deadline));
        ears.heard.clear();
        ASSERT_TRUE(press(key));
        EXPECT_TRUE(BusEars::waitFor(
            [&] {
                return std::any_of(ears.heard.begin(), ears.heard.end(), [&](const auto& e) {
                    const Node row{list.service, e.path};
                    return e.member == "Focus" && bus.role(row) == "list item" &&
                           bus.property(row, "Name") == QLatin1String(preset);
                });
            },
            QDeadlineTimer(10000)))
            << key << " to " << preset << " was not heard";
    }
}

} // namespace

#include "accessibilitybus_test.moc"
