// The references window's file lines, row texts with byte columns turned
// into characters, and the order of replacements on one line.

#include "ReadWithin.h"

#include "windows/search/core/ReferenceLines.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(ReferenceLines, ReadsBytesUpToTheFirstZeroByteSplitAtLineFeeds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.c");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("int a;\r\n\nf(a);\n", 15) + QByteArray(1, '\0') + "g(a);\n");
    file.close();
    const QList<QByteArray> lines = readReferenceLines(path);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.at(0), QByteArray("int a;\r"));
    EXPECT_EQ(lines.at(1), QByteArray());
    EXPECT_EQ(lines.at(2), QByteArray("f(a);"));
    EXPECT_TRUE(readReferenceLines(dir.filePath("missing.c")).isEmpty());
}

// A reference may name a FIFO, a device or a huge file: each gives no lines
// at once, never a wait for a writer, a read without end or the whole file
// in memory.
TEST(ReferenceLines, FifoDeviceAndHugeFileGiveNoLines)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.h");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = dir.filePath("huge.c");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("int a;\n");
    }
    ASSERT_EQ(truncate(QFile::encodeName(huge).constData(), off_t(kMaxReferenceFileBytes) + 1), 0);
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), huge}) {
        const std::optional<int> lines =
            readWithin([path] { return readReferenceLines(path).size(); }, fifo, std::chrono::seconds(20));
        if (!lines) {
            ADD_FAILURE() << path.toStdString() << " was waited on";
            continue;
        }
        EXPECT_EQ(*lines, 0) << path.toStdString();
    }
}

TEST(ReferenceLines, RowTextDropsIndentationAndCountsCharacters)
{
    // "é" and "ü" take two bytes each, "€" three.
    const QList<QByteArray> lines = {
        QByteArray("    call(x);"),
        QString::fromUtf8("/* é */ call(x); /* ü */ call(x);").toUtf8(),
        QString::fromUtf8("\t\t€ call(x);\r").toUtf8(),
        QByteArray("call"),
    };
    const struct {
        int line;
        int byteColumn;
        const char* text;
        int column;
        int start;
        int length;
    } cases[] = {
        {1, 5, "call(x);", 5, 0, 4},
        {2, 10, "/* é */ call(x); /* ü */ call(x);", 9, 8, 4},
        {2, 28, "/* é */ call(x); /* ü */ call(x);", 26, 25, 4},
        {3, 7, "€ call(x);", 5, 2, 4},
        // A column inside the indentation shortens the highlight.
        {1, 3, "call(x);", 3, 0, 2},
        {1, 1, "call(x);", 1, 0, 0},
        // Lines and columns past the file.
        {9, 4, "", 4, 3, 4},
        {4, 8, "call", 8, 7, 4},
    };
    for (const auto& c : cases) {
        const ReferenceRow row = makeReferenceRow(lines, c.line, c.byteColumn, 4);
        SCOPED_TRACE(testing::Message() << c.line << ":" << c.byteColumn);
        EXPECT_EQ(row.text, QString::fromUtf8(c.text));
        EXPECT_EQ(row.column, c.column);
        EXPECT_EQ(row.highlightStart, c.start);
        EXPECT_EQ(row.highlightLength, c.length);
    }
}

TEST(ReferenceLines, PlacesOfOneLineAreReplacedFromTheRightmost)
{
    const QList<ReferencePlace> places = {
        {"a.c", 3, 5}, {"a.c", 3, 20}, {"a.c", 4, 1}, {"b.c", 3, 7}, {"a.c", 3, 12}, {"b.c", 3, 30},
    };
    EXPECT_EQ(replacementOrder(places), QVector<int>({1, 4, 0, 2, 5, 3}));
    EXPECT_TRUE(replacementOrder({}).isEmpty());
}
