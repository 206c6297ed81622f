#include "mainwindow/mainwintest.h"

#include "mainwindow/ui/deletemessagezeilewindow.h"
#include "naming/renamemode.h"
#include "presetmanager/ui/addpresetwindow.h"
#include "presetmanager/ui/presetwindow.h"
#include "presetmanager/ui/renamepresetwindow.h"
#include "settings/ui/prefwindow.h"
#include "shell/ui/aboutquindlewindow.h"

#include "framework/ui/checkbox.h"
#include "framework/ui/groupbox.h"
#include "framework/ui/label.h"
#include "framework/ui/listboxcontrol.h"
#include "framework/ui/popupmenu.h"
#include "framework/ui/pushbutton.h"
#include "framework/ui/rectangle.h"
#include "framework/ui/roundrectangle.h"
#include "framework/ui/surfaces.h"
#include "framework/ui/tabpanel.h"
#include "framework/ui/textfield.h"
#include "framework/ui/windowcontent.h"

#include <QApplication>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace {

// A dark desktop theme as qt6ct's "darker" scheme gives one: light text on
// dark grey, under the Fusion style.
QPalette darkPalette() {
    QPalette p(QColor(60, 60, 60), QColor(45, 45, 45));
    p.setColor(QPalette::WindowText, QColor(240, 240, 240));
    p.setColor(QPalette::Text, QColor(240, 240, 240));
    p.setColor(QPalette::ButtonText, QColor(240, 240, 240));
    p.setColor(QPalette::Base, QColor(30, 30, 30));
    p.setColor(QPalette::AlternateBase, QColor(50, 50, 50));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    return p;
}

// Puts the application under a theme for the test's time.
class Theme {
public:
    explicit Theme(const QPalette& palette)
        : style_(QApplication::style()->name()), palette_(QApplication::palette()) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(palette);
    }
    ~Theme() {
        QApplication::setPalette(palette_);
        QApplication::setStyle(QStyleFactory::create(style_));
    }
    Theme(const Theme&) = delete;
    Theme& operator=(const Theme&) = delete;

private:
    QString style_;
    QPalette palette_;
};

// A text as it is drawn: its colour and the colour beneath it.
struct Shown {
    QColor text;
    QColor background;
    bool enabled = true;
    bool operator==(const Shown& other) const {
        return text.rgb() == other.text.rgb() && background.rgb() == other.background.rgb();
    }
};

QPalette::ColorGroup groupOf(const QWidget& widget) {
    if (!widget.isEnabled())
        return QPalette::Disabled;
    return widget.isActiveWindow() ? QPalette::Active : QPalette::Inactive;
}

// The mean colour of a picture over a rectangle of it.
QColor meanColour(const QPixmap& picture, const QRect& area) {
    const QImage image = picture.toImage().copy(area).convertToFormat(QImage::Format_RGB32);
    double r = 0, g = 0, b = 0;
    const double count = std::max<qsizetype>(1, qsizetype(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            r += c.red();
            g += c.green();
            b += c.blue();
        }
    return QColor(int(r / count), int(g / count), int(b / count));
}

// A filled rectangle of the program's own colour, if the widget is one that shows.
std::optional<QColor> fillOf(const QWidget& widget) {
    QColor fill;
    if (auto* rectangle = qobject_cast<const fw::Rectangle*>(&widget))
        fill = rectangle->FillColor();
    else if (auto* rounded = qobject_cast<const fw::RoundRectangle*>(&widget))
        fill = rounded->FillColor();
    if (!fill.isValid())
        return std::nullopt;
    return fill;
}

// What lies beneath a control that draws only its text: the fill of a
// rectangle it stands on, inside it or laid over it, the window's own
// background, or else the theme's window colour.
QColor beneath(const QWidget& control) {
    const QWidget* level = &control;
    for (const QWidget* parent = control.parentWidget(); parent;
         level = parent, parent = parent->parentWidget()) {
        const QObjectList& siblings = parent->children();
        const QPoint centre = level->geometry().center();
        for (qsizetype i = siblings.indexOf(level) - 1; i >= 0; --i) {
            auto* sibling = qobject_cast<QWidget*>(siblings[i]);
            if (!sibling || sibling->isHidden() || !sibling->geometry().contains(centre))
                continue;
            if (const std::optional<QColor> fill = fillOf(*sibling))
                return *fill;
        }
        if (const std::optional<QColor> fill = fillOf(*parent))
            return *fill;
        if (auto* content = qobject_cast<const fw::WindowContent*>(parent)) {
            if (!content->Backdrop().isNull())
                return meanColour(content->Backdrop(),
                                  QRect(control.mapTo(content, QPoint(0, 0)), control.size()));
            return content->palette().color(QPalette::Window);
        }
    }
    return control.parentWidget()->palette().color(groupOf(control), QPalette::Window);
}

// The colour a list's window paints a row's cells in, where it paints them.
std::optional<QColor> rowColour(fw::ListBoxControl& list, int row) {
    if (!list.CellBackgroundPaint)
        return std::nullopt;
    QImage cell(40, 16, QImage::Format_RGB32);
    cell.fill(Qt::magenta);
    QPainter painter(&cell);
    list.CellBackgroundPaint(painter, cell.size(), row, 1);
    painter.end();
    return cell.pixelColor(20, 8);
}

// Every text a control of the window shows, by the control's name (a list:
// its name and the row).
QMap<QString, Shown> textsShown(fw::Window& window) {
    QMap<QString, Shown> shown;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        const QString name = widget->objectName();
        const bool enabled = widget->isEnabled();
        const QPalette& p = widget->palette();
        const QPalette::ColorGroup group = groupOf(*widget);
        if (qobject_cast<fw::Label*>(widget) || qobject_cast<fw::CheckBox*>(widget) ||
            qobject_cast<fw::GroupBox*>(widget)) {
            shown[name] = {p.color(group, QPalette::WindowText), beneath(*widget), enabled};
        } else if (qobject_cast<fw::TextField*>(widget)) {
            shown[name] = {p.color(group, QPalette::Text), p.color(group, QPalette::Base), enabled};
        } else if (qobject_cast<fw::PushButton*>(widget) || qobject_cast<fw::PopupMenu*>(widget)) {
            shown[name] = {p.color(group, QPalette::ButtonText), p.color(group, QPalette::Button),
                           enabled};
        } else if (auto* list = qobject_cast<fw::ListBoxControl*>(widget)) {
            const QColor text = p.color(group, QPalette::Text);
            for (int row : {0, 1})
                shown[name + u' ' + QString::number(row)] = {
                    text, rowColour(*list, row).value_or(p.color(group, QPalette::Base)), enabled};
        }
    }
    return shown;
}

using DarkTheme = MainWinTest;

struct OpenedWindow {
    const char* name;
    std::function<fw::Window&()> open;
};

// The texts of every window, the settings window under each rename mode
// and on each of its pages.
QMap<QString, Shown> everyTextShown() {
    const OpenedWindow windows[] = {
        {"main window", []() -> fw::Window& { return MainWin(); }},
        {"settings window", []() -> fw::Window& { return PrefWin(); }},
        {"preset window",
         []() -> fw::Window& {
             PrefWin().PresetWinButton().Push();
             return PresetWin();
         }},
        {"add a preset", []() -> fw::Window& { return AddWin(); }},
        {"rename a preset", []() -> fw::Window& { return RenameWin(); }},
        {"remove rows", []() -> fw::Window& { return DeleteMessageZeile(); }},
        {"about", []() -> fw::Window& { return AboutQuindle(); }},
    };
    QMap<QString, Shown> all;
    for (const OpenedWindow& opened : windows) {
        fw::Window& window = opened.open();
        const auto take = [&](const QString& where) {
            const QMap<QString, Shown> shown = textsShown(window);
            for (auto it = shown.begin(); it != shown.end(); ++it)
                all[QString::fromUtf8(opened.name) + where + QStringLiteral(": ") + it.key()] =
                    it.value();
        };
        if (auto* settings = dynamic_cast<PrefWindow*>(&window)) {
            for (int page = 0; page < settings->PrefMenuTab().TabCount(); ++page) {
                settings->PrefMenuTab().SetValue(page);
                for (int mode = 0; mode < settings->RenameMenu().ListCount(); ++mode) {
                    if (settings->RenameMenu().List(mode) == QLatin1String("-"))
                        continue;
                    settings->RenameMenu().SetListIndex(mode);
                    take(QStringLiteral(" page %1 mode %2").arg(page).arg(mode));
                }
            }
        } else {
            take(QString());
        }
        if (window.windowModality() != Qt::NonModal) // the next one may need the input
            window.Close();
    }
    return all;
}

void closeAll() {
    for (fw::Window* window : fw::Window::OpenWindows())
        window->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Under a dark theme every text of every window reads: at a contrast of at
// least 4.5 to 1 against what lies beneath it, or, where the design keeps a
// text dim (a lamp that is off), in the very colours the light theme shows.
// A dimmed control's text reads at least as well as under the light theme.
TEST_F(DarkTheme, EveryTextOfEveryWindowReadsAgainstItsBackground) {
    writePreset("Holiday");
    writeStatus("1", "", "");
    QMap<QString, Shown> light;
    {
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        Theme theme(fusion->standardPalette());
        light = everyTextShown();
        closeAll();
    }
    Theme theme(darkPalette());
    const QMap<QString, Shown> dark = everyTextShown();
    ASSERT_GT(dark.size(), 200) << "the walk reaches every panel of the settings window";
    int dim = 0;
    for (auto it = dark.begin(); it != dark.end(); ++it) {
        const Shown& shown = it.value();
        const double ratio = fw::Contrast(shown.text, shown.background);
        if (ratio >= 4.5)
            continue;
        ASSERT_TRUE(light.contains(it.key())) << it.key().toStdString();
        const Shown& designed = light[it.key()];
        const double designedRatio = fw::Contrast(designed.text, designed.background);
        const std::string seen =
            it.key().toStdString() + ": text " + shown.text.name().toStdString() + " on " +
            shown.background.name().toStdString() + ", contrast " + std::to_string(ratio);
        if (!shown.enabled) {
            EXPECT_GE(ratio, designedRatio * 0.99) << seen;
            continue;
        }
        ++dim;
        EXPECT_TRUE(designedRatio < 4.5 && shown == designed) << seen;
    }
    EXPECT_LT(dim, dark.size() / 4);
}

// The pixels of a shot of the list's rows, none selected, that stand out
// from the row's stripe as text that reads.
int readablePixels(fw::ListBoxControl& list) {
    list.clearSelection();
    const QImage shot = list.viewport()->grab().toImage();
    int readable = 0;
    for (int row = 0; row < list.ListCount(); ++row) {
        const QColor stripe = *rowColour(list, row);
        const QRect area = list.visualRect(list.model()->index(row, 0)) |
                           list.visualRect(list.model()->index(row, list.ColumnCount() - 1));
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                readable += fw::Contrast(shot.pixelColor(x, y), stripe) >= 4.5 ? 1 : 0;
    }
    return readable;
}

// A shot of each list with rows, under a dark theme: the names show in the
// rows the window paints in its own light stripes.
TEST_F(DarkTheme, TheListsShowTheirNamesOnTheirStripes) {
    writePreset("Holiday");
    writeStatus("1", "", "");
    Theme theme(darkPalette());
    MainWindow& main = MainWin();
    main.FileListeBox().AddRow(
        {QString(), QStringLiteral("DSC_0193.JPG"), QStringLiteral("Holiday 01.jpg")});
    main.FileListeBox().AddRow(
        {QString(), QStringLiteral("DSC_0194.JPG"), QStringLiteral("Holiday 02.jpg")});
    PrefWin().PresetWinButton().Push();
    fw::ListBoxControl& presets = PresetWin().PresetList();
    ASSERT_GT(presets.ListCount(), 0);
    if (presets.ListCount() < 2)
        presets.AddRow({QStringLiteral("Holiday copy")});
    for (fw::ListBoxControl* list : {&main.FileListeBox(), &presets})
        EXPECT_GT(readablePixels(*list), 40 * list->ListCount())
            << list->objectName().toStdString();
}

} // namespace
