/*
 * Checks reading XML into a tree of nodes and writing property lists that read back the same.
 * Parsed text becomes nested XmlNode values, with layout blanks, comments and processing
 * instructions left out, and text that is malformed or nested too deeply gives no document. The
 * property list tests go the other way: pairs become text or a file, which is then compared with
 * what went in or with the bytes of the old file.
 */
#include "files/plistfile.h"
#include "framework/core/xmldocument.h"

#include <gtest/gtest.h>

#include "support/testenv.h"

#include <QTemporaryDir>
#include <memory>

using fw::XmlDocument;

TEST(XmlDocument, DropsWhitespaceBetweenElementsButKeepsALeafsOwnText) {
    const auto doc = XmlDocument::parse(
        "<?xml version=\"1.0\"?>\n<!-- c -->\n<plist>\n  <dict>\n    <key>A</key>\n"
        "    <string> </string>\n    <string/>\n  </dict>\n</plist>");
    ASSERT_TRUE(doc);
    const fw::XmlNode* dict = doc->root().firstElementChild();
    ASSERT_NE(dict, nullptr);
    // Only the key and the two strings count; the line breaks and indents between them leave no
    // child.
    ASSERT_EQ(dict->childCount(), 3);
    EXPECT_EQ(dict->child(0).firstChildValue(), "A");
    // The same blank that is dropped between elements is content when it is all a leaf holds.
    EXPECT_EQ(dict->child(1).firstChildValue(), " ");
    EXPECT_EQ(dict->child(2).firstChildValue(), "");
    // An empty element has no text child, yet asking for its text gives an empty string, not an
    // error.
    EXPECT_EQ(dict->child(2).childCount(), 0);
}

TEST(XmlDocument, RejectsWhatIsNotXml) {
    EXPECT_FALSE(XmlDocument::parse(""));
    EXPECT_FALSE(XmlDocument::parse("just text"));
    EXPECT_FALSE(XmlDocument::parse("<a><b></a>"));
}

TEST(XmlDocument, SkipsCommentsAndProcessingInstructionsInsideElements) {
    const auto doc = XmlDocument::parse("<r><!-- note --><?pi x?><d>v</d></r>");
    ASSERT_TRUE(doc);
    // Neither the comment nor the processing instruction takes a place, so index 0 is already the
    // element d.
    ASSERT_EQ(doc->root().childCount(), 1);
    EXPECT_EQ(doc->root().child(0).name, "d");
}

namespace {

// Puts one x inside depth elements. Without the closing tags the text is also malformed, so it
// must be refused whatever the limit.
QString nested(int depth, bool closed) {
    QString text;
    // Each level takes 3 characters to open and 4 to close, plus one for the x: depth 3, closed,
    // gives 3 * 7 + 1 = 22.
    text.reserve(depth * (closed ? 7 : 3) + 1);
    for (int i = 0; i < depth; ++i)
        text += QLatin1String("<a>");
    text += u'x';
    if (closed) {
        for (int i = 0; i < depth; ++i)
            text += QLatin1String("</a>");
    }
    return text;
}

} // namespace

TEST(XmlDocument, NestingDeeperThanAPropertyListCouldNeedIsRefused) {
    struct Case {
        int depth;
        bool closed;
        bool accepted;
    };
    // MaxDepth itself is still accepted and one more is not. The cases of 500000 levels show that
    // refusal comes as an empty result even where a call per level could use up the stack.
    const Case cases[] = {
        {3, true, true},
        {XmlDocument::MaxDepth, true, true},
        {XmlDocument::MaxDepth + 1, true, false},
        {500000, true, false},
        {500000, false, false},
    };
    for (const Case& c : cases) {
        const auto doc = XmlDocument::parse(nested(c.depth, c.closed));
        EXPECT_EQ(doc.has_value(), c.accepted) << c.depth << (c.closed ? " closed" : " open");
    }
    const auto doc = XmlDocument::parse(nested(XmlDocument::MaxDepth, true));
    ASSERT_TRUE(doc);
    const fw::XmlNode* node = &doc->root();
    // The root is level 1, so MaxDepth - 1 steps down reach the innermost element, the one that
    // holds the x.
    for (int level = 1; level < XmlDocument::MaxDepth; ++level)
        node = &node->child(0);
    EXPECT_EQ(node->firstChildValue(), "x");
}

TEST(XmlDocument, FreeingADeepTreeTakesNoStackPerLevel) {
    auto root = std::make_unique<fw::XmlNode>();
    fw::XmlNode* deepest = root.get();
    // Built by hand, since the parser refuses such depth. Each node gets a single child, so no
    // later insertion moves the node that deepest points to.
    for (int i = 0; i < 500000; ++i) {
        deepest->children.emplace_back();
        deepest = &deepest->children.back();
    }
    // If each node's destructor called the next one's, half a million nested calls could overflow
    // the stack. Such a failure would end the process, so getting past this line is the result.
    root.reset();
    SUCCEED();
}

TEST(Plist, EveryValueReadsBackUnchanged) {
    // Some of these need escaping, and some are blanks that could pass for layout. A raw carriage
    // return would be read back as a newline, as XML readers normalise line ends, so it must be
    // written as a reference.
    const QString values[] = {"plain",
                              "",
                              " ",
                              "  ",
                              "a & b",
                              "<tag>",
                              "x > y",
                              "PHstring",
                              "PLACEHOLDER__End_PList",
                              "line\rbreak",
                              "tab\there",
                              "new\nline",
                              "#W-S#",
                              "\"quoted\" 'single'",
                              QString::fromUtf8("Umlaut ÄÖÜ ß €")};
    fw::PlistPairs pairs;
    int i = 0;
    for (const QString& v : values)
        pairs.emplace_back(QString("K%1").arg(i++), v);
    const auto doc = XmlDocument::parse(fw::plistText(pairs));
    ASSERT_TRUE(doc);
    const fw::XmlNode* dict = doc->root().firstElementChild();
    ASSERT_NE(dict, nullptr);
    // Each pair becomes a key followed by its value, so pair k lies at 2k and 2k + 1; pair 3 is at
    // 6 and 7.
    ASSERT_EQ(dict->childCount(), int(pairs.size()) * 2);
    for (size_t k = 0; k < pairs.size(); ++k) {
        EXPECT_EQ(dict->child(int(2 * k)).firstChildValue(), pairs[k].first);
        EXPECT_EQ(dict->child(int(2 * k + 1)).firstChildValue(), pairs[k].second)
            << "value " << pairs[k].second.toStdString();
    }
}

// A character XML cannot carry would make a file no reader loads again:
// the write fails and the old file stays as it was.
TEST(Plist, AValueXmlCannotHoldFailsTheWriteAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const fw::FolderItem file(dir.filePath("Default Set.plist"));
    ASSERT_TRUE(fw::writePlist(file, {{"NamePrefix", "old"}}));
    // The old content is kept as bytes, so a failed write that emptied or shortened the file would
    // show.
    const QByteArray before = readBytes(file.path());
    struct Case {
        const char* fault;
        QString value;
    };
    // The z after an escape also ends it: a hex escape takes in as many hex digits as follow, and
    // z is none.
    const Case cases[] = {
        {"a control character", QStringLiteral("a\x01z")},
        {"a form feed", QStringLiteral("a\x0cz")},
        {"a lone high surrogate", QString(QChar(0xD800)) + "z"},
        {"a lone low surrogate", QString(QChar(0xDCFF))},
        {"a non-character", QString(QChar(0xFFFF))},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(fw::writePlist(file, {{"NamePrefix", c.value}})) << c.fault;
        // Keys go into the same XML as values and must meet the same rule.
        EXPECT_FALSE(fw::writePlist(file, {{c.value, "x"}})) << "in a key: " << c.fault;
        EXPECT_EQ(readBytes(file.path()), before) << c.fault;
    }
    // The last character is a surrogate pair in UTF-16: the two halves are valid together, while a
    // lone half was refused above.
    EXPECT_TRUE(
        fw::writePlist(file, {{"NamePrefix", QString::fromUtf8("tab\there \xF0\x9F\x98\x80")}}))
        << "tabs and characters beyond the basic plane are fine";
}
