#pragma once

#include "presets/presetformat.h"

#include "files/folderitem.h"
#include "framework/core/errors.h"
#include "framework/core/xmldocument.h"

#include <QString>
#include <array>
#include <functional>

namespace presets {

// The three kinds of failure the preset methods tell apart, and what their
// callers do about each: out-of-bounds refills the presets menu, nil-object
// shows the settings window, any other error ends the method quietly.
enum class PresetError { None, OutOfBounds, NilObject, Other };

// The value texts of one preset file, indexed by PresetKeyTable position;
// an entry that no pair of the file fills stays empty.
using PresetValues = std::array<QString, PresetKeyCount>;

// The position of a key text in PresetKeyTable (exact, case-sensitive), or -1.
int presetKeyIndex(const QString& key);

enum class ExistenceTest { MissingFileReadsEmpty, None };

// The whole text of a preset file. Throws NilObjectException for a null item
// and for a file that cannot be opened (only regular files of at most 64 MiB
// are read); a missing file gives the empty text when the test is made.
QString readPresetText(const fw::FolderItem& file, ExistenceTest test);

// Parses the text; throws fw::Error when it is not well-formed XML with a root.
fw::XmlDocument parsePresetText(const QString& text);

// The dictionary: the root's first element child, so a comment or a
// processing instruction before it is never taken for it. Throws
// NilObjectException when the root holds no element.
const fw::XmlNode& presetDictionary(const fw::XmlDocument& document);

// The pair loop over the dictionary's children at the even positions 0, 2, ...
// up to lastPosition. A key node with text sets the current key; one without
// keeps the key of the pass before. A known key takes the text of the node
// after it ("" when that node is empty); the last of repeated keys wins.
// Throws OutOfBoundsException when a position lies past the last child, and
// NilObjectException when a known key is the last child.
void readPresetPairs(const fw::XmlNode& dictionary, int lastPosition, PresetValues& values);

// The key and value pairs in PresetKeyTable order, as the rewriters write them.
fw::PlistPairs keyTablePairs(const PresetValues& values);

// Rewrites a preset file in place: every pair the file holds, read as the
// values of its keys, changed by `change`, and written back in PresetKeyTable
// order. Foreign keys go. A missing file is not created; the file is replaced
// atomically and only once the new text is complete, so any failure leaves
// it as it was.
PresetError rewritePresetValues(const fw::FolderItem& file,
                                const std::function<void(PresetValues&)>& change);

// Runs one preset method body and turns what it throws into its error kind.
template <class Body> PresetError runPresetMethod(Body&& body) {
    try {
        body();
    } catch (const fw::OutOfBoundsException&) {
        return PresetError::OutOfBounds;
    } catch (const fw::NilObjectException&) {
        return PresetError::NilObject;
    } catch (const fw::Error&) {
        return PresetError::Other;
    }
    return PresetError::None;
}

} // namespace presets
