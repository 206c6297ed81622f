/*
 * Works out the order in which the Tab key visits a window's controls and applies it to Qt's focus
 * chain. OrderFocusChain describes each control as a TabSlot, then takes TabOrder or ReadingOrder
 * according to CurrentTabReach. Both orders group the slots by container, sort each group by their
 * own rule and flatten the groups with the same walk. The reach chosen through SetTabReach is
 * shared by the whole program and read anew at each call.
 */
#include "framework/ui/taborder.h"

#include "framework/ui/control.h"
#include "framework/ui/tabpanel.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QHash>
#include <QLineEdit>
#include <QStyleHints>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <functional>
#include <tuple>

namespace fw {

namespace {

std::optional<TabReach>& chosenReach() {
    static std::optional<TabReach> reach;
    return reach;
}

// Each container's controls in creation order; the last list is the
// window's.
std::vector<std::vector<int>> contentsOf(const std::vector<TabSlot>& places) {
    const int count = int(places.size());
    std::vector<std::vector<int>> contents(size_t(count) + 1);
    for (int i = 0; i < count; ++i) {
        const int container = places[size_t(i)].container;
        // A container index outside the list counts as the window. Containers -1, 0, -1 give list
        // 0 the control 1, and the window's list, number 3, the controls 0 and 2.
        contents[container >= 0 && container < count ? size_t(container) : size_t(count)].push_back(
            i);
    }
    return contents;
}

// The window's controls, each container's in the order its list gives,
// and a control's own contents right after it.
std::vector<int> walk(const std::vector<std::vector<int>>& contents) {
    const size_t count = contents.size() - 1;
    std::vector<int> order;
    order.reserve(count);
    std::vector<char> visited(count, 0);
    const std::function<void(size_t)> visit = [&](size_t container) {
        for (int i : contents[container]) {
            if (visited[size_t(i)])
                continue;
            visited[size_t(i)] = 1;
            order.push_back(i);
            visit(size_t(i));
        }
    };
    // Starting from the window's list, this reaches just the controls whose chain of containers
    // ends at the window.
    visit(count);
    return order;
}

// Sorts the controls of one container into lines, from the top, each line
// from the left.
void sortByLines(std::vector<int>& list, const std::vector<TabSlot>& places) {
    const auto at = [&](int i) -> const TabSlot& { return places[size_t(i)]; };
    // Sorting by top first lets one pass find the lines, as no later control of the page starts
    // higher.
    std::stable_sort(list.begin(), list.end(), [&](int a, int b) {
        return std::tuple(at(a).page, at(a).top, at(a).left) <
               std::tuple(at(b).page, at(b).top, at(b).left);
    });
    const auto sortLine = [&](auto first, auto last) {
        std::stable_sort(first, last, [&](int a, int b) {
            return std::pair(at(a).left, at(a).top) < std::pair(at(b).left, at(b).top);
        });
    };
    auto lineStart = list.begin();
    int lineBottom = INT_MIN;
    for (auto it = list.begin(); it != list.end(); ++it) {
        const TabSlot& slot = at(*it);
        const int bottom = slot.top + std::max(slot.height, 0);
        // A control joins the line if it starts above the line's lowest bottom so far, and may
        // push that bottom down. With heights of 20, tops 10 and 25 share a line that then reaches
        // to 45; a control at top 45 starts the next. INT_MIN makes the first control open a line.
        if (slot.page == at(*lineStart).page && slot.top < lineBottom) {
            lineBottom = std::max(lineBottom, bottom);
            continue;
        }
        sortLine(lineStart, it);
        lineStart = it;
        lineBottom = bottom;
    }
    // The loop sorts a line when the next one begins, so the last line is sorted here; an empty
    // list passes through unchanged.
    sortLine(lineStart, list.end());
}

// The page of the tab panel that the widget lies on, 1 the first; 0 when
// the container is no tab panel.
int pageOf(const QWidget& widget, const Control* container) {
    const auto* panel = dynamic_cast<const TabPanel*>(container);
    if (!panel)
        return 0;
    for (int page = 0; page < panel->TabCount(); ++page) {
        // The widget may lie at any depth within the page. Adding one keeps 0 free for controls
        // that lie on no page.
        if (panel->Page(page).isAncestorOf(&widget))
            return page + 1;
    }
    return 0;
}

} // namespace

TabReach CurrentTabReach() {
    if (chosenReach())
        return *chosenReach();
    return QGuiApplication::styleHints()->tabFocusBehavior() == Qt::TabFocusAllControls
               ? TabReach::AllControls
               : TabReach::TextControls;
}

void SetTabReach(std::optional<TabReach> reach) {
    chosenReach() = reach;
}

namespace {

// Each container's controls by tab index, those without one after the
// numbered ones, equal ones in creation order.
void sortByTabIndex(std::vector<int>& list, const std::vector<TabSlot>& places) {
    const auto key = [&](int i) {
        const int tabIndex = places[size_t(i)].tabIndex;
        // INT_MAX puts controls without an index last, and the stable sort leaves them in the
        // order they came in.
        return tabIndex < 0 ? INT_MAX : tabIndex;
    };
    std::stable_sort(list.begin(), list.end(), [&](int a, int b) { return key(a) < key(b); });
}

// Gives the places of the list's controls typed into to those controls in
// the order of their tab indices.
void keepFieldOrder(std::vector<int>& list, const std::vector<TabSlot>& places) {
    std::vector<int> typed;
    for (int i : list) {
        if (places[size_t(i)].typedInto)
            typed.push_back(i);
    }
    sortByTabIndex(typed, places);
    // Both loops pick the same controls, so next cannot run past the end. A field with index 3, a
    // button and a field with index 1 become field 1, button, field 3: the button keeps its place.
    auto next = typed.begin();
    for (int& i : list) {
        if (places[size_t(i)].typedInto)
            i = *next++;
    }
}

} // namespace

std::vector<int> TabOrder(const std::vector<TabSlot>& places) {
    std::vector<std::vector<int>> contents = contentsOf(places);
    for (std::vector<int>& list : contents)
        sortByTabIndex(list, places);
    return walk(contents);
}

std::vector<int> ReadingOrder(const std::vector<TabSlot>& places) {
    std::vector<std::vector<int>> contents = contentsOf(places);
    for (std::vector<int>& list : contents) {
        sortByLines(list, places);
        // Must follow the sorting by lines, because it reuses the positions that the fields were
        // given there.
        keepFieldOrder(list, places);
    }
    return walk(contents);
}

std::vector<QWidget*> OrderFocusChain(const std::vector<Control*>& controls) {
    QHash<const QWidget*, int> indexOf;
    // Keyed by Widget() rather than KeyWidget(), because the search below climbs through the
    // parents of Widget().
    for (size_t i = 0; i < controls.size(); ++i)
        indexOf.insert(&controls[i]->Widget(), int(i));
    std::vector<TabSlot> places;
    places.reserve(controls.size());
    for (const Control* control : controls) {
        const QWidget& widget = control->Widget();
        const QWidget& keys = control->KeyWidget();
        TabSlot slot{.tabIndex = control->TabIndex(),
                     .left = control->Left(),
                     .top = control->Top(),
                     .width = control->Width(),
                     .height = control->Height(),
                     .typedInto = qobject_cast<const QLineEdit*>(&keys) ||
                                  qobject_cast<const QAbstractItemView*>(&keys)};
        // The nearest ancestor that is itself a listed control becomes the container; plain
        // widgets between, such as a tab panel's pages, are passed over. Without one the slot
        // keeps -1, the window.
        for (const QWidget* w = widget.parentWidget(); w; w = w->parentWidget()) {
            if (const auto found = indexOf.constFind(w); found != indexOf.constEnd()) {
                slot.container = *found;
                slot.page = pageOf(widget, controls[size_t(*found)]);
                break;
            }
        }
        places.push_back(slot);
    }
    const bool everyControl = CurrentTabReach() == TabReach::AllControls;
    QWidget* previous = nullptr;
    for (int i : everyControl ? ReadingOrder(places) : TabOrder(places)) {
        QWidget& widget = controls[size_t(i)]->KeyWidget();
        // A control passed over does not become previous, so its neighbours are linked directly:
        // with A, B and C, where B takes no Tab focus, C follows A.
        if (!(widget.focusPolicy() & Qt::TabFocus))
            continue;
        if (previous)
            QWidget::setTabOrder(previous, &widget);
        previous = &widget;
    }
    std::vector<QWidget*> firstFocus;
    // For text controls only, the loop runs over an empty list and the result stays empty.
    for (int i : everyControl ? TabOrder(places) : std::vector<int>()) {
        if (controls[size_t(i)]->TabStop())
            firstFocus.push_back(&controls[size_t(i)]->KeyWidget());
    }
    return firstFocus;
}

} // namespace fw
