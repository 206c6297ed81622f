#pragma once

#include "framework/ui/filetype.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <vector>

class QMimeData;
class QWidget;

namespace fw {

// Makes a widget a drop target for local files and folders (text/uri-list);
// for a scroll area such as a list, its viewport as well.
// A drag is accepted when at least one of its items is of an accepted type;
// the drop then hands the accepted items' absolute paths, in drag order, to
// the handler. The drop is always taken as a copy, so the source never
// deletes its items because of it.
class FileDropFilter : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QStringList& paths)>;
    FileDropFilter(QWidget& target, Handler onDrop);

    void Accept(const FileType& type);
    QStringList AcceptedPaths(const QMimeData& data) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<FileType> types_;
    Handler onDrop_;
};

} // namespace fw
