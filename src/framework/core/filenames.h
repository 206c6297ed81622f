#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace fw {

// File names are bytes, and on Linux not every name is UTF-8 (a Latin-1 name
// from an old archive, a byte cut off by a careless tool). Every path that
// crosses the boundary to the file system does so through this one pair:
// valid UTF-8 decodes to the text it spells, and each byte of an invalid
// sequence to a lone surrogate U+DC80 to U+DCFF, so that names compose as
// text and still reach the file system as exactly the bytes they came as.
QString decodeFileName(QByteArrayView bytes);
QByteArray encodeFileName(QStringView name);

// A name or path as the user sees it: each byte that is not UTF-8 shows as
// the replacement mark U+FFFD. Never a path to act on.
QString shownName(const QString& name);

// A path as a file URL, its bytes percent-encoded, and back. A URL of another
// scheme or of another host names no local file.
QUrl fileUrl(const QString& path);
std::optional<QString> pathOfFileUrl(const QUrl& url);

} // namespace fw
