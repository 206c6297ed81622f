// Draws the About window's backdrop, data/images/QuindleInfoBG.png (600 x 260).
// The picture is checked in; run this again only to change it:
//
//   g++ -std=c++20 -fPIC quindleinfobg.cpp -o /tmp/quindleinfobg $(pkg-config --cflags --libs
//   Qt6Gui) QT_QPA_PLATFORM=offscreen /tmp/quindleinfobg ../images/QuindleInfoBG.png
//
// The lower band stays plain: the window puts its links and version there.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor Olive(214, 219, 191); // the main window's status bar
const QColor OliveDark(148, 151, 134);
const QColor Ink(58, 63, 46);
const QColor Stripe(237, 243, 254); // the file list's second row
const QColor Lamp(220, 80, 0);      // a lit stage lamp

QFont font(int pixels, bool bold) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void chip(QPainter& p, const QRectF& r, const QColor& fill, const QColor& text,
          const QString& name) {
    p.setPen(QPen(OliveDark, 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, 5, 5);
    // A small page with a folded corner.
    const QRectF page(r.left() + 7, r.top() + 6, 10, 13);
    QPainterPath glyph;
    glyph.moveTo(page.topLeft());
    glyph.lineTo(page.right() - 3, page.top());
    glyph.lineTo(page.right(), page.top() + 3);
    glyph.lineTo(page.bottomRight());
    glyph.lineTo(page.bottomLeft());
    glyph.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(glyph);
    p.setPen(text);
    p.setFont(font(11, false));
    p.drawText(r.adjusted(22, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, name);
}

void arrow(QPainter& p, QPointF from, QPointF to) {
    p.setPen(QPen(Lamp, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to - QPointF(4, 0));
    QPainterPath head;
    head.moveTo(to);
    head.lineTo(to + QPointF(-7, -4.5));
    head.lineTo(to + QPointF(-7, 4.5));
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Lamp);
    p.drawPath(head);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QImage image(600, 260, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient sky(0, 0, 0, 260);
    sky.setColorAt(0.0, QColor(250, 251, 245));
    sky.setColorAt(0.62, QColor(236, 239, 224));
    sky.setColorAt(1.0, Olive);
    p.fillRect(image.rect(), sky);

    // A soft band behind the picture, like the main window's status bar.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 120));
    p.drawRoundedRect(QRectF(16, 30, 568, 122), 14, 14);

    p.setPen(Ink);
    p.setFont(font(46, true));
    p.drawText(QPointF(34, 92), QStringLiteral("Quindle"));
    p.setPen(QColor(107, 112, 92));
    p.setFont(font(15, false));
    p.drawText(QPointF(37, 120), QStringLiteral("renames many files at once"));
    p.setPen(QPen(Lamp, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(38, 134), QPointF(118, 134));

    const QString before[] = {QStringLiteral("DSC_0193.JPG"), QStringLiteral("DSC_0194.JPG"),
                              QStringLiteral("DSC_0195.JPG")};
    const QString after[] = {QStringLiteral("Holiday 01.jpg"), QStringLiteral("Holiday 02.jpg"),
                             QStringLiteral("Holiday 03.jpg")};
    for (int i = 0; i < 3; ++i) {
        const qreal top = 44 + i * 34;
        chip(p, QRectF(318, top, 108, 26), Qt::white, QColor(110, 110, 110), before[i]);
        arrow(p, QPointF(432, top + 13), QPointF(454, top + 13));
        chip(p, QRectF(460, top, 112, 26), Stripe, Ink, after[i]);
    }
    p.end();
    return image.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
