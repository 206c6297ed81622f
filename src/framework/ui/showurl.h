#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace fw {

// Asks the desktop to open a web page or a "mailto:" address, never through a
// shell. Returns whether the desktop took the request.
bool ShowURL(const QString& url);

// Tests put an observer in place of the desktop; an empty one restores it.
using UrlOpener = std::function<bool(const QUrl&)>;
void SetUrlOpener(UrlOpener opener);

} // namespace fw
