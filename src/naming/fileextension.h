#pragma once

#include <QString>

namespace naming {

// The text after the name's last "." ("" when it has none or ends with one).
// A name whose only "." comes first (".hidden") is all extension.
QString FindXT(const QString& name);

} // namespace naming
