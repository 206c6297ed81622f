// Every reader of outside input meets a few thousand damaged variants of good
// input: none may crash or hang, and each either refuses the input cleanly or
// gives a result that holds together.
#include "mutator.h"

#include "framework/core/plist.h"
#include "framework/core/xmldocument.h"
#include "framework/ui/documentmessage.h"
#include "mainwindow/windowstatus.h"
#include "naming/namelist.h"
#include "presets/oldpresetconversion.h"
#include "presets/presetdocument.h"
#include "presets/presetformat.h"
#include "presets/presetloader.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

constexpr int Mutations = 4000;

// Shows the input as hex, since damaged bytes may hold zeros or broken UTF-8 that would garble the
// test's output. Only the first 200 bytes appear, as an input can grow to 256 KiB.
std::string shown(const QByteArray& input) {
    return input.left(200).toHex().toStdString() + (input.size() > 200 ? "..." : "");
}

QByteArray plist(const fw::PlistPairs& pairs) {
    return fw::plistText(pairs).toUtf8();
}

// Covers both preset formats and the awkward parts of XML: escaped characters, a comment, CDATA
// and empty elements. Mutations can also splice these texts into one another.
std::vector<QByteArray> presetCorpus() {
    fw::PlistPairs old = {{"NamePrefix", "Trip & <more>"}, {"NameNummer", "7"}};
    fw::PlistPairs odd = factoryPresetPairs();
    // XML turns a bare carriage return into a newline on reading, so this value survives only if
    // it is written as a character reference.
    odd[3].second = "line\rbreak";
    odd[5].second = QString::fromUtf8("Grüße €");
    return {plist(factoryPresetPairs()), plist(old), plist(odd),
            "<plist><!-- c --><dict><key>NamePrefix</key><string><![CDATA[x]]></string>"
            "<key/><string/></dict></plist>"};
}

// Walks the tree with its own list of pending nodes instead of recursion, so a tree that broke the
// depth limit would fail the check and not exhaust the stack. The root counts as depth 1.
int depthOf(const fw::XmlNode& root) {
    int deepest = 0;
    std::vector<std::pair<const fw::XmlNode*, int>> pending{{&root, 1}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        for (const fw::XmlNode& child : node->children)
            pending.emplace_back(&child, depth + 1);
    }
    return deepest;
}

// What the preset loader reads of a file, without the file: the values, as a
// current preset or through the old-format conversion.
presets::PresetError readPreset(const QString& text, presets::PresetValues& values) {
    // The steps inside return no error of their own; a refusal reaches the caller as the result of
    // runPresetMethod.
    return presets::runPresetMethod([&] {
        const fw::XmlDocument document = presets::parsePresetText(text);
        const fw::XmlNode& dictionary = presets::presetDictionary(document);
        if (presets::isOldFormatDictionary(dictionary)) {
            // The third argument is the index of the last child to read. An old dictionary is read
            // as far as it goes; a current one must supply the full set of pairs, so n keys end at
            // index 2n - 1.
            presets::readPresetPairs(dictionary, dictionary.childCount() - 1, values);
            values = presets::withConversionDefaults(std::move(values));
        } else {
            presets::readPresetPairs(dictionary, 2 * PresetKeyCount - 1, values);
        }
        // These settings are dropped afterwards. Applying the values makes their texts go through
        // conversion too, so damage inside a value is also met.
        RenameSettings settings;
        presets::applyPresetValues(values, settings);
    });
}

} // namespace

TEST(DamagedInput, XmlAndPresetReaders) {
    const std::vector<QByteArray> corpus = presetCorpus();
    // The fixed seed gives the same inputs in each run, so a failure can be repeated.
    Mutator mutator(0x5155494e444c45ULL);
    int accepted = 0;
    for (int i = 0; i < Mutations; ++i) {
        const QByteArray input = mutator.mutate(corpus);
        // fromUtf8 puts replacement characters in place of invalid bytes, so the readers meet odd
        // text but not broken encoding.
        const QString text = QString::fromUtf8(input);
        const std::optional<fw::XmlDocument> document = fw::XmlDocument::parse(text);
        if (document) {
            // Checked apart from the preset reading, because a text can be good XML without being
            // a preset.
            ASSERT_LE(depthOf(document->root()), fw::XmlDocument::MaxDepth) << shown(input);
        }
        presets::PresetValues values;
        if (readPreset(text, values) != presets::PresetError::None)
            continue;
        ++accepted;
        // What was read is written back and reads the same.
        presets::PresetValues again;
        // Accepted values must survive writing. A character lost in escaping, or a value put under
        // the wrong key, would make the second reading fail or differ.
        ASSERT_EQ(readPreset(fw::plistText(presets::keyTablePairs(values)), again),
                  presets::PresetError::None)
            << shown(input);
        ASSERT_EQ(again, values) << shown(input);
    }
    // Without a lower limit the test would pass even if all inputs were refused. More than 200 of
    // the 4000 must be accepted.
    EXPECT_GT(accepted, Mutations / 20) << "the mutations still reach the value readers";
}

TEST(DamagedInput, StatusFileReader) {
    // Besides ordinary values the corpus holds empty ones, numbers outside the range of an int, a
    // value that needs escaping and a file with too few pairs.
    const std::vector<QByteArray> corpus = {
        plist({{"PresetStatus", "2"}, {"WinPosLeft", "420.5"}, {"WinPosTop", "170"}}),
        plist({{"PresetStatus", "0"}, {"WinPosLeft", ""}, {"WinPosTop", ""}}),
        plist({{"WinPosTop", "-99999999999"}, {"PresetStatus", "1e308"}, {"WinPosLeft", "&"}}),
        plist({{"PresetStatus", "3"}})};
    const QList<QRect> screens = {QRect(0, 0, 1440, 900), QRect(1440, 0, 1920, 1080)};
    Mutator mutator(0x737461747573ULL);
    int complete = 0;
    for (int i = 0; i < Mutations; ++i) {
        const QByteArray input = mutator.mutate(corpus);
        const WindowStatus::Reading reading =
            WindowStatus::readStatusText(QString::fromUtf8(input));
        if (reading.shape != WindowStatus::Shape::Complete)
            continue;
        ++complete;
        // The result is not compared; the call only has to get through whatever text the value
        // holds, such as "1e308".
        WindowStatus::presetRow(reading.values);
        const QPoint at = WindowStatus::windowPosition(reading.values, screens);
        const bool onAScreen = std::any_of(screens.begin(), screens.end(),
                                           [&](const QRect& s) { return s.contains(at); });
        // However odd the stored numbers are, the window's corner must land on one of the screens
        // or at the centred place of the first.
        ASSERT_TRUE(onAScreen || at == WindowStatus::centredPosition(screens.front()))
            << shown(input);
    }
    EXPECT_GT(complete, Mutations / 50);
}

TEST(DamagedInput, NameListReader) {
    const std::vector<QByteArray> corpus = {"Anna,Bert,Carl", "Anna;Bert;;Carl;",
                                            "Anna\nBert\r\nCarl\n", "Anna\tB:ert\tCarl",
                                            QString::fromUtf8("Jürgen,Zoë,€uro").toUtf8()};
    Mutator mutator(0x6e616d6573ULL);
    for (int i = 0; i < Mutations; ++i) {
        const QByteArray input = mutator.mutate(corpus);
        const QString content = QString::fromUtf8(input);
        QString expected = content;
        expected.replace(u':', u'-');
        // Runs from one below the first separator row to one past the last, so rows without a
        // separator of their own are tried as well.
        for (int row = -1; row <= naming::NameListSeparatorCount; ++row) {
            const QStringList names = naming::splitNameList(content, row);
            // Joining with the same separator must give the content back, so no name may be lost,
            // not even the empty one in "Bert;;Carl". Colons are the one change allowed: they come
            // back as hyphens.
            ASSERT_EQ(names.join(naming::nameListSeparator(row)), expected) << row << shown(input);
            // The join cannot tell an empty list from a list with one empty name, as both give
            // empty text. Empty content must give the empty list.
            ASSERT_EQ(names.isEmpty(), content.isEmpty()) << row << shown(input);
        }
    }
}

TEST(DamagedInput, DocumentMessageParser) {
    const std::vector<QByteArray> corpus = {
        fw::encodeDocumentMessage({"/home/u/a.txt", "/home/u/b c"}), fw::encodeDocumentMessage({}),
        fw::encodeDocumentMessage({QString::fromUtf8("/ü"), "relative", ""}),
        fw::encodeDocumentMessage({"/" + QString(300, u'x')})};
    Mutator mutator(0x51444f43ULL);
    int complete = 0;
    for (int i = 0; i < Mutations; ++i) {
        const QByteArray input = mutator.mutate(corpus);
        const fw::DocumentMessage message = fw::decodeDocumentMessage(input);
        switch (message.state) {
        case fw::DocumentMessage::State::Malformed:
            break;
        case fw::DocumentMessage::State::Incomplete:
            // Asking for more bytes is right only while the head is unfinished or the length it
            // states has not been reached; otherwise a reader would wait for data that never
            // comes.
            ASSERT_TRUE(input.size() < fw::DocumentMessageHeadBytes ||
                        input.size() < message.length)
                << shown(input);
            break;
        case fw::DocumentMessage::State::Complete:
            ++complete;
            // A complete message fills the input exactly, so stray bytes after it are not silently
            // ignored.
            ASSERT_EQ(message.length, input.size()) << shown(input);
            // The corpus includes a relative and an empty path, yet neither may come out of a
            // complete message.
            for (const QString& path : message.paths)
                ASSERT_TRUE(path.startsWith(u'/')) << shown(input);
            ASSERT_EQ(fw::decodeDocumentMessage(fw::encodeDocumentMessage(message.paths)).paths,
                      message.paths)
                << shown(input);
            break;
        }
    }
    EXPECT_GT(complete, Mutations / 50);
}
