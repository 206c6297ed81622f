#pragma once

#include "framework/ui/label.h"
#include "framework/ui/pushbutton.h"
#include "framework/ui/window.h"

#include <iterator>

namespace DeleteMessageZeileLayout {

inline constexpr QRgb Black = qRgb(0, 0, 0);
inline constexpr Qt::Alignment Centred = Qt::AlignCenter;

inline constexpr fw::ControlRow Written[] = {
#define CONTROL FW_LAYOUT_ROW
#include "mainwindow/ui/deletemessagezeilelayout.def"
#undef CONTROL
};

// Text in Lucida Grande at 12 pixels unless a row says otherwise.
inline constexpr auto Controls =
    fw::WithDefaults(Written, {.font = "Lucida Grande", .textSize = 12});

} // namespace DeleteMessageZeileLayout

// The "Info" dialog that asks before the selected rows of the main window's
// list leave the batch. It is modal to the main window: nothing else there
// can be used while it asks.
class DeleteMessageZeileWindow : public fw::Window {
    Q_OBJECT
public:
    static constexpr std::span<const fw::ControlRow> LayoutTable{
        DeleteMessageZeileLayout::Controls};

    // The controls, in the order they are made.
#define CONTROL FW_CONTROL_ACCESSOR
#include "mainwindow/ui/deletemessagezeilelayout.def"
#undef CONTROL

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
