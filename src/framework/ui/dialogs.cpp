/*
 * Asks the user something through a Qt dialog, or through a scripted responder when one is set.
 * Each request first gets its icon resolved, so the responder and the real dialog work from the
 * same data. The blocking calls go through ask and showReal, which wait in a nested event loop.
 * The async calls build the dialog, connect its finished signal, and return after openModal. Where
 * a real dialog is shown, the focus is noted before it opens and given back once it has closed.
 */
#include "framework/ui/dialogs.h"

#include "framework/core/filenames.h"
#include "framework/ui/filetype.h"
#include "framework/ui/handlerguard.h"
#include "framework/ui/keyboardback.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <memory>

namespace fw {

namespace {

// An empty function means real dialogs, so callers test it first: calling an empty std::function
// throws. The local static is built on first use, whatever the initialization order of other
// files.
DialogResponder& currentResponder() {
    static DialogResponder responder;
    return responder;
}

// Anything but Yes is a No, including the code of a box that was closed with Escape.
Answer answerOf(int button) {
    return button == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

// Expects an icon already resolved by shown; a Default that got here would show no icon rather
// than the kind's own.
QMessageBox::Icon boxIcon(DialogIcon icon) {
    switch (icon) {
    case DialogIcon::Note:
        return QMessageBox::Information;
    case DialogIcon::Caution:
        return QMessageBox::Warning;
    case DialogIcon::Question:
        return QMessageBox::Question;
    case DialogIcon::Default:
    case DialogIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The request as it is shown: with its icon resolved.
DialogRequest shown(const DialogRequest& request) {
    DialogRequest resolved = request;
    resolved.icon = Dialogs::IconOf(request);
    return resolved;
}

// The caller decides how long the box lives: showReal holds it in a unique_ptr, while the async
// calls leave it to openModal, which has it deleted on close.
QMessageBox* makeBox(const DialogRequest& request) {
    auto* box = new QMessageBox(request.parent);
    box->setIcon(boxIcon(request.icon));
    // A message may name a file whose name is not UTF-8.
    box->setText(shownName(request.text));
    return box;
}

QMessageBox* makeMessageBox(const DialogRequest& request) {
    QMessageBox* box = makeBox(request);
    box->setStandardButtons(QMessageBox::Ok);
    return box;
}

// The escape button is also what closing the window reports, so a dismissed question comes back as
// No.
QMessageBox* makeQuestionBox(const DialogRequest& request) {
    QMessageBox* box = makeBox(request);
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(QMessageBox::No);
    return box;
}

QMessageBox* makeOkCancelBox(const DialogRequest& request) {
    QMessageBox* box = makeBox(request);
    box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Cancel);
    return box;
}

QMessageBox* makeMessageDialog(const DialogRequest& request) {
    QMessageBox* box = makeBox(request);
    box->setWindowTitle(request.title);
    box->setInformativeText(shownName(request.explanation));
    // The action stays a standard Yes button even under its own caption, which is how boxReply
    // recognizes it.
    QPushButton* action = box->addButton(QMessageBox::Yes);
    if (!request.actionCaption.isEmpty())
        action->setText(request.actionCaption);
    QPushButton* alternate = box->addButton(request.alternateCaption, QMessageBox::ActionRole);
    box->addButton(QMessageBox::Cancel);
    // Default and escape button can only be chosen among buttons the box already has, so this
    // follows the addButton calls.
    box->setDefaultButton(action);
    box->setEscapeButton(QMessageBox::Cancel);
    // The alternate button is told apart by its own property: a custom
    // button's finished() code says nothing.
    alternate->setProperty("fwAlternate", true);
    return box;
}

QFileDialog* makeChooser(const DialogRequest& request) {
    auto* chooser = new QFileDialog(request.parent, request.title);
    // A chosen link is returned under its own path, not that of its target.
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
    // Null when no button was pressed; standardButton then gives NoButton, which the cases below
    // read as No or Cancel.
    QAbstractButton* pressed = box.clickedButton();
    if (kind == DialogKind::Message)
        return {Answer::Ok, {}};
    // Must come before the standard button is looked up: the alternate button has no standard code
    // and would be taken for Cancel.
    if (pressed && pressed->property("fwAlternate").toBool())
        return {Answer::Alternate, {}};
    const QMessageBox::StandardButton button = box.standardButton(pressed);
    if (kind == DialogKind::YesNo)
        return {button == QMessageBox::Yes ? Answer::Yes : Answer::No, {}};
    if (kind == DialogKind::OkCancel)
        return {button == QMessageBox::Ok ? Answer::Ok : Answer::Cancel, {}};
    return {button == QMessageBox::Yes ? Answer::Yes : Answer::Cancel, {}};
}

// Where the keyboard was as a dialog over parent opens, to be given back
// there once it has closed, by whatever key: the window the user came from,
// with the focus on the control that opened the dialog.
class KeyboardPlace {
public:
    // Without a parent, the window is that of the focused widget, and null when nothing has the
    // focus.
    explicit KeyboardPlace(QWidget* parent)
        : focus_(QApplication::focusWidget()), window_(parent   ? parent->window()
                                                       : focus_ ? focus_->window()
                                                                : nullptr) {}
    void giveBack() const { GiveKeyboardBack(window_, focus_); }

private:
    // Declared before window_, whose initializer reads it: members are built in the order of
    // declaration. Both pointers turn null if their widget is destroyed while the dialog is open.
    QPointer<QWidget> focus_;
    QPointer<QWidget> window_;
};

void openModal(QDialog* dialog, QWidget* parent) {
    // The place is captured here, before open() moves the focus. Callers connect their own
    // finished handler earlier, and Qt runs handlers in the order they were connected, so the
    // answer is delivered before the keyboard goes back.
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [place = KeyboardPlace(parent)] { place.giveBack(); });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->open();
}

} // namespace

void Dialogs::setResponder(DialogResponder responder) {
    currentResponder() = std::move(responder);
}

// Never returns Default. None is a choice of its own and is kept: a YesNo request with Default
// gets Question, one with None stays without an icon.
DialogIcon Dialogs::IconOf(const DialogRequest& request) {
    if (request.icon != DialogIcon::Default)
        return request.icon;
    switch (request.kind) {
    case DialogKind::Message:
        return DialogIcon::Note;
    case DialogKind::YesNo:
        return DialogIcon::Question;
    case DialogKind::OkCancel:
    case DialogKind::MessageDialog:
        return DialogIcon::Caution;
    case DialogKind::ChooseFolder:
    case DialogKind::OpenFile:
        break;
    }
    return DialogIcon::None;
}

DialogReply Dialogs::ask(const DialogRequest& asked) {
    const DialogRequest request = shown(asked);
    if (currentResponder())
        return currentResponder()(request);
    // Must be taken before showReal, since the dialog takes the focus as it opens.
    const KeyboardPlace place(request.parent);
    const DialogReply reply = showReal(request);
    place.giveBack();
    return reply;
}

DialogReply Dialogs::showReal(const DialogRequest& request) {
    switch (request.kind) {
    case DialogKind::Message: {
        std::unique_ptr<QMessageBox> box(makeMessageBox(request));
        box->exec();
        return {Answer::Ok, {}};
    }
    case DialogKind::YesNo: {
        std::unique_ptr<QMessageBox> box(makeQuestionBox(request));
        return {answerOf(box->exec()), {}};
    }
    case DialogKind::ChooseFolder: {
        const QString path = QFileDialog::getExistingDirectory(
            request.parent, request.text, QString(),
            QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
        // The chooser reports a cancel only as an empty path: "/home/docs" gives Ok with that
        // path, "" gives Cancel.
        return {path.isEmpty() ? Answer::Cancel : Answer::Ok, path};
    }
    case DialogKind::OpenFile: {
        const QString path =
            QFileDialog::getOpenFileName(request.parent, request.text, QString(), request.filter,
                                         nullptr, QFileDialog::DontResolveSymlinks);
        return {path.isEmpty() ? Answer::Cancel : Answer::Ok, path};
    }
    case DialogKind::OkCancel: {
        std::unique_ptr<QMessageBox> box(makeOkCancelBox(request));
        box->exec();
        // The pressed button is read from the box itself, so the box has to outlive exec().
        return boxReply(*box, request.kind);
    }
    case DialogKind::MessageDialog: {
        std::unique_ptr<QMessageBox> box(makeMessageDialog(request));
        box->exec();
        return boxReply(*box, request.kind);
    }
    }
    // Reached only by a kind outside the enumerators; it counts as cancelled.
    return {Answer::Cancel, {}};
}

void Dialogs::MsgBox(const QString& text, QWidget* parent, DialogIcon icon) {
    DialogRequest request{DialogKind::Message, text, {}, parent};
    // Set separately because the braces fill the fields in order, and four others stand between
    // parent and icon.
    request.icon = icon;
    ask(request);
}

Answer Dialogs::AskYesNo(const QString& text, QWidget* parent) {
    const Answer answer = ask({DialogKind::YesNo, text, {}, parent}).answer;
    // A responder may return any Answer. It is narrowed here, so a scripted Cancel or Ok reaches
    // the caller as No.
    return answer == Answer::Yes ? Answer::Yes : Answer::No;
}

Answer Dialogs::AskOkCancel(const QString& text, QWidget* parent) {
    const Answer answer = ask({DialogKind::OkCancel, text, {}, parent}).answer;
    return answer == Answer::Ok ? Answer::Ok : Answer::Cancel;
}

void Dialogs::AskYesNoAsync(const QString& text, QWidget* parent,
                            std::function<void(Answer)> done) {
    // Shared by the scripted and the real path, so both narrow the answer to Yes or No and run
    // done inside Guarded.
    auto deliver = [done = std::move(done)](Answer answer) {
        Guarded(QStringLiteral("question answer"),
                [&] { done(answer == Answer::Yes ? Answer::Yes : Answer::No); });
    };
    const DialogRequest request = shown({DialogKind::YesNo, text, {}, parent});
    if (currentResponder()) {
        // The responder is asked at once; only the delivery waits for the event loop.
        const Answer answer = currentResponder()(request).answer;
        // The answer arrives from the event loop, as a real dialog's would.
        QTimer::singleShot(0, [deliver, answer] { deliver(answer); });
        return;
    }
    QMessageBox* box = makeQuestionBox(request);
    QObject::connect(box, &QMessageBox::finished, box,
                     [deliver](int button) { deliver(answerOf(button)); });
    openModal(box, parent);
}

void Dialogs::AskAsync(const DialogRequest& asked, std::function<void(DialogReply)> done) {
    const DialogRequest request = shown(asked);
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
        // The result is checked as well as the list, because selectedFiles() can name something
        // even after a cancel. The chooser takes one item, so the first is the answer.
        QObject::connect(chooser, &QFileDialog::finished, chooser, [chooser, deliver](int result) {
            const QStringList chosen = chooser->selectedFiles();
            const bool picked = result == QDialog::Accepted && !chosen.isEmpty();
            deliver({picked ? Answer::Ok : Answer::Cancel, picked ? chosen.front() : QString()});
        });
        openModal(chooser, request.parent);
        return;
    }
    // Choosers have returned above, so the last arm is left for a plain message.
    QMessageBox* box = request.kind == DialogKind::MessageDialog ? makeMessageDialog(request)
                       : request.kind == DialogKind::YesNo       ? makeQuestionBox(request)
                       : request.kind == DialogKind::OkCancel    ? makeOkCancelBox(request)
                                                                 : makeMessageBox(request);
    const DialogKind kind = request.kind;
    // The finished code is ignored in favour of the clicked button, which also tells the alternate
    // button apart. The kind is copied because the request is gone by the time the box closes.
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, kind, deliver](int) { deliver(boxReply(*box, kind)); });
    openModal(box, request.parent);
}

FolderItem Dialogs::SelectFolder(const QString& prompt, QWidget* parent) {
    const DialogReply reply = ask({DialogKind::ChooseFolder, prompt, {}, parent});
    // The path decides, not the answer: a scripted Ok with an empty path still counts as
    // cancelled.
    return reply.path.isEmpty() ? FolderItem() : FolderItem(reply.path);
}

FolderItem Dialogs::GetOpenFile(const FileType& type, QWidget* parent) {
    const DialogReply reply = ask({DialogKind::OpenFile, {}, type.DialogFilter(), parent});
    return reply.path.isEmpty() ? FolderItem() : FolderItem(reply.path);
}

} // namespace fw
