/*
 * Takes the missing height off the list and raises the column equally.
 */
#include "presetmanager/presetdrawer.h"

#include <algorithm>

namespace presetdrawer {

Fitted FitTo(const Full& full, int height) {
    const int cut = std::clamp(full.height - height, 0, full.height - LeastHeight(full));
    return {full.listHeight - cut, cut};
}

} // namespace presetdrawer
