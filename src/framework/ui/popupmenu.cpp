#include "framework/ui/popupmenu.h"

#include "framework/core/errors.h"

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

} // namespace

PopupMenu::PopupMenu(QWidget* parent) : QComboBox(parent), Control(static_cast<QWidget&>(*this)) {
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!quiet_ && Change)
            Fire("Change", Change);
    });
}

void PopupMenu::SetListIndex(int index) {
    if (index < -1 || index >= count())
        throw OutOfBoundsException("pop-up menu row " + std::to_string(index) + " of " +
                                   std::to_string(count()));
    setCurrentIndex(index);
}

void PopupMenu::AddRow(const QString& text) {
    QuietScope quiet(quiet_);
    const int selected = currentIndex();
    addItem(text);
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
