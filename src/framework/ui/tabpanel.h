#pragma once

#include "framework/ui/control.h"

#include <QWidget>
#include <vector>

class QTabBar;

namespace fw {

// Tabs above a set of pages, one page shown at a time. Unlike QTabWidget,
// which moves its pages below the tab bar once it is shown, every page
// covers the panel's whole rectangle from the start (the tab bar lies on
// top of it), so controls placed on a page in window coordinates stand
// exactly where the layout puts them, before and after the panel is shown.
class TabPanel : public QWidget, public Control {
    Q_OBJECT
public:
    explicit TabPanel(QWidget* parent = nullptr);

    // Runs whenever the shown page changes, by a click or from code; adding
    // tabs never runs it.
    std::function<void()> Change;

    // Adds a tab and its page; the first tab added is shown.
    void AddTab(const QString& caption);
    int TabCount() const;
    QString Caption(int page) const;
    // The page shown, 0 the first; -1 while the panel has no tabs.
    int Value() const;
    // Shows a page; outside the pages throws OutOfBoundsException.
    // Ctrl+Tab and Ctrl+PageDown show the next page, Ctrl+Shift+Tab and
    // Ctrl+PageUp the one before, round from the last to the first.
    void SetValue(int page);
    // The page widget of the tab (0 the first), parent of that page's
    // controls; outside the pages throws OutOfBoundsException.
    QWidget& Page(int page) const;
    QTabBar& Bar() const { return *bar_; }
    QWidget& KeyWidget() const override;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void checkPage(int page) const;
    void turnPage(int step);
    void showPage(int page);
    void layoutPages();

    QTabBar* bar_;
    std::vector<QWidget*> pages_;
    bool quiet_ = false;
};

} // namespace fw
