#include "shell/ui/quindleapp.h"

#include "files/atomicfile.h"
#include "files/folderitem.h"
#include "files/leftovernotes.h"
#include "files/queuewait.h"
#include "files/renamequeue.h"
#include "framework/core/errors.h"
#include "framework/ui/dialogs.h"
#include "framework/ui/documentchannel.h"
#include "mainwindow/callsinturn.h"
#include "mainwindow/folderwalk.h"
#include "mainwindow/openeddocuments.h"
#include "mainwindow/ui/mainwindow.h"
#include "presets/preferencefiles.h"
#include "shell/ui/menu.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <memory>
#include <utility>

namespace {

void tellWriteFailure(const QString& what, const fw::Result& result) {
    const QString text =
        what + QStringLiteral(" could not be written (") + result.error + QStringLiteral(").") +
        QStringLiteral("\n\n") +
        QStringLiteral("Please check that your Preferences folder can be written to.");
    // A message box would hold back the end a signal asked for.
    const fw::Application* app = fw::Application::instance();
    if (app && app->QuittingOnSignal()) {
        std::fprintf(stderr, "Quindle: %s\n", qPrintable(text));
        return;
    }
    fw::Dialogs::MsgBox(text, nullptr, fw::DialogIcon::Caution);
}

// A leftover may be a tree of any depth: swept in slices, so that the
// window, and a second launch handing over its files, are answered
// throughout.
fw::Task runInSlices(fw::Steps steps) {
    while (steps.next()) {
        auto pause = fw::yieldNow();
        co_await pause;
    }
}

// Runs steps for one time slice; false once they are all done.
bool runOneSlice(fw::Steps& steps) {
    QElapsedTimer slice;
    slice.start();
    const qint64 sliceNs = fw::yieldTimeSlice().count();
    while (steps.next())
        if (slice.nsecsElapsed() >= sliceNs)
            return true;
    return false;
}

// What a killed run left lies on whatever volume it worked on, one that may
// have stopped answering by now (a card reader that hangs, a server gone
// quiet): the slices are carried out by a thread of their own, so that a
// call that waits there holds neither the window, a second launch nor Quit.
// Nothing else touches the notes meanwhile: jobs wait for the repair.
fw::Task runInSlicesOffThread(fw::Steps steps) {
    bool more = true;
    // Goes before `more`, which the slice under way may still set.
    fw::RenameQueue worker(1);
    while (more) {
        fw::Task slice =
            fw::carryOutOnQueue(worker, [&steps, &more] { more = runOneSlice(steps); });
        co_await slice;
    }
}

// Never destroyed: a look-up may still wait on a volume that stopped
// answering as the program ends, and its thread is not waited for.
fw::RenameQueue& documentLookUps() {
    static auto* const queue = new fw::RenameQueue();
    return *queue;
}

} // namespace

// What a killed run left under a user's names may take long to put right (a
// file of gigabytes under two names, compared byte by byte on a network
// volume): it is done in slices while the window answers, and the documents
// given meanwhile wait for it, as they may lie where it works.
fw::Task QuindleApp::startUp(bool preferencesMayStop) {
    fw::Task repairing = runInSlicesOffThread(PreferenceFiles::repairAtStartUpSteps());
    try {
        co_await repairing;
    } catch (...) {
        // A repair that failed holds nothing back for good.
        endRepair();
        throw;
    }
    endRepair();
    fw::Steps sweep = PreferenceFiles::sweepAtStartUpSteps();
    fw::Task sweeping =
        preferencesMayStop ? runInSlicesOffThread(std::move(sweep)) : runInSlices(std::move(sweep));
    co_await sweeping;
}

void QuindleApp::endRepair() {
    if (!repairing_)
        return;
    repairing_ = false;
    for (HeldDocuments& documents : std::exchange(held_, {})) {
        if (lookedUpAside(documents))
            lookUpAside(std::move(documents));
        else
            takeDocuments(documents.paths, documents.workingFolder);
    }
    if (!DropItemPfad.isEmpty())
        GoWeiter();
    if (MainWindow* window = MainWinIfOpen())
        window->RunPostponed();
}

QuindleApp::QuindleApp() {
    QCoreApplication::setApplicationName(QStringLiteral("Quindle"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUINDLE_VERSION));
    SetLongVersion(QStringLiteral("Quindle " QUINDLE_VERSION));
    SetMenuBar(&Menu());
}

void QuindleApp::Event_Open() {
    const bool preferencesMayStop =
        FolderWalk::mayStopAnswering(fw::FolderItem::preferencesFolder().path());
    const auto tellFailure = [](const fw::Result& result) {
        if (!result)
            tellWriteFailure(QStringLiteral("Quindle's files in the Preferences folder"), result);
    };
    if (preferencesMayStop) {
        // Made before the window's own calls there, which come in turn after.
        auto result = std::make_shared<fw::Result>(fw::Result::success());
        preferenceCalls().give([result] { *result = PreferenceFiles::ensureAtStartUp(); },
                               [result, tellFailure] { tellFailure(*result); });
        // Whether a killed run left notes is known once the repair has read
        // them: what it would hold back waits for it meanwhile.
        repairing_ = true;
    } else {
        tellFailure(PreferenceFiles::ensureAtStartUp());
        // Only where a killed run left notes is there anything to wait for.
        repairing_ = !fw::foldersWithNotedLeftovers().empty();
    }
    startUp_ = startUp(preferencesMayStop);
    if (!startUp_.Run()) {
        PreferenceFiles::repairAtStartUpSteps().finish();
        endRepair();
    }
}

bool QuindleApp::Event_HandleAppleEvent(const fw::AppleEvent& event, const QString& eventClass,
                                        const QString& eventID) {
    if (eventClass != QLatin1String("aevt") || eventID != QLatin1String("odoc"))
        return false;
    if (!event.directObject)
        return true;
    // What a killed run left may hide a document under a name of ours until
    // the repair puts it back: it is looked for once the repair is done.
    if (repairing_) {
        held_.push_back({*event.directObject, fw::FolderItem::workingFolder().path()});
        return true;
    }
    HeldDocuments documents{*event.directObject, fw::FolderItem::workingFolder().path()};
    if (lookedUpAside(documents)) {
        lookUpAside(std::move(documents));
        return true;
    }
    // An event that brings nothing to rename leaves the batch, and the offer
    // to undo the last job, as they are.
    if (takeDocuments(documents.paths, documents.workingFolder) > 0)
        GoWeiter();
    return true;
}

bool QuindleApp::lookedUpAside(const HeldDocuments& documents) const {
    return receiving_ ||
           OpenedDocuments::mayWaitOnAVolume(documents.paths, documents.workingFolder);
}

// Documents on a volume that may stop answering are looked up on a thread of
// their own, while the window answers; those that come after them wait their
// turn, and all make one intake.
void QuindleApp::lookUpAside(HeldDocuments documents) {
    arriving_.push_back(std::move(documents));
    if (receiving_)
        return;
    receiving_ = true;
    receiving_task_ = receiveAside();
    if (receiving_task_.Run())
        return;
    int taken = 0;
    for (; !arriving_.empty(); arriving_.pop_front())
        taken += takeDocuments(arriving_.front().paths, arriving_.front().workingFolder);
    receiving_ = false;
    if (taken > 0)
        GoWeiter();
}

fw::Task QuindleApp::receiveAside() {
    int taken = 0;
    while (!arriving_.empty()) {
        struct LookUp {
            HeldDocuments documents;
            QStringList pfad;
            QStringList names;
            int taken = 0;
        };
        // The look-up owns what it works on: it may outlast the program's
        // end, waiting on the volume.
        const auto lookUp = std::make_shared<LookUp>();
        lookUp->documents = std::move(arriving_.front());
        arriving_.pop_front();
        fw::Task aside = fw::carryOutOnQueue(documentLookUps(), [lookUp] {
            lookUp->taken =
                OpenedDocuments::receive(lookUp->documents.paths, lookUp->documents.workingFolder,
                                         lookUp->pfad, lookUp->names);
        });
        co_await aside;
        // Newest first: these came after any that wait.
        DropItemPfad = lookUp->pfad + DropItemPfad;
        DropItemName = lookUp->names + DropItemName;
        DragDropAppQuit += lookUp->taken;
        taken += lookUp->taken;
    }
    receiving_ = false;
    if (taken > 0)
        GoWeiter();
    if (MainWindow* window = MainWinIfOpen())
        window->RunPostponed();
}

int QuindleApp::takeDocuments(const QStringList& paths, const QString& workingFolder) {
    // A document that is gone by now has nothing to rename and is skipped.
    const int taken = OpenedDocuments::receive(paths, workingFolder, DropItemPfad, DropItemName);
    DragDropAppQuit += taken;
    return taken;
}

bool QuindleApp::FirstSet() {
    const fw::Result result = PreferenceFiles::FirstSet();
    TellFirstSetFailure(result);
    return result.ok;
}

void QuindleApp::TellFirstSetFailure(const fw::Result& result) {
    if (!result)
        tellWriteFailure(QStringLiteral("The Preset ''") + PreferenceFiles::DefaultPresetName +
                             QStringLiteral("''"),
                         result);
}

bool QuindleApp::FirstStatus(const QString& presetStatus, const QString& winPosLeft,
                             const QString& winPosTop) {
    const fw::Result result = PreferenceFiles::FirstStatus(presetStatus, winPosLeft, winPosTop);
    // The status file only spares the user a choice at the next start: one
    // put in place as a link to a device or a pipe, to keep no state, is left
    // so without a word.
    if (!result && !fw::leadsToNoFile(result.errorCode))
        tellWriteFailure(QStringLiteral("The status file"), result);
    return result.ok;
}

void QuindleApp::GoWeiter() {
    // Documents that arrive while the program quits have no window to join.
    if (QuitRequested()) {
        DropItemPfad.clear();
        DropItemName.clear();
        return;
    }
    if (repairing_)
        return;
    MainWin().IntakeOpenedDocuments(DropItemPfad, DropItemName);
}

QString QuindleApp::DocumentChannelName() {
    return fw::DocumentChannel::NameForUser(QStringLiteral("quindle"));
}

void QuindleApp::OpenDefaultWindow() {
    MainWin();
}

void QuindleApp::Event_Close() {
    preferenceCalls().finish();
}

QuindleApp& App() {
    auto* app = dynamic_cast<QuindleApp*>(fw::Application::instance());
    if (!app)
        throw fw::NilObjectException("no application object");
    return *app;
}
