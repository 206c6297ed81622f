#pragma once

#include <QAbstractItemView>
#include <QAccessible>
#include <QPointer>

#include <map>

namespace fw {

// One item of a view as a screen reader finds it: the cell at a row and a
// column of the view's model, a child of the view's own interface. It holds
// no more than where it stands, so it reads whatever the model holds there
// now; what it is and says is the view's kind's to tell.
class ItemAccessible : public QAccessibleInterface {
public:
    ItemAccessible(QAbstractItemView& view, int row, int column)
        : view_(&view), row_(row), column_(column) {}

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;

    int row() const { return row_; }
    int column() const { return column_; }

protected:
    QAbstractItemView* view() const { return view_; }
    QModelIndex index() const;
    // The states every item of ours shares: selectable, and selected and
    // focused as the view has it; invalid once its row has gone.
    QAccessible::State itemState() const;

private:
    QPointer<QAbstractItemView> view_;
    int row_;
    int column_;
};

// The items a view's interface has handed out, each registered once under
// its key and made anew when read again after it was let go.
class ItemIds {
public:
    ItemIds() = default;
    ~ItemIds() { forgetFrom(0); }
    ItemIds(const ItemIds&) = delete;
    ItemIds& operator=(const ItemIds&) = delete;

    template <typename Make> QAccessibleInterface* get(int key, Make make) {
        QAccessible::Id& id = ids_[key];
        if (!id)
            id = QAccessible::registerAccessibleInterface(make());
        return QAccessible::accessibleInterface(id);
    }
    // The key the item was handed out under, -1 for another.
    int keyOf(const QAccessibleInterface* item) const;
    // Lets go of the items from key on.
    void forgetFrom(int key);

private:
    std::map<int, QAccessible::Id> ids_;
};

} // namespace fw
