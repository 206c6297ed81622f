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
    if (!replies_.empty()) {
        DialogReply reply = replies_.front();
        replies_.pop_front();
        return reply;
    }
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
        return true;
    });
}

RecordedUrls::~RecordedUrls() {
    SetUrlOpener(nullptr);
}

bool DropFiles(QWidget& target, const QStringList& paths, QPoint at) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(fileUrl(path));
    data.setUrls(urls);
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    return drop.isAccepted();
}

} // namespace fw::testing
