// The file-access words, inclusion of files and THROW, CATCH and ABORT.

#include "ForthInputRun.h"
#include "ForthTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

struct FileFixture : ForthFixture {
    FileFixture() { EXPECT_TRUE(dir.isValid()); }

    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    QString write(const char* name, const QByteArray& contents) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return file.fileName();
    }
    QByteArray read(const char* name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    // Runs a line with %1 replaced by the path of a file of the directory.
    std::string runWith(const char* line, const char* name)
    {
        return interp->evaluate(QString::fromLatin1(line).arg(path(name)).toLocal8Bit()).toStdString();
    }
    int openEntries() const
    {
        int open = 0;
        for (const FileSource* entry : interp->includeSources)
            open += entry->file ? 1 : 0;
        return open;
    }

    QTemporaryDir dir;
};

} // namespace

TEST(FileWords, AccessMethods)
{
    ForthFixture f;
    EXPECT_EQ(f.run("R/O W/O R/W R/O BIN R/O BIN BIN 6 BIN"), "");
    EXPECT_EQ(f.stack(), "2 4 6 3 3 7");
    EXPECT_EQ(f.run("S\" x\" BIN"), "invalid argument: invalid operand combination");
}

TEST(FileWords, OpenCreateCloseAndPosition)
{
    FileFixture f;
    f.write("a.txt", "keep me\n");
    // A missing file is neither opened nor created; ids start at 1.
    EXPECT_EQ(f.runWith("S\" %1\" R/O OPEN-FILE", "none"), "");
    EXPECT_EQ(f.stack(), "0 2");
    EXPECT_FALSE(QFile::exists(f.path("none")));
    EXPECT_EQ(f.runWith("S\" %1\" R/W OPEN-FILE", "none"), "");
    EXPECT_EQ(f.stack(), "0 2 0 2");
    EXPECT_FALSE(QFile::exists(f.path("none")));
    f.interp->dataStack.setDepth(0);

    EXPECT_EQ(f.runWith("S\" %1\" R/O OPEN-FILE", "a.txt"), "");
    EXPECT_EQ(f.runWith("S\" %1\" R/W BIN OPEN-FILE", "a.txt"), "");
    EXPECT_EQ(f.runWith("S\" %1\" W/O OPEN-FILE", "a.txt"), "");
    EXPECT_EQ(f.stack(), "1 0 2 0 3 0");
    // Opening for writing does not empty the file.
    EXPECT_EQ(f.read("a.txt"), "keep me\n");
    f.interp->dataStack.setDepth(0);

    EXPECT_EQ(f.run("1 FILE-POSITION 1 CLOSE-FILE 1 CLOSE-FILE 1 FILE-POSITION"), "");
    EXPECT_EQ(f.stack(), "0 0 0 -1 0 -1");
    f.interp->dataStack.setDepth(0);
    EXPECT_EQ(f.run("0 FILE-POSITION 0 CLOSE-FILE 99 CLOSE-FILE -1 FILE-POSITION"), "");
    EXPECT_EQ(f.stack(), "0 -1 -1 -1 0 -1");
    f.interp->dataStack.setDepth(0);

    // CREATE-FILE creates or empties, whatever the access method.
    EXPECT_EQ(f.runWith("S\" %1\" R/O CREATE-FILE", "a.txt"), "");
    EXPECT_EQ(f.runWith("S\" %1\" R/O CREATE-FILE", "b.txt"), "");
    EXPECT_EQ(f.stack(), "4 0 5 0");
    EXPECT_EQ(f.read("a.txt"), "");
    EXPECT_TRUE(QFile::exists(f.path("b.txt")));
    f.interp->dataStack.setDepth(0);

    EXPECT_EQ(f.runWith("S\" %1\" 8 OPEN-FILE S\" %1\" -1 CREATE-FILE", "c.txt"), "");
    EXPECT_EQ(f.stack(), "0 -1 0 -1");
    EXPECT_FALSE(QFile::exists(f.path("c.txt")));
    f.interp->dataStack.setDepth(0);

    EXPECT_EQ(f.runWith("S\" %1\" DELETE-FILE S\" %1\" DELETE-FILE", "b.txt"), "");
    EXPECT_EQ(f.stack(), "0 2");
    EXPECT_FALSE(QFile::exists(f.path("b.txt")));
    f.interp->dataStack.setDepth(0);

    EXPECT_EQ(f.run("5 S\" x\" OPEN-FILE"), "invalid argument: unrelocated literal required");
    EXPECT_EQ(f.run("5 R/O OPEN-FILE"), "invalid argument: string required");
    EXPECT_EQ(f.run("S\" x\" CLOSE-FILE"), "invalid argument: unrelocated literal required");
    EXPECT_EQ(f.run("5 DELETE-FILE"), "invalid argument: string required");
    f.interp->dataStack.setDepth(0);
    EXPECT_EQ(f.run("CLOSE-FILE"), "stack underflow");
    EXPECT_EQ(f.run("7 REPOSITION-FILE"), "");
    EXPECT_EQ(f.stack(), "");
}

TEST(FileWords, ReadingAndWritingAreUnsupported)
{
    for (const char* word : {"READ-FILE", "READ-LINE", "WRITE-FILE", "WRITE-LINE", "RESIZE-FILE"}) {
        ForthFixture f;
        EXPECT_EQ(f.run((std::string("1 2 3 ") + word).c_str()), "unsupported operation") << word;
        EXPECT_EQ(f.stack(), "1 2 3") << word;
    }
}

TEST(FileWords, OpenFilesAreBounded)
{
    FileFixture f;
    f.write("a.txt", "");
    for (int i = 0; i < ForthInterpreter::maxOpenFiles; ++i)
        ASSERT_EQ(f.runWith("S\" %1\" R/O OPEN-FILE 2DROP", "a.txt"), "");
    EXPECT_EQ(f.runWith("S\" %1\" R/O OPEN-FILE", "a.txt"), "");
    EXPECT_EQ(f.stack(), "0 " + std::to_string(EMFILE));
    EXPECT_EQ(f.run("DROP DROP 1 CLOSE-FILE DROP"), "");
    EXPECT_EQ(f.runWith("S\" %1\" R/O OPEN-FILE", "a.txt"), "");
    EXPECT_EQ(f.stack(), std::to_string(ForthInterpreter::maxOpenFiles + 1) + " 0");
}

// Every open keeps an entry, so the ids an interpreter gives out are bounded:
// opening and closing in a loop ends with EMFILE rather than all memory, and
// a file that includes itself under CATCH runs out of ids and ends.
TEST(FileWords, FileIdsAreBounded)
{
    // Runs a line, interrupted should it take more than ten seconds.
    auto runBounded = [](FileFixture& f, const QByteArray& line) {
        std::atomic<bool> done{false};
        std::thread stopper([&] {
            for (int i = 0; i < 1000 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            f.interp->requestInterrupt();
        });
        const std::string result = f.interp->evaluate(line).toStdString();
        done = true;
        stopper.join();
        return result;
    };
    FileFixture f;
    f.write("a.txt", "");
    ASSERT_EQ(f.runWith(": T 0 DO S\" %1\" R/O OPEN-FILE DROP CLOSE-FILE DROP LOOP ;", "a.txt"), "");
    EXPECT_EQ(runBounded(f, QByteArray::number(ForthInterpreter::maxFileIds + 10) + " T"), "");
    EXPECT_EQ(f.interp->includeSources.size(), ForthInterpreter::maxFileIds);
    EXPECT_EQ(f.runWith("S\" %1\" R/O OPEN-FILE", "a.txt"), "");
    EXPECT_EQ(f.stack(), "0 " + std::to_string(EMFILE));

    FileFixture g;
    const QString self = g.path("self.fs");
    const QByteArray include = "S\" " + self.toLocal8Bit() + "\" TRY ";
    g.write("self.fs", include + include + "\n");
    ASSERT_EQ(g.run(": TRY ['] INCLUDED CATCH IF DROP THEN ;"), "");
    EXPECT_EQ(runBounded(g, include + "7"), "");
    EXPECT_EQ(g.stack(), "7");
    EXPECT_EQ(g.interp->includeSources.size(), ForthInterpreter::maxFileIds);
    EXPECT_EQ(g.openEntries(), 0);
    EXPECT_EQ(g.interp->includeDepth, 0);
}

TEST(FileWords, ErrorInAnIncludedFileEndsTheIncludingLine)
{
    FileFixture f;
    const QString three = f.write("three.fs", "1 SOURCE-ID\n2\nFOO 3\n4\n");
    const std::string undefined = three.toStdString() + ":3: undefined word: FOO";
    EXPECT_EQ(f.runWith("S\" %1\" INCLUDED SOURCE-ID 5", "three.fs"), undefined);
    EXPECT_EQ(f.stack(), "1 1 2");
    EXPECT_EQ(f.messages.errors, QStringList(QString::fromStdString(undefined)));
    EXPECT_EQ(f.openEntries(), 0);
    EXPECT_EQ(f.interp->sourceId, 0);
    EXPECT_EQ(f.run("1 CLOSE-FILE"), "");
    EXPECT_EQ(f.stack(), "1 1 2 -1");

    // Two levels deep: the inner file's place, and the outer file ends too.
    f.interp->dataStack.setDepth(0);
    const QString inner = f.write("inner.fs", "20\nBAR 21\n");
    f.write("outer.fs", "10\nS\" " + inner.toLocal8Bit() + "\" INCLUDED 11\n12\n");
    EXPECT_EQ(f.runWith("S\" %1\" INCLUDED 13", "outer.fs"), inner.toStdString() + ":2: undefined word: BAR");
    EXPECT_EQ(f.stack(), "10 20");
    EXPECT_EQ(f.openEntries(), 0);
    EXPECT_EQ(f.interp->includeDepth, 0);

    // CATCH takes the error of a file a word includes; the definition the file
    // left open is dropped, so the line goes on interpreting.
    f.interp->dataStack.setDepth(0);
    f.messages.errors.clear();
    f.write("open.fs", "6 : HALF 1 FOO ;\n");
    EXPECT_EQ(f.runWith(": I S\" %1\" INCLUDED ; ' I CATCH 7", "open.fs"), "");
    EXPECT_EQ(f.stack(), "-13 7");
    EXPECT_TRUE(f.messages.errors.isEmpty());
    EXPECT_EQ(f.run("HALF"), "undefined word: HALF");

    EXPECT_EQ(f.runWith("S\" %1\" INCLUDED 7", "none.fs"), "i/o error 2");
    EXPECT_EQ(f.runWith("INCLUDE %1", "none.fs"), "i/o error 2");
    EXPECT_EQ(f.run("5 INCLUDED"), "invalid argument: string required");
}

TEST(FileWords, IncludeKeepsTheCaseOfTheName)
{
    FileFixture f;
    f.write("lower.fs", ": lower-word 42 ;\n");
    EXPECT_EQ(f.runWith("INCLUDE %1 LOWER-WORD", "lower.fs"), "");
    EXPECT_EQ(f.stack(), "42");
}

TEST(FileWords, IncludeFileOfAnOpenedFile)
{
    FileFixture f;
    f.write("a.fs", "10 SOURCE-ID\n");
    EXPECT_EQ(f.runWith("S\" %1\" R/O OPEN-FILE DROP DUP INCLUDE-FILE", "a.fs"), "");
    EXPECT_EQ(f.stack(), "1 10 1");
    // Closed, unknown and reserved ids are ignored.
    EXPECT_EQ(f.run("1 INCLUDE-FILE 0 INCLUDE-FILE 5 INCLUDE-FILE -3 INCLUDE-FILE"), "");
    EXPECT_EQ(f.stack(), "1 10 1");
}

TEST(FileWords, LineBreaksAndLineNumbers)
{
    FileFixture f;
    // CR LF is one break: the redefinition is on line 2.
    const QString crlf = f.write("crlf.fs", ": X 1 ;\r\n: X 2 ;\r\n");
    EXPECT_EQ(f.runWith("S\" %1\" INCLUDED", "crlf.fs"), "");
    EXPECT_EQ(f.messages.warningLocations.value(0), crlf + QLatin1String(":2"));
    // REFILL reads lines the same way; a lone CR and a lone LF are breaks too.
    EXPECT_EQ(f.run(": R2 REFILL REFILL + ;"), "");
    f.write("refill.fs", "R2\r\n5\r\n6\r\n7\r\n");
    EXPECT_EQ(f.runWith("S\" %1\" INCLUDED", "refill.fs"), "");
    EXPECT_EQ(f.stack(), "2 6 7");
    f.interp->dataStack.setDepth(0);
    f.write("mixed.fs", "R2\r5\n6\r\n7\n\r8");
    EXPECT_EQ(f.runWith("S\" %1\" INCLUDED", "mixed.fs"), "");
    EXPECT_EQ(f.stack(), "2 6 7 8");
    f.interp->dataStack.setDepth(0);
    // A NUL byte ends its line.
    f.write("nul.fs", QByteArray("1 2\0 3\n4", 8));
    EXPECT_EQ(f.runWith("S\" %1\" INCLUDED", "nul.fs"), "");
    EXPECT_EQ(f.stack(), "1 2 4");
}

TEST(FileWords, ConditionalsAndCommentsSpanLinesOfAFile)
{
    FileFixture f;
    f.write("cond.fs", "0 [IF]\n1\n[ELSE] 2\n[THEN] 3 ( a\ncomment\n) 4\n[UNDEFINED] ZZ [IF] : ZZ 5 ; [THEN] ZZ\n");
    EXPECT_EQ(f.runWith("S\" %1\" INCLUDED", "cond.fs"), "");
    EXPECT_EQ(f.stack(), "2 3 4 5");
    EXPECT_TRUE(f.messages.errors.isEmpty());
    const QString open = f.write("open.fs", "6 0 [IF]\n7\n");
    EXPECT_EQ(f.runWith("S\" %1\" INCLUDED 8", "open.fs"), open.toStdString() + ":2: [IF] has no matching [THEN]");
    const QString paren = f.write("paren.fs", "9 ( no end\n");
    EXPECT_EQ(f.runWith("S\" %1\" INCLUDED", "paren.fs"), paren.toStdString() + ":1: unexpected EOF");
    EXPECT_EQ(f.stack(), "2 3 4 5 6 9");
}

// A file that includes itself twice: the refused inclusion ends every level,
// not just the innermost, so the file is opened once per level.
TEST(FileWords, SelfInclusionIsBounded)
{
    FileFixture f;
    const QString self = f.path("self.fs");
    const QByteArray include = "S\" " + self.toLocal8Bit() + "\" INCLUDED ";
    f.write("self.fs", "1 " + include + include + "SOURCE-ID\n");
    EXPECT_EQ(f.run((": GO " + include.toStdString() + "; GO SOURCE-ID").c_str()),
              self.toStdString() + ":1: file I/O exception: " + self.toStdString() +
                  ": inclusions nested deeper than 64");
    const int levels = ForthInterpreter::maxIncludeDepth;
    std::string ones;
    for (int i = 0; i < levels; ++i)
        ones += i ? " 1" : "1";
    EXPECT_EQ(f.stack(), ones);
    EXPECT_EQ(f.interp->includeSources.size(), levels + 1);
    EXPECT_EQ(f.openEntries(), 0);
    EXPECT_EQ(f.interp->includeDepth, 0);
    EXPECT_EQ(f.interp->sourceId, 0);
}

// An interrupt ends every inclusion, so the next one does not run on.
TEST(FileWords, InterruptEndsEveryInclusion)
{
    FileFixture f;
    const QString loop = f.write("loop.fs", ": K 1 DROP ; : L BEGIN ['] K CATCH DROP AGAIN ; L\n");
    const QByteArray include = "S\" " + loop.toLocal8Bit() + "\" INCLUDED ";
    f.write("twice.fs", include + include + "9\n");
    EXPECT_EQ(f.run(": M 10000 0 DO LOOP ;"), "");
    // Should the interrupt be lost, the budget ends the second loop.
    f.interp->setStepBudget(int64_t(1) << 28);
    std::thread stopper([&f] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        f.interp->requestInterrupt();
    });
    const std::string result = f.runWith("S\" %1\" INCLUDED 8", "twice.fs");
    stopper.join();
    EXPECT_EQ(result, loop.toStdString() + ":1: user interrupt");
    EXPECT_EQ(f.openEntries(), 0);
    EXPECT_EQ(f.interp->includeDepth, 0);
    EXPECT_EQ(f.interp->includeSources.size(), 2);
    // The outermost interpreter took the request: a word run afterwards, not
    // through a new line, runs to its end.
    EXPECT_NO_THROW(f.interp->runNodes(f.interp->findWord(QStringLiteral("M"))));
}

// Only regular files are opened: a FIFO or a device would block the open or
// the reads for ever.
TEST(FileWords, OnlyRegularFilesAreOpened)
{
    FileFixture f;
    ASSERT_EQ(mkfifo(QFile::encodeName(f.path("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(f.dir.path()).mkdir(QStringLiteral("folder")));
    const struct {
        QString path;
        int error;
    } cases[] = {
        {f.path("fifo"), EINVAL},
        {f.path("folder"), EISDIR},
        {QStringLiteral("/dev/null"), EINVAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QByteArray name = "S\" " + QFile::encodeName(c.path) + "\" ";
        EXPECT_EQ(f.run((name + "INCLUDED").constData()), "i/o error " + std::to_string(c.error));
        EXPECT_EQ(f.run((name + "R/O OPEN-FILE " + name + "R/W OPEN-FILE " + name + "W/O CREATE-FILE").constData()),
                  "");
        // A FIFO without a reader refuses a writer at once.
        const std::string created =
            c.path.endsWith(QLatin1String("fifo")) ? std::to_string(ENXIO) : std::to_string(c.error);
        const std::string error = std::to_string(c.error);
        EXPECT_EQ(f.stack(), "0 " + error + " 0 " + error + " 0 " + created);
        f.interp->dataStack.setDepth(0);
    }
    EXPECT_TRUE(f.interp->includeSources.isEmpty());
}

// An exception of another type leaves through the inclusion, which closes its
// file and gives the includer back its source.
TEST(FileWords, ForeignExceptionRestoresTheIncluder)
{
    FileFixture f;
    struct Fail : pcode {
        void execute(ForthInterpreter&) override { throw std::runtime_error("host failure"); }
    };
    addForthWord(*f.interp, new Fail, QStringLiteral("HOST-FAIL"), 0);
    f.write("fail.fs", "1\nHOST-FAIL\n2\n");
    StringSource line(QString::fromLatin1("S\" %1\" INCLUDED 3").arg(f.path("fail.fs")).toLocal8Bit());
    f.interp->source = &line;
    EXPECT_THROW(f.interp->interpretForth(), std::runtime_error);
    EXPECT_EQ(f.interp->source, &line);
    EXPECT_EQ(f.interp->sourceId, 0);
    EXPECT_EQ(f.interp->includeDepth, 0);
    EXPECT_EQ(f.openEntries(), 0);
    EXPECT_EQ(f.stack(), "1");
    f.interp->source = nullptr;
}

TEST(ExceptionWords, CatchAndThrow)
{
    struct Case {
        const char* line;
        std::string stack;
        std::string error;
    } cases[] = {
        {"7 ' DROP CATCH", "0", ""},
        {"' DROP CATCH", "-4", ""},
        {": T 3 99 THROW ; 1 2 ' T CATCH", "1 2 99", ""},
        {": T 5 THROW 6 ; ' T CATCH 7", "5 7", ""},
        {": T 1 2 DROP DROP DROP 4 5 THROW ; 8 9 ' T CATCH", "8 4 5", ""},
        {"1 0 THROW 2", "1 2", ""},
        {": T 0 THROW 1 ; ' T CATCH", "1 0", ""},
        {"' ABORT CATCH", "-1", ""},
        {": T 1 0 / ; ' T CATCH", "-10", ""},
        // Depths are restored, not contents.
        {": T R> 6 THROW ; 1 >R ' T CATCH R>", "6 1", ""},
        {"1 ABORT 2", "1", "abort thrown"},
        {"42 THROW", "", "42 THROW undefined"},
        {"-2 THROW", "", "abort thrown"},
        {"-4 THROW", "", "stack underflow"},
        {"S\" x\" CATCH", "", "invalid address: not a code address"},
        {"S\" x\" THROW", "", "invalid argument: unrelocated literal required"},
        {"CATCH", "", "stack underflow"},
        {"THROW", "", "stack underflow"},
        // A caught exception drops the loop frames of the word it left.
        {": T 10 0 DO I 5 = IF 99 THROW THEN LOOP ; : U 0 3 0 DO ['] T CATCH DROP I + LOOP ; U", "3", ""},
        {": T 0 DO I 2 = IF 1 THROW THEN LOOP ; : U 3 0 DO 5 ['] T CATCH LOOP ; U", "1 1 1 1 1 1", ""},
    };
    for (const Case& c : cases) {
        ForthFixture f;
        EXPECT_EQ(f.run(c.line), c.error) << c.line;
        EXPECT_EQ(f.stack(), c.stack) << c.line;
        EXPECT_EQ(f.interp->loopStack.size(), 0u) << c.line;
    }
}

// An interrupt or a spent step budget is not caught: it ends the line.
TEST(ExceptionWords, CatchLetsInterruptsThrough)
{
    ForthFixture f;
    f.interp->setStepBudget(10000);
    EXPECT_EQ(f.run(": L BEGIN AGAIN ; : C BEGIN ['] L CATCH DROP AGAIN ; C"), "user interrupt: step budget spent");
}

// Outside bytes run by the fuzzer and the mutation test never reach a file.
TEST(FileWords, InputRunsShadowTheFileWords)
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("made")).toLocal8Bit();
    const QByteArray text = "S\" " + path + "\" R/W CREATE-FILE\nS\" " + path + "\" R/O OPEN-FILE\nS\" " + path +
                            "\" INCLUDED\nINCLUDE " + path + "\nS\" " + path + "\" DELETE-FILE\n";
    const ForthInputRun run = runForthInput(text, 100000);
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.firstError, "");
    EXPECT_FALSE(QFile::exists(QString::fromLocal8Bit(path)));
}

// An overlong line is refused and skipped, at most maxSkippedBytes a refill,
// so a line without end (a device) cannot hold a refill forever.
TEST(FileWords, OverlongLinesAreSkippedInBoundedSteps)
{
    ForthFixture f;
    QByteArray text = QByteArray(300, 'a') + "\r\n5\n" + QByteArray(FileSource::maxSkippedBytes * 3, 'b') + "\n6";
    FILE* file = fmemopen(text.data(), size_t(text.size()), "r");
    ASSERT_NE(file, nullptr);
    FileSource source(QStringLiteral("long.fs"), file);
    std::vector<std::string> results;
    for (int i = 0; i < 8; ++i) {
        try {
            results.push_back(source.refill(*f.interp) ? source.buffer : "(end)");
        } catch (const ForthException& exception) {
            results.push_back(forthThrowText(exception).toStdString());
        }
    }
    const std::string refused1 = "long.fs:1: invalid argument: line longer than 255 characters";
    const std::string refused3 = "long.fs:3: invalid argument: line longer than 255 characters";
    EXPECT_EQ(results, (std::vector<std::string>{refused1, "5", refused3, refused3, "6", "(end)", "(end)", "(end)"}));
}
