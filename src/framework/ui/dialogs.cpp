#include "framework/ui/dialogs.h"

#include "framework/ui/filetype.h"
#include "framework/ui/handlerguard.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <memory>

namespace fw {

namespace {

DialogResponder& currentResponder() {
    static DialogResponder responder;
    return responder;
}

Answer answerOf(int button) {
    return button == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

QMessageBox* makeQuestionBox(const QString& text, QWidget* parent) {
    auto* box = new QMessageBox(parent);
    box->setText(text);
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(QMessageBox::No);
    return box;
}

} // namespace

void Dialogs::setResponder(DialogResponder responder) {
    currentResponder() = std::move(responder);
}

bool Dialogs::hasResponder() {
    return static_cast<bool>(currentResponder());
}

DialogReply Dialogs::ask(const DialogRequest& request) {
    if (currentResponder())
        return currentResponder()(request);
    return showReal(request);
}

DialogReply Dialogs::showReal(const DialogRequest& request) {
    switch (request.kind) {
    case DialogKind::Message: {
        QMessageBox box(request.parent);
        box.setText(request.text);
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return {Answer::Ok, {}};
    }
    case DialogKind::YesNo: {
        std::unique_ptr<QMessageBox> box(makeQuestionBox(request.text, request.parent));
        return {answerOf(box->exec()), {}};
    }
    case DialogKind::ChooseFolder: {
        const QString path = QFileDialog::getExistingDirectory(
            request.parent, request.text, QString(),
            QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
        return {path.isEmpty() ? Answer::Cancel : Answer::Ok, path};
    }
    case DialogKind::OpenFile: {
        const QString path =
            QFileDialog::getOpenFileName(request.parent, request.text, QString(), request.filter,
                                         nullptr, QFileDialog::DontResolveSymlinks);
        return {path.isEmpty() ? Answer::Cancel : Answer::Ok, path};
    }
    }
    return {Answer::Cancel, {}};
}

void Dialogs::MsgBox(const QString& text, QWidget* parent) {
    ask({DialogKind::Message, text, {}, parent});
}

Answer Dialogs::AskYesNo(const QString& text, QWidget* parent) {
    const Answer answer = ask({DialogKind::YesNo, text, {}, parent}).answer;
    return answer == Answer::Yes ? Answer::Yes : Answer::No;
}

void Dialogs::AskYesNoAsync(const QString& text, QWidget* parent,
                            std::function<void(Answer)> done) {
    auto deliver = [done = std::move(done)](Answer answer) {
        Guarded(QStringLiteral("question answer"),
                [&] { done(answer == Answer::Yes ? Answer::Yes : Answer::No); });
    };
    if (currentResponder()) {
        const Answer answer = currentResponder()({DialogKind::YesNo, text, {}, parent}).answer;
        // The answer arrives from the event loop, as a real dialog's would.
        QTimer::singleShot(0, [deliver, answer] { deliver(answer); });
        return;
    }
    QMessageBox* box = makeQuestionBox(text, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    QObject::connect(box, &QMessageBox::finished, box,
                     [deliver](int button) { deliver(answerOf(button)); });
    box->open();
}

FolderItem Dialogs::SelectFolder(const QString& prompt, QWidget* parent) {
    const DialogReply reply = ask({DialogKind::ChooseFolder, prompt, {}, parent});
    return reply.path.isEmpty() ? FolderItem() : FolderItem(reply.path);
}

FolderItem Dialogs::GetOpenFile(const FileType& type, QWidget* parent) {
    const DialogReply reply = ask({DialogKind::OpenFile, {}, type.DialogFilter(), parent});
    return reply.path.isEmpty() ? FolderItem() : FolderItem(reply.path);
}

} // namespace fw
