/*
 * Builds real files, folders and links below a temporary folder that is deleted together with the
 * fixture, so each test starts from an empty tree and gets back the full paths of what it made.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A scratch folder tree for the intake and walk tests.
class IntakeFixture : public ::testing::Test {
protected:
    QString path(const QString& relative) const { return root.path() + u'/' + relative; }

    QString makeFile(const QString& relative) {
        QFile file(path(relative));
        // Missing parent folders are made first, because opening a file for writing does not
        // create them.
        EXPECT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << relative.toStdString();
        file.write("x");
        return path(relative);
    }

    QString makeFolder(const QString& relative) {
        EXPECT_TRUE(QDir().mkpath(path(relative))) << relative.toStdString();
        return path(relative);
    }

    QString makeLink(const QString& target, const QString& relative) {
        EXPECT_TRUE(QFile::link(target, path(relative))) << relative.toStdString();
        return path(relative);
    }

    QTemporaryDir root;
};
