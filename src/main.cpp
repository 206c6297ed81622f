#include "framework/ui/documentchannel.h"
#include "shell/filetypes.h"
#include "shell/quindleapp.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Documents named on the command line, made absolute against the folder the
// launch started in (links are not resolved: they are items of their own).
QStringList documentPaths(const QStringList& arguments) {
    QStringList paths;
    for (const QString& argument : arguments) {
        if (!argument.isEmpty())
            paths.append(QDir::cleanPath(QFileInfo(argument).absoluteFilePath()));
    }
    return paths;
}

} // namespace

int main(int argc, char** argv) {
    QApplication qtApplication(argc, argv);
    const QStringList documents = documentPaths(QApplication::arguments().mid(1));

    // A second launch hands its documents to the running Quindle and ends.
    const QString channel = QuindleApp::DocumentChannelName();
    if (fw::DocumentChannel::Forward(channel, documents))
        return 0;

    FileTypes::RegisterAll();
    QuindleApp app;
    app.ListenForDocuments(channel);
    return app.Run(documents);
}
