#include "framework/ui/checkbox.h"
#include "framework/ui/label.h"
#include "framework/ui/textfit.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>

namespace {

// The columns and rows that the widget's drawing inks.
QRect inkOf(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    widget.render(&image);
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

TEST(TextFit, TextTooWideForItsRoomIsDrawnNarrowerDownToALimit) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    const QString text = QStringLiteral("Quit the Application after the Job is finished.");
    const int natural = QFontMetrics(font).horizontalAdvance(text);
    struct Case {
        const char* fault;
        int room;
        double atMost;
        double atLeast;
    };
    const Case cases[] = {
        {"text that fits is drawn as it is", natural, 1.0, 1.0},
        {"a tenth short is made up", natural * 9 / 10, 0.9, 0.89},
        {"never so narrow that letters no longer read", natural / 3, 0.7, 0.7},
    };
    for (const Case& c : cases) {
        const double scale = fw::FitScale(font, text, c.room);
        EXPECT_LE(scale, c.atMost) << c.fault;
        EXPECT_GE(scale, c.atLeast) << c.fault;
    }
    EXPECT_LT(fw::FitScale(font, QStringLiteral("a\n") + text, natural - 10), 1.0)
        << "the widest line decides";
}

TEST(TextFit, LabelsAndCheckBoxesDrawTheirWholeCaption) {
    fw::Label label;
    label.SetTextFont(QStringLiteral("System"), 11, true);
    label.SetText(QStringLiteral("Current Preset in Main Window:"));
    const int natural = QFontMetrics(label.font()).horizontalAdvance(label.Text());
    label.resize(natural - 12, 18);
    const QRect labelInk = inkOf(label);
    EXPECT_GT(labelInk.right(), label.width() - 6) << "the colon is drawn, inside the label";
    EXPECT_LT(labelInk.right(), label.width());

    fw::CheckBox box;
    box.SetTextFont(QStringLiteral("System"), 11, false);
    box.SetCaption(QStringLiteral("   Set the date of the file to the current date."));
    box.resize(QFontMetrics(box.font()).horizontalAdvance(box.Caption()), 20);
    const QRect boxInk = inkOf(box);
    EXPECT_LT(boxInk.right(), box.width() - 1) << "the caption ends inside the box";
    EXPECT_GT(boxInk.right(), box.width() - 12) << "the caption's end is drawn";
}

} // namespace
