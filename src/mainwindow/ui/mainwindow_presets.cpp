#include "mainwindow/ui/mainwindow.h"

#include "mainwindow/callsinturn.h"
#include "mainwindow/folderwalk.h"
#include "mainwindow/ui/presetloadaside.h"
#include "presets/lastindexrewrite.h"
#include "presets/preferencefiles.h"
#include "settings/ui/prefwindow.h"
#include "shell/ui/quindleapp.h"

#include "files/mounttable.h"
#include "files/queuewait.h"
#include "framework/core/errors.h"
#include "framework/core/strings.h"
#include "framework/ui/dialogs.h"
#include "framework/ui/screen.h"
#include "framework/ui/singleinstance.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Whether the status file lies on a volume that may stop answering: the
// Preferences folder on a network home, or the file a link onto such a
// volume.
bool statusFileMayStop() {
    return FolderWalk::mayStopAnswering(PreferenceFiles::statusFile().path());
}

// The next start selects the row it reads in a menu it fills from the presets
// folder as it then is, so the row written is the current preset's in the
// folder now, found by its name: presets added or deleted by hand while the
// program ran no longer shift it onto another preset. A preset whose file is
// gone has no row there, and the next start selects none rather than a
// stranger's rules. Without a chosen preset the remembered row stays.
int32_t rowForNextStart(const QString& currentPreset, int32_t remembered) {
    if (currentPreset.isEmpty())
        return remembered;
    return int32_t(
        PreferenceFiles::PresetScan(PreferenceFiles::ScanFor::PresetsMenu).indexOf(currentPreset));
}

// Whether the presets folder lies on such a volume.
bool presetsFolderMayStop() {
    return FolderWalk::mayStopAnswering(PreferenceFiles::presetsFolder().path());
}

} // namespace

void MainWindow::GetPresetList(std::function<void()> then) {
    listPresets(
        PreferenceFiles::ScanFor::PresetsMenu,
        [window = QPointer<MainWindow>(this), then = std::move(then)](const QStringList& names) {
            if (!window)
                return;
            window->fillPresetMenu(names);
            if (then)
                then();
        });
}

void MainWindow::readStatus() {
    // The row the file names is one of the presets menu's, which a listing
    // aside fills in its turn before.
    if (!statusFileMayStop() && !presetsFolderMayStop()) {
        openWithStatus(WindowStatus::readStatusFile(fw::MainScreenWidth()));
        return;
    }
    statusReading_ = true;
    auto status = std::make_shared<std::optional<WindowStatus::Values>>();
    preferenceCalls().giveRead(
        [status, width = fw::MainScreenWidth()] { *status = WindowStatus::readStatusFile(width); },
        [window = QPointer<MainWindow>(this), status] {
            if (window)
                window->tookStatus(*status);
        });
}

void MainWindow::tookStatus(const std::optional<WindowStatus::Values>& status) {
    statusReading_ = false;
    // A preset the user chose meanwhile stays chosen, where the window
    // stands.
    if (currentPreset_.isEmpty())
        openWithStatus(status);
    runPostponed();
}

void MainWindow::writeStatus(std::function<int32_t()> row, const QString& left,
                             const QString& top) {
    if (!statusFileMayStop()) {
        App().FirstStatus(fw::Str(int64_t(row())), left, top);
        return;
    }
    // The program's end waits for it as long as its bound lets it; a
    // failure is not told, as no window may be left to tell it in.
    preferenceCalls().give([row = std::move(row), left, top] {
        PreferenceFiles::FirstStatus(fw::Str(int64_t(row())), left, top);
    });
}

void MainWindow::Event_Close() {
    QString left = rememberedLeft_;
    QString top = rememberedTop_;
    if (fw::ProgramPlacesWindows()) {
        left = fw::Str(int64_t(Left()));
        top = fw::Str(int64_t(Top()));
    }
    // A status file not read yet, with no preset chosen since, stays as it
    // is: nothing is known to write in its place.
    if (!statusReading_ || !currentPreset_.isEmpty()) {
        writeStatus([preset = currentPreset_, row = PreS] { return rowForNextStart(preset, row); },
                    left, top);
    }
    App().Quit(0);
}

void MainWindow::GetPrefFile(const fw::FolderItem& file) {
    // A load chosen now takes the place of one still out.
    const bool replaced = letGoOfPresetLoad();
    // The calls follow links, the last name's too.
    const fw::MountTable mounts;
    const auto mayStop = [&mounts](const QString& path) {
        return mounts.mayStopAnswering(0, path);
    };
    if (mayStop(file.path())) {
        loadPresetAside(file, std::nullopt);
    } else {
        presets::PresetLoad load = presets::readPrefFile(file, settings_, derived_);
        const QStringList paths = presets::pathsLookedAt(load.settings);
        if (load.error == presets::PresetError::None &&
            std::any_of(paths.begin(), paths.end(), mayStop)) {
            loadPresetAside(file, std::move(load));
        } else {
            if (load.error == presets::PresetError::None)
                presets::finishPrefLoad(load);
            takePresetLoad(std::move(load));
        }
    }
    if (replaced)
        runPostponed();
}

// The file is read aside where `read` is not given, and the paths its values
// name are looked at aside.
void MainWindow::loadPresetAside(const fw::FolderItem& file,
                                 std::optional<presets::PresetLoad> read) {
    presetLoaded_ = false;
    presetLoad_ = std::make_unique<PresetLoadAside>();
    PresetLoadAside& aside = *presetLoad_;
    aside.number = ++presetLoads_;
    aside.reading = !read;
    aside.load = std::make_shared<presets::PresetLoad>(
        read ? std::move(*read) : presets::PresetLoad{settings_, derived_});
    aside.task = presetLoadSteps(file, aside.reading);
    aside.task.setFinishedHandler([this, number = aside.number] {
        // The load may be let go only once its last step is over.
        QTimer::singleShot(0, this, [this, number] { endPresetLoad(number); });
    });
    aside.task.setErrorHandler([this, number = aside.number](std::exception_ptr) {
        if (presetLoad_ && presetLoad_->number == number)
            presetLoad_->load->error = presets::PresetError::Other;
        QTimer::singleShot(0, this, [this, number] { endPresetLoad(number); });
    });
    if (!aside.task.Run()) {
        // Without an event loop the load is made here.
        presets::PresetLoad load = std::move(*aside.load);
        presetLoad_.reset();
        if (!read)
            load = presets::readPrefFile(file, load.settings, load.derived);
        if (load.error == presets::PresetError::None)
            presets::finishPrefLoad(load);
        takePresetLoad(std::move(load));
        return;
    }
    if (aside.reading) {
        QTimer::singleShot(PresetReadBoundMs, this, [this, number = aside.number] {
            // Not read in time: the preset counts as not loaded, as after a
            // failed load, and what waited for it goes on.
            if (presetLoad_ && presetLoad_->number == number && presetLoad_->reading) {
                letGoOfPresetLoad();
                runPostponed();
            }
        });
    }
}

fw::Task MainWindow::presetLoadSteps(fw::FolderItem file, bool read) {
    PresetLoadAside& aside = *presetLoad_;
    const std::shared_ptr<presets::PresetLoad> load = aside.load;
    if (read) {
        fw::Task reading = fw::carryOutOnQueue(*aside.queue, [load, file] {
            *load = presets::readPrefFile(file, load->settings, load->derived);
        });
        co_await reading;
        aside.reading = false;
        if (load->error != presets::PresetError::None)
            co_return;
    }
    fw::Task finishing =
        fw::carryOutOnQueue(*aside.queue, [load] { presets::finishPrefLoad(*load); });
    co_await finishing;
}

void MainWindow::endPresetLoad(uint64_t number) {
    if (!presetLoad_ || presetLoad_->number != number)
        return;
    presets::PresetLoad load = std::move(*presetLoad_->load);
    letGoOfPresetLoad();
    takePresetLoad(std::move(load));
    if (PrefWindow* settings = fw::SingleInstance<PrefWindow>::IfOpen())
        settings->ShowLoadedPreset();
    runPostponed();
}

// A queue whose call may still wait on a volume that stopped answering is
// kept as it is until the program ends: destroying it would wait for the
// call.
bool MainWindow::letGoOfPresetLoad() {
    if (!presetLoad_)
        return false;
    presetLoad_->task = fw::Task();
    if (!presetLoad_->queue->allDone()) {
        // Never destroyed, not even as the program ends.
        static auto* const keptToTheEnd = new std::vector<fw::RenameQueue*>;
        keptToTheEnd->push_back(presetLoad_->queue.release());
    }
    presetLoad_.reset();
    return true;
}

void MainWindow::takePresetLoad(presets::PresetLoad load) {
    using presets::PresetError;
    // What the load applied before a failure stays applied.
    settings_ = std::move(load.settings);
    derived_ = std::move(load.derived);
    presetLoaded_ = load.error == PresetError::None;
    if (load.conversion == PresetError::NilObject)
        PrefWin().Show();
    else if (load.conversion == PresetError::OutOfBounds)
        GetPresetList();
    switch (load.error) {
    case PresetError::None:
        if (load.previewText)
            PresetName().SetText(*load.previewText);
        Refresh();
        setStatusLamps(load.lamps);
        if (load.oldPresetNotice)
            fw::Dialogs::MsgBox(*load.oldPresetNotice, this);
        break;
    case PresetError::OutOfBounds: {
        // Only a missing default set is written: a broken preset never
        // replaces the user's own "Default Set". The presets folder may lie
        // on a volume that stopped answering: the look and the write go in
        // turn with the other calls there, and the menu is filled anew once
        // they are back.
        auto written = std::make_shared<fw::Result>(fw::Result::success());
        preferenceCalls().makeOrGive(
            PreferenceFiles::presetFile(PreferenceFiles::DefaultPresetName).path(),
            [written] { *written = presets::restoreMissingDefaultSet(); },
            [window = QPointer<MainWindow>(this), written] {
                QuindleApp::TellFirstSetFailure(*written);
                if (window)
                    window->GetPresetList();
            });
        break;
    }
    case PresetError::NilObject:
        PrefWin().Show();
        break;
    case PresetError::Other:
        break;
    }
}

void MainWindow::SavePreSetForLastIDX() {
    QString preset;
    try {
        preset = PresetMenu().List(PreS);
    } catch (const fw::OutOfBoundsException&) {
        tookLastIndexSave(presets::PresetError::OutOfBounds);
        return;
    }
    const fw::FolderItem file(PreferenceFiles::presetFile(preset).path());
    const int32_t last = settings_.NameNrLast;
    if (!FolderWalk::mayStopAnswering(file.path())) {
        tookLastIndexSave(presets::SavePreSetForLastIDX(file, last));
        return;
    }
    // The job ends at once; the failure is told once the file is written,
    // unless the user has chosen another preset by then: its recovery would
    // undo that choice under the user's hands.
    auto error = std::make_shared<presets::PresetError>(presets::PresetError::None);
    preferenceCalls().give(
        [file, last, error] { *error = presets::SavePreSetForLastIDX(file, last); },
        [window = QPointer<MainWindow>(this), error, preset = currentPreset_] {
            if (window && window->currentPreset_ == preset)
                window->tookLastIndexSave(*error);
        });
}

void MainWindow::tookLastIndexSave(presets::PresetError error) {
    if (error == presets::PresetError::OutOfBounds)
        GetPresetList();
    else if (error == presets::PresetError::NilObject)
        PrefWin().Show();
}
