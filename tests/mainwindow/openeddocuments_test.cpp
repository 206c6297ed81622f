#include "mainwindow/openeddocuments.h"

#include "intakefixture.h"

#include <gtest/gtest.h>

namespace {

using OpenedDocumentsTest = IntakeFixture;

TEST_F(OpenedDocumentsTest, DocumentsAreHeldNewestFirstAndCounted) {
    const QString a = makeFile("a"), b = makeFile("b");
    QStringList pfad, name;
    EXPECT_EQ(OpenedDocuments::receive({a, b}, QString(), pfad, name), 2);
    EXPECT_EQ(pfad, QStringList({b, a}));
    EXPECT_EQ(name, QStringList({"b", "a"}));
}

TEST_F(OpenedDocumentsTest, PathsThatNameNoItemAreSkippedNotKept) {
    const QString a = makeFile("a");
    makeFile("sub/rel.txt");
    QStringList pfad, name;
    const int taken = OpenedDocuments::receive(
        {"", path("missing"), a, "sub/rel.txt", "sub/../sub/rel.txt/"}, root.path(), pfad, name);
    EXPECT_EQ(taken, 3);
    EXPECT_EQ(pfad, QStringList({path("sub/rel.txt"), path("sub/rel.txt"), a}))
        << "relative paths count from the launch's folder";
    EXPECT_EQ(name, QStringList({"rel.txt", "rel.txt", "a"}));
}

} // namespace
