#include "shell/ui/menu.h"

#include <QCoreApplication>
#include <QPointer>

fw::MenuBar& Menu() {
    // Owned by the Qt application, so its items go before Qt does.
    static QPointer<fw::MenuBar> bar;
    if (!bar)
        bar = new fw::MenuBar(MenuTable, QCoreApplication::instance());
    return *bar;
}

fw::MenuItem& EditUndo() {
    return Menu().Row(fw::MenuIndex(MenuTable, "EditUndo"));
}
