#pragma once

#include "naming/derivedsettings.h"
#include "naming/liveexample.h"
#include "naming/renamemode.h"
#include "naming/stampednames.h"
#include "presets/renamesettings.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

// The naming building blocks that the job borrows from the naming subsystem,
// plugged in by the main window. A block that is not plugged in fails the
// rows that need it instead of inventing a name.
struct NamingBlocks {
    std::function<QString(const QString&)> TitleCaseFunc;
    std::function<QString(int32_t)> GetRomanNumerals;
    std::function<QString()> GetRandomNumber;
};

// A row's source name cut into the terms new names are built from: the text
// after the last "." (empty when there is none or the name ends with one),
// the extension E with its dot, and the base in front of it.
struct SourceName {
    QString name;
    QString SourceExtension;
    QString FileExtension;
    QString base;

    static SourceName of(const QString& name);
};

namespace naming {

// What a rule reads to name one file of the job.
struct NameInputs {
    // The settings as they stand at that moment; the roman index mode puts a
    // counter beyond the numerals back to 1 here.
    RenameSettings& settings;
    const NamingBlocks& blocks;
    // The two stamp texts (TempPrefixZu, TempSuffixZu).
    const DerivedSettings& stamps;
    // The window's name list; entry i names batch row i.
    const QStringList& nameList;
    const SourceName& source;
    int32_t row;
    // The random modes: the number text of one try.
    const QString& numberText;
};

// Where a prefix and suffix mode sets its two parts: around the index text
// or around the base name.
using StampedForm = QString (*)(const StampedParts& parts, const QString& indexText,
                                const QString& baseName);

// What a rename mode does, as the job, the preview line and the live example
// each ask it. Every mode of the tables has one (naming/moderules.cpp).
struct ModeRule {
    RenameRule id;
    // The new name of one file of the job; none when the settings or a
    // missing building block make none.
    std::optional<QString> (*name)(const NameInputs& in);
    // The preview line of the settings, its index text made from index;
    // none when the settings make no text.
    std::optional<QString> (*pattern)(const RenameSettings& settings,
                                      const DerivedSettings& derived, int32_t index);
    // The live example of the window's fields as typed.
    QString (*example)(const liveexample::ExampleFields& fields);
    // The prefix and suffix modes' form, none for every other mode. Their
    // names carry the prefix and suffix texts with their stamps, and the
    // preview continues the numbering from the last index for them.
    StampedForm stamped = nullptr;
    // The job draws a number for each name until the name is free, so these
    // names come from one try's number text.
    bool drawsNumber = false;
};

inline const ModeRule& ruleOf(RenameRule rule) {
    return *RuleOfValue[static_cast<std::size_t>(rule)];
}

} // namespace naming
