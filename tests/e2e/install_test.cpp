/*
 * Installs the build tree into a temporary prefix through cmake and checks what a Linux desktop
 * finds there. The fixture runs the install before each test, so the tests share no files. One
 * test passes the desktop entry to an outside validator and then reads its keys, the other
 * compares the installed icons with the drawn ones. The helpers report failure as an empty result,
 * which the assertions then turn into a test failure.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSize>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The output of a program run to its end, or nothing when it could not run
// or failed.
std::optional<QString> run(const QString& program, const QStringList& arguments) {
    QProcess process;
    // Warnings on the error output count too: the validator must say nothing at all, not just exit
    // with 0.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(process.readAll());
}

// Width and height from a PNG file's header.
QSize pngSize(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(24);
    // The signature takes 8 bytes and the first chunk's length and type 8 more, so width starts at
    // 16 and height at 20.
    if (head.size() < 24 || !head.startsWith("\x89PNG\r\n\x1a\n"))
        return {};
    const auto at = [&](int offset) {
        // Without quint8, a byte from 0x80 up could be sign-extended where char is signed and
        // spoil the higher bits. Bytes 0, 0, 1, 0 give 256.
        return int(quint8(head[offset])) << 24 | int(quint8(head[offset + 1])) << 16 |
               int(quint8(head[offset + 2])) << 8 | int(quint8(head[offset + 3]));
    };
    return {at(16), at(20)};
}

// The keys of a desktop entry file's main group.
QHash<QString, QString> desktopEntry(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QHash<QString, QString> keys;
    bool inEntry = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        // Keys of later groups, such as an action's own Exec, are left out.
        if (line.startsWith(u'['))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (const qsizetype equals = line.indexOf(u'='); inEntry && equals > 0)
            keys.insert(line.left(equals), line.mid(equals + 1));
    }
    return keys;
}

struct Install : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(prefix.isValid());
        const auto installed = run(QStringLiteral(CMAKE_COMMAND),
                                   {"--install", QUINDLE_BUILD_DIR, "--prefix", prefix.path()});
        ASSERT_TRUE(installed) << "cmake --install failed";
    }
    QString at(const QString& relative) const { return prefix.filePath(relative); }

    QTemporaryDir prefix;
};

TEST_F(Install, TheDesktopEntryOffersQuindleForFilesAndFoldersUnderItsOwnIcon) {
    EXPECT_TRUE(QFileInfo(at("bin/quindle")).isExecutable());
    const QString entry = at("share/applications/quindle.desktop");
    const auto validation = run(QStringLiteral("desktop-file-validate"), {entry});
    ASSERT_TRUE(validation) << "desktop-file-validate rejects the entry (or is missing)";
    EXPECT_EQ(validation->trimmed(), "") << validation->toStdString();

    const QHash<QString, QString> desktop = desktopEntry(entry);
    const std::pair<const char*, QString> keys[] = {
        {"Exec", "quindle %F"},
        {"Icon", "quindle"},
        {"Type", "Application"},
    };
    for (const auto& [key, value] : keys)
        EXPECT_EQ(desktop.value(key).toStdString(), value.toStdString()) << key;
    // The list may end in a semicolon, which would otherwise add an empty type.
    const QStringList types = desktop.value("MimeType").split(u';', Qt::SkipEmptyParts);
    for (const char* type : {"inode/directory", "application/octet-stream"})
        EXPECT_TRUE(types.contains(type)) << type << " is not offered";
}

TEST_F(Install, TheIconLandsInTheHicolorThemeAtEachOfItsSizes) {
    EXPECT_TRUE(QFileInfo::exists(at("share/icons/hicolor/scalable/apps/quindle.svg")));
    const QStringList drawn =
        QDir(QUINDLE_ICONS_DIR).entryList({"quindle-*.png"}, QDir::Files, QDir::Name);
    // With no drawn icons the size loop would check nothing.
    ASSERT_FALSE(drawn.isEmpty());
    QList<int> sizes;
    // Cuts the 8 characters of "quindle-" and the 4 of ".png": "quindle-48.png" has 14, so 2
    // remain, giving 48.
    for (const QString& png : drawn)
        sizes << png.mid(8, png.size() - 12).toInt();
    EXPECT_TRUE(sizes.contains(48)) << "the size every icon theme must have";
    for (int size : sizes) {
        const QString installed =
            at(QStringLiteral("share/icons/hicolor/%1x%1/apps/quindle.png").arg(size));
        // A missing or broken file gives an invalid size, which equals none expected here.
        EXPECT_EQ(pngSize(installed), QSize(size, size)) << installed.toStdString();
    }
}

} // namespace
