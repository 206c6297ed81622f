#include "framework/core/plist.h"
#include "framework/core/xmldocument.h"

#include <gtest/gtest.h>

using fw::XmlDocument;

TEST(XmlDocument, DropsWhitespaceBetweenElementsButKeepsALeafsOwnText) {
    const auto doc = XmlDocument::parse(
        "<?xml version=\"1.0\"?>\n<!-- c -->\n<plist>\n  <dict>\n    <key>A</key>\n"
        "    <string> </string>\n    <string/>\n  </dict>\n</plist>");
    ASSERT_TRUE(doc);
    const fw::XmlNode* dict = doc->root().firstElementChild();
    ASSERT_NE(dict, nullptr);
    ASSERT_EQ(dict->childCount(), 3);
    EXPECT_EQ(dict->child(0).firstChildValue(), "A");
    EXPECT_EQ(dict->child(1).firstChildValue(), " ");
    EXPECT_EQ(dict->child(2).firstChildValue(), "");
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
    ASSERT_EQ(doc->root().childCount(), 1);
    EXPECT_EQ(doc->root().child(0).name, "d");
}

TEST(Plist, EveryValueReadsBackUnchanged) {
    const QString values[] = {"plain", "", " ", "  ", "a & b", "<tag>", "x > y", "PHstring",
                              "PLACEHOLDER__End_PList", "line\rbreak", "tab\there",
                              "new\nline", "#W-S#", "\"quoted\" 'single'",
                              QString::fromUtf8("Umlaut ÄÖÜ ß €")};
    fw::PlistPairs pairs;
    int i = 0;
    for (const QString& v : values)
        pairs.emplace_back(QString("K%1").arg(i++), v);
    const auto doc = XmlDocument::parse(fw::plistText(pairs));
    ASSERT_TRUE(doc);
    const fw::XmlNode* dict = doc->root().firstElementChild();
    ASSERT_NE(dict, nullptr);
    ASSERT_EQ(dict->childCount(), int(pairs.size()) * 2);
    for (size_t k = 0; k < pairs.size(); ++k) {
        EXPECT_EQ(dict->child(int(2 * k)).firstChildValue(), pairs[k].first);
        EXPECT_EQ(dict->child(int(2 * k + 1)).firstChildValue(), pairs[k].second)
            << "value " << pairs[k].second.toStdString();
    }
}
