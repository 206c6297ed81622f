/*
 * Checks which text colours controls get from the background they stand on, under a dark theme set
 * for the test. One window holds labels, a field and list boxes inside, over and away from filled
 * shapes, and the tests read the palettes of their widgets and paint nothing. The fixture sets the
 * theme before the window is first asked for, and later calls return that same window, so changes
 * made to its shapes carry through a test. The contrast measure is checked on its own with plain
 * colours.
 */
#include "probewindow.h"

#include "framework/ui/label.h"
#include "framework/ui/listboxcontrol.h"
#include "framework/ui/rectangle.h"
#include "framework/ui/roundrectangle.h"
#include "framework/ui/surfaces.h"
#include "framework/ui/textfield.h"
#include "framework/ui/windowcontent.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>

namespace {

constexpr QRgb Black = qRgb(0, 0, 0);
constexpr QRgb DimGrey = qRgb(191, 191, 191);
// Neither black nor white, so the theme's text cannot be mistaken for a colour of the light
// palette.
constexpr QRgb ThemeText = qRgb(240, 240, 240);

// clang-format off
const fw::ControlRow SurfaceTable[] = {
    {.kind = fw::ControlKind::Rectangle, .name = "Panel",
     .left = 10, .top = 10, .width = 120, .height = 60, .fill = qRgb(245, 245, 245)},
    {.kind = fw::ControlKind::Label, .name = "InPanel", .inside = "Panel",
     .left = 15, .top = 15, .width = 100, .height = 14, .text = "in the panel"},
    {.kind = fw::ControlKind::Label, .name = "DimInPanel", .inside = "Panel",
     .left = 15, .top = 30, .width = 100, .height = 14, .text = "dim", .textColor = DimGrey},
    {.kind = fw::ControlKind::TextField, .name = "FieldInPanel", .inside = "Panel",
     .left = 15, .top = 45, .width = 100, .height = 20, .spokenName = "Field"},
    {.kind = fw::ControlKind::RoundRectangle, .name = "Band",
     .left = 10, .top = 80, .width = 120, .height = 20, .fill = qRgb(229, 229, 229)},
    {.kind = fw::ControlKind::Label, .name = "OverBand",
     .left = 15, .top = 83, .width = 100, .height = 14, .text = "over the band"},
    {.kind = fw::ControlKind::Rectangle, .name = "HiddenPanel",
     .left = 150, .top = 10, .width = 120, .height = 40, .fill = qRgb(245, 245, 245),
     .visible = false},
    {.kind = fw::ControlKind::Label, .name = "OverHidden",
     .left = 155, .top = 15, .width = 100, .height = 14, .text = "over a hidden panel"},
    {.kind = fw::ControlKind::Label, .name = "Plain",
     .left = 155, .top = 60, .width = 100, .height = 14, .text = "plain"},
    {.kind = fw::ControlKind::Label, .name = "BlackOnWindow",
     .left = 155, .top = 80, .width = 100, .height = 14, .text = "black", .textColor = Black},
    {.kind = fw::ControlKind::ListBox, .name = "Striped",
     .left = 10, .top = 110, .width = 120, .height = 60, .spokenName = "Striped"},
    {.kind = fw::ControlKind::ListBox, .name = "Bare",
     .left = 150, .top = 110, .width = 120, .height = 60, .spokenName = "Bare"},
};
// clang-format on

class SurfaceProbe : public fw::Window {
public:
    void Layout() override {
        // The window stays hidden; the palettes can be read without showing it.
        ApplyWindowProperties({.title = "Surfaces", .width = 300, .height = 180, .visible = false});
    }
    void CreateControls() override {
        CreateControlsFrom(SurfaceTable);
        // Only "Striped" paints its own cell background. "Bare" is the same control without a
        // painter, so the two differ by this alone.
        FindControl<fw::ListBoxControl>("Striped").CellBackgroundPaint = [](QPainter& g, QSize cell,
                                                                            int, int) {
            g.fillRect(QRect(QPoint(0, 0), cell), Qt::white);
            return false;
        };
    }
    QWidget& widget(const char* name) const { return FindControl<fw::Control>(name).Widget(); }
};

QPalette darkTheme() {
    // The two colours are the button's and the window's; Qt derives the other roles from them, and
    // the ones the tests read are then set outright.
    QPalette p(QColor(60, 60, 60), QColor(45, 45, 45));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, QColor(ThemeText));
    p.setColor(QPalette::Base, QColor(30, 30, 30));
    return p;
}

struct SurfacesTest : ::testing::Test {
    SurfacesTest() { QApplication::setPalette(darkTheme()); }
    ~SurfacesTest() override {
        // The windows go first, so none of them has to follow the palette being put back.
        closeAllWindows();
        QApplication::setPalette(saved);
    }

    QRgb text(const char* name, QPalette::ColorRole role = QPalette::WindowText) const {
        // Names the Active group outright, since a hidden window is not active and the current
        // group could be another.
        return window().widget(name).palette().color(QPalette::Active, role).rgb();
    }
    SurfaceProbe& window() const { return fw::Instance<SurfaceProbe>(); }

    // Initialized before the constructor's body runs, so it holds the palette from before the dark
    // theme.
    QPalette saved = QApplication::palette();
};

// Under a dark theme, what stands on a background of the program's own takes
// the light theme's colours, and what stands on the theme's keeps the theme's.
TEST_F(SurfacesTest, TextTakesTheColoursOfTheBackgroundItStandsOn) {
    const struct {
        const char* control;
        QPalette::ColorRole role;
        QRgb expected;
    } cases[] = {
        {"InPanel", QPalette::WindowText, Black},
        {"DimInPanel", QPalette::WindowText, DimGrey}, // its own colour, chosen for the panel
        {"FieldInPanel", QPalette::Text, Black},
        {"FieldInPanel", QPalette::Base, qRgb(255, 255, 255)},
        {"OverBand", QPalette::WindowText, Black}, // not inside the band, but laid over it
        {"OverHidden", QPalette::WindowText, ThemeText},
        {"Plain", QPalette::WindowText, ThemeText},
        {"BlackOnWindow", QPalette::WindowText, ThemeText}, // black would not read
        {"Striped", QPalette::Text, Black},
        {"Striped", QPalette::HighlightedText, qRgb(255, 255, 255)},
        {"Bare", QPalette::Text, ThemeText},
    };
    // Colours are compared by name, so a failure prints them as "#rrggbb" and not as bare numbers.
    for (const auto& c : cases)
        EXPECT_EQ(QColor(text(c.control, c.role)).name(), QColor(c.expected).name())
            << c.control << " role " << int(c.role);
    // The disabled colours must come from the light palette as well, or a disabled label on the
    // panel would keep the dark theme's.
    EXPECT_EQ(window().widget("InPanel").palette().color(QPalette::Disabled, QPalette::WindowText),
              fw::LightPalette().color(QPalette::Disabled, QPalette::WindowText));
}

// Backgrounds that come and go while the window is open, and a theme that
// changes, are followed.
TEST_F(SurfacesTest, ColoursFollowBackgroundsAndThemesThatChange) {
    SurfaceProbe& probe = window();
    // The label is laid over this panel and not inside it, so showing the panel has to reach a
    // control that is not its child.
    probe.FindControl<fw::Rectangle>("HiddenPanel").SetVisible(true);
    EXPECT_EQ(text("OverHidden"), Black);
    probe.FindControl<fw::Rectangle>("HiddenPanel").SetVisible(false);
    EXPECT_EQ(text("OverHidden"), ThemeText);

    // An invalid colour means no fill. The panel is still there, but its label now stands on the
    // window.
    probe.FindControl<fw::Rectangle>("Panel").SetFillColor(QColor());
    EXPECT_EQ(text("InPanel"), ThemeText);
    // The band already has this fill, so setting it again must leave the label's colour alone.
    probe.FindControl<fw::RoundRectangle>("Band").SetFillColor(QColor(229, 229, 229));
    EXPECT_EQ(text("OverBand"), Black);

    // Only the window and its text turn light; the other roles stay dark, which is enough for a
    // label that stands on the window.
    QPalette light = darkTheme();
    light.setColor(QPalette::Window, QColor(239, 239, 239));
    light.setColor(QPalette::WindowText, QColor(50, 50, 50));
    QApplication::setPalette(light);
    QCoreApplication::processEvents(); // the widgets hear of the new theme
    fw::Label& black = probe.FindControl<fw::Label>("BlackOnWindow");
    // By the usual contrast formula black has about 18 to 1 on this window grey of 239, but only
    // about 1.5 to 1 on the dark theme's 45. So the same choice is kept here and gives way below.
    black.SetTextColor(QColor(Black));
    EXPECT_EQ(text("BlackOnWindow"), Black) << "reads on a light theme's window";
    QApplication::setPalette(darkTheme());
    QCoreApplication::processEvents();
    // No colour was set in between: the change of theme alone makes the label weigh its colour
    // again.
    EXPECT_EQ(text("BlackOnWindow"), ThemeText);
    // This yellow has nearly 9 to 1 on the dark window, so a label's own colour is kept there when
    // it can be read.
    black.SetTextColor(QColor(255, 200, 20));
    EXPECT_EQ(text("BlackOnWindow"), qRgb(255, 200, 20)) << "reads on a dark theme's window";
}

TEST(Contrast, GoesFromOneForTheSameColourToTwentyOneForBlackOnWhite) {
    const struct {
        QRgb a;
        QRgb b;
        double expected;
    } cases[] = {
        {qRgb(0, 0, 0), qRgb(255, 255, 255), 21.0},
        {qRgb(255, 255, 255), qRgb(0, 0, 0), 21.0},
        {qRgb(120, 120, 120), qRgb(120, 120, 120), 1.0},
        {qRgb(118, 118, 118), qRgb(255, 255, 255), 4.54}, // the lightest grey that reads on white
        {qRgb(255, 0, 0), qRgb(255, 255, 255), 4.0},
    };
    // Contrast is the lighter luminance plus 0.05 over the darker plus 0.05, so swapping the
    // colours changes nothing. Black and white give 1.05 / 0.05 = 21; red has luminance 0.2126, so
    // 1.05 / 0.2626 is just under 4, within the tolerance.
    for (const auto& c : cases)
        EXPECT_NEAR(fw::Contrast(QColor(c.a), QColor(c.b)), c.expected, 0.01)
            << QColor(c.a).name().toStdString() << " on " << QColor(c.b).name().toStdString();
}

} // namespace
