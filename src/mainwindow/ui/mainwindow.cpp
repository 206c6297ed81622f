#include "mainwindow/ui/mainwindow.h"

#include "mainwindow/callsinturn.h"
#include "mainwindow/finderevents.h"
#include "mainwindow/rowremoval.h"
#include "mainwindow/ui/deletemessagezeilewindow.h"
#include "mainwindow/ui/filemanager.h"
#include "mainwindow/ui/mainwindowlayout.h"
#include "mainwindow/ui/mainwindowtexts.h"
#include "mainwindow/ui/pendingintake.h"
#include "mainwindow/ui/presetloadaside.h"
#include "mainwindow/windowstatus.h"
#include "naming/patternpreview.h"
#include "naming/renamemode.h"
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
#include "framework/ui/keyboard.h"
#include "framework/ui/screen.h"
#include "framework/ui/singleinstance.h"

#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include <memory>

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

// The keys the window acts on wherever the focus is in it: Escape or "."
// ask a running job to stop; with Command, R renames, W closes and
// Backspace empties a waiting batch.
enum class WindowKey { None, Stop, Rename, Close, ClearBatch };

WindowKey windowKeyOf(const QString& key, bool command) {
    if (isKey(key, QChar(27)) || isKey(key, QChar(46)))
        return WindowKey::Stop;
    if (!command)
        return WindowKey::None;
    if (fw::Keyboard::IsLetter(key, 'r'))
        return WindowKey::Rename;
    if (fw::Keyboard::IsLetter(key, 'w'))
        return WindowKey::Close;
    if (isKey(key, QChar(8)))
        return WindowKey::ClearBatch;
    return WindowKey::None;
}

static_assert(fw::HooksFit<MainWindow>(MainWindowLayout::Controls, MainWindow::Hooks));
static_assert(fw::HooksFit<MainWindow>({}, MenuTable, MainWindow::MenuHooks));

} // namespace

MainWindow::MainWindow() : RenameButtonThread(*this, fileOps_), UndoThread(*this, fileOps_) {
    // A job that has ended lets a close that waited for it go ahead.
    RenameButtonThread.setEndedHandler([this] { jobEnded(); });
    UndoThread.setEndedHandler([this] { jobEnded(); });
}

MainWindow::~MainWindow() {
    letGoOfIntake();
    letGoOfPresetLoad();
}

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
    readStatus();
}

// A status file that cannot be read ends the opening here, quietly.
void MainWindow::openWithStatus(const std::optional<WindowStatus::Values>& status) {
    if (!status)
        return;
    PreS = WindowStatus::presetRow(*status);
    rememberedLeft_ = status->WinPosLeft;
    rememberedTop_ = status->WinPosTop;
    try {
        PresetMenu().SetListIndex(PreS);
    } catch (const fw::OutOfBoundsException&) {
        // The remembered preset is gone (its file removed while Quindle was
        // not running).
        writeStatus([] { return 0; }, QString(), QString());
        GetPresetList();
        return;
    }
    placeWindow(status->WinPosLeft, status->WinPosTop);
    JobMonitorFeld().SetVisible(true);
}

void MainWindow::placeWindow(const QString& left, const QString& top) {
    PlaceAt(WindowStatus::windowPosition({QString(), left, top}, screenRects()));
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

void MainWindow::fillPresetMenu(const QStringList& names) {
    PresetMenu().DeleteAllRows();
    for (const QString& name : names)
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

// ----------------------------------------------------------------------------
// Commands, keys and menus

void MainWindow::RenameButton_Action() {
    renameAsked(true);
}

void MainWindow::renameAsked(bool mayLoad) {
    // A Rename during an intake renames what the intake leaves.
    if (afterIntake([this, mayLoad] { renameAsked(mayLoad); }))
        return;
    // One job at a time: a second Rename leaves the running one alone. Nor
    // does a job start while the settings window is open, where its rules
    // could change under it.
    if (JobRunning() || fw::SingleInstance<PrefWindow>::IfOpen())
        return;
    // Only a loaded preset's rules rename: after a failed load the settings
    // are empty or half applied (a.txt would become 0.txt). The preset the
    // menu shows is loaded first, once; when that fails too, its load has
    // told the user why, and nothing is renamed.
    if (!presetLoaded_) {
        if (App().AnzahlDatei == 0 || !mayLoad)
            return;
        loadShownPreset();
        if (afterIntake([this] { renameAsked(false); }))
            return;
        if (!presetLoaded_)
            return;
    }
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
    switch (windowKeyOf(key, fw::Keyboard::CommandKey())) {
    case WindowKey::None:
        break;
    case WindowKey::Stop:
        RenameButtonThread.StopRenaming = true;
        break;
    case WindowKey::Rename:
        RenameButton().Push();
        break;
    case WindowKey::Close:
        Close();
        break;
    case WindowKey::ClearBatch:
        clearWaitingBatchAsked();
        break;
    }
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
    if (windowKeyOf(key, command) == WindowKey::None)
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
    const std::optional<FinderEvents::CellClick> click =
        FinderEvents::cellClickOf(batch_, journal_, row, column);
    if (!click)
        return false;
    // The items are looked at where they lie, aside on a volume that may
    // stop answering; the file manager is asked once the look is back.
    auto request = std::make_shared<std::optional<FinderEvents::OpenRequest>>();
    readAt(
        {click->source, click->renamed.value_or(QString())},
        [click = *click, request] { *request = FinderEvents::cellClickRequest(click); },
        [window = QPointer<MainWindow>(this), request] {
            if (!window || !*request)
                return;
            const FinderEvents::OpenRequest& asked = **request;
            if (asked.revealed.isEmpty()) {
                if (!FileManager::Open(asked.item))
                    fw::Dialogs::MsgBox(asked.failureText, window);
                return;
            }
            FileManager::Reveal(asked.revealed, asked.item,
                                [window, text = asked.failureText](bool sent) {
                                    if (!sent)
                                        fw::Dialogs::MsgBox(text, window);
                                });
        });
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
