/*
 * Composes the preset manager's texts and judges names by plain string tests. No state is kept
 * between calls, so the functions can be called in any order; showing the texts and acting on the
 * answers is left to the windows.
 */
#include "presetmanager/presetrules.h"

#include "presets/preferencefiles.h"

namespace presetrules {

// The scan runs from the left, so the position is also the length of the acceptable text before
// it: "ab/c:" gives 2 and "/", and the name dialog keeps "ab".
std::optional<Refused> FirstRefused(const QString& name) {
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] == u':' || name[i] == u'/')
            return Refused{i, name[i]};
    }
    return std::nullopt;
}

QString RefusedMessage(QChar character) {
    return QStringLiteral("Please don't use the character ''") + character + QStringLiteral("'' !");
}

QString ReplaceQuestion(const QString& name) {
    return QStringLiteral("There is already a Preset with the name: ''") + name +
           QStringLiteral("''.\n\n\nDo you want to replace this Preset?");
}

QString DeleteQuestion(const QString& name) {
    return QStringLiteral("Do yau want to delete the Preset ''") + name +
           QStringLiteral("'' ?\n\nClick on button ''Cancel'' to hold this Preset or click on "
                          "button ''Ok'' to delete the Preset.");
}

QString DeleteAllQuestion() {
    return QStringLiteral("Do yau want to delete all Presets ?\n\nClick on button ''Cancel'' to "
                          "hold the Presets or click on button ''Ok'' to delete all Presets.");
}

QString NameListMissing(Command command) {
    return QStringLiteral("Missing the Name List File.\n\n"
                          "The selected name list file can not be found.\n\n") +
           (command == Command::Save
                ? QStringLiteral("Please select a new Name List File before you save the preset.")
                : QStringLiteral("Please select a new Name List File before you rename the "
                                 "selected preset."));
}

// The comparisons are case-sensitive, and the default preset is spared by its full file name only:
// a longer name that merely begins like it is still taken.
bool DeleteAllTakes(const QString& name, bool regularFile) {
    return regularFile && !name.startsWith(u'.') &&
           name.endsWith(PreferenceFiles::PresetExtension) &&
           name != PreferenceFiles::DefaultPresetName + PreferenceFiles::PresetExtension;
}

} // namespace presetrules
