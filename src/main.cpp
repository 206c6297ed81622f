#include "framework/ui/documentchannel.h"
#include "shell/filetypes.h"
#include "shell/quindleapp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Documents named on the command line, made absolute against the folder the
// launch started in (links are not resolved: they are items of their own).
QStringList documentPaths(int argc, char** argv) {
    QStringList paths;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (!argument.isEmpty())
            paths.append(
                QDir::cleanPath(QFileInfo(QFile::decodeName(argument)).absoluteFilePath()));
    }
    return paths;
}

} // namespace

int main(int argc, char** argv) {
    // Every argument is a document, one that looks like an option of Qt's own
    // (-style, -reverse, -platform …) included: the application object is
    // given the program's name only.
    char fallbackName[] = "quindle";
    char* qtArgv[] = {argc > 0 ? argv[0] : fallbackName, nullptr};
    int qtArgc = 1;
    QApplication qtApplication(qtArgc, qtArgv);
    const QStringList documents = documentPaths(argc, argv);

    // A second launch hands its documents to the running Quindle and ends.
    const QString channel = QuindleApp::DocumentChannelName();
    if (fw::DocumentChannel::Forward(channel, documents))
        return 0;

    FileTypes::RegisterAll();
    QuindleApp app;
    app.ListenForDocuments(channel);
    return app.Run(documents);
}
