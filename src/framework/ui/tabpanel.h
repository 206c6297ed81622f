#pragma once

#include "framework/ui/control.h"

#include <QWidget>
#include <vector>

class QTabBar;

namespace fw {

// Tabs above a set of pages, one page shown at a time. Unlike QTabWidget,
// every page keeps the panel's own geometry below the tab bar fixed from
// the start, so controls placed on a page in window coordinates stand
// exactly where the layout puts them, before and after the panel is shown.
class TabPanel : public QWidget, public Control {
    Q_OBJECT
public:
    explicit TabPanel(QWidget* parent = nullptr);

    // Runs whenever the shown page changes, by a click or from code.
    std::function<void()> Change;

    void AddTab(const QString& caption);
    int TabCount() const;
    // The page shown, 0 the first.
    int Value() const;
    // Shows a page; outside the pages throws OutOfBoundsException.
    void SetValue(int page);
    // The page widget of the tab (0 the first), parent of that page's controls.
    QWidget& Page(int page) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutPages();

    QTabBar* bar_;
    std::vector<QWidget*> pages_;
};

} // namespace fw
