#include "mainwindow/ui/filemanager.h"

#include "framework/core/filenames.h"
#include "framework/ui/showurl.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QUrl>

namespace FileManager {

namespace {

// A file manager that is started on demand may take a moment to answer.
constexpr int ShowItemsTimeoutMs = 3000;

QString fileUrl(const QString& path) {
    return fw::fileUrl(path).toString(QUrl::FullyEncoded);
}

bool showItemsOverDBus(const QString& item) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{fileUrl(item)} << QString();
    const QDBusMessage reply = bus.call(call, QDBus::Block, ShowItemsTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

Revealer& revealer() {
    static Revealer current;
    return current;
}

} // namespace

bool Open(const QString& path) {
    return fw::ShowURL(fileUrl(path));
}

bool Reveal(const QString& item, const QString& folder) {
    const bool shown = revealer() ? revealer()(item) : showItemsOverDBus(item);
    return shown || Open(folder);
}

void SetRevealer(Revealer newRevealer) {
    revealer() = std::move(newRevealer);
}

} // namespace FileManager
