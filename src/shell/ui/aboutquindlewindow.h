#pragma once

#include "framework/ui/groupbox.h"
#include "framework/ui/label.h"
#include "framework/ui/separator.h"
#include "framework/ui/window.h"

namespace AboutQuindleLayout {

using fw::ControlKind;

inline constexpr QRgb Black = qRgb(0, 0, 0);
inline constexpr QRgb LinkBlue = qRgb(0, 0, 255);
inline constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;

// clang-format off
inline constexpr fw::ControlRow Controls[] = {
    {.kind = ControlKind::GroupBox, .name = "GroupBox1",
     .left = 20, .top = 164, .width = 560, .height = 68, .font = "System", .textSize = 12},
    {.kind = ControlKind::Label, .name = "StaticText8", .inside = "GroupBox1",
     .left = 36, .top = 182, .width = 85, .height = 12, .text = "Home Page:",
     .font = "Helvetica", .textSize = 12, .bold = true, .align = Right, .textColor = Black},
    {.kind = ControlKind::Label, .name = "StaticText3", .inside = "GroupBox1",
     .left = 303, .top = 182, .width = 260, .height = 12,
     .font = "Helvetica", .textSize = 12, .align = Right, .textColor = LinkBlue},
    {.kind = ControlKind::Label, .name = "StaticText9", .inside = "GroupBox1",
     .left = 36, .top = 215, .width = 85, .height = 12, .text = "Email:",
     .font = "Helvetica", .textSize = 12, .bold = true, .align = Right, .textColor = Black},
    {.kind = ControlKind::Label, .name = "StaticText4", .inside = "GroupBox1",
     .left = 303, .top = 215, .width = 260, .height = 12,
     .font = "Helvetica", .textSize = 12, .align = Right, .textColor = LinkBlue},
    {.kind = ControlKind::Label, .name = "AppVersion",
     .left = 490, .top = 9, .width = 100, .height = 12, .text = "Version",
     .font = "Helvetica", .textSize = 12, .align = Right, .textColor = Black},
    {.kind = ControlKind::Separator, .name = "Separator1",
     .left = 175, .top = 229, .width = 250, .height = 4},
};
// clang-format on

} // namespace AboutQuindleLayout

#define ABOUTQUINDLE_CONTROLS(X)                                                                   \
    X(GroupBox, GroupBox1)                                                                         \
    X(Label, StaticText8)                                                                          \
    X(Label, StaticText3)                                                                          \
    X(Label, StaticText9)                                                                          \
    X(Label, StaticText4)                                                                          \
    X(Label, AppVersion)                                                                           \
    X(Separator, Separator1)

// The About window: the product's picture, the version and two links. Any
// key or press on it closes it; Command-Q in it quits the application.
class AboutQuindleWindow : public fw::Window {
    Q_OBJECT
public:
    static const QString HomePageText;
    static const QString HomePageURL;
    static const QString EmailText;
    static const QString EmailURL;

    static constexpr std::span<const fw::ControlRow> LayoutTable{AboutQuindleLayout::Controls};

    ABOUTQUINDLE_CONTROLS(FW_CONTROL_ACCESSOR)

    // The links open their address; the version shows the application's.
    bool StaticText3_MouseDown(int x, int y);
    bool StaticText4_MouseDown(int x, int y);
    void AppVersion_Open();
    static constexpr fw::Hook<AboutQuindleWindow> Hooks[] = {
        {"StaticText3", fw::Event::MouseDown, &AboutQuindleWindow::StaticText3_MouseDown},
        {"StaticText4", fw::Event::MouseDown, &AboutQuindleWindow::StaticText4_MouseDown},
        {"AppVersion", fw::Event::Open, &AboutQuindleWindow::AppVersion_Open},
    };

    bool Event_KeyDown(const QString& key) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_Open() override;

protected:
    void Layout() override;
    void CreateControls() override;
};

// The open About window, built when none is open.
AboutQuindleWindow& AboutQuindle();
