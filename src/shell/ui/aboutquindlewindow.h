#pragma once

#include "framework/ui/groupbox.h"
#include "framework/ui/label.h"
#include "framework/ui/separator.h"
#include "framework/ui/window.h"

namespace AboutQuindleLayout {

inline constexpr QRgb Black = qRgb(0, 0, 0);
inline constexpr QRgb LinkBlue = qRgb(0, 0, 255);
inline constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;

inline constexpr fw::ControlRow Written[] = {
#define CONTROL FW_LAYOUT_ROW
#include "shell/ui/aboutquindlelayout.def"
#undef CONTROL
};

// Text in Helvetica at 12 pixels unless a row says otherwise.
inline constexpr auto Controls = fw::WithDefaults(Written, {.font = "Helvetica", .textSize = 12});

} // namespace AboutQuindleLayout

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

    // The controls, in the order they are made.
#define CONTROL FW_CONTROL_ACCESSOR
#include "shell/ui/aboutquindlelayout.def"
#undef CONTROL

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
    void keyPressEvent(QKeyEvent* event) override;
};

// The open About window, built when none is open.
AboutQuindleWindow& AboutQuindle();
