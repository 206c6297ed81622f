#pragma once

#include "framework/core/xmldocument.h"

#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace fw {

using PlistPairs = std::vector<std::pair<QString, QString>>;

// The text of an XML property list whose dict holds the given key and string
// pairs, in the given order:
//
//   <?xml version="1.0" encoding="UTF-8"?>\n
//   <!DOCTYPE plist PUBLIC "-//Apple Computer//DTD PLIST 1.0//EN"
//     "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n
//   <plist version="1.0">\n
//   <dict><key>K</key><string>V</string>...</dict></plist>
//
// (the DOCTYPE on one line). An empty value is written as <string/>. Values
// are escaped so that every text reads back unchanged: "&", "<", ">" as
// entities, a carriage return as &#13; (a parser would turn a bare one into a
// line feed).
QString plistText(const PlistPairs& pairs);

// Whether an XML 1.0 document can hold the text in any form, escaped or not:
// it cannot hold control characters other than tab, line feed and carriage
// return, halves of surrogate pairs standing alone, and U+FFFE and U+FFFF.
bool fitsXml(const QString& text);

// Reads a dict's pairs by position, as the program reads its files: the child
// at each even position up to lastPosition is a key, the next child its value.
// A key element without text keeps the previous key's text. slotFor names
// where a key's value goes, or nullptr for a key nobody reads. False when a
// read key has no value element; a lastPosition past the dict's children
// throws OutOfBoundsException.
bool readPlistPairs(const XmlNode& dict, int lastPosition,
                    const std::function<QString*(const QString& key)>& slotFor);

} // namespace fw
