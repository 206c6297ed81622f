#pragma once

#include "support/helperprograms.h"

#include <QProcess>
#include <QString>

// A folder that another program holds for itself, as a backup script's
// `flock -x FOLDER command` does, for as long as this object lives. The
// holder lets go by itself after `guardSeconds` all the same, so that a test
// that would wait for it without end fails instead of hanging.
class ForeignLock {
public:
    explicit ForeignLock(const QString& folder, int guardSeconds = 60) {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral("flock"),
                       {QStringLiteral("-x"), folder, QStringLiteral("timeout"),
                        QString::number(guardSeconds), QStringLiteral("sh"), QStringLiteral("-c"),
                        QStringLiteral("echo held; exec cat")});
        // The line comes once the lock is taken.
        while (process_.waitForReadyRead(30000)) {
            output_ += process_.readAllStandardOutput();
            if (output_.contains("held\n"))
                break;
        }
    }
    ~ForeignLock() { release(); }
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;

    bool holding() const {
        return output_.contains("held\n") && process_.state() == QProcess::Running;
    }
    // The holder ends, and the folder is free once it has. It ends by
    // itself once its input does; one that does not is stopped.
    void release() {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.closeWriteChannel();
        if (!process_.waitForFinished(30000))
            stop(process_);
    }

private:
    QProcess process_;
    QByteArray output_;
};
