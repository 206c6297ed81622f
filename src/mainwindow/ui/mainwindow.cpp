#include "mainwindow/ui/mainwindow.h"

#include "mainwindow/finderevents.h"
#include "mainwindow/folderwalk.h"
#include "mainwindow/rowremoval.h"
#include "mainwindow/ui/deletemessagezeilewindow.h"
#include "mainwindow/ui/filemanager.h"
#include "mainwindow/ui/mainwindowlayout.h"
#include "mainwindow/ui/mainwindowtexts.h"
#include "mainwindow/windowstatus.h"
#include "naming/patternpreview.h"
#include "naming/randomnumber.h"
#include "naming/renamemode.h"
#include "naming/romannumerals.h"
#include "naming/titlecase.h"
#include "presets/lastindexrewrite.h"
#include "presets/preferencefiles.h"
#include "presets/presetloader.h"
#include "renamejob/jobtexts.h"
#include "settings/ui/prefwindow.h"
#include "shell/ui/aboutquindlewindow.h"
#include "shell/ui/menu.h"
#include "shell/ui/quindleapp.h"

#include "framework/core/errors.h"
#include "framework/core/strings.h"
#include "framework/ui/dialogs.h"
#include "framework/ui/handlerguard.h"
#include "framework/ui/keyboard.h"
#include "framework/ui/screen.h"
#include "framework/ui/singleinstance.h"
#include "framework/ui/windowcontent.h"

#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

namespace {

constexpr int PictureColumn = 0;

// The screens in the system's order, the main screen first.
QList<QRect> screenRects() {
    QList<QRect> rects{fw::MainScreenRect()};
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            rects.append(screen->geometry());
    return rects;
}

bool isKey(const QString& key, QChar code) {
    return !key.isEmpty() && key.front() == code;
}

bool isLetter(const QString& key, QLatin1String letter) {
    return key.compare(letter, Qt::CaseInsensitive) == 0;
}

// Escape or ".": the keys that ask a running job to stop.
bool isStopKey(const QString& key) {
    return isKey(key, QChar(27)) || isKey(key, QChar(46));
}

static_assert(fw::HooksFit<MainWindow>(MainWindowLayout::Controls, MainWindow::Hooks));
static_assert(fw::HooksFit<MainWindow>({}, MenuTable, MainWindow::MenuHooks));

} // namespace

// An intake builds its batch apart from the window's own, which it replaces
// only when it is complete: until then the list, the batch and the count
// stay as they were, and whatever the window does with them meanwhile sees
// them whole.
struct MainWindow::PendingIntake {
    explicit PendingIntake(const FileBatch& current, int32_t count)
        : batch(current), count(count) {}
    FileBatch batch;
    int32_t count;
    BatchIntake intake{batch, count};
    IntakeOutcome outcome;
    fw::Steps steps;
    QString error;
};

MainWindow::MainWindow() : RenameButtonThread(*this, fileOps_), UndoThread(*this, fileOps_) {
    // A job that has ended lets a close that waited for it go ahead.
    RenameButtonThread.setEndedHandler([this] { jobEnded(); });
    UndoThread.setEndedHandler([this] { jobEnded(); });
}

MainWindow::~MainWindow() = default;

// ----------------------------------------------------------------------------
// Layout and controls

void MainWindow::Layout() {
    ApplyWindowProperties({.title = QStringLiteral("Quindle"),
                           .width = 600,
                           .height = 220,
                           .frame = fw::FrameKind::Document,
                           .closeButton = true,
                           .minimizeButton = true});
}

void MainWindow::CreateControls() {
    CreateControlsFrom(MainWindowLayout::Controls);
    FileListeBox().setPictureColumn(PictureColumn);
    FileListeBox().setColumnAlignment(PictureColumn, Qt::AlignCenter);
    FileListeBox().setDefaultRowHeight(18);
    timer1_ = new fw::Timer(this, QStringLiteral("Timer1"), fw::Timer::Mode::Single, 1800);
    condenseLampLabels();
    setStatusLamps({}); // at rest until a preset loads
    AttachHooks<MainWindow>(Hooks);
    Timer1().Action = [this] { Timer1_Action(); };
}

// The lamp labels were drawn for a narrow system font; a wider one would cut
// "Renaming" or "Add to Batch" short, so their letters are set condensed.
void MainWindow::condenseLampLabels() {
    std::vector<fw::Label*> labels{&ReadDisplay(), &RenameDisplay(), &WriteDisplay()};
    for (int lamp = 0; lamp < presets::StatusLampCount; ++lamp)
        labels.push_back(&LampLabel(lamp));
    for (fw::Label* label : labels) {
        QFont font = label->font();
        font.setStretch(QFont::SemiCondensed);
        label->setFont(font);
    }
}

fw::MenuItem& MainWindow::PreferencesMenu() const {
    return Menu().Row(fw::MenuIndex(MenuTable, "PreferencesMenu"));
}

void MainWindow::FileListeBox_Open() {
    // Clicking a heading never reorders the rows: row i is batch entry i.
    FileListeBox().setSortingEnabled(false);
    FileListeBox().header()->setSectionsClickable(false);
}

bool MainWindow::FileListeBox_CellBackgroundPaint(QPainter& g, QSize cell, int row, int) {
    const QRgb stripe = row % 2 != 0 ? MainWindowColours::StripeOdd : MainWindowColours::StripeEven;
    g.fillRect(QRect(QPoint(0, 0), cell), QColor::fromRgb(stripe));
    // The list still draws its selection over the stripe.
    return false;
}

// ----------------------------------------------------------------------------
// Opening, closing and the presets menu

void MainWindow::Event_Open() {
    AcceptFileDrop(QStringLiteral("fold"));
    AcceptFileDrop(QStringLiteral("special/any"));
    // A status file that cannot be read ends the opening here, quietly.
    const std::optional<WindowStatus::Values> status =
        WindowStatus::readStatusFile(fw::MainScreenWidth());
    if (!status)
        return;
    PreS = WindowStatus::presetRow(*status);
    try {
        PresetMenu().SetListIndex(PreS);
    } catch (const fw::OutOfBoundsException&) {
        // The remembered preset is gone (its file removed while Quindle was
        // not running).
        App().FirstStatus(QStringLiteral("0"), QString(), QString());
        GetPresetList();
        return;
    }
    placeWindow(status->WinPosLeft, status->WinPosTop);
    JobMonitorFeld().SetVisible(true);
}

void MainWindow::placeWindow(const QString& left, const QString& top) {
    PlaceAt(WindowStatus::windowPosition({QString(), left, top}, screenRects()));
}

void MainWindow::Event_Close() {
    App().FirstStatus(fw::Str(int64_t(PreS)), fw::Str(int64_t(Left())), fw::Str(int64_t(Top())));
    App().Quit(0);
}

// The start-up wait counts from the moment the window is there to be seen,
// not from its building, which reading the status file and loading the
// remembered preset draw out.
void MainWindow::showEvent(QShowEvent* event) {
    fw::Window::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    if (Timer1().GetMode() == fw::Timer::Mode::Single)
        Timer1().SetMode(fw::Timer::Mode::Single);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (JobRunning()) {
        // The job finishes its row and its end steps first; then the window
        // closes, and the status file is written, as asked. A question it
        // waits on counts as answered No.
        event->ignore();
        closeWhenJobEnds_ = true;
        RenameButtonThread.requestEnd();
        endOpenQuestion();
        return;
    }
    fw::Window::closeEvent(event);
    // An unfinished intake has changed nothing yet: it is let go, with what
    // waited for it.
    if (event->isAccepted())
        abandonIntake();
}

// The job calls this from inside its own last step: the window may close
// (and destroy the job) only once that step is over.
void MainWindow::jobEnded() {
    QTimer::singleShot(0, this, [this] { RenameJobEnded(); });
}

void MainWindow::RenameJobEnded() {
    if (JobRunning())
        return;
    if (closeWhenJobEnds_) {
        closeWhenJobEnds_ = false;
        Close();
        return;
    }
    if (!App().DropItemPfad.isEmpty())
        App().GoWeiter();
}

void MainWindow::PresetMenu_Open() {
    GetPresetList();
}

void MainWindow::GetPresetList() {
    PresetMenu().DeleteAllRows();
    for (const QString& name : PreferenceFiles::PresetScan(PreferenceFiles::ScanFor::PresetsMenu))
        PresetMenu().AddRow(name);
}

void MainWindow::PresetMenu_Change() {
    if (JobRunning()) {
        // The running job reads the current preset's rules: the menu goes
        // back to that preset's row, which a refill may have moved.
        PreS = CurrentPresetRow();
        if (PresetMenu().ListIndex() != PreS && PreS >= -1 && PreS < PresetMenu().ListCount())
            PresetMenu().SetListIndex(PreS);
        return;
    }
    PreS = PresetMenu().ListIndex();
    loadShownPreset();
}

bool MainWindow::loadShownPreset() {
    const int row = PresetMenu().ListIndex();
    if (row < 0)
        return false;
    PreS = row;
    currentPreset_ = PresetMenu().Text();
    GetPrefFile(fw::FolderItem(PreferenceFiles::presetFile(currentPreset_).path()));
    return presetLoaded_;
}

int32_t MainWindow::CurrentPresetRow() const {
    for (int row = 0; row < PresetMenu().ListCount(); ++row) {
        if (PresetMenu().List(row) == currentPreset_)
            return row;
    }
    return PreS;
}

void MainWindow::PresetRenamed(const QString& from, const QString& to) {
    if (from == currentPreset_)
        currentPreset_ = to;
}

void MainWindow::GetPrefFile(const fw::FolderItem& file) {
    using presets::PresetError;
    presets::PresetLoad load = presets::GetPrefFile(file, settings_, derived_);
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
    case PresetError::OutOfBounds:
        // Only a missing default set is written: a broken preset never
        // replaces the user's own "Default Set".
        if (!PreferenceFiles::presetFile(PreferenceFiles::DefaultPresetName).exists())
            App().FirstSet();
        GetPresetList();
        break;
    case PresetError::NilObject:
        PrefWin().Show();
        break;
    case PresetError::Other:
        break;
    }
}

void MainWindow::setStatusLamps(const presets::StatusLamps& lamps) {
    for (int i = 0; i < presets::StatusLampCount; ++i) {
        const presets::LampSetting& lamp = lamps[size_t(i)];
        const presets::LampColours colours = presets::lampColours(lamp.state);
        if (lamp.text)
            LampLabel(i).SetText(*lamp.text);
        LampRectangle(i).SetFillColor(QColor::fromRgb(MainWindowColours::rgbOf(colours.fill)));
        LampLabel(i).SetTextColor(QColor::fromRgb(MainWindowColours::rgbOf(colours.text)));
        LampLabel(i).setAccessibleDescription(
            QString::fromLatin1(presets::lampSpokenState(lamp.state)));
    }
}

void MainWindow::CreatName() {
    if (const std::optional<QString> text = naming::CreatName(settings_, derived_))
        PresetName().SetText(*text);
    Refresh();
}

void MainWindow::SavePreSetForLastIDX() {
    using presets::PresetError;
    PresetError error = PresetError::None;
    try {
        const fw::FolderItem file(PreferenceFiles::presetFile(PresetMenu().List(PreS)).path());
        error = presets::SavePreSetForLastIDX(file, settings_.NameNrLast);
    } catch (const fw::OutOfBoundsException&) {
        error = PresetError::OutOfBounds;
    }
    if (error == PresetError::OutOfBounds)
        GetPresetList();
    else if (error == PresetError::NilObject)
        PrefWin().Show();
}

// ----------------------------------------------------------------------------
// Displays the job drives

void MainWindow::setStageLamp(StageLamp stage, bool active) {
    jobDisplays_.lampLit.at(size_t(stage)) = active;
}

void MainWindow::setJobProgress(qint64 row, qint64 rows) {
    jobDisplays_.progress = {row, rows};
}

void MainWindow::showReady() {
    jobDisplays_.progress.reset();
    JobMonitorFeld().SetText(JobTexts::Ready);
    JobMonitorFeld().SetTextColor(QColor::fromRgb(MainWindowColours::StatusText));
}

void MainWindow::updateDisplays() {
    fw::Rectangle* const lamps[] = {&BGRead(), &BGRename(), &BGWrite()};
    static_assert(std::size(lamps) == std::tuple_size_v<decltype(jobDisplays_.lampLit)>);
    for (size_t i = 0; i < std::size(lamps); ++i) {
        const QColor fill =
            QColor::fromRgb(jobDisplays_.lampLit.at(i) ? MainWindowColours::StageLit
                                                       : MainWindowColours::PanelFill);
        if (lamps[i]->FillColor() != fill)
            lamps[i]->SetFillColor(fill);
    }
    if (const auto progress = std::exchange(jobDisplays_.progress, std::nullopt))
        JobMonitorFeld().SetText(JobTexts::Progress(progress->first, progress->second));
    if (const int rows = std::exchange(jobDisplays_.scrollRows, 0))
        FileListeBox().setScrollPosition(FileListeBox().ScrollPosition() + rows);
    FileListeBox().showQuietChanges();
}

void MainWindow::setListCell(int32_t row, int column, const QString& text) {
    // A row that left the list meanwhile has no cell to show.
    if (row < 0 || row >= FileListeBox().ListCount())
        return;
    // A renamed row's new name is the journal's: the list reads it from
    // there rather than holding a copy of every one.
    if (column == ListColumn::NewName && RenameButtonThread.isRunning() &&
        journal_.isPlacedName(row, text)) {
        if (!FileListeBox().HasColumnSource())
            FileListeBox().setColumnSource(ListColumn::NewName,
                                           [this](int r) { return journal_.placedName(r); });
        FileListeBox().setCellQuietly(row, column, QString());
        return;
    }
    FileListeBox().setCellQuietly(row, column, text);
}

void MainWindow::scrollListByOne() {
    ++jobDisplays_.scrollRows;
}

void MainWindow::setJobControls(const JobControls& controls) {
    if (controls.PrefButton)
        PrefButton().SetEnabled(*controls.PrefButton);
    if (controls.UndoButton)
        UndoButton().SetEnabled(*controls.UndoButton);
    if (controls.RenameButton)
        RenameButton().SetEnabled(*controls.RenameButton);
    if (controls.EditUndo)
        EditUndo().SetAutoEnable(*controls.EditUndo);
}

void MainWindow::clearBatch() {
    batch_.clear();
    // The count of rows to rename goes with the batch.
    App().AnzahlDatei = 0;
    jobDisplays_.scrollRows = 0;
    FileListeBox().DeleteAllRows();
}

void MainWindow::Undo() {
    if (afterIntake([this] { Undo(); }))
        return;
    if (!JobRunning())
        UndoThread.Run();
}

void MainWindow::UpdateFolder(const fw::FolderItem& item) {
    if (!FinderEvents::UpdateFolder(item))
        fw::Dialogs::MsgBox(MainWindowTexts::ErrorUpdating(item.path()), this);
}

void MainWindow::UpdateFolder(const QString& path) {
    UpdateFolder(fw::FolderItem(path));
}

// ----------------------------------------------------------------------------
// What the rename job and Undo read

const QStringList& MainWindow::DateiNameListeArray() const {
    return batch_.DateiNameListeArray;
}

const QStringList& MainWindow::DateiPfadListeArray() const {
    return batch_.DateiPfadListeArray;
}

fw::FolderTrail MainWindow::rowFolder(int32_t row) const {
    return row >= 0 && row < batch_.count() ? batch_.folderOf(row) : fw::FolderTrail();
}

const QStringList& MainWindow::ImportFileListArray() const {
    return derived_.ImportFileListArray;
}

QString MainWindow::TempPrefixZu() const {
    return derived_.TempPrefixZu;
}

QString MainWindow::TempSuffixZu() const {
    return derived_.TempSuffixZu;
}

int32_t& MainWindow::AnzahlDatei() {
    return App().AnzahlDatei;
}

NamingBlocks MainWindow::namingBlocks() {
    return {.TitleCaseFunc = [](const QString& text) { return naming::TitleCaseFunc(text); },
            .GetRomanNumerals = [](int32_t n) { return naming::GetRomanNumerals(n); },
            // The bounds are read for every number, as the settings stand.
            .GetRandomNumber = [this] { return naming::GetRandomNumber(settings_); }};
}

// Quitting goes the way a close does: the window waits for the job to end,
// then closes, and the application quits.
void MainWindow::quitApplication() {
    // Files a second launch handed over while the job ran would be lost with
    // the program: they are listed at the job's end instead, and the program
    // stays for them.
    if (!App().DropItemPfad.isEmpty())
        return;
    App().Quit(0);
}

// ----------------------------------------------------------------------------
// The job's questions

void MainWindow::askJob(const fw::DialogRequest& request,
                        std::function<void(const fw::DialogReply&)> answered,
                        std::function<void()> cancel) {
    cancelOpenQuestion_ = std::move(cancel);
    const uint64_t asked = ++question_;
    fw::DialogRequest modal = request;
    modal.parent = this;
    // The answer reaches the job even if the window has gone by then.
    fw::Dialogs::AskAsync(modal, [window = QPointer<MainWindow>(this), asked,
                                  answered = std::move(answered)](const fw::DialogReply& r) {
        if (window && asked == window->question_)
            window->cancelOpenQuestion_ = nullptr;
        answered(r);
    });
}

void MainWindow::askForFolder(fw::Awaitable<QString> chosen) {
    fw::DialogRequest request{fw::DialogKind::ChooseFolder, JobTexts::FolderDialogPrompt};
    request.title = JobTexts::FolderDialogTitle;
    request.actionCaption = JobTexts::FolderDialogAction;
    askJob(
        request, [chosen](const fw::DialogReply& r) { chosen.resolve(r.path); },
        [chosen] { chosen.resolve(QString()); });
}

void MainWindow::askYesNo(const QString& text, fw::Awaitable<bool> yes) {
    fw::DialogRequest request{fw::DialogKind::YesNo, text};
    request.icon = fw::DialogIcon::Question;
    askJob(
        request, [yes](const fw::DialogReply& r) { yes.resolve(r.answer == fw::Answer::Yes); },
        [yes] { yes.resolve(false); });
}

void MainWindow::askReplace(const QString& message, const QString& explanation,
                            fw::Awaitable<ReplaceAnswer> answer) {
    fw::DialogRequest request{fw::DialogKind::MessageDialog, message};
    request.explanation = explanation;
    request.actionCaption = JobTexts::ReplaceYes;
    request.alternateCaption = JobTexts::ReplaceAll;
    request.icon = fw::DialogIcon::Caution;
    askJob(
        request,
        [answer](const fw::DialogReply& r) {
            answer.resolve(r.answer == fw::Answer::Yes         ? ReplaceAnswer::Yes
                           : r.answer == fw::Answer::Alternate ? ReplaceAnswer::ReplaceAll
                                                               : ReplaceAnswer::Cancel);
        },
        [answer] { answer.resolve(ReplaceAnswer::Cancel); });
}

void MainWindow::showMessage(const QString& text, MessageIcon icon, fw::Awaitable<bool> closed) {
    fw::DialogRequest request{fw::DialogKind::Message, text};
    request.icon = icon == MessageIcon::Caution ? fw::DialogIcon::Caution : fw::DialogIcon::Note;
    askJob(
        request, [closed](const fw::DialogReply&) { closed.resolve(true); },
        [closed] { closed.resolve(true); });
}

// The job goes on from the answer; the dialog itself is not needed any more.
void MainWindow::endOpenQuestion() {
    if (!cancelOpenQuestion_)
        return;
    std::exchange(cancelOpenQuestion_, nullptr)();
    for (QDialog* dialog : findChildren<QDialog*>())
        if (dialog->isVisible())
            dialog->reject();
}

// ----------------------------------------------------------------------------
// Intake: drops on the window and documents opened on the application

IntakeOptions MainWindow::intakeOptions() const {
    return {.AddFilesStatus = settings_.AddFilesStatus,
            .SubFolderStatus = settings_.SubFolderStatus,
            .renameEnabled = RenameButton().Enabled(),
            .undoJournalEmpty = journal_.isEmpty(),
            .jobRunning = JobRunning()};
}

void MainWindow::showStatusNow(const QString& text) {
    JobMonitorFeld().SetVisible(true);
    JobMonitorFeld().SetText(text);
    JobMonitorFeld().Refresh();
}

void MainWindow::Event_DropObject(const QStringList& paths) {
    // The application comes to the front with the window the items were
    // dropped on.
    if (!isActiveWindow()) {
        raise();
        activateWindow();
    }
    if (afterIntake([this, paths] { Event_DropObject(paths); }))
        return;
    auto pending = std::make_unique<PendingIntake>(batch_, App().AnzahlDatei);
    pending->steps = pending->intake.dropOnWindowSteps(
        drop_, paths, intakeOptions(), [this](const QString& text) { showStatusNow(text); },
        pending->outcome);
    runIntake(std::move(pending));
}

void MainWindow::IntakeOpenedDocuments(QStringList& DropItemPfad, QStringList& DropItemName) {
    if (IntakeRunning()) {
        // The documents that have arrived so far make one intake, as they
        // would have had this one been over.
        afterIntake([this, pfad = std::exchange(DropItemPfad, {}),
                     names = std::exchange(DropItemName, {})]() mutable {
            IntakeOpenedDocuments(pfad, names);
        });
        return;
    }
    auto pending = std::make_unique<PendingIntake>(batch_, App().AnzahlDatei);
    // The application's lists are read and emptied by the first step, which
    // runs at once.
    pending->steps = pending->intake.openDocumentSteps(
        drop_, DropItemPfad, DropItemName, intakeOptions(),
        [this](const QString& text) { showStatusNow(text); }, pending->outcome);
    runIntake(std::move(pending));
}

int MainWindow::IntakeStepsAtOnce = 16;

// The first steps run at once, so a drop of a few thousand items is taken
// whole before the handler returns; a larger one goes on from the event loop
// in time slices.
void MainWindow::runIntake(std::unique_ptr<PendingIntake> pending) {
    intake_ = std::move(pending);
    try {
        for (int i = 0; i < std::max(IntakeStepsAtOnce, 1); ++i) {
            if (!intake_->steps.next()) {
                endIntake();
                return;
            }
        }
    } catch (...) {
        intake_.reset();
        throw;
    }
    intakeTask_ = continueIntake();
    intakeTask_.setFinishedHandler([this] {
        // The window may replace the task only once its last step is over.
        QTimer::singleShot(0, this, [this] { endIntake(); });
    });
    if (!intakeTask_.Run()) {
        intake_->steps.finish();
        endIntake();
    }
}

fw::Task MainWindow::continueIntake() {
    for (;;) {
        auto pause = fw::yieldNow();
        co_await pause;
        try {
            if (!intake_->steps.next())
                co_return;
        } catch (const std::exception& e) {
            intake_->error = QString::fromLocal8Bit(e.what());
            co_return;
        } catch (...) {
            intake_->error = QStringLiteral("unknown error");
            co_return;
        }
    }
}

void MainWindow::endIntake() {
    if (!intake_)
        return;
    const std::unique_ptr<PendingIntake> done = std::move(intake_);
    if (!done->error.isEmpty()) {
        // A failed intake changes nothing.
        fw::ReportUnhandledError(QStringLiteral("the intake"), done->error);
    } else {
        if (!done->outcome.refused) {
            batch_ = std::move(done->batch);
            App().AnzahlDatei = done->count;
        }
        finishIntake(done->outcome);
    }
    runPostponed();
}

bool MainWindow::afterIntake(std::function<void()> command) {
    if (!IntakeRunning())
        return false;
    postponed_.push_back(std::move(command));
    return true;
}

// In the order they came, each once the intake before it has ended.
void MainWindow::runPostponed() {
    while (!IntakeRunning() && !postponed_.empty()) {
        const std::function<void()> command = std::move(postponed_.front());
        postponed_.pop_front();
        command();
    }
}

void MainWindow::abandonIntake() {
    intakeTask_ = fw::Task();
    intake_.reset();
    postponed_.clear();
}

void MainWindow::finishIntake(const IntakeOutcome& outcome) {
    // While a job runs, its batch and journal stay as they are.
    if (outcome.refused)
        return;
    if (outcome.batchRestarted)
        journal_.clear();
    if (outcome.statusShown)
        JobMonitorFeld().SetVisible(true);
    if (outcome.statusText)
        JobMonitorFeld().SetText(*outcome.statusText);
    RebuildList();
    RenameButton().SetEnabled(outcome.renameEnabled);
    UndoButton().SetEnabled(false);
    journal_.StatusUndo = false;
    EditUndo().SetAutoEnable(false);
}

void MainWindow::RebuildList() {
    const int rows = batch_.count();
    std::vector<fw::RowPicture> pictures;
    pictures.reserve(size_t(rows));
    for (int i = 0; i < rows; ++i)
        pictures.push_back(batch_.isFolder(i) ? fw::RowPicture::Folder : fw::RowPicture::Document);
    FileListeBox().setRows({QStringList(), batch_.DateiNameListeArray, QStringList()},
                           std::move(pictures));
    // The list shows its last rows, as if each row had scrolled it by one.
    FileListeBox().setScrollPosition(rows);
}

// ----------------------------------------------------------------------------
// Commands, keys and menus

void MainWindow::RenameButton_Action() {
    // A Rename during an intake renames what the intake leaves.
    if (afterIntake([this] { RenameButton_Action(); }))
        return;
    // One job at a time: a second Rename leaves the running one alone. Nor
    // does a job start while the settings window is open, where its rules
    // could change under it.
    if (JobRunning() || fw::SingleInstance<PrefWindow>::IfOpen())
        return;
    // Only a loaded preset's rules rename: after a failed load the settings
    // are empty or half applied (a.txt would become 0.txt). The preset the
    // menu shows is loaded first; when that fails too, its load has told the
    // user why, and nothing is renamed.
    if (!presetLoaded_ && (App().AnzahlDatei == 0 || !loadShownPreset()))
        return;
    if (naming::renameRule(settings_.RenameMenuIndex) == naming::RenameRule::NameList &&
        batch_.count() != derived_.ImportFileListArray.size()) {
        const qsizetype names = derived_.ImportFileListArray.size();
        fw::Dialogs::MsgBox(names == 0 ? MainWindowTexts::NoNamesLoaded
                                       : MainWindowTexts::NamesDoNotMatch(names, batch_.count()),
                            this);
        return;
    }
    if (App().AnzahlDatei != 0) {
        // The new job starts a journal of its own: names the list read from
        // the last one's stay as they are shown.
        FileListeBox().KeepColumnSourceTexts();
        RenameButtonThread.Run();
    }
}

void MainWindow::UndoButton_Action() {
    Undo();
}

void MainWindow::PrefButton_Action() {
    PrefWin().Show();
}

// Documents opened on the application by now are renamed by themselves, but
// only by the rules of a preset that was loaded: after a failed start-up load
// the rules are empty, and the documents wait for the user to choose one.
void MainWindow::Timer1_Action() {
    // Whether a preset is loaded counts when the job would start.
    if (afterIntake([this] { Timer1_Action(); }))
        return;
    if (App().DragDropAppQuit != 0 && presetLoaded_)
        RenameButton().Push();
}

bool MainWindow::Event_KeyDown(const QString& key) {
    if (fw::Keyboard::CommandKey()) {
        if (isLetter(key, QLatin1String("r")))
            RenameButton().Push();
        if (isLetter(key, QLatin1String("w")))
            Close();
        if (isKey(key, QChar(8)))
            clearWaitingBatchAsked();
    }
    if (isStopKey(key))
        RenameButtonThread.StopRenaming = true;
    return false;
}

void MainWindow::clearWaitingBatchAsked() {
    if (afterIntake([this] { clearWaitingBatchAsked(); }))
        return;
    if (settings_.AddFilesStatus && PrefButton().Enabled() && RenameButton().Enabled() &&
        !JobRunning())
        clearWaitingBatch();
}

void MainWindow::clearWaitingBatch() {
    clearBatch();
    JobMonitorFeld().SetText(JobTexts::Ready);
    RenameButton().SetEnabled(false);
}

// The list keeps type-to-find for itself; the keys the window acts on go to
// the window even while the list has the focus.
bool MainWindow::FileListeBox_KeyDown(const QString& key) {
    const bool command = FileListeBox().EventModifiers().testFlag(Qt::ControlModifier);
    const bool windowKey =
        isStopKey(key) || (command && (isLetter(key, QLatin1String("r")) ||
                                       isLetter(key, QLatin1String("w")) || isKey(key, QChar(8))));
    if (!windowKey)
        return false;
    fw::Keyboard::EventScope scope(FileListeBox().EventModifiers());
    Event_KeyDown(key);
    return true;
}

void MainWindow::AddMenuHandlers() {
    AttachHooks<MainWindow>(MenuHooks);
}

void MainWindow::Event_EnableMenuItems() {
    PreferencesMenu().SetEnabled(PrefButton().Enabled() || UndoButton().Enabled());
}

void MainWindow::_PreferencesMenu_Action() {
    PrefWin().Show();
}

void MainWindow::_RenameMenu_Action() {
    RenameButton().Push();
}

void MainWindow::_AboutQuindleMenu_Action() {
    AboutQuindle().Show();
}

void MainWindow::_EditUndo_Action() {
    Undo();
}

// ----------------------------------------------------------------------------
// The list's clicks and keys

bool MainWindow::FileListeBox_MouseDown(int, int) {
    return false;
}

void MainWindow::FileListeBox_KeyUp(const QString& key) {
    if (afterIntake([this, key] { FileListeBox_KeyUp(key); }))
        return;
    fw::ListBoxControl& list = FileListeBox();
    if (!JobRunning() &&
        RowRemoval::asks(key, RenameButton().Enabled(), list.ListCount(), list.ListIndex()))
        DeleteMessageZeile().Show();
}

bool MainWindow::FileListeBox_CellClick(int row, int column, int, int) {
    const Qt::KeyboardModifiers modifiers = FileListeBox().EventModifiers();
    if (!modifiers.testFlag(Qt::ControlModifier) || !modifiers.testFlag(Qt::ShiftModifier))
        return false;
    const std::optional<FinderEvents::OpenRequest> request =
        FinderEvents::cellClickRequest(batch_, journal_, row, column);
    if (!request)
        return false;
    const bool sent = request->revealed.isEmpty()
                          ? FileManager::Open(request->item)
                          : FileManager::Reveal(request->revealed, request->item);
    if (!sent)
        fw::Dialogs::MsgBox(request->failureText, this);
    return false;
}

void MainWindow::FileListeBox_DoubleClick() {
    fw::ListBoxControl& list = FileListeBox();
    const int row = list.ListIndex();
    if (row < 0)
        return;
    const QPoint at = list.EventPosition();
    const bool command = list.EventModifiers().testFlag(Qt::ControlModifier);
    const std::optional<FinderEvents::OpenRequest> request = FinderEvents::doubleClickRequest(
        batch_, journal_, row, list.ColumnFromXY(at.x(), at.y()), command);
    if (request && !FileManager::Open(request->item))
        fw::Dialogs::MsgBox(request->failureText, this);
}

MainWindow& MainWin() {
    return fw::Instance<MainWindow>();
}

MainWindow* MainWinIfOpen() {
    return fw::SingleInstance<MainWindow>::IfOpen();
}
