/*
 * Gives bodies to PrefWindow's handlers for the affix, numbering, replace, roman, position and
 * random fields, and to ExampleMonitor. None of them reads a control, the settings or its
 * argument, so they share no state and depend on no order of events. The key handlers differ only
 * in that they must return a value.
 */
#include "settings/prefwindow.h"

// The live example of the rename mode and the rules of the fields it reads.
// Hooked so that they run where the program expects them; they do nothing
// yet.

void PrefWindow::PrefixFeld_SelChange() {}
void PrefWindow::PrefixFeld_TextChange() {}
void PrefWindow::PrefixMenuAdd_Action() {}
void PrefWindow::PrefixMenu_Change() {}
void PrefWindow::PrefixMDSep_Change() {}
void PrefWindow::PrefixMPSep_Change() {}
void PrefWindow::SuffixFeld_SelChange() {}
void PrefWindow::SuffixFeld_TextChange() {}
void PrefWindow::SuffixMenu_Change() {}
void PrefWindow::SuffixMDSep_Change() {}
void PrefWindow::SuffixMenuAdd_Action() {}
void PrefWindow::SuffixMSSep_Change() {}
void PrefWindow::ExtensionField_SelChange() {}
void PrefWindow::IncrementFeld_LostFocus() {}
void PrefWindow::IncrementFeld_SelChange() {}
void PrefWindow::FindFeld_SelChange() {}
void PrefWindow::ReplaceFeld_SelChange() {}
void PrefWindow::ReplaceFeld_TextChange() {}
void PrefWindow::NummerRomFeld_SelChange() {}
void PrefWindow::NummerRomFeld_Open() {}
void PrefWindow::NummerRomFeld_LostFocus() {}
void PrefWindow::IncrementRomFeld_LostFocus() {}
void PrefWindow::IncrementRomFeld_SelChange() {}
void PrefWindow::SuffixRomFeld_SelChange() {}
void PrefWindow::SuffixRomFeld_TextChange() {}
void PrefWindow::PrefixRomFeld_SelChange() {}
void PrefWindow::PrefixRomFeld_TextChange() {}
void PrefWindow::SuffixAddRomFeld_SelChange() {}
void PrefWindow::PrefixAddRomFeld_SelChange() {}
// The parameter stays unnamed because the answer does not depend on it: a letter, a tab and ":"
// all give false.
bool PrefWindow::PrefixAddRomSepFeld_KeyDown(const QString&) {
    return false;
}
void PrefWindow::PrefixAddRomSepFeld_SelChange() {}
void PrefWindow::SuffixAddRomSepFeld_SelChange() {}
bool PrefWindow::SuffixAddRomSepFeld_KeyDown(const QString&) {
    return false;
}
void PrefWindow::AddAtPositionTextField_SelChange() {}
void PrefWindow::AddAtPositionField_SelChange() {}
void PrefWindow::TruncateField_SelChange() {}
bool PrefWindow::PrefSufRandomFeld_KeyDown(const QString&) {
    return false;
}
void PrefWindow::PrefSufRandomFeld_TextChange() {}
bool PrefWindow::PrefPrefRandomFeld_KeyDown(const QString&) {
    return false;
}
void PrefWindow::PrefPrefRandomFeld_TextChange() {}
void PrefWindow::PrefRandomURangeFeld_SelChange() {}
void PrefWindow::PrefRandomORangeFeld_SelChange() {}
bool PrefWindow::SufSufRandomFeld_KeyDown(const QString&) {
    return false;
}
void PrefWindow::SufSufRandomFeld_TextChange() {}
bool PrefWindow::SufPrefRandomFeld_KeyDown(const QString&) {
    return false;
}
void PrefWindow::SufPrefRandomFeld_TextChange() {}
void PrefWindow::SufRandomURangeFeld_SelChange() {}
void PrefWindow::SufRandomORangeFeld_SelChange() {}
// Called directly and not through a row of Hooks: RenameMenu_Change calls it once the mode's
// panels are visible, and NummerFeld_SelChange once the increment is repaired and FormatMe has
// taken the number format. A body here can rely on those steps being done.
void PrefWindow::ExampleMonitor() {}
