#include "framework/ui/taborder.h"

#include "framework/ui/control.h"

#include <QHash>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <functional>

namespace fw {

std::vector<int> TabOrder(const std::vector<TabSlot>& places) {
    const int count = int(places.size());
    // Index count stands for the window.
    std::vector<std::vector<int>> contents(size_t(count) + 1);
    for (int i = 0; i < count; ++i) {
        const int container = places[size_t(i)].container;
        contents[container >= 0 && container < count ? size_t(container) : size_t(count)].push_back(
            i);
    }
    const auto key = [&](int i) {
        const int tabIndex = places[size_t(i)].tabIndex;
        return tabIndex < 0 ? INT_MAX : tabIndex;
    };
    for (std::vector<int>& list : contents)
        std::stable_sort(list.begin(), list.end(), [&](int a, int b) { return key(a) < key(b); });

    std::vector<int> order;
    order.reserve(size_t(count));
    std::vector<char> visited(size_t(count), 0);
    const std::function<void(int)> visit = [&](int container) {
        for (int i : contents[size_t(container)]) {
            if (visited[size_t(i)])
                continue;
            visited[size_t(i)] = 1;
            order.push_back(i);
            visit(i);
        }
    };
    visit(count);
    return order;
}

void OrderFocusChain(const std::vector<Control*>& controls) {
    QHash<const QWidget*, int> indexOf;
    for (size_t i = 0; i < controls.size(); ++i)
        indexOf.insert(&controls[i]->Widget(), int(i));
    std::vector<TabSlot> places;
    places.reserve(controls.size());
    for (const Control* control : controls) {
        TabSlot slot{-1, control->TabIndex()};
        for (const QWidget* w = control->Widget().parentWidget(); w; w = w->parentWidget()) {
            if (const auto found = indexOf.constFind(w); found != indexOf.constEnd()) {
                slot.container = *found;
                break;
            }
        }
        places.push_back(slot);
    }
    QWidget* previous = nullptr;
    for (int i : TabOrder(places)) {
        QWidget& widget = controls[size_t(i)]->KeyWidget();
        if (!(widget.focusPolicy() & Qt::TabFocus))
            continue;
        if (previous)
            QWidget::setTabOrder(previous, &widget);
        previous = &widget;
    }
}

} // namespace fw
