#include "naming/namelist.h"

#include "framework/core/filenames.h"
#include "framework/core/strings.h"

namespace naming {

QStringList nameListSeparatorCaptions() {
    QStringList captions;
    for (const NameListSeparatorRow& row : NameListSeparatorRows)
        captions.append(QString::fromLatin1(row.caption));
    return captions;
}

QString nameListSeparator(int32_t row) {
    if (row < 0 || row >= NameListSeparatorCount)
        return {};
    return QString(NameListSeparatorRows[size_t(row)].separator);
}

QStringList splitNameList(const QString& content, int32_t separatorRow) {
    // An empty file would otherwise give one empty name, and a job would then
    // give a file an empty name.
    if (content.isEmpty())
        return {};
    // A colon is the old platform's path separator, so names never hold one.
    QString text = content;
    text.replace(u':', u'-');
    return fw::Split(text, nameListSeparator(separatorRow));
}

std::optional<QStringList> GetNameList(const fw::FolderItem& file, int32_t separatorRow) {
    if (file.isNull())
        return QStringList();
    std::optional<QByteArray> content = file.readAllBytes();
    if (!content)
        return std::nullopt;
    // The names become file names: bytes that are not UTF-8 (a list saved as
    // Latin-1) reach the file system as they stand in the list.
    if (content->startsWith("\xEF\xBB\xBF"))
        content->remove(0, 3);
    return splitNameList(fw::decodeFileName(*content), separatorRow);
}

} // namespace naming
