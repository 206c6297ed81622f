#pragma once

#include "framework/ui/dialogs.h"
#include "framework/ui/showurl.h"
#include "framework/ui/taborder.h"

#include <QList>
#include <QPoint>
#include <QStringList>
#include <deque>

class QWidget;

// Helpers for tests of windows: scripted answers for every dialog, recorded
// link requests, and file drops.
namespace fw::testing {

// Answers the program's dialogs from a script for as long as it lives, and
// records what was asked. Without a scripted reply a message is confirmed,
// a question answered No and a chooser cancelled; such requests count as
// unexpected.
class ScriptedDialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs();
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    void Answer(fw::Answer answer) { replies_.push_back({answer, {}}); }
    void ChoosePath(const QString& path) { replies_.push_back({fw::Answer::Ok, path}); }

    const QList<DialogRequest>& Requests() const { return requests_; }
    QStringList Texts() const;
    int Unexpected() const { return unexpected_; }

private:
    DialogReply respond(const DialogRequest& request);

    std::deque<DialogReply> replies_;
    QList<DialogRequest> requests_;
    int unexpected_ = 0;
};

// Records every link the program asks the desktop to open, for as long as
// it lives; nothing is opened.
class RecordedUrls {
public:
    RecordedUrls();
    ~RecordedUrls();
    RecordedUrls(const RecordedUrls&) = delete;
    RecordedUrls& operator=(const RecordedUrls&) = delete;

    const QStringList& Urls() const { return urls_; }

private:
    QStringList urls_;
};

// How far the Tab key reaches in the windows built while it lives, whatever
// the platform says; the platform's again afterwards.
class TabReachScope {
public:
    explicit TabReachScope(TabReach reach) { SetTabReach(reach); }
    ~TabReachScope() { SetTabReach(std::nullopt); }
    TabReachScope(const TabReachScope&) = delete;
    TabReachScope& operator=(const TabReachScope&) = delete;
};

// Drags the files and folders onto the widget and drops them there, as a file
// manager does (text/uri-list). Returns whether the widget took the drop.
bool DropFiles(QWidget& target, const QStringList& paths, QPoint at = QPoint(5, 5));

// What the widget told the drag source at each step of a drag of the files
// and folders onto it: entering, moving over it, and the drop, which is
// made whatever the first two answered.
struct DragAnswers {
    bool enter = false;
    bool move = false;
    bool drop = false;
    bool operator==(const DragAnswers&) const = default;
};
DragAnswers DragFiles(QWidget& target, const QStringList& paths, QPoint at = QPoint(5, 5));

} // namespace fw::testing
