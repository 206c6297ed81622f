/*
 * Turns XML text into a tree of nodes and gives read access to it. Parsing walks the reader's
 * tokens with a stack of open elements: a start adds a node under the top, text is appended there,
 * and an end tidies the element's children before popping it. Accessors then see merged text
 * without layout whitespace. Teardown is iterative, whatever the depth.
 */
#include "framework/core/xmldocument.h"

#include "framework/core/errors.h"

#include <QXmlStreamReader>

#include <iterator>

namespace fw {

XmlNode::~XmlNode() {
    std::vector<XmlNode> pending = std::move(children);
    while (!pending.empty()) {
        // The children are moved out before the pop destroys their parent, so that its own
        // destructor finds an empty list and does not recurse.
        std::vector<XmlNode> below = std::move(pending.back().children);
        pending.pop_back();
        std::move(below.begin(), below.end(), std::back_inserter(pending));
    }
}

const XmlNode& XmlNode::child(int index) const {
    if (index < 0 || index >= childCount())
        throw OutOfBoundsException("XML child index out of bounds");
    return children[size_t(index)];
}

const XmlNode* XmlNode::firstElementChild() const {
    for (const XmlNode& c : children)
        if (c.isElement())
            return &c;
    return nullptr;
}

QString XmlNode::firstChildValue() const {
    if (children.empty())
        return {};
    const XmlNode& first = children.front();
    // An element in first place gives an empty string, even if text follows it.
    return first.isElement() ? QString() : first.value;
}

namespace {

bool isWhitespaceOnly(const QString& s) {
    for (QChar c : s)
        if (!c.isSpace())
            return false;
    return true;
}

// Merges adjacent text pieces (entities and CDATA arrive apart) and drops
// whitespace-only text where the element also holds elements.
void tidy(XmlNode& node) {
    std::vector<XmlNode> merged;
    for (XmlNode& c : node.children) {
        if (!c.isElement() && !merged.empty() && !merged.back().isElement())
            merged.back().value += c.value;
        else
            merged.push_back(std::move(c));
    }
    const bool hasElements =
        std::any_of(merged.begin(), merged.end(), [](const XmlNode& c) { return c.isElement(); });
    // Runs after merging, so a blank piece beside real text survives: "a", " ", "b" has become "a
    // b". Empty text counts as whitespace too.
    if (hasElements)
        std::erase_if(merged,
                      [](const XmlNode& c) { return !c.isElement() && isWhitespaceOnly(c.value); });
    node.children = std::move(merged);
}

} // namespace

std::optional<XmlDocument> XmlDocument::parse(const QString& text) {
    QXmlStreamReader reader(text);
    XmlDocument doc;
    std::vector<XmlNode*> stack;
    bool haveRoot = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // With MaxDepth 8, eight open elements are accepted and a ninth level fails the whole
            // parse.
            if (stack.size() >= size_t(MaxDepth))
                return std::nullopt;
            XmlNode node;
            node.name = reader.name().toString();
            if (stack.empty()) {
                if (haveRoot)
                    return std::nullopt;
                haveRoot = true;
                doc.root_ = std::move(node);
                stack.push_back(&doc.root_);
            } else {
                stack.back()->children.push_back(std::move(node));
                // The pointer stays valid while the element is open: its parent's list grows again
                // only once this one is popped.
                stack.push_back(&stack.back()->children.back());
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            tidy(*stack.back());
            stack.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (!stack.empty()) {
                XmlNode t;
                t.kind = XmlNode::Kind::Text;
                t.value = reader.text().toString();
                stack.back()->children.push_back(std::move(t));
            }
            break;
        default:
            break;
        }
    }
    // An error also ends the loop, so a partly built tree is discarded here.
    if (reader.hasError() || !haveRoot)
        return std::nullopt;
    return doc;
}

} // namespace fw
