#include "framework/ui/filedropfilter.h"

#include "files/pathlookup.h"
#include "framework/core/filenames.h"

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace fw {

namespace {

void acceptAsCopy(QDropEvent& event) {
    if (event.possibleActions().testFlag(Qt::CopyAction))
        event.setDropAction(Qt::CopyAction);
    else if (event.possibleActions().testFlag(Qt::LinkAction))
        event.setDropAction(Qt::LinkAction);
    else
        event.setDropAction(event.proposedAction());
    event.accept();
}

} // namespace

FileDropFilter::FileDropFilter(QWidget& target, Handler onDrop, std::function<bool()> takesDrops)
    : QObject(&target), onDrop_(std::move(onDrop)), takesDrops_(std::move(takesDrops)) {
    target.setAcceptDrops(true);
    target.installEventFilter(this);
    // A scroll area (a list) gets drags on its viewport, not on itself.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(&target)) {
        area->viewport()->setAcceptDrops(true);
        area->viewport()->installEventFilter(this);
    }
}

void FileDropFilter::Accept(const FileType& type) {
    types_.push_back(type);
}

QStringList FileDropFilter::AcceptedPaths(const QMimeData& data) const {
    QStringList paths;
    if (!data.hasUrls() || (takesDrops_ && !takesDrops_()))
        return paths;
    for (const QUrl& url : data.urls()) {
        // The URL carries the name's bytes, percent-encoded.
        const std::optional<QString> local = pathOfFileUrl(url);
        if (!local)
            continue;
        // A folder's URL may end in "/"; the item is the folder itself. A
        // ".." in it leaves the folder a link on the way leads to, as it
        // would for the kernel.
        QString path;
        if (!lookUpItem(*local, QString(), path))
            continue;
        const FolderItem item(path);
        for (const FileType& type : types_) {
            if (type.Matches(item)) {
                paths.append(path);
                break;
            }
        }
    }
    return paths;
}

bool FileDropFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (drag->mimeData() && !AcceptedPaths(*drag->mimeData()).isEmpty())
            acceptAsCopy(*drag);
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths =
            drop->mimeData() ? AcceptedPaths(*drop->mimeData()) : QStringList();
        if (paths.isEmpty()) {
            drop->ignore();
            return true;
        }
        acceptAsCopy(*drop);
        onDrop_(paths);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace fw
