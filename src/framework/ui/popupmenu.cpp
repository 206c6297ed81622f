#include "framework/ui/popupmenu.h"

#include "framework/core/errors.h"

#include <QStandardItemModel>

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

} // namespace

PopupMenu::PopupMenu(QWidget* parent) : QComboBox(parent), Control(static_cast<QWidget&>(*this)) {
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

QString PopupMenu::List(int index) const {
    if (index < 0 || index >= count())
        throw OutOfBoundsException("pop-up menu row " + std::to_string(index) + " of " +
                                   std::to_string(count()));
    return itemText(index);
}

} // namespace fw
