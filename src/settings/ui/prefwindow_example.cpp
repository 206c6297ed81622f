#include "settings/ui/prefwindow.h"

#include "naming/datetimemode.h"
#include "naming/renamemode.h"
#include "settings/examplemonitor.h"
#include "settings/fieldrules.h"

#include "framework/core/clock.h"
#include "framework/ui/keyboard.h"

// The live example of the rename mode, the prefix and suffix stamps, and the
// rules the fields keep while the user types. None of these handlers writes a
// setting: what the window shows reaches the settings only when it is stored.

namespace {

constexpr int RandomPrefixMode = naming::renameModeNumber(naming::RenameRule::RandomPrefix);
constexpr int RandomSuffixMode = naming::renameModeNumber(naming::RenameRule::RandomSuffix);

// A rule's text goes into the field only when it differs, so a field's own
// handler that sets its text never runs itself again without end.
void setIfDifferent(fw::TextField& field, const QString& text) {
    if (field.Text() != text)
        field.SetText(text);
}

void repairZero(fw::TextField& field) {
    setIfDifferent(field, fieldrules::ZeroRepaired(field.Text()));
}

// The caret keeps its place among the characters that stay.
void removeColons(fw::TextField& field) {
    const QString text = field.Text();
    if (!text.contains(u':'))
        return;
    const int caret = fieldrules::CaretWithoutColons(text, field.cursorPosition());
    field.SetText(fieldrules::WithoutColons(text));
    field.setCursorPosition(caret);
}

// Command-key shortcuts are the menus' editing commands (paste, copy, select
// all), not typed characters, so they pass.
bool refusesRomanSeparatorKey(const QString& key) {
    return !fw::Keyboard::CommandKey() && !fieldrules::IsRomanSeparatorKey(key);
}

// One of the twin panels of the prefix and suffix stamps.
struct StampPanel {
    naming::StampSide side;
    fw::PopupMenu& dateMenu;
    fw::CheckBox& placement;
    fw::Label& outerCaption;
    fw::PopupMenu& outerSeparator;
    fw::Label& dateCaption;
    fw::PopupMenu& dateSeparator;
    fw::Label& stamp;
};

StampPanel prefixPanel(PrefWindow& w) {
    return {naming::StampSide::Prefix, w.PrefixMenu(), w.PrefixMenuAdd(), w.Sep2(),
            w.PrefixMPSep(),           w.Sep1(),       w.PrefixMDSep(),   w.PrefixMM()};
}

StampPanel suffixPanel(PrefWindow& w) {
    return {naming::StampSide::Suffix, w.SuffixMenu(), w.SuffixMenuAdd(), w.Sep4(),
            w.SuffixMSSep(),           w.Sep3(),       w.SuffixMDSep(),   w.SuffixMM()};
}

// The stamp is made from one reading of the clock and written whole, with
// the separators as the menus show them.
void dateMenuChanged(const StampPanel& p) {
    const QDateTime moment = fw::now();
    const fieldrules::DateMenuEffect effect =
        fieldrules::DateMenuChanged(p.side, p.dateMenu.ListIndex(), p.dateSeparator.Text(),
                                    p.outerSeparator.Text(), moment, naming::longDateText(moment));
    p.placement.SetEnabled(effect.placementEnabled);
    p.outerCaption.SetEnabled(effect.placementEnabled);
    p.outerSeparator.SetEnabled(effect.placementEnabled);
    if (effect.dateSeparatorEnabled) {
        p.dateCaption.SetEnabled(*effect.dateSeparatorEnabled);
        p.dateSeparator.SetEnabled(*effect.dateSeparatorEnabled);
    }
    if (effect.stampLabel)
        p.stamp.SetText(*effect.stampLabel);
}

// Only the panel of the mode shown copies, so the copy never comes back.
void copyToTwin(const fw::PopupMenu& renameMenu, int ownMode, const fw::TextField& field,
                fw::TextField& twin) {
    if (renameMenu.ListIndex() == ownMode)
        setIfDifferent(twin, field.Text());
}

liveexample::RandomFields randomFields(fw::TextField& left, fw::TextField& right,
                                       fw::TextField& lower, fw::TextField& upper) {
    return {left.Text(), right.Text(), lower.Text(), upper.Text()};
}

liveexample::ExampleFields exampleFields(PrefWindow& w, const QString& numberFormat) {
    liveexample::ExampleFields f;
    f.mode = w.RenameMenu().ListIndex();
    f.prefixText = w.PrefixFeld().Text();
    f.prefixStamp = w.PrefixMM().Text();
    f.prefixStampAfter = w.PrefixMenuAdd().Value();
    f.suffixText = w.SuffixFeld().Text();
    f.suffixStamp = w.SuffixMM().Text();
    f.suffixStampAfter = w.SuffixMenuAdd().Value();
    f.firstNumber = w.NummerFeld().Text();
    f.increment = w.IncrementFeld().Text();
    f.numberFormat = numberFormat;
    f.randomPrefix = randomFields(w.PrefPrefRandomFeld(), w.PrefSufRandomFeld(),
                                  w.PrefRandomURangeFeld(), w.PrefRandomORangeFeld());
    f.randomSuffix = randomFields(w.SufPrefRandomFeld(), w.SufSufRandomFeld(),
                                  w.SufRandomURangeFeld(), w.SufRandomORangeFeld());
    f.find = w.FindFeld().Text();
    f.replace = w.ReplaceFeld().Text();
    f.extension = w.ExtensionField().Text();
    f.truncate = w.TruncateField().Text();
    f.romanFirst = w.NummerRomFeld().Text();
    f.romanIncrement = w.IncrementRomFeld().Text();
    f.romanPrefix = w.PrefixRomFeld().Text();
    f.romanSuffix = w.SuffixRomFeld().Text();
    f.romanBefore = w.PrefixAddRomFeld().Text();
    f.romanBeforeSeparator = w.PrefixAddRomSepFeld().Text();
    f.romanAfterSeparator = w.SuffixAddRomSepFeld().Text();
    f.romanAfter = w.SuffixAddRomFeld().Text();
    f.insertPosition = w.AddAtPositionField().Text();
    f.insertText = w.AddAtPositionTextField().Text();
    return f;
}

} // namespace

// ----------------------------------------------------------------------------
// The live example

void PrefWindow::ExampleMonitor() {
    if (const std::optional<QString> text =
            liveexample::ExampleText(exampleFields(*this, TempValueFormat)))
        NameMonitorFeld().SetText(*text);
    Refresh();
}

// ----------------------------------------------------------------------------
// Prefix and suffix stamps

void PrefWindow::PrefixMenu_Change() {
    dateMenuChanged(prefixPanel(*this));
    ExampleMonitor();
}

void PrefWindow::SuffixMenu_Change() {
    dateMenuChanged(suffixPanel(*this));
    ExampleMonitor();
}

// A separator rebuilds its panel's stamp as choosing the date row again
// would, at the current time.
void PrefWindow::PrefixMDSep_Change() {
    PrefixMenu_Change();
}

void PrefWindow::PrefixMPSep_Change() {
    PrefixMenu_Change();
}

void PrefWindow::SuffixMDSep_Change() {
    SuffixMenu_Change();
}

void PrefWindow::SuffixMSSep_Change() {
    SuffixMenu_Change();
}

void PrefWindow::PrefixFeld_TextChange() {
    removeColons(PrefixFeld());
}

void PrefWindow::SuffixFeld_TextChange() {
    removeColons(SuffixFeld());
}

void PrefWindow::PrefixFeld_SelChange() {
    ExampleMonitor();
}

void PrefWindow::SuffixFeld_SelChange() {
    ExampleMonitor();
}

void PrefWindow::PrefixMenuAdd_Action() {
    ExampleMonitor();
}

void PrefWindow::SuffixMenuAdd_Action() {
    ExampleMonitor();
}

// ----------------------------------------------------------------------------
// Index, find and replace, extension, truncation and insertion

// An increment left empty or 0 would number every file alike.
void PrefWindow::IncrementFeld_LostFocus() {
    repairZero(IncrementFeld());
}

void PrefWindow::IncrementFeld_SelChange() {
    ExampleMonitor();
}

void PrefWindow::FindFeld_SelChange() {
    ExampleMonitor();
}

void PrefWindow::ReplaceFeld_SelChange() {
    ExampleMonitor();
}

void PrefWindow::ReplaceFeld_TextChange() {
    removeColons(ReplaceFeld());
}

void PrefWindow::ExtensionField_SelChange() {
    ExampleMonitor();
}

void PrefWindow::AddAtPositionTextField_SelChange() {
    ExampleMonitor();
}

void PrefWindow::AddAtPositionField_SelChange() {
    ExampleMonitor();
}

void PrefWindow::TruncateField_SelChange() {
    ExampleMonitor();
}

// ----------------------------------------------------------------------------
// Roman numerals

void PrefWindow::NummerRomFeld_Open() {
    repairZero(NummerRomFeld());
}

void PrefWindow::NummerRomFeld_LostFocus() {
    repairZero(NummerRomFeld());
}

void PrefWindow::IncrementRomFeld_LostFocus() {
    repairZero(IncrementRomFeld());
}

// The first number may stay empty or 0 while it is typed; the step may not.
void PrefWindow::NummerRomFeld_SelChange() {
    repairZero(IncrementRomFeld());
    setIfDifferent(NummerRomFeld(), fieldrules::RomanFirstCapped(NummerRomFeld().Text()));
    if (fieldrules::RomanStepTooLarge(NummerRomFeld().Text(), IncrementRomFeld().Text()))
        setIfDifferent(IncrementRomFeld(), QStringLiteral("1"));
    ExampleMonitor();
}

void PrefWindow::IncrementRomFeld_SelChange() {
    if (fieldrules::RomanStepTooLarge(NummerRomFeld().Text(), IncrementRomFeld().Text()))
        setIfDifferent(IncrementRomFeld(), QStringLiteral("1"));
    ExampleMonitor();
}

void PrefWindow::PrefixRomFeld_TextChange() {
    removeColons(PrefixRomFeld());
}

void PrefWindow::SuffixRomFeld_TextChange() {
    removeColons(SuffixRomFeld());
}

void PrefWindow::PrefixRomFeld_SelChange() {
    ExampleMonitor();
}

void PrefWindow::SuffixRomFeld_SelChange() {
    ExampleMonitor();
}

void PrefWindow::PrefixAddRomFeld_SelChange() {
    ExampleMonitor();
}

void PrefWindow::SuffixAddRomFeld_SelChange() {
    ExampleMonitor();
}

void PrefWindow::PrefixAddRomSepFeld_SelChange() {
    ExampleMonitor();
}

void PrefWindow::SuffixAddRomSepFeld_SelChange() {
    ExampleMonitor();
}

bool PrefWindow::PrefixAddRomSepFeld_KeyDown(const QString& key) {
    return refusesRomanSeparatorKey(key);
}

bool PrefWindow::SuffixAddRomSepFeld_KeyDown(const QString& key) {
    return refusesRomanSeparatorKey(key);
}

// ----------------------------------------------------------------------------
// Random numbers: the two panels show one set of values, and only the prefix
// panel's fields are stored, so every edit in the panel shown goes into the
// hidden twin.

bool PrefWindow::PrefPrefRandomFeld_KeyDown(const QString& key) {
    return fieldrules::IsColonKey(key);
}

bool PrefWindow::PrefSufRandomFeld_KeyDown(const QString& key) {
    return fieldrules::IsColonKey(key);
}

bool PrefWindow::SufPrefRandomFeld_KeyDown(const QString& key) {
    return fieldrules::IsColonKey(key);
}

bool PrefWindow::SufSufRandomFeld_KeyDown(const QString& key) {
    return fieldrules::IsColonKey(key);
}

void PrefWindow::PrefPrefRandomFeld_TextChange() {
    copyToTwin(RenameMenu(), RandomPrefixMode, PrefPrefRandomFeld(), SufPrefRandomFeld());
    ExampleMonitor();
}

void PrefWindow::PrefSufRandomFeld_TextChange() {
    copyToTwin(RenameMenu(), RandomPrefixMode, PrefSufRandomFeld(), SufSufRandomFeld());
    ExampleMonitor();
}

void PrefWindow::PrefRandomURangeFeld_SelChange() {
    copyToTwin(RenameMenu(), RandomPrefixMode, PrefRandomURangeFeld(), SufRandomURangeFeld());
    ExampleMonitor();
}

void PrefWindow::PrefRandomORangeFeld_SelChange() {
    copyToTwin(RenameMenu(), RandomPrefixMode, PrefRandomORangeFeld(), SufRandomORangeFeld());
    ExampleMonitor();
}

void PrefWindow::SufPrefRandomFeld_TextChange() {
    copyToTwin(RenameMenu(), RandomSuffixMode, SufPrefRandomFeld(), PrefPrefRandomFeld());
    ExampleMonitor();
}

void PrefWindow::SufSufRandomFeld_TextChange() {
    copyToTwin(RenameMenu(), RandomSuffixMode, SufSufRandomFeld(), PrefSufRandomFeld());
    ExampleMonitor();
}

void PrefWindow::SufRandomURangeFeld_SelChange() {
    copyToTwin(RenameMenu(), RandomSuffixMode, SufRandomURangeFeld(), PrefRandomURangeFeld());
    ExampleMonitor();
}

void PrefWindow::SufRandomORangeFeld_SelChange() {
    copyToTwin(RenameMenu(), RandomSuffixMode, SufRandomORangeFeld(), PrefRandomORangeFeld());
    ExampleMonitor();
}
