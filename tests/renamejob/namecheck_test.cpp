#include "renamejob/namecheck.h"

#include "framework/core/filenames.h"

#include <gtest/gtest.h>

TEST(NameCheck, TurnsSlashesIntoDashesAndRefusesNamesNoFileCanCarry) {
    struct Case {
        const char* fault;
        QString composed;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"plain name passes", "Img_007.JPG", QString("Img_007.JPG")},
        {"a slash would make a path into another folder", "2024/05/01.txt",
         QString("2024-05-01.txt")},
        {"a slash alone is still a name", "/", QString("-")},
        {"empty name would rename onto the folder", "", std::nullopt},
        {"dot names the folder itself", ".", std::nullopt},
        {"dot-dot names the parent folder", "..", std::nullopt},
        {"NUL cuts the name short in the system call", QString("a") + QChar(0) + "b", std::nullopt},
        {"255 bytes is the longest name", QString(255, 'x'), QString(255, 'x')},
        {"256 bytes is too long", QString(256, 'x'), std::nullopt},
        {"length counts UTF-8 bytes, not characters", QString(128, QChar(0x00E4)), std::nullopt},
        {"three dots is an ordinary name", "...", QString("...")},
        {"a byte that is no UTF-8 counts as the one byte it is",
         fw::decodeFileName(QByteArray(255, '\xff')), fw::decodeFileName(QByteArray(255, '\xff'))},
        {"256 such bytes are too long", fw::decodeFileName(QByteArray(256, '\xff')), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkedFileName(c.composed), c.expected) << c.fault;
}
