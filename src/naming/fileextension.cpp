/*
 * Finds the last dot and returns what follows it.
 */
#include "naming/fileextension.h"

namespace naming {

QString FindXT(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

} // namespace naming
