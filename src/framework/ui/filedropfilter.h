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
// deletes its items because of it. While takesDrops answers false, every
// drag is refused where its source sees it: entering, moving and dropping.
class FileDropFilter : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QStringList& paths)>;
    FileDropFilter(QWidget& target, Handler onDrop, std::function<bool()> takesDrops = {});

    void Accept(const FileType& type);
    QStringList AcceptedPaths(const QMimeData& data) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<FileType> types_;
    Handler onDrop_;
    std::function<bool()> takesDrops_;
};

} // namespace fw
