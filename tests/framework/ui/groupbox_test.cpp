#include "framework/ui/groupbox.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

namespace {

// Rendered on white: a frame line is the only thing that darkens a pixel
// much.
bool onFrame(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 235;
}

// The first and last pixels of the frame along a line through the box's
// middle: across (top, bottom) and along (left, right).
struct FrameEdges {
    int top = -1, bottom = -1, left = -1, right = -1;
};

FrameEdges edgesOf(const QImage& image, const QRect& box) {
    FrameEdges edges;
    const QPoint middle = box.center();
    for (int y = 0; y < image.height(); ++y) {
        if (onFrame(image, middle.x(), y)) {
            edges.top = edges.top < 0 ? y : edges.top;
            edges.bottom = y;
        }
    }
    for (int x = 0; x < image.width(); ++x) {
        if (onFrame(image, x, middle.y())) {
            edges.left = edges.left < 0 ? x : edges.left;
            edges.right = x;
        }
    }
    return edges;
}

TEST(GroupBox, AnUncaptionedFrameLiesOnItsRectangle) {
    const QRect boxes[] = {{20, 164, 560, 68}, {5, 7, 100, 40}, {0, 0, 60, 12}};
    for (const QRect& box : boxes) {
        QWidget window;
        window.setFixedSize(600, 260);
        window.setAutoFillBackground(true);
        window.setPalette(QPalette(Qt::white));
        fw::GroupBox group(&window);
        group.setGeometry(box);
        QImage image(window.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        window.render(&image);

        const FrameEdges edges = edgesOf(image, box);
        EXPECT_EQ(edges.top, box.top()) << "a style's room for a caption moves it down";
        EXPECT_EQ(edges.bottom, box.bottom());
        EXPECT_EQ(edges.left, box.left());
        EXPECT_EQ(edges.right, box.right());
    }
}

} // namespace
