#pragma once

#include "files/folderitem.h"

#include <QString>
#include <functional>

class QWidget;

namespace fw {

struct FileType;

// OkCancel: a question with OK (the default) and Cancel. MessageDialog: a
// message with an explanation, an action button (the default), an alternate
// action button and a cancel button.
enum class DialogKind { Message, YesNo, OkCancel, ChooseFolder, OpenFile, MessageDialog };
// Alternate: a message dialog's alternate action button.
enum class Answer { Ok, Yes, No, Cancel, Alternate };
// The icon of a message box, question or message dialog. Default is the
// kind's own: the note for a message, the question mark for a Yes/No
// question, the caution sign for an OK/Cancel question and a message dialog,
// none for a chooser.
enum class DialogIcon { Default, None, Note, Caution, Question };

// What the program asks of the user.
struct DialogRequest {
    DialogKind kind = DialogKind::Message;
    QString text;   // the message, the question or the chooser's prompt
    QString filter; // open-file dialogs: the file type's filter line
    QWidget* parent = nullptr;
    // Message dialogs: the text under the message. Choosers and message
    // dialogs: the title, and the action and alternate buttons' captions
    // (empty: the platform's own).
    QString explanation;
    QString title;
    QString actionCaption;
    QString alternateCaption;
    DialogIcon icon = DialogIcon::Default;
};

// What the user answered; a chooser's path is empty when it was cancelled.
struct DialogReply {
    Answer answer = Answer::Ok;
    QString path;
};

using DialogResponder = std::function<DialogReply(const DialogRequest&)>;

// Every message box and dialog of the program goes through here, so tests can
// answer them without any window blocking (fw::testing::ScriptedDialogs). A
// scripted responder sees each request with its icon resolved (never
// Default), as the real dialog shows it.
class Dialogs {
public:
    // An empty responder brings back the real dialogs.
    static void setResponder(DialogResponder responder);

    // A plain message box with one OK button.
    static void MsgBox(const QString& text, QWidget* parent = nullptr,
                       DialogIcon icon = DialogIcon::Default);
    // A question with Yes and No; closing it counts as No.
    static Answer AskYesNo(const QString& text, QWidget* parent = nullptr);
    // A question with OK (the default, for Return) and Cancel (for Escape)
    // under a caution sign; closing it counts as Cancel.
    static Answer AskOkCancel(const QString& text, QWidget* parent = nullptr);
    // The same question, window-modal on parent, without a nested event
    // loop: returns at once, and done runs from the event loop with the
    // answer. A coroutine awaits a question through this.
    static void AskYesNoAsync(const QString& text, QWidget* parent,
                              std::function<void(Answer)> done);
    // Any request, window-modal on its parent (application-modal without
    // one) and without a nested event loop: returns at once, and done runs
    // from the event loop with the reply. A question's reply is Yes or No, a
    // OK/Cancel question's Ok or Cancel, a message dialog's Yes (action),
    // Alternate or Cancel, a chooser's the
    // chosen path, empty when cancelled.
    static void AskAsync(const DialogRequest& request, std::function<void(DialogReply)> done);
    // A folder chooser; a null item when the user cancels.
    static FolderItem SelectFolder(const QString& prompt, QWidget* parent = nullptr);
    // An open-file chooser offering files of the type; null when cancelled.
    static FolderItem GetOpenFile(const FileType& type, QWidget* parent = nullptr);

    // The icon a request is shown with: its own, or its kind's.
    static DialogIcon IconOf(const DialogRequest& request);

private:
    static DialogReply ask(const DialogRequest& request);
    static DialogReply showReal(const DialogRequest& request);
};

} // namespace fw
