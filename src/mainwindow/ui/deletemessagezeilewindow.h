#pragma once

#include "framework/ui/label.h"
#include "framework/ui/pushbutton.h"
#include "framework/ui/window.h"

#include <iterator>

namespace DeleteMessageZeileLayout {

using fw::ControlKind;

inline constexpr QRgb Black = qRgb(0, 0, 0);
inline constexpr Qt::Alignment Centred = Qt::AlignCenter;

// clang-format off
inline constexpr fw::ControlRow Controls[] = {
    {.kind = ControlKind::PushButton, .name = "ButtOk",
     .left = 216, .top = 112, .width = 90, .height = 20, .text = "Ok",
     .font = "Lucida Grande", .textSize = 12},
    {.kind = ControlKind::PushButton, .name = "ButtCancel",
     .left = 95, .top = 112, .width = 90, .height = 20, .text = "Cancel",
     .font = "Lucida Grande", .textSize = 12},
    {.kind = ControlKind::Label, .name = "txtMessage1",
     .left = 20, .top = 26, .width = 360, .height = 16,
     .text = "Do yau want to remove the selected items ?",
     .font = "Lucida Grande", .textSize = 12, .bold = true, .align = Centred, .textColor = Black},
    {.kind = ControlKind::Label, .name = "txtMessage2",
     .left = 20, .top = 54, .width = 360, .height = 14,
     .text = "Click on button ''Cancel'' to hold this item or",
     .font = "Lucida Grande", .textSize = 11, .align = Centred, .textColor = Black,
     .multiline = true},
    {.kind = ControlKind::Label, .name = "txtMessage3",
     .left = 20, .top = 71, .width = 360, .height = 14,
     .text = "click on button ''Ok'' to remove the item from the list.",
     .font = "Lucida Grande", .textSize = 11, .align = Centred, .textColor = Black},
};
// clang-format on

} // namespace DeleteMessageZeileLayout

#define DELETEMESSAGEZEILE_CONTROLS(X)                                                             \
    X(PushButton, ButtOk)                                                                          \
    X(PushButton, ButtCancel)                                                                      \
    X(Label, txtMessage1)                                                                          \
    X(Label, txtMessage2)                                                                          \
    X(Label, txtMessage3)

// The "Info" dialog that asks before the selected rows of the main window's
// list leave the batch. It is modal to the main window: nothing else there
// can be used while it asks.
class DeleteMessageZeileWindow : public fw::Window {
    Q_OBJECT
public:
    static constexpr std::span<const fw::ControlRow> LayoutTable{
        DeleteMessageZeileLayout::Controls};

    DELETEMESSAGEZEILE_CONTROLS(FW_CONTROL_ACCESSOR)

    // Ok removes the selected rows, unless a rename job runs or no row is
    // waiting for one any more; Cancel leaves everything as it was.
    void ButtOk_Action();
    void ButtCancel_Action();
    static constexpr fw::Hook<DeleteMessageZeileWindow> Hooks[] = {
        {"ButtOk", fw::Event::Action, &DeleteMessageZeileWindow::ButtOk_Action},
        {"ButtCancel", fw::Event::Action, &DeleteMessageZeileWindow::ButtCancel_Action},
    };

    // Return or Enter is Ok, Escape is Cancel.
    bool Event_KeyDown(const QString& key) override;

protected:
    void Layout() override;
    void CreateControls() override;

private:
    void backToTheList();
};

// The open dialog, built when none is open.
DeleteMessageZeileWindow& DeleteMessageZeile();
