#include "qtx/FileContentCache.h"

#include "base/HException.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes, const QDateTime& modified)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
    ASSERT_TRUE(file.flush());
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

TEST(FileContentCache, ReadsAgainOnlyWhenPathTimeOrKeyChange)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("target.js"));
    const QString other = dir.filePath(QStringLiteral("other.js"));
    const QDateTime time = QDateTime::fromSecsSinceEpoch(1700000000);
    writeFile(path, "function reset() {}\n", time);
    writeFile(other, "other", time);

    FileContentCache cache;
    EXPECT_EQ(cache.text(path), QStringLiteral("function reset() {}\n"));
    // New bytes under the old time: the cached text stands.
    writeFile(path, "changed", time);
    EXPECT_EQ(cache.text(path), QStringLiteral("function reset() {}\n"));
    EXPECT_EQ(cache.text(path, QStringLiteral("key")), QStringLiteral("changed"));
    writeFile(path, "changed again", time);
    EXPECT_EQ(cache.text(path, QStringLiteral("key")), QStringLiteral("changed"));
    writeFile(path, "newer", time.addSecs(5));
    EXPECT_EQ(cache.text(path, QStringLiteral("key")), QStringLiteral("newer"));
    EXPECT_EQ(cache.text(other, QStringLiteral("key")), QStringLiteral("other"));
    cache.clear();
    writeFile(other, "after clear", time);
    EXPECT_EQ(cache.text(other, QStringLiteral("key")), QStringLiteral("after clear"));
}

TEST(FileContentCache, UnreadableFileThrowsAndForgetsTheCache)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("script.js"));
    const QDateTime time = QDateTime::fromSecsSinceEpoch(1700000000);
    writeFile(path, "x=1", time);
    FileContentCache cache;
    EXPECT_EQ(cache.text(path), QStringLiteral("x=1"));
    ASSERT_TRUE(QFile::remove(path));
    const QString missing = dir.filePath(QStringLiteral("missing.js"));
    try {
        cache.text(missing);
        FAIL() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, ("Cannot open " + missing).toStdString());
    }
    EXPECT_THROW(cache.text(path), HException);
    writeFile(path, "x=2", time);
    EXPECT_EQ(cache.text(path), QStringLiteral("x=2"));
}

} // namespace
