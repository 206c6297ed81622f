#include "mainwindow/ui/filemanager.h"

#include "framework/core/filenames.h"
#include "framework/ui/showurl.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QStringList>
#include <QUrl>

#include <utility>

namespace FileManager {

namespace {

// A file manager that is started on demand may take a moment to answer.
constexpr int ShowItemsTimeoutMs = 3000;

QString fileUrl(const QString& path) {
    return fw::fileUrl(path).toString(QUrl::FullyEncoded);
}

// Tells `answered` whether a file manager took the call, once it has
// answered or the time for it is up.
void showItemsOverDBus(const QString& item, std::function<void(bool)> answered) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        answered(false);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{fileUrl(item)} << QString();
    auto* reply = new QDBusPendingCallWatcher(bus.asyncCall(call, ShowItemsTimeoutMs));
    QObject::connect(reply, &QDBusPendingCallWatcher::finished, reply,
                     [reply, answered = std::move(answered)] {
                         reply->deleteLater();
                         answered(!reply->isError());
                     });
}

Revealer& revealer() {
    static Revealer current;
    return current;
}

} // namespace

bool Open(const QString& path) {
    return fw::ShowURL(fileUrl(path));
}

void Reveal(const QString& item, const QString& folder, std::function<void(bool)> done) {
    auto shownOr = [folder, done = std::move(done)](bool shown) { done(shown || Open(folder)); };
    if (revealer())
        shownOr(revealer()(item));
    else
        showItemsOverDBus(item, std::move(shownOr));
}

void SetRevealer(Revealer newRevealer) {
    revealer() = std::move(newRevealer);
}

} // namespace FileManager
