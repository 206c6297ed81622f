/*
 * Writes key and string pairs as property list text and reads such pairs back from a parsed dict.
 * plistText escapes markup but does not filter letters, so fitsXml is the test to make on keys and
 * values beforehand. Reading goes by position alone and stores values through pointers the caller
 * supplies.
 */
#include "framework/core/plist.h"

namespace fw {

namespace {

void appendEscaped(QString& out, const QString& text) {
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'\r':
            out += QLatin1String("&#13;");
            break;
        default:
            // Quotes need no escape, as texts are written between tags and not in attributes.
            out += c;
        }
    }
}

} // namespace

bool fitsXml(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !text[i + 1].isLowSurrogate())
                return false;
            // Steps over the low half, which would otherwise be refused as standing alone: U+1F600
            // is the pair D83D DE00.
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

QString plistText(const PlistPairs& pairs) {
    QString out;
    // An estimate to spare regrowth; longer texts still fit.
    out.reserve(256 + qsizetype(pairs.size()) * 48);
    out += QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                         "<plist version=\"1.0\">\n"
                         "<dict>");
    for (const auto& [key, value] : pairs) {
        out += QLatin1String("<key>");
        appendEscaped(out, key);
        out += QLatin1String("</key>");
        if (value.isEmpty()) {
            out += QLatin1String("<string/>");
        } else {
            out += QLatin1String("<string>");
            appendEscaped(out, value);
            out += QLatin1String("</string>");
        }
    }
    out += QLatin1String("</dict></plist>");
    return out;
}

bool readPlistPairs(const XmlNode& dict, int lastPosition,
                    const std::function<QString*(const QString& key)>& slotFor) {
    // Lives outside the loop so that an empty key element can reuse it.
    QString key;
    // The bound is inclusive: a lastPosition of 2 reads the keys at 0 and 2.
    for (int i = 0; i <= lastPosition; i += 2) {
        const XmlNode& keyNode = dict.child(i);
        if (!keyNode.children.empty())
            key = keyNode.firstChildValue();
        QString* slot = slotFor(key);
        if (!slot)
            continue;
        // A missing value matters only for a key that has a slot; values stored before this point
        // stay stored.
        if (i + 1 >= dict.childCount())
            return false;
        *slot = dict.child(i + 1).firstChildValue();
    }
    return true;
}

} // namespace fw
