#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace fw {

// A small read-only XML tree, as the preset readers use it: elements and
// their text. Whitespace-only text between elements is dropped; the own text
// of an element that holds no child elements is kept exactly, spaces and all.
// Comments, processing instructions and the document type are skipped.
struct XmlNode {
    XmlNode() = default;
    XmlNode(XmlNode&&) = default;
    XmlNode& operator=(XmlNode&&) = default;
    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;
    // Frees the tree below with a list of its own, so that no depth of
    // nesting can exhaust the stack.
    ~XmlNode();

    enum class Kind { Element, Text };
    Kind kind = Kind::Element;
    QString name;  // element name; empty for text
    QString value; // text content; empty for elements
    std::vector<XmlNode> children;

    bool isElement() const { return kind == Kind::Element; }
    int childCount() const { return int(children.size()); }
    // Child by 0-based index; throws OutOfBoundsException.
    const XmlNode& child(int index) const;
    // The first child that is an element, or nullptr.
    const XmlNode* firstElementChild() const;
    // The text of the node's first child ("" when it has none), the way the
    // readers take a key's or a value's text.
    QString firstChildValue() const;
};

class XmlDocument {
public:
    // The deepest nesting of elements a document may have: a property list
    // needs three levels (plist, dict, key or value).
    static constexpr int MaxDepth = 8;

    // Parses text; nullopt when it is not well-formed XML with a root element,
    // or nests elements deeper than MaxDepth.
    static std::optional<XmlDocument> parse(const QString& text);
    const XmlNode& root() const { return root_; }

private:
    XmlNode root_;
};

} // namespace fw
