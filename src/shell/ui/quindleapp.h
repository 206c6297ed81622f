#pragma once

#include "files/result.h"
#include "framework/core/task.h"
#include "framework/ui/application.h"

#include <QStringList>
#include <cstdint>
#include <deque>
#include <vector>

// The application object: the count of rows still to rename and the
// documents opened on the application until the main window takes them.
class QuindleApp : public fw::Application {
    Q_OBJECT
public:
    QuindleApp();

    // Rows of the main window's list still to rename.
    int32_t AnzahlDatei = 0;
    // Documents received since start-up; never lowered.
    int32_t DragDropAppQuit = 0;
    // The received documents, newest first, until GoWeiter hands them on.
    QStringList DropItemPfad;
    QStringList DropItemName;

    // Lays down what a first start needs in the Preferences folder, and
    // starts sweeping what killed runs left there while the window answers.
    void Event_Open() override;
    // Takes the open-documents event; any other event is left alone.
    bool Event_HandleAppleEvent(const fw::AppleEvent& event, const QString& eventClass,
                                const QString& eventID) override;
    // Write the factory default preset and the status file; a failure is
    // told to the user, and the result says whether the file was written.
    bool FirstSet();
    bool FirstStatus(const QString& presetStatus, const QString& winPosLeft,
                     const QString& winPosTop);
    // Says that the Default Set could not be written, where it could not.
    static void TellFirstSetFailure(const fw::Result& result);
    // Hands the received documents to the main window; while the start
    // puts right what a killed run left, they wait for it.
    void GoWeiter();
    // The start puts right what a killed run left: nothing is taken in or
    // renamed until it is done.
    bool RepairingAtStart() const { return repairing_; }
    // Documents handed over are looked up on a volume that may stop
    // answering, on a thread of their own: what comes meanwhile waits for
    // them, as it would have, had they been looked up at once.
    bool ReceivingDocuments() const { return receiving_; }

    // Where a later launch finds this one.
    static QString DocumentChannelName();

protected:
    void OpenDefaultWindow() override;
    // What the window left to be written aside (the status file, a preset's
    // last index on a network home) is written before the end, as long as
    // the end's bound lets it.
    void Event_Close() override;

private:
    // Documents that arrive while the start puts right what a killed run
    // left, with the folder each launch was made in.
    struct HeldDocuments {
        QStringList paths;
        QString workingFolder;
    };

    // On a Preferences folder that may stop answering, the sweep of what a
    // cut save left there is made aside.
    fw::Task startUp(bool preferencesMayStop);
    void endRepair();
    int takeDocuments(const QStringList& paths, const QString& workingFolder);
    // Whether documents are to be looked up aside: those on a volume that
    // may stop answering, and any that come while some are.
    bool lookedUpAside(const HeldDocuments& documents) const;
    void lookUpAside(HeldDocuments documents);
    fw::Task receiveAside();

    fw::Task startUp_;
    bool repairing_ = false;
    std::vector<HeldDocuments> held_;
    std::deque<HeldDocuments> arriving_;
    bool receiving_ = false;
    fw::Task receiving_task_;
};

// The one application object; NilObjectException while there is none.
QuindleApp& App();
