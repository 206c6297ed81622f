/*
 * Paints the folder and document pictures by code, each as a pixmap of 16 by 16 pixels. Both
 * functions pass their strokes to one helper, which sets up the image and painter and converts the
 * result. Nothing is kept between calls, so each call draws anew.
 */
#include "framework/ui/listboxpictures.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace fw {

namespace {

// A small picture drawn smooth on a clear ground.
template <class Draw> QPixmap drawn(Draw draw) {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is drawn.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is converted.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
    }
    return QPixmap::fromImage(image);
}

} // namespace

QPixmap DrawnFolderPicture() {
    return drawn([](QPainter& p) {
        const QColor outline(52, 96, 160);
        p.setPen(QPen(outline, 1));
        p.setBrush(QColor(96, 146, 214));
        QPainterPath tab;
        // A pen 1 wide centred on 1.5 covers exactly 1 to 2, so straight edges stay sharp despite
        // antialiasing.
        tab.moveTo(1.5, 4.5);
        tab.lineTo(1.5, 2.5);
        tab.lineTo(6.5, 2.5);
        tab.lineTo(8.0, 4.5);
        tab.closeSubpath();
        p.drawPath(tab);
        p.setBrush(QColor(132, 178, 236));
        // Drawn after the tab, so that the body covers the tab's lower edge.
        p.drawRoundedRect(QRectF(1.5, 4.5, 13, 9), 1.2, 1.2);
        p.setPen(QPen(QColor(196, 221, 250), 1));
        p.drawLine(QPointF(2.5, 5.8), QPointF(13.5, 5.8));
    });
}

QPixmap DrawnDocumentPicture() {
    return drawn([](QPainter& p) {
        const QColor outline(110, 110, 110);
        QPainterPath page;
        page.moveTo(3.5, 1.5);
        page.lineTo(9.5, 1.5);
        page.lineTo(12.5, 4.5);
        page.lineTo(12.5, 14.5);
        page.lineTo(3.5, 14.5);
        page.closeSubpath();
        p.setPen(QPen(outline, 1));
        p.setBrush(Qt::white);
        p.drawPath(page);
        QPainterPath fold;
        fold.moveTo(9.5, 1.5);
        fold.lineTo(9.5, 4.5);
        fold.lineTo(12.5, 4.5);
        p.setBrush(QColor(224, 224, 224));
        p.drawPath(fold);
        p.setPen(QPen(QColor(170, 178, 190), 1));
        for (double y : {7.5, 9.5, 11.5})
            p.drawLine(QPointF(5.0, y), QPointF(11.0, y));
    });
}

} // namespace fw
