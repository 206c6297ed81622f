// A row from its name to its record: the stop question, the name composed
// or drawn at random and checked, the row's own item told apart from what
// earlier rows placed, the replace question, and the row's journal entry
// and list cell. How the row is then placed is left to _atonce, _queued and
// _copies.
#include "renamejob/placingnames.h"
#include "renamejob/renamebuttonclass.h"

#include "files/folderitem.h"
#include "framework/core/strings.h"
#include "naming/randomnumber.h"
#include "renamejob/jobtexts.h"
#include "renamejob/namecheck.h"

#include <algorithm>
#include <cerrno>

using placing::alikeButForCase;
using placing::folderOf;
using placing::joined;
using placing::nameIn;

namespace {

// Marks a row that the random-number modes gave up.
constexpr int32_t GivenUp = -111111;

QString nameOf(const QString& path) {
    return fw::FolderItem(path).name();
}

} // namespace

// Asks whether the item at the row's new name is replaced: "Replace all"
// spares the rows after it the question, and Cancel ends the job.
fw::Task RenameButtonClass::askToReplace(bool& cancelled) {
    RenameJobState& st = state_;
    fw::Awaitable<ReplaceAnswer> answer;
    host_.askReplace(JobTexts::ReplaceMessage(st.NewName), JobTexts::ReplaceExplanation, answer);
    const ReplaceAnswer choice = co_await answer;
    if (choice == ReplaceAnswer::Cancel) {
        host_.setStageLamp(StageLamp::Write, false);
        ending_ = true;
        cancelled = true;
        co_return;
    }
    st.ReplaceChoice = choice == ReplaceAnswer::Yes ? 1 : 2;
}

// One row: read stage with the stop question, name stage, placing stage with
// the replace question, completion. The job gives way only at the questions,
// and, where `aside`, while the row's calls are out on the aside queue.
fw::Task RenameButtonClass::processRow(bool aside) {
    RenameJobState& st = state_;
    host_.setStageLamp(StageLamp::Read, true);
    if (StopRenaming) {
        fw::Task asking = answerStopRequest();
        co_await asking;
        if (ending_) {
            host_.setStageLamp(StageLamp::Read, false);
            co_return;
        }
    }
    const SourceName source = readSourceName(st.RowIndex);
    std::optional<QString> name;
    if (drawsNumbers_) {
        fw::Task search = searchRandomName(*rule_, source);
        co_await search;
        if (ending_) {
            host_.setStageLamp(StageLamp::Rename, false);
            co_return;
        }
        name = randomName_;
    } else {
        name = composer_->compose(rule_, source, st.RowIndex);
    }
    if (!name) {
        skipRow();
        co_return;
    }
    fw::Task placing = copyOrMove() ? placeCopy(*name, aside) : placeInPlace(*name, aside);
    co_await placing;
}

// A stop request: the user is asked whether to go on; No ends the job.
fw::Task RenameButtonClass::answerStopRequest() {
    fw::Awaitable<bool> yes;
    host_.askYesNo(JobTexts::StopQuestion, yes);
    const bool goOn = co_await yes;
    StopRenaming = false;
    if (!goOn)
        ending_ = true;
}

SourceName RenameButtonClass::readSourceName(int32_t row) {
    RenameJobState& st = state_;
    SourceName source = SourceName::of(host_.DateiNameListeArray(row));
    st.SourceExtension = source.SourceExtension;
    st.FileExtension = source.FileExtension;
    host_.setStageLamp(StageLamp::Read, false);
    host_.setStageLamp(StageLamp::Rename, true);
    return source;
}

// The counters step for every row that gets this far, whether its file can
// then be placed or not, so that each row keeps its own number.
std::optional<PlaceRequest> RenameButtonClass::startPlacing(const QString& composed, int32_t row) {
    RenameJobState& st = state_;
    stepCounters();
    st.CurrentItem = host_.DateiPfadListeArray(row);
    host_.setStageLamp(StageLamp::Rename, false);
    host_.setStageLamp(StageLamp::Write, true);
    const std::optional<QString> checked = checkedFileName(composed, nameIn(st.CurrentItem));
    st.NewName = checked.value_or(composed);
    if (!checked)
        return std::nullopt;
    return PlaceRequest{st.placement,
                        st.CurrentItem,
                        host_.rowFolder(row),
                        st.TargetFolderItem,
                        st.NewName,
                        st.stampDates ? st.JobStartDate : fw::NoFileTime,
                        host_.rowListedInode(row)};
}

// The rows that ask nothing are made ready as processRow() would name and
// check them, without a question.
std::optional<RenameButtonClass::WaitingRow> RenameButtonClass::readyRow(int32_t row,
                                                                         UnderWay& underWay) {
    host_.setStageLamp(StageLamp::Read, true);
    WaitingRow waiting;
    waiting.index = row;
    const SourceName source = readSourceName(row);
    const std::optional<QString> name = composer_->compose(rule_, source, row);
    if (!name) {
        waiting.kind = WaitingRow::Skipped;
        underWay.add(std::move(waiting));
        return std::nullopt;
    }
    waiting.request = startPlacing(*name, row);
    waiting.newName = state_.NewName;
    if (waiting.request && ownItemGone(waiting.request->sourcePath, &underWay))
        waiting.request.reset();
    if (!waiting.request) {
        waiting.kind = WaitingRow::Failed;
        underWay.add(std::move(waiting));
        return std::nullopt;
    }
    return waiting;
}

// Looks for a random name that is still free where the file will end up,
// and gives the row up, with a message, when too many were taken. A name
// that cannot be looked up fails the row at once: an unreadable or vanished
// folder would otherwise pass for one whose every name is taken. The search
// gives way at every try and sees a stop request there, however long it is.
fw::Task RenameButtonClass::searchRandomName(naming::RenameRule rule, SourceName source) {
    RenameJobState& st = state_;
    const RenameSettings& s = host_.Settings();
    randomName_.reset();
    st.RandomAttemptCounter = 0;
    QString folder = st.TargetFolderItem;
    if (!copyOrMove()) {
        st.CurrentItem = host_.DateiPfadListeArray(st.RowIndex);
        folder = folderOf(st.CurrentItem);
        fw::FolderId held;
        bool holds = false;
        const fw::FolderTrail trail = host_.rowFolder(st.RowIndex);
        fw::Task holding =
            carryOut(st.rowFolderMayStop, [&] { holds = ops_.holdFolder(folder, trail, held).ok; });
        co_await holding;
        if (!holds)
            co_return;
    }
    if (!blocks_.GetRandomNumber)
        co_return;
    const int64_t budget = naming::randomTryBudget(s);
    const QString ownName = nameOf(host_.DateiPfadListeArray(st.RowIndex));
    for (;;) {
        st.NewName = composer_->composeRandom(rule, source, blocks_.GetRandomNumber());
        if (st.RandomAttemptCounter > budget) {
            fw::Awaitable<bool> closed;
            host_.showMessage(JobTexts::RandomGivenUp, MessageIcon::Note, closed);
            co_await closed;
            st.RandomAttemptCounter = GivenUp;
            co_return;
        }
        ++st.RandomAttemptCounter;
        auto pause = fw::yieldNow();
        co_await pause;
        if (endRequested_) {
            ending_ = true;
            co_return;
        }
        if (StopRenaming) {
            fw::Task asking = answerStopRequest();
            co_await asking;
            if (ending_)
                co_return;
        }
        const std::optional<QString> checked = checkedFileName(st.NewName, ownName);
        if (!checked)
            co_return;
        FileIdentity there;
        fw::Result found;
        fw::Task looking = carryOut(copyOrMove() ? st.targetMayStop : st.rowFolderMayStop, [&] {
            found = ops_.identity(joined(folder, *checked), there);
        });
        co_await looking;
        if (ending_)
            co_return;
        if (!found && found.errorCode == ENOENT)
            break;
        if (!found) // the row fails
            co_return;
    }
    st.RandomAttemptCounter = 0;
    randomName_ = st.NewName;
}

// A row is the item the batch's intake saw, never whatever stands at its path
// later. An item that an earlier row of this job placed there is not the
// row's own, which is gone: the row fails as a missing file does, and the
// item stays as its own row left it. So does one placed under the row's name
// in another letter case, where the volume (FAT, exFAT, SMB, a casefold
// folder) takes both names as one: the row's name then leads to that very
// item. Which paths the job placed items at is known without a look at the
// disk; a row whose path may be one of them asks those rows' records, and
// waits for the rows under way only where one of them is among those rows.
bool RenameButtonClass::ownItemGone(const QString& path, UnderWay* underWay) {
    const std::vector<int32_t> rows = state_.placedNames.rowsMaybeAt(path);
    if (rows.empty())
        return false;
    const auto among = [&](const WaitingRow& waiting) {
        return std::find(rows.begin(), rows.end(), waiting.index) != rows.end();
    };
    if (underWay && underWay->any(among))
        underWay->complete(true);
    return std::any_of(rows.begin(), rows.end(), [&](int32_t row) {
        const QString placed = host_.Journal().UndoPfadArray(row);
        return placed == path || (alikeButForCase(placed, path) && leadsToPlaced(path, placed));
    });
}

fw::Task RenameButtonClass::ownItemGone(QString path, bool aside, bool& gone) {
    if (aside)
        return ownItemGoneOffThread(std::move(path), gone);
    gone = ownItemGone(path, nullptr);
    return {};
}

// ownItemGone(), no row being under way, with its looks at the volume made
// off the window's thread.
fw::Task RenameButtonClass::ownItemGoneOffThread(QString path, bool& gone) {
    gone = false;
    QStringList alike;
    for (const int32_t row : state_.placedNames.rowsMaybeAt(path)) {
        const QString placed = host_.Journal().UndoPfadArray(row);
        if (placed == path) {
            gone = true;
            co_return;
        }
        if (alikeButForCase(placed, path))
            alike << placed;
    }
    if (alike.isEmpty())
        co_return;
    fw::Task looking = carryOutAside([&] {
        gone = std::any_of(alike.begin(), alike.end(),
                           [&](const QString& placed) { return leadsToPlaced(path, placed); });
    });
    co_await looking;
}

// Whether a row's path, which differs from where an earlier row placed an
// item in letter case alone, leads to that item, or to nothing. On a volume
// that tells case apart, it is another item, the row's own. The volume may
// make its numbers up for each name an item is looked up by (FUSE), so the
// two are told apart by what it keeps; two items that it keeps alike fail
// the row.
bool RenameButtonClass::leadsToPlaced(const QString& path, const QString& placed) {
    FileIdentity atPath, atPlaced;
    if (!ops_.identity(path, atPath))
        return true;
    return ops_.identity(placed, atPlaced) &&
           atPath.recordedAfter().sameItem(atPlaced.recordedAfter());
}

bool RenameButtonClass::recordPlaced(Placed result, bool named) {
    if (!result.result) {
        state_.DateNotSet = result.result.dateNotSet;
        return false;
    }
    state_.CurrentItem = result.record.newPath;
    result.record.row = state_.RowIndex;
    // Journaled first: what follows may want memory.
    host_.Journal().recordPlaced(std::move(result.record));
    if (!named)
        state_.placedNames.add(state_.CurrentItem, state_.RowIndex);
    if (copyOrMove())
        host_.UpdateFolder(state_.CurrentItem);
    return true;
}

// Shows the row as done, or as failed; false when the target folder has gone,
// which ends the job with its message.
bool RenameButtonClass::completeRow(bool placed, std::optional<bool> targetThere) {
    RenameJobState& st = state_;
    host_.setJobProgress(st.RowCounter, host_.AnzahlDatei());
    if (copyOrMove() && !(targetThere ? *targetThere : targetFolderExists())) {
        host_.setStageLamp(StageLamp::Write, false);
        return false;
    }
    host_.setListCell(st.RowIndex, ListColumn::NewName,
                      placed          ? st.NewName
                      : st.DateNotSet ? JobTexts::DateNotSet
                                      : JobTexts::RenamingFailed);
    st.DateNotSet = false;
    st.RowsDone += placed ? 1 : 0;
    host_.scrollListByOne();
    ++st.RowIndex;
    --st.RowsLeft;
    ++st.RowCounter;
    host_.setStageLamp(StageLamp::Write, false);
    if (placed)
        host_.UpdateFolder(st.CurrentItem);
    return true;
}

// A row completed after one whose completion failed midway takes its own
// place in the list and the journal all the same.
void RenameButtonClass::catchUpWith(int32_t row) {
    const int32_t behind = row - state_.RowIndex;
    state_.RowIndex += behind;
    state_.RowsLeft -= behind;
    state_.RowCounter += behind;
}

// A row without a name (given up, or a mode or setting that composes none)
// fails as it stands: its file is not touched and no number is used up.
void RenameButtonClass::skipRow() {
    RenameJobState& st = state_;
    host_.Journal().recordSkipped(st.RowIndex);
    host_.setListCell(st.RowIndex, ListColumn::NewName, JobTexts::RenamingFailed);
    host_.scrollListByOne();
    host_.setStageLamp(StageLamp::Rename, false);
    st.RandomAttemptCounter = 0;
    ++st.RowIndex;
    --st.RowsLeft;
    ++st.RowCounter;
}

void RenameButtonClass::stepCounters() {
    RenameSettings& s = host_.Settings();
    s.NameNummer = fw::WrapAdd(s.NameNummer, s.NameIncrement);
    s.RomNameNummer = fw::WrapAdd(s.RomNameNummer, s.RomNameIncrement);
}
