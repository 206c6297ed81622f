#include "framework/ui/tabpanel.h"

#include "framework/core/errors.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

namespace fw {

TabPanel::TabPanel(QWidget* parent)
    : QWidget(parent), Control(static_cast<QWidget&>(*this)), bar_(new QTabBar(this)) {
    bar_->setDrawBase(false);
    bar_->setExpanding(false);
    connect(bar_, &QTabBar::currentChanged, this, [this](int page) {
        showPage(page);
        if (!quiet_ && Change)
            Fire("Change", Change);
    });
    // As in any tabbed window of the desktop, wherever the focus is in it.
    const auto turnBy = [this](int step) { return [this, step] { turnPage(step); }; };
    for (const QKeyCombination keys : {Qt::CTRL | Qt::Key_Tab, Qt::CTRL | Qt::Key_PageDown})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, turnBy(1));
    for (const QKeyCombination keys :
         {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab,
          Qt::CTRL | Qt::Key_PageUp})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, turnBy(-1));
}

void TabPanel::turnPage(int step) {
    if (!isEnabled() || TabCount() == 0)
        return;
    const QWidget* focus = QApplication::focusWidget();
    const bool focusOnPage = focus && Page(Value()).isAncestorOf(focus);
    SetValue((Value() + step + TabCount()) % TabCount());
    // The control that had the focus went with its page: the tabs take it,
    // so that the page turned to is the next thing heard.
    if (focusOnPage && (bar_->focusPolicy() & Qt::TabFocus))
        bar_->setFocus(Qt::ShortcutFocusReason);
}

void TabPanel::AddTab(const QString& caption) {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("page%1").arg(pages_.size() + 1));
    pages_.push_back(page);
    // The bar selects the first tab added to it by itself; that is no change.
    quiet_ = true;
    bar_->addTab(caption);
    quiet_ = false;
    showPage(bar_->currentIndex());
    layoutPages();
}

int TabPanel::TabCount() const {
    return int(pages_.size());
}

QString TabPanel::Caption(int page) const {
    checkPage(page);
    return bar_->tabText(page);
}

int TabPanel::Value() const {
    return bar_->currentIndex();
}

void TabPanel::SetValue(int page) {
    checkPage(page);
    bar_->setCurrentIndex(page);
}

// The panel itself never takes the keyboard; its tabs do, where its row
// lets the Tab key stop at it.
QWidget& TabPanel::KeyWidget() const {
    return *bar_;
}

QWidget& TabPanel::Page(int page) const {
    checkPage(page);
    return *pages_[size_t(page)];
}

void TabPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The tabs take the panel's font and so their width.
    if (event->type() == QEvent::FontChange)
        layoutPages();
}

void TabPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPages();
}

void TabPanel::paintEvent(QPaintEvent*) {
    // The frame starts halfway down the tabs, which stand on its top edge.
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    const int top = bar_->height() / 2;
    frame.rect = QRect(0, top, width(), height() - top);
    frame.shape = QTabBar::RoundedNorth;
    frame.tabBarSize = bar_->size();
    frame.tabBarRect = bar_->geometry();
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &p, this);
}

void TabPanel::checkPage(int page) const {
    if (page < 0 || page >= TabCount())
        throw OutOfBoundsException("tab panel page " + std::to_string(page) + " of " +
                                   std::to_string(TabCount()));
}

void TabPanel::showPage(int page) {
    for (int i = 0; i < TabCount(); ++i)
        pages_[size_t(i)]->setVisible(i == page);
}

void TabPanel::layoutPages() {
    for (QWidget* page : pages_)
        page->setGeometry(rect());
    const QSize bar = bar_->sizeHint();
    bar_->setGeometry(std::max(0, (width() - bar.width()) / 2), 0, std::min(width(), bar.width()),
                      bar.height());
    // Pages come later than the bar and would cover it.
    bar_->raise();
}

} // namespace fw
