#pragma once

namespace fw {

// Has a screen reader find every list box as a table of its rows, each row's
// cells in their columns, under the headings where they show. Once is
// enough; every list box asks for it as it is made.
void ReadListBoxesAsTables();

} // namespace fw
