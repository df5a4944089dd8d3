// The compressing and decompressing streams behind an archive's header.
#include "PackageTestSupport.h"

#include "packages/core/PackageArchiveStreams.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Sends bytes through the zlib and bzip2 stream classes by way of real files, because both work on
// a C FILE. compressed writes a finished stream and returns its bytes; openStream puts such bytes,
// whole, cut or altered, into a new file and opens the reading side. The parameterised tests
// choose the method by number, 0 for zlib and 1 for bzip2. The last test goes through
// PackageArchive instead and compares whole files written at different levels.
QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    // Neighbouring runs of 256 bytes differ by one: position 0 holds 0, and position 256 holds
    // (1792 + 1) & 0xFF = 1. A read that is off by a whole run therefore shows.
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 256) & 0xFF);
    return bytes;
}

// A compressed stream of bytes written through the stream of the method.
QByteArray compressed(int method, const QByteArray& bytes, int level)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s"));
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    std::unique_ptr<PackageArchiveCompressedOutputFile> stream;
    if (method == 0)
        stream.reset(new PackageArchiveCompressedGzOutputFile(file, level));
    else
        stream.reset(new PackageArchiveCompressedBzOutputFile(file, level));
    EXPECT_EQ(stream->write(bytes.constData(), bytes.size()), bytes.size());
    // The file is read back while the stream object still exists, so finish itself must bring the
    // last bytes to disk.
    stream->finish();
    return readBytes(path);
}

// Keeps the directory alive as long as the stream. Members are destroyed in reverse order, so the
// stream goes before the directory is removed.
struct OpenStream {
    QTemporaryDir dir;
    std::unique_ptr<PackageArchiveCompressedInputFile> stream;
};

std::unique_ptr<OpenStream> openStream(int method, const QByteArray& bytes)
{
    auto open = std::make_unique<OpenStream>();
    const QString path = open->dir.filePath(QStringLiteral("s"));
    EXPECT_TRUE(writeBytes(path, bytes));
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (method == 0)
        open->stream.reset(new PackageArchiveCompressedGzInputFile(file));
    else
        open->stream.reset(new PackageArchiveCompressedBzInputFile(file));
    return open;
}

class ArchiveStreams : public ::testing::TestWithParam<int> {};

TEST_P(ArchiveStreams, ReadSeekAndRestart)
{
    const QByteArray data = pattern(100000);
    const auto open = openStream(GetParam(), compressed(GetParam(), data, 9));
    PackageArchiveCompressedInputFile& stream = *open->stream;
    char buffer[256];
    // A read of nothing returns 0 and leaves the position alone.
    EXPECT_EQ(stream.read(buffer, 0), 0);
    EXPECT_EQ(stream.position(), 0u);
    ASSERT_EQ(stream.read(buffer, 100), 100);
    EXPECT_EQ(QByteArray(buffer, 100), data.left(100));
    // A seek to the present position; the next one goes back from here.
    stream.seek(100);
    EXPECT_EQ(stream.position(), 100u);
    // Backward: decompression starts again from the first compressed byte.
    stream.seek(10);
    ASSERT_EQ(stream.read(buffer, 50), 50);
    EXPECT_EQ(QByteArray(buffer, 50), data.mid(10, 50));
    // Forward far past one block.
    stream.seek(70000);
    ASSERT_EQ(stream.read(buffer, 256), 256);
    EXPECT_EQ(QByteArray(buffer, 256), data.mid(70000, 256));
    // Past the end.
    stream.seek(99990);
    const std::string beyond = thrownMessage([&] { stream.read(buffer, 20); });
    // The two methods report the end of the data with different messages.
    EXPECT_EQ(beyond, GetParam() == 0 ? "error reading stream" : "error reading from compressed stream");
}

TEST_P(ArchiveStreams, CutShortAndDamaged)
{
    const QByteArray data = pattern(50000);
    const QByteArray whole = compressed(GetParam(), data, 6);
    // As large as the original data, so the read cannot succeed unless the whole stream decodes.
    char buffer[50000];
    {
        const auto open = openStream(GetParam(), whole.left(whole.size() / 2));
        const std::string message = thrownMessage([&] { open->stream->read(buffer, sizeof buffer); });
        EXPECT_EQ(message, GetParam() == 0 ? "error reading stream" : "error reading from compressed stream");
    }
    QByteArray damaged = whole;
    // The change starts at byte 20 so that the first bytes of the stream stay valid, and XOR with
    // a nonzero value alters every byte it touches.
    for (int i = 20; i < 60; ++i)
        damaged[i] = char(damaged[i] ^ 0x5A);
    const auto open = openStream(GetParam(), damaged);
    EXPECT_EQ(thrownMessage([&] { open->stream->read(buffer, sizeof buffer); }),
              "error reading from compressed stream");
}

INSTANTIATE_TEST_SUITE_P(ZlibAndBzip2, ArchiveStreams, ::testing::Values(0, 1));

TEST(ArchiveStreamLevels, ClampedAndPassedOn)
{
    QTemporaryDir dir;
    FILE* file = std::fopen(QFile::encodeName(dir.filePath(QStringLiteral("z"))).constData(), "wb");
    // bzip2 takes levels 1 to 9 only, so the constructor throws at 0; the stream class does not
    // adjust the level itself.
    EXPECT_EQ(thrownMessage([&] { PackageArchiveCompressedBzOutputFile stream(file, 0); }),
              "cannot initialise deflate");

    // An archive written at level -1 is the one written at 7, at 12 the one at 9.
    for (int version : {1, 2}) {
        for (int compression : {0, 1}) {
            // Version 1 is tried only with compression 0.
            if (version == 1 && compression == 1)
                continue;
            PackageArchive archive;
            archive.setVersion(version);
            archive.setCompression(compression);
            // The fixed time and mode leave the level as the only thing that could make the files
            // differ.
            archive.addData(pattern(300000), QDateTime::fromSecsSinceEpoch(1), 0644, QStringLiteral("data"));
            QByteArray written[4];
            // Paired so that entries 0 and 1 must match, and likewise 2 and 3.
            const int levels[4] = {-1, 7, 12, 9};
            for (int i = 0; i < 4; ++i) {
                const QString path = dir.filePath(QStringLiteral("level%1").arg(i));
                archive.write(path, levels[i]);
                written[i] = readBytes(path);
            }
            EXPECT_EQ(written[0], written[1]) << version << compression;
            EXPECT_EQ(written[2], written[3]) << version << compression;
            if (compression == 1) {
                // A bzip2 stream opens with "BZh" and its level as a digit, here after the 8
                // header bytes. This shows which level was used, where equal files alone would
                // not.
                EXPECT_EQ(written[0].mid(8, 4), QByteArray("BZh7"));
                EXPECT_EQ(written[2].mid(8, 4), QByteArray("BZh9"));
            }
        }
    }
}

} // namespace
