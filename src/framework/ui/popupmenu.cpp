#include "framework/ui/popupmenu.h"

#include "framework/core/errors.h"
#include "framework/ui/itemaccessible.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace fw {

namespace {

// Suppresses the change handler while rows are added or deleted.
class QuietScope {
public:
    explicit QuietScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~QuietScope() { flag_ = was_; }
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;

private:
    bool& flag_;
    bool was_;
};

// Makes a row a separator as QComboBox::insertSeparator does, keeping its
// text "-": the delegate draws it as a line, and neither the keyboard nor
// the mouse can choose it.
void markSeparator(QComboBox& menu, int row) {
    menu.setItemData(row, QStringLiteral("separator"), Qt::AccessibleDescriptionRole);
    if (auto* model = qobject_cast<QStandardItemModel*>(menu.model())) {
        if (QStandardItem* item = model->item(row))
            item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
    }
}

bool isSeparator(const QModelIndex& index) {
    return index.data(Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}

// Draws separator rows as a line only: the combo box's own delegate hands
// their text to the style, which draws the "-" at the line's left end.
class SeparatorLines : public QAbstractItemDelegate {
public:
    SeparatorLines(QAbstractItemDelegate* rows, QObject* parent)
        : QAbstractItemDelegate(parent), rows_(rows) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (!isSeparator(index)) {
            rows_->paint(painter, option, index);
            return;
        }
        const QRect line = option.rect.adjusted(4, 0, -4, 0);
        const int y = line.center().y();
        painter->save();
        painter->fillRect(option.rect, option.palette.brush(QPalette::Window));
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(line.left(), y, line.right(), y);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return rows_->sizeHint(option, index);
    }

private:
    QAbstractItemDelegate* rows_;
};

// A row of a menu's open list as a screen reader finds it: an item, or a
// separator, which is no item of the list.
class PopupRowAccessible : public ItemAccessible {
public:
    PopupRowAccessible(QAbstractItemView& view, int row) : ItemAccessible(view, row, 0) {}

    QString text(QAccessible::Text t) const override {
        return isValid() && t == QAccessible::Name && !isSeparator(index())
                   ? index().data(Qt::DisplayRole).toString()
                   : QString();
    }
    QAccessible::Role role() const override {
        return isValid() && isSeparator(index()) ? QAccessible::Separator : QAccessible::ListItem;
    }
    QAccessible::State state() const override {
        if (!isValid() || !isSeparator(index()))
            return itemState();
        QAccessible::State state;
        state.invisible = !view()->isVisible();
        return state;
    }
};

// A menu's open list as a screen reader finds it: a list of the menu's
// rows, in their order, as the view tells them, of which the separators are
// no items; so the list is told with the number of its items.
class PopupListAccessible : public QAccessibleWidget {
public:
    explicit PopupListAccessible(QAbstractItemView& view)
        : QAccessibleWidget(&view, QAccessible::List) {}

    int childCount() const override { return rows(); }
    QAccessibleInterface* child(int index) const override {
        const int count = rows();
        if (index < 0 || index >= count)
            return nullptr;
        // A row read again after the menu lost rows is made anew.
        rows_.forgetFrom(count);
        return rows_.get(index, [&] { return new PopupRowAccessible(view(), index); });
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return rows_.keyOf(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QModelIndex at = view().indexAt(view().viewport()->mapFromGlobal(QPoint(x, y)));
        return at.isValid() ? child(at.row()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        const QModelIndex current = view().currentIndex();
        return current.isValid() ? child(current.row()) : nullptr;
    }

private:
    QAbstractItemView& view() const { return *static_cast<QAbstractItemView*>(widget()); }
    int rows() const { return view().model() ? view().model()->rowCount(view().rootIndex()) : 0; }

    mutable ItemIds rows_;
};

// The open list of a pop-up menu of ours is read as PopupListAccessible
// tells it; any other view as Qt tells it.
QAccessibleInterface* popupListFactory(const QString& className, QObject* object) {
    auto* view = qobject_cast<QAbstractItemView*>(object);
    if (!view || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    // The combo box holds its list in a frame of its own.
    QObject* frame = view->parent();
    return frame && qobject_cast<PopupMenu*>(frame->parent()) ? new PopupListAccessible(*view)
                                                              : nullptr;
}

} // namespace

PopupMenu::PopupMenu(QWidget* parent) : QComboBox(parent), Control(static_cast<QWidget&>(*this)) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(popupListFactory);
        return true;
    }();
    (void)factoryInstalled;
    // The combo box keeps its own delegate as a child; it only stops using it.
    setItemDelegate(new SeparatorLines(itemDelegate(), this));
    connect(this, &QComboBox::currentIndexChanged, this, [this] { fireChange(); });
}

void PopupMenu::fireChange() {
    if (!quiet_ && Change)
        Fire("Change", Change);
}

void PopupMenu::SetListIndex(int index) {
    if (index < -1 || index >= count())
        throw OutOfBoundsException("pop-up menu row " + std::to_string(index) + " of " +
                                   std::to_string(count()));
    // The combo box tells only of a different row; code selecting the same
    // row again expects its Change all the same.
    if (index == currentIndex() && index >= 0)
        fireChange();
    else
        setCurrentIndex(index);
}

void PopupMenu::AddRow(const QString& text) {
    QuietScope quiet(quiet_);
    const int selected = currentIndex();
    addItem(text);
    if (text == QLatin1String("-"))
        markSeparator(*this, count() - 1);
    // The combo box selects the first row added to an empty menu by itself.
    setCurrentIndex(selected);
}

void PopupMenu::DeleteAllRows() {
    QuietScope quiet(quiet_);
    clear();
}

QString PopupMenu::ShownText() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return option.currentText;
}

// The style draws the text the option carries, clipped to the edit field
// with a pixel kept free at either side; a long row would end mid-letter.
void PopupMenu::initStyleOption(QStyleOptionComboBox* option) const {
    QComboBox::initStyleOption(option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, option, QStyle::SC_ComboBoxEditField, this);
    option->currentText =
        fontMetrics().elidedText(option->currentText, Qt::ElideRight, field.width() - 2);
}

QString PopupMenu::List(int index) const {
    if (index < 0 || index >= count())
        throw OutOfBoundsException("pop-up menu row " + std::to_string(index) + " of " +
                                   std::to_string(count()));
    return itemText(index);
}

} // namespace fw
