/*
 * Stands in for the user and the desktop in tests. ScriptedDialogs and RecordedUrls install
 * themselves as the program-wide dialog responder and link opener when built, and clear that hook
 * when destroyed. The drop helpers send made-up drag events straight to a widget and report what
 * it accepted.
 */
#include "framework/ui/testing.h"

#include "framework/core/filenames.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace fw::testing {

ScriptedDialogs::ScriptedDialogs() {
    Dialogs::setResponder([this](const DialogRequest& request) { return respond(request); });
}

ScriptedDialogs::~ScriptedDialogs() {
    // Clears the responder instead of restoring an earlier one, so two of these must not overlap.
    Dialogs::setResponder(nullptr);
}

QStringList ScriptedDialogs::Texts() const {
    QStringList texts;
    for (const DialogRequest& request : requests_)
        texts.append(request.text);
    return texts;
}

DialogReply ScriptedDialogs::respond(const DialogRequest& request) {
    requests_.append(request);
    // Replies are used strictly in the order scripted, whatever kind of request comes, so a
    // message also uses one up.
    if (!replies_.empty()) {
        DialogReply reply = replies_.front();
        replies_.pop_front();
        return reply;
    }
    // A message has just one answer to give, so it is not counted as unexpected.
    if (request.kind != DialogKind::Message)
        ++unexpected_;
    switch (request.kind) {
    case DialogKind::Message:
        return {fw::Answer::Ok, {}};
    case DialogKind::YesNo:
        return {fw::Answer::No, {}};
    default:
        return {fw::Answer::Cancel, {}};
    }
}

RecordedUrls::RecordedUrls() {
    SetUrlOpener([this](const QUrl& url) {
        urls_.append(url.toString());
        // Makes ShowURL report success. Links that ShowURL turns down never get here and are not
        // recorded.
        return true;
    });
}

RecordedUrls::~RecordedUrls() {
    SetUrlOpener(nullptr);
}

namespace {

// The drag's items as a file manager offers them.
struct FileDrag {
    explicit FileDrag(const QStringList& paths) {
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls.append(fileUrl(path));
        data.setUrls(urls);
    }
    template <class E> bool send(QWidget& target, QPoint at) {
        E event(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &event);
        return event.isAccepted();
    }

    QMimeData data;
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
};

} // namespace

bool DropFiles(QWidget& target, const QStringList& paths, QPoint at) {
    FileDrag drag(paths);
    // Stops at the first refusal, so a widget that refuses the enter event is sent neither move
    // nor drop.
    return drag.send<QDragEnterEvent>(target, at) && drag.send<QDragMoveEvent>(target, at) &&
           drag.send<QDropEvent>(target, at);
}

DragAnswers DragFiles(QWidget& target, const QStringList& paths, QPoint at) {
    FileDrag drag(paths);
    DragAnswers answers;
    answers.enter = drag.send<QDragEnterEvent>(target, at);
    answers.move = drag.send<QDragMoveEvent>(target, at);
    answers.drop = drag.send<QDropEvent>(target, at);
    return answers;
}

} // namespace fw::testing
