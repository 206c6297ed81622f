#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

// What a program preloaded with faketime's library needs besides: a program
// built with AddressSanitizer would otherwise refuse to start behind it.
inline QProcessEnvironment besideFaketime() {
    QProcessEnvironment env;
    QByteArray asan = qgetenv("ASAN_OPTIONS");
    asan += asan.isEmpty() ? "verify_asan_link_order=0" : ":verify_asan_link_order=0";
    env.insert(QStringLiteral("ASAN_OPTIONS"), QString::fromLatin1(asan));
    return env;
}

// A clock of the program's own that runs as the real one until the test
// moves it on, its waits' clock included: what the program does once a
// wait of its own has run out is then due at once, with no test waiting
// for it. faketime's library reads the offset from a file at every look
// at the clock.
class MovableClock {
public:
    // Why the program's clock cannot be moved here; empty when it can.
    QString missing() const {
        if (QStandardPaths::findExecutable(QStringLiteral("faketime")).isEmpty())
            return QStringLiteral("faketime is not installed");
        if (!folder_.isValid() || !moveOn(0))
            return QStringLiteral("no file for the clock's offset could be written");
        return {};
    }

    // What the program is started with for its clock to be this one.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = besideFaketime();
        // Where faketime's own launcher takes its library from; the loader
        // fills in the system's library folder. The library of many threads:
        // the program looks at the clock from more than one.
        env.insert(QStringLiteral("LD_PRELOAD"),
                   QStringLiteral("/usr/$LIB/faketime/libfaketimeMT.so.1"));
        env.insert(QStringLiteral("FAKETIME_TIMESTAMP_FILE"), offsetFile());
        env.insert(QStringLiteral("FAKETIME_NO_CACHE"), QStringLiteral("1"));
        return env;
    }

    // Moves the program's clock to that many seconds ahead of the real one.
    // The file is replaced whole, so that the program never reads it half
    // written.
    bool moveOn(int seconds) const {
        QSaveFile file(offsetFile());
        return file.open(QIODevice::WriteOnly) &&
               file.write("+" + QByteArray::number(seconds) + "\n") > 0 && file.commit();
    }

private:
    QString offsetFile() const { return folder_.filePath(QStringLiteral("offset")); }

    QTemporaryDir folder_;
};
