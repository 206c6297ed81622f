#pragma once

#include "files/result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/types.h>
#include <vector>

namespace fw {

// A reference to an item of the file system by absolute path, whether or not
// the item exists. Symbolic links are never followed: every test looks at the
// link itself (lstat), as the program treats aliases as items of their own.
class FolderItem {
public:
    FolderItem() = default;
    explicit FolderItem(QString absolutePath);

    // The user's Preferences folder: $XDG_CONFIG_HOME, else ~/.config
    // (~/Library/Preferences on macOS). Tests point it elsewhere. Null where
    // the user has no home folder at all.
    static FolderItem preferencesFolder();
    // The folder the program was started in.
    static FolderItem workingFolder();

    bool isNull() const { return path_.isEmpty(); }
    const QString& path() const { return path_; }
    QString name() const;
    // The item of that name inside this folder. A name that could lead
    // anywhere else (one holding "/" or NUL, ".", "..", or none at all) gives
    // a null item, on which every operation fails.
    FolderItem child(const QString& name) const;
    FolderItem parent() const;

    bool exists() const;
    bool isDirectory() const;   // a real folder, not a link to one
    bool isRegularFile() const; // a real file, not a link to one
    bool isSymLink() const;
    bool isVisible() const; // its name does not begin with "."

    // The folder's entries sorted by name (byte order), "." and ".." left out.
    QStringList entryNames() const;

    Result createAsFolder() const;
    // Removes a file, a link, or an empty folder.
    Result remove() const;
    // Gives the item the path of to, unless an item is there already: a
    // taken name fails with EEXIST and both items stay as they were.
    Result renameNoReplace(const FolderItem& to) const;

    // Reads the whole file as UTF-8 text, through a link to one. Only regular
    // files of at most maxBytes are read; anything else is an error.
    std::optional<QString> readAllText(qint64 maxBytes = 64 * 1024 * 1024) const;
    // The same file's bytes as they are.
    std::optional<QByteArray> readAllBytes(qint64 maxBytes = 64 * 1024 * 1024) const;
    // Writes the text as UTF-8 through a temporary file that replaces the
    // old one only once everything is on disk; any failure keeps the old
    // file as it was. A link is kept and the file it leads to replaced.
    Result writeTextAtomically(const QString& text) const;
    // The item a chain of links leads to; the item itself when it is no link
    // or the chain cannot be followed.
    FolderItem followingLinks() const;

    // The old platform's four-character type and creator codes, kept in user
    // extended attributes. Setting them is best effort: file systems without
    // user attributes are skipped silently.
    void setMacTypeAndCreator(const QString& type, const QString& creator) const;
    QString macType() const;
    QString macCreator() const;

    // Birth time where the file system records it, else the change time.
    QDateTime creationDate() const;
    QDateTime modificationDate() const;
    Result setModificationDate(const QDateTime& when) const;

private:
    QString path_;
};

// The home folder the user database gives the user; empty where it has no
// entry for the user or its entry names no absolute path.
QString homeInUserDatabase(uid_t user);
// The user's home folder: $HOME where it is an absolute path, else the one
// the user database gives; empty where neither has one.
QString userHomeFolder();

// Points preferencesFolder() at a folder (empty to reset), whatever the
// environment says meanwhile: for tests, and for a start that shows the
// libraries under it no config folder for a while.
void setPreferencesFolderOverride(const QString& path);

// A folder's path and a name in it joined by a "/" (no second one after the
// root "/"), in one allocation: a job or a walk builds a path like this for
// every file.
QString joinedPath(const QString& folder, QStringView name);
QString joinedPath(const QString& folder, QLatin1StringView name);

} // namespace fw
