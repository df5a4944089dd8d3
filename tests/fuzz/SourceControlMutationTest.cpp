// The provider list and git's status output under mutated input from a
// fixed-seed generator, so every run reads the same bytes, the status
// reader on one record of every kind, and the bounded reader of captured
// output.
#include "ByteMutator.h"
#include "SourceControlHarness.h"

#include "tools/scproviders/git/GitCapture.h"

#include <gtest/gtest.h>

#include <unordered_map>

TEST(SourceControlMutation, ProviderListLoadsNothingFromOutsideTheBinFolder)
{
    // The entries try a bare file name, a path climbing out with "..", absolute paths and a macro
    // path. Several name common system libraries, so a loader that followed them could really
    // succeed and runProviderList would see the loaded library.
    const std::vector<QByteArray> seeds{
        "<providers><provider name=\"Git\" dll=\"libscgit.so\" repositoryname=\"R\" browse=\"\">"
        "<property name=\"path\" type=\"FileName\" group=\"G\" default=\"$(RezovoDir)/x\"/></provider>"
        "<other name=\"Up\" dll=\"../../lib/x86_64-linux-gnu/libc.so.6\"/></providers>",
        "<p><a name=\"Abs\" dll=\"/lib/x86_64-linux-gnu/libm.so.6\"/><b dll=\"$(HomeDir)/x.so\"/></p>"};
    for (const QByteArray& seed : seeds)
        ASSERT_TRUE(runProviderList(seed));
    // The byte 0xff never occurs in valid UTF-8, and the comment opener has no matching end, so
    // mutants break the encoding and the nesting as well as the paths.
    ByteMutator mutator({"<", ">", "/>", "\"", "dll=\"", "../", "/lib/x86_64-linux-gnu/libz.so.1", "$(", ")",
                         "<property ", "type=\"FileName\"", "", "\xff", "&amp;", "<!--"},
                        {48, 16}, 20261218, &seeds);
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(runProviderList(mutator.mutate(seeds[size_t(i) % seeds.size()]))) << "mutant " << i;
}

TEST(SourceControlMutation, GitStatusRecordsAreMappedOrSkipped)
{
    const QByteArray seed("1 .M N... 100644 100644 100644 aaa aaa a b.c\0"
                          "2 R. N... 100644 100644 100644 ddd ddd R100 to.c\0from.c\0"
                          "u UU N... 100644 100644 100644 100644 e f g both.c\0"
                          "? new\nline\0! build/\0",
                          150);
    const std::vector<QByteArray> seeds{seed};
    ASSERT_TRUE(runGitStatus(seed));
    // The two-letter codes and record prefixes let mutants change a record's kind or status.
    // runGitStatus then fails on a status value outside its fixed set, or on an ignored directory
    // without a trailing slash.
    ByteMutator mutator({"", " ", "1 ", "2 ", "u ", "? ", "! ", "AM", "DD", "R100 ", "/", "\n"}, {32, 16}, 20261218,
                        &seeds);
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(runGitStatus(mutator.mutate(seed))) << "mutant " << i;
}

TEST(GitStatusParserTest, MapsEveryRecordKindAndSkipsBrokenOnes)
{
    // Each record has its own literal because a digit straight after \0 would join the octal
    // escape: "\01" is one character. The last three records are broken: too few fields, an
    // unknown kind, and one that stops early.
    const char records[] = "# branch.oid 0123abc\0"
                           "# branch.head main\0"
                           "# branch.upstream origin/main\0"
                           "# branch.ab +2 -3\0"
                           "1 .M N... 100644 100644 100644 aaa aaa a b.c\0"
                           "1 A. N... 000000 100644 100644 000 bbb new.c\0"
                           "1 D. N... 100644 000000 000000 ccc 000 gone.c\0"
                           "2 R. N... 100644 100644 100644 ddd ddd R100 to.c\0from.c\0"
                           "u UU N... 100644 100644 100644 100644 e f g both.c\0"
                           "? new\nline\0"
                           "! build/\0"
                           "1 .M\0"
                           "x junk\0"
                           "1 .M N... 100644";
    scgit::GitStatusResult result;
    // The size leaves out the literal's own terminating NUL, so the final record really is
    // unterminated.
    scgit::parseGitStatus(records, sizeof records - 1, &result);
    // A rename is listed under its new name only; from.c belongs to the same record and must not
    // appear. Names run up to the NUL, so the space and the newline survive. None of the broken
    // records adds an entry.
    const std::unordered_map<std::string, int> expected = {{"a b.c", 0x05}, {"new.c", 0x41},  {"gone.c", 0x21},
                                                           {"to.c", 0x05},  {"both.c", 0x15}, {"new\nline", 0}};
    EXPECT_EQ(result.flags, expected);
    // The ignored directory is kept in its own list, with its slash, and is absent from the flags
    // above.
    EXPECT_EQ(result.ignoredDirectories, std::vector<std::string>({"build/"}));
    EXPECT_EQ(result.headCommit, "0123abc");
    EXPECT_TRUE(result.hasUpstream);
    // From "+2 -3" this is the second number, without its sign.
    EXPECT_EQ(result.behind, 3);

    // Before the first commit, without an upstream.
    const char initial[] = "# branch.oid (initial)\0# branch.head main\0# branch.ab\0";
    // A new result is used so that the values of the first parse cannot hide a field left unset.
    // The "branch.ab" line has no numbers here, and the count must stay 0.
    scgit::GitStatusResult fresh;
    scgit::parseGitStatus(initial, sizeof initial - 1, &fresh);
    EXPECT_EQ(fresh.headCommit, "");
    EXPECT_FALSE(fresh.hasUpstream);
    EXPECT_EQ(fresh.behind, 0);
}

// A captured output file is read whole up to the limit and refused past it,
// never cut short.
TEST(GitCaptureTest, ReadsWholeUpToTheLimit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::string records;
    // The NUL is appended as a character, because a "\0" literal would add nothing to a
    // std::string. The loop ends with the first record that brings the size to 200000 or more.
    for (int i = 0; records.size() < 200000; ++i)
        records += "? folder/file" + std::to_string(i) + ".c" + '\0';
    // The table below keeps pointers into this array, so it must stay alive and unchanged until
    // the loop is done.
    const QByteArray name = QFile::encodeName(dir.filePath(QStringLiteral("capture")));
    QFile file(QString::fromLocal8Bit(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(records.data(), qint64(records.size())), qint64(records.size()));
    // Closing flushes buffered bytes; readCapture opens the file by path and has to find all of
    // them.
    file.close();
    const size_t size = records.size();
    // The limit is inclusive: a file of exactly that size is read, and one byte less is refused.
    // The kCaptureLimit case also needs that constant to be no smaller than this file.
    struct Case {
        const char* path;
        size_t limit;
        scgit::CaptureRead read;
    } cases[] = {
        {name.constData(), size, scgit::CaptureRead::Read},
        {name.constData(), scgit::kCaptureLimit, scgit::CaptureRead::Read},
        {name.constData(), size - 1, scgit::CaptureRead::TooLarge},
        {name.constData(), 0, scgit::CaptureRead::TooLarge},
        {"/nonexistent/capture", size, scgit::CaptureRead::NotOpened},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        // Starting with old text shows that a refused or unopened file leaves the output empty,
        // not untouched.
        std::string output = "stale";
        EXPECT_EQ(scgit::readCapture(c.path, c.limit, &output), c.read);
        EXPECT_EQ(output, c.read == scgit::CaptureRead::Read ? records : std::string());
    }
}
