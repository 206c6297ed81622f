#pragma once

#include "support/testenv.h"

#include "presets/presetdocument.h"
#include "presets/presetformat.h"

#include "files/plistfile.h"
#include "framework/core/xmldocument.h"

#include <QString>
#include <unistd.h>

// Preset files for the tests: written with the program's own writer, or as
// raw text for the odd ones.

inline const char* const PlistHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

inline QByteArray rawPreset(const QString& dictBody) {
    return (QString::fromLatin1(PlistHead) + "<dict>" + dictBody + "</dict></plist>").toUtf8();
}

inline QString pair(const QString& key, const QString& value) {
    return "<key>" + key + "</key><string>" + value + "</string>";
}

// The pairs with the values of some keys replaced.
inline fw::PlistPairs withChanges(fw::PlistPairs pairs, const fw::PlistPairs& changes) {
    for (const auto& [key, value] : changes)
        for (auto& p : pairs)
            if (p.first == key)
                p.second = value;
    return pairs;
}

// The factory pairs in PresetKeyTable order, with some replaced.
inline fw::PlistPairs keyTableFactoryPairs(const fw::PlistPairs& changes = {}) {
    fw::PlistPairs pairs;
    for (const PresetKey& key : PresetKeyTable)
        pairs.emplace_back(QString::fromLatin1(key.key), QString::fromLatin1(key.factoryValue));
    return withChanges(std::move(pairs), changes);
}

// The key and value texts of a file's dict, in file order.
inline fw::PlistPairs pairsOnDisk(const QString& path) {
    fw::PlistPairs pairs;
    const auto doc = fw::XmlDocument::parse(QString::fromUtf8(readBytes(path)));
    if (!doc || !doc->root().firstElementChild())
        return pairs;
    const fw::XmlNode& dict = *doc->root().firstElementChild();
    for (int i = 0; i + 1 < dict.childCount(); i += 2)
        pairs.emplace_back(dict.child(i).firstChildValue(), dict.child(i + 1).firstChildValue());
    return pairs;
}

inline QString valueOnDisk(const QString& path, const QString& key) {
    for (const auto& [k, v] : pairsOnDisk(path))
        if (k == key)
            return v;
    return QStringLiteral("<missing>");
}

inline QStringList keysOnDisk(const QString& path) {
    QStringList keys;
    for (const auto& p : pairsOnDisk(path))
        keys.append(p.first);
    return keys;
}

inline QStringList keyTableKeys() {
    QStringList keys;
    for (const PresetKey& key : PresetKeyTable)
        keys.append(QString::fromLatin1(key.key));
    return keys;
}

// Makes a folder read-only for the life of the object: its files can be read
// but nothing can be created in it. Root ignores permissions, so a root test
// acts as the user "nobody" meanwhile.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder) : folder_(folder) {
        QFile::setPermissions(folder_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                           QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        if (::geteuid() == 0)
            actingAsNobody_ = ::seteuid(65534) == 0;
    }
    ~ReadOnlyFolder() {
        if (actingAsNobody_) {
            [[maybe_unused]] const int rc = ::seteuid(0);
        }
        QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // False where the set-up cannot work (root without a "nobody" who can
    // reach the folder); the test then has nothing to show.
    bool usable(const QString& fileInside) const {
        QFile probe(fileInside);
        return (::geteuid() != 0) && probe.open(QIODevice::ReadOnly);
    }

private:
    QString folder_;
    bool actingAsNobody_ = false;
};
