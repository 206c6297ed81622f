#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <optional>

// The preset manager's rules that need no window: which names a preset may
// have, which items "Delete all Presets" removes, and the texts it asks and
// tells with.
namespace presetrules {

// The longest name that typing may enter.
inline constexpr int NameLimit = 24;

// The first character of a typed preset name that no name may hold, and
// where it stands (counted from 0): a ":", which the program refuses in
// every preset name, or a "/", which would lead out of the presets folder.
struct Refused {
    qsizetype position;
    QChar character;
};
std::optional<Refused> FirstRefused(const QString& name);
// "Please don't use the character '':'' !" for that character.
QString RefusedMessage(QChar character);

// Asked before a preset that the list shows is saved over.
QString ReplaceQuestion(const QString& name);
// Asked before "Delete Preset" and "Delete all Presets" act.
QString DeleteQuestion(const QString& name);
QString DeleteAllQuestion();

// Told when the name list mode has no names to save or rename with.
enum class Command { Save, Rename };
QString NameListMissing(Command command);

// Whether "Delete all Presets" removes the item of the presets folder of
// that name: the presets the list shows that are regular files, the default
// preset's excepted. Anything else a user keeps there stays.
bool DeleteAllTakes(const QString& name, bool regularFile);

} // namespace presetrules
