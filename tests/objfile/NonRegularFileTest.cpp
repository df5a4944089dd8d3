// Every reader of objfile on a pipe and on a character device: each refuses
// it at once, neither waiting for a writer that never comes nor reading the
// device without end. Each read runs in a child ended after a few seconds,
// so that a reader that waits fails instead of hanging.
#include "objfile/ElfFile.h"
#include "objfile/LoadFileReaders.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include <sys/stat.h>

namespace {

// 0 when the reader refused the file with the message, 1 when it did
// anything else, -1 when it had not ended within the time.
int refusedInChild(const std::function<void()>& read, const std::string& message)
{
    return waitChild(forkChild([&] {
        alarm(3);
        const std::string got = messageOf(read);
        if (got == message)
            return 0;
        std::fprintf(stderr, "%s\n", got.c_str());
        return 1;
    }));
}

TEST(NonRegularFiles, EveryReaderRefusesAPipeAndADevice)
{
    TempDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string pipe = dir.path("image.pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {pipe, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(
            refusedInChild([&] { ElfFile(false).load(Path(QString::fromStdString(path))); }, "cannot open " + path), 0)
            << "ElfFile::load";
        EXPECT_EQ(refusedInChild(
                      [&] {
                          if (!isElfFile(Path(QString::fromStdString(path))))
                              throw HException("not ELF");
                      },
                      "not ELF"),
                  0)
            << "isElfFile";
        const struct {
            const char* format;
            std::function<void(const char*)> read;
        } readers[] = {
            {"bin", [](const char* name) { BinaryLoadFile file(name); }},
            {"ihex", [](const char* name) { IntelHexLoadFile file(name); }},
            {"hex", [](const char* name) { HexLoadFile file(name); }},
            {"tihex", [](const char* name) { TIHexLoadFile file(name); }},
            {"srec", [](const char* name) { SRecordLoadFile file(name); }},
        };
        for (const auto& reader : readers)
            EXPECT_EQ(refusedInChild([&] { reader.read(path.c_str()); }, "cannot read " + path), 0) << reader.format;
    }
}

} // namespace
