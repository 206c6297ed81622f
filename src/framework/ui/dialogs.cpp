#include "framework/ui/dialogs.h"

#include "framework/ui/filetype.h"
#include "framework/ui/handlerguard.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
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

QMessageBox* makeMessageDialog(const DialogRequest& request) {
    auto* box = new QMessageBox(request.parent);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(request.title);
    box->setText(request.text);
    box->setInformativeText(request.explanation);
    QPushButton* action = box->addButton(QMessageBox::Yes);
    if (!request.actionCaption.isEmpty())
        action->setText(request.actionCaption);
    QPushButton* alternate = box->addButton(request.alternateCaption, QMessageBox::ActionRole);
    box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(action);
    box->setEscapeButton(QMessageBox::Cancel);
    // The alternate button is told apart by its own property: a custom
    // button's finished() code says nothing.
    alternate->setProperty("fwAlternate", true);
    return box;
}

QFileDialog* makeChooser(const DialogRequest& request) {
    auto* chooser = new QFileDialog(request.parent, request.title);
    chooser->setOption(QFileDialog::DontResolveSymlinks);
    if (request.kind == DialogKind::ChooseFolder) {
        chooser->setFileMode(QFileDialog::Directory);
        chooser->setOption(QFileDialog::ShowDirsOnly);
    } else {
        chooser->setFileMode(QFileDialog::ExistingFile);
        chooser->setNameFilter(request.filter);
    }
    if (!request.actionCaption.isEmpty())
        chooser->setLabelText(QFileDialog::Accept, request.actionCaption);
    if (!request.text.isEmpty())
        chooser->setLabelText(QFileDialog::LookIn, request.text);
    return chooser;
}

// The reply of a finished message box, by the button that was pressed.
DialogReply boxReply(const QMessageBox& box, DialogKind kind) {
    QAbstractButton* pressed = box.clickedButton();
    if (kind == DialogKind::Message)
        return {Answer::Ok, {}};
    if (pressed && pressed->property("fwAlternate").toBool())
        return {Answer::Alternate, {}};
    const QMessageBox::StandardButton button = box.standardButton(pressed);
    if (kind == DialogKind::YesNo)
        return {button == QMessageBox::Yes ? Answer::Yes : Answer::No, {}};
    return {button == QMessageBox::Yes ? Answer::Yes : Answer::Cancel, {}};
}

void openModal(QDialog* dialog, QWidget* parent) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->open();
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
    case DialogKind::MessageDialog: {
        std::unique_ptr<QMessageBox> box(makeMessageDialog(request));
        box->exec();
        return boxReply(*box, request.kind);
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

void Dialogs::AskAsync(const DialogRequest& request, std::function<void(DialogReply)> done) {
    auto deliver = [done = std::move(done)](const DialogReply& reply) {
        Guarded(QStringLiteral("dialog answer"), [&] { done(reply); });
    };
    if (currentResponder()) {
        const DialogReply reply = currentResponder()(request);
        // The reply arrives from the event loop, as a real dialog's would.
        QTimer::singleShot(0, [deliver, reply] { deliver(reply); });
        return;
    }
    if (request.kind == DialogKind::ChooseFolder || request.kind == DialogKind::OpenFile) {
        QFileDialog* chooser = makeChooser(request);
        QObject::connect(chooser, &QFileDialog::finished, chooser, [chooser, deliver](int result) {
            const QStringList chosen = chooser->selectedFiles();
            const bool picked = result == QDialog::Accepted && !chosen.isEmpty();
            deliver({picked ? Answer::Ok : Answer::Cancel, picked ? chosen.front() : QString()});
        });
        openModal(chooser, request.parent);
        return;
    }
    QMessageBox* box = nullptr;
    if (request.kind == DialogKind::MessageDialog) {
        box = makeMessageDialog(request);
    } else if (request.kind == DialogKind::YesNo) {
        box = makeQuestionBox(request.text, request.parent);
    } else {
        box = new QMessageBox(request.parent);
        box->setText(request.text);
        box->setStandardButtons(QMessageBox::Ok);
    }
    const DialogKind kind = request.kind;
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, kind, deliver](int) { deliver(boxReply(*box, kind)); });
    openModal(box, request.parent);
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
