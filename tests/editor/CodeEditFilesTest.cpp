// Loading and saving text files, backups, auto-recovery copies and the file
// commands of the code editor.

#include "EditorTestSupport.h"

#include "tests/editor/tokenizers/TemporarySettings.h"
#include "tests/support/SmallFileSystem.h"

#include "app/services/HistoryManager.h"
#include "base/Trace.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"
#include "gui/widgets/RezovoCheckedFile.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/environment/UserDirectory.h"
#include "qtx/TextFileHelpers.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utime.h>

namespace {

// The marker for a file that cannot be opened keeps it apart from an empty one. Closing any handle
// of a file drops this process's fcntl locks on it, so a test that checks such a lock must call
// this last.
QByteArray readBytes(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A failed assertion leaves just this function, not the test that called it. The bytes are on disk
// on return, because the file is closed when it goes out of scope.
void writeBytes(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// An editor whose file dialogs answer from a list of names.
class DialogEdit : public CodeEdit {
public:
    // Names are used up from the front, one for each dialog, so a test can answer several dialogs
    // in a row.
    QStringList names;
    QStringList captions;
    // An empty name is what a cancelled dialog gives, so a test that sets no names cancels each
    // dialog.
    QString chooseFileName(const QString& caption, const QString&, bool, bool) override
    {
        captions.append(caption);
        return names.isEmpty() ? QString() : names.takeFirst();
    }
};

// Answers message boxes from a queue of button codes and records their
// headings; an empty queue answers with the default the test gives.
class BoxAnswers {
public:
    explicit BoxAnswers(int fallback = 1)
    {
        // The hook holds a pointer to this object, which must therefore stay where it is while the
        // hook is set. An answer of -1 makes the real box appear, and its heading and text are
        // recorded all the same.
        setMessageBoxTestHook([this, fallback](const QString& heading, const QString& text) {
            headings.append(heading);
            texts.append(text);
            return answers.isEmpty() ? fallback : answers.takeFirst();
        });
    }
    // The hook is cleared and no former one is put back, so two of these objects should not be
    // alive at the same time.
    ~BoxAnswers() { setMessageBoxTestHook(nullptr); }
    QList<int> answers;
    // Headings and texts are appended together, so equal indexes belong to the same box.
    QStringList headings;
    QStringList texts;
};

// A shell command line's exit code and output.
struct ShellResult {
    int code;
    QByteArray out;
    QByteArray err;
};

// Runs the line through sh and waits for at most two minutes. A shell that does not finish in
// time, does not start or is ended by a signal gives the code -1, which differs from the exit
// codes a command can return.
ShellResult shell(const QString& command,
                  const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
    if (!process.waitForFinished(120000))
        return {-1, QByteArray(), "timed out"};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

// A path for a shell command line (the test's paths hold no quote).
QString quoted(const QString& path)
{
    // Inside single quotes the shell leaves spaces and dollar signs alone. A single quote in the
    // path would end the quoting early.
    return QLatin1Char('\'') + path + QLatin1Char('\'');
}

// The lines an editor makes of UTF-8 text: CR LF, CR and LF each end a line
// and what follows the last end is the last line.
QStringList editorLines(const QByteArray& utf8)
{
    QString text = QString::fromUtf8(utf8);
    // CR LF must be replaced before the lone CR; the other way round each CR LF would turn into
    // two line ends. "a\r\nb\r" becomes "a\nb\n" and gives "a", "b" and an empty last line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

// The button codes that the message boxes return, as the tests queue them in BoxAnswers.
const int kOk = 1, kCancel = 2, kYes = 3, kNo = 4, kOverwrite = 13, kSaveAs = 16, kSave = 17, kRecover = 24,
          kDiscard = 25;

class EditorFiles : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The backup depth is static and several tests change it, so each test starts again from
        // 1.
        Edit::setBackupDepth(1);
        store()->textEditorAutoDetectUTF8->setValue(QStringLiteral("Yes"));
        // With detection on, bytes that are not valid UTF-8 and carry no mark fall back to this
        // encoding.
        store()->textEditorDefaultCodec->setValue(QStringLiteral("ISO-8859-1"));
        // A time of 0 turns the recovery copies off. Tests about them set another value
        // themselves.
        store()->textEditorAutoRecoveryBackupTime->setValue(QStringLiteral("0"));
    }
    EnvironmentSettings* store() const { return environmentSettings(); }
    QString file(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    // Writes the bytes to a file in the test's folder and loads it into a new editor. Reusing a
    // name overwrites the earlier file.
    std::unique_ptr<DialogEdit> open(const QString& name, const QByteArray& bytes, const QString& codec = QString())
    {
        writeBytes(file(name), bytes);
        auto edit = std::make_unique<DialogEdit>();
        // Text without any line end takes this default, so the expected mode is 1 on every
        // platform. It must be set before the load.
        edit->options.defaultLineEnding = 1;
        // A function that returns a value cannot use the fatal macros, so a failed load is noted
        // and the test goes on.
        EXPECT_TRUE(edit->load(Path(file(name)), codec));
        return edit;
    }

    TemporarySettings settings;
    QTemporaryDir dir;
};

} // namespace

TEST_F(EditorFiles, LoadingChoosesEncodingAndLineEndings)
{
    // The marks are 0 for none, 1 for UTF-8, 2 for UTF-16LE and 3 for UTF-16BE; the endings are 0
    // for CR LF, 1 for LF and 2 for CR. Two of the three bytes of a UTF-8 mark are no mark and no
    // valid UTF-8 either, so they load as two Latin-1 characters. Arrays holding zero bytes need
    // their length spelled out.
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList lines;
        int mark;
        int ending;
        QString codec;
        bool roundTrip;
    } cases[] = {
        {"empty", QByteArray(), {""}, 0, 1, "UTF-8", true},
        {"mark alone", QByteArray("\xFF\xFE"), {""}, 2, 1, "UTF-16LE", true},
        {"short mark", QByteArray("\xEF\xBB"), {"\u00EF\u00BB"}, 0, 1, "ISO-8859-1", true},
        {"two-byte sequence at the end", QByteArray("abc\xC3\xA9"), {"abc\u00E9"}, 0, 1, "UTF-8", true},
        {"delete byte", QByteArray("a\x7F"), {"a\x7F"}, 0, 1, "UTF-8", true},
        {"lone E9", QByteArray("caf\xE9"), {"caf\u00E9"}, 0, 1, "ISO-8859-1", true},
        {"CR LF", QByteArray("a\r\nb\r\n"), {"a", "b", ""}, 0, 0, "UTF-8", true},
        {"CR", QByteArray("a\rb"), {"a", "b"}, 0, 2, "UTF-8", true},
        {"CR CR", QByteArray("a\r\rb"), {"a", "", "b"}, 0, 2, "UTF-8", true},
        {"UTF-8 mark", QByteArray("\xEF\xBB\xBFx\n"), {"x", ""}, 1, 1, "UTF-8", true},
        {"UTF-16BE mark", QByteArray("\xFE\xFF\0x\0\n", 6), {"x", ""}, 3, 1, "UTF-16BE", true},
        {"NUL byte", QByteArray("a\0b", 3), {QString::fromLatin1("a\0b", 3)}, 0, 1, "UTF-8", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto edit = open(QStringLiteral("t.txt"), c.bytes);
        EXPECT_TRUE(sameLines(edit->textLines(), c.lines));
        EXPECT_EQ(edit->byteOrderMark, c.mark);
        EXPECT_EQ(edit->lineEndingMode, c.ending);
        EXPECT_EQ(edit->codecName(), c.codec);
        EXPECT_FALSE(edit->isModified());
        // The size is that of the file in bytes, with its mark, not the number of characters.
        EXPECT_EQ(edit->fileSize(), c.bytes.size());
        if (c.roundTrip) {
            // Encoding right after the load must give the very bytes of the file: mark, encoding
            // and line ends are all remembered.
            EXPECT_EQ(edit->encodedText(), c.bytes);
        }
    }
}

TEST_F(EditorFiles, MixedLineEndingsWarnAndMakeTheDocumentModified)
{
    BoxAnswers boxes;
    // The first line ends with LF and the second with CR LF, so there is no single ending to keep.
    auto edit = open(QStringLiteral("mixed.c"), QByteArray("a\nb\r\nc"));
    ASSERT_EQ(boxes.headings, QStringList{"Inconsistent line endings"});
    EXPECT_EQ(boxes.texts.first(), "This file " + file("mixed.c") +
                                       " has inconsistent line endings; all line endings have been changed to "
                                       "native line endings");
    EXPECT_TRUE(sameLines(edit->textLines(), {"a", "b", "c"}));
    EXPECT_EQ(edit->lineEndingMode, 1);
    // The text in memory already differs from the file, so the document counts as modified though
    // nobody has typed.
    EXPECT_TRUE(edit->isModified());
    ASSERT_TRUE(edit->save());
    // One save settles it: the file now has a single kind of line end.
    EXPECT_EQ(readBytes(file("mixed.c")), QByteArray("a\nb\nc"));
    EXPECT_FALSE(edit->isModified());
}

TEST_F(EditorFiles, WritingEncodesWithOneMarkOfTheRightEncoding)
{
    // The empty last line stands for the line end after x. Lines are joined by their ends, so none
    // is added after the last one.
    auto edit = makeEditor({"x", ""});
    edit->lineEndingMode = 1;
    EXPECT_EQ(edit->encodedText(), QByteArray("x\n"));
    edit->textCodecName = "UTF-16LE";
    edit->byteOrderMark = 2;
    // Six bytes: two for the mark, then two each for x and the line end.
    EXPECT_EQ(edit->encodedText(), QByteArray("\xFF\xFEx\0\n\0", 6));

    // A thousand lines still hold one mark, the first.
    QStringList lines;
    for (int i = 0; i < 1000; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    edit->setLines(lines);
    const QByteArray bytes = edit->encodedText();
    // Encoding line by line with a fresh encoder could put a mark before each line. The lines are
    // plain ASCII, so the two bytes cannot come from the text.
    EXPECT_EQ(bytes.count(QByteArray("\xFF\xFE")), 1);
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));

    // A mark is written only with its own encoding.
    edit->textCodecName = "UTF-8";
    // The mark of UTF-16LE is still set here, while the encoding is now UTF-8. The mark must then
    // be left out.
    edit->setLines({"a"});
    EXPECT_EQ(edit->encodedText(), QByteArray("a"));
    // The mark is recognised although the caller names an encoding it does not belong to. Writing
    // the text must give its three bytes once.
    auto latin = open(QStringLiteral("m.txt"), QByteArray("\xEF\xBB\xBFq"), QStringLiteral("ISO-8859-1"));
    EXPECT_EQ(latin->byteOrderMark, 1);
    EXPECT_EQ(latin->encodedText(), QByteArray("\xEF\xBB\xBFq")) << "no second mark at each save";

    // With the writing detail traced, each line is traced before it is written.
    const int savedMask = messageMask;
    setMessageMask(0x80);
    testing::internal::CaptureStdout();
    QBuffer device;
    // The trace names the device by its object name.
    device.setObjectName(QStringLiteral("t.c"));
    device.open(QIODevice::WriteOnly);
    edit->setLines({"a", "\"\u00B5\""});
    edit->writeText(&device);
    // Trace output may still be waiting in a buffer. It must be flushed before the capture ends,
    // or the last lines would be missing from it.
    traceFlush();
    const std::string traced = testing::internal::GetCapturedStdout();
    setMessageMask(savedMask);
    EXPECT_NE(traced.find("Writing t.c to file"), std::string::npos) << traced;
    EXPECT_NE(traced.find("Writing line 1: \"a\"\n"), std::string::npos) << traced;
    // Quotes inside the line are not escaped, so two stand side by side at each end, and the text
    // is traced as UTF-8. Lines are numbered from 1.
    EXPECT_NE(traced.find("Writing line 2: \"\"\xC2\xB5\"\"\n"), std::string::npos) << traced;
    EXPECT_NE(traced.find("Write complete (2 lines written)"), std::string::npos) << traced;
}

TEST_F(EditorFiles, LineEndingSlotsKeepACleanDocumentClean)
{
    auto edit = open(QStringLiteral("e.txt"), QByteArray("a\nb"));
    // Each slot changes how the text is encoded and leaves the lines alone.
    edit->setLineEndingCRLF();
    EXPECT_EQ(edit->encodedText(), QByteArray("a\r\nb"));
    edit->setLineEndingCR();
    EXPECT_EQ(edit->encodedText(), QByteArray("a\rb"));
    edit->setLineEndingLF();
    // Checked after all three switches, with the ending back at the one the file was loaded with.
    EXPECT_FALSE(edit->isModified());
}

TEST_F(EditorFiles, EncodingCheckAsksBeforeLosingCharacters)
{
    BoxAnswers boxes;
    // The euro sign does not exist in ISO-8859-1, so this text cannot be written without a loss.
    auto edit = makeEditor({"price 5\u20AC"});
    edit->textCodecName = "ISO-8859-1";
    // Without permission to ask, a possible loss simply means no. With it the user decides: Cancel
    // gives false and Save gives true.
    EXPECT_FALSE(edit->checkEncoding(false));
    boxes.answers = {kCancel, kSave};
    EXPECT_FALSE(edit->checkEncoding(true));
    EXPECT_TRUE(edit->checkEncoding(true));
    EXPECT_EQ(boxes.headings.last(), "Possible loss when encoding document");

    // Bytes replaced while decoding are asked about too.
    auto replaced = open(QStringLiteral("latin.c"), QByteArray("caf\xE9"), QStringLiteral("UTF-8"));
    EXPECT_TRUE(replaced->decodingReplaced);
    EXPECT_FALSE(replaced->checkEncoding(false));
    boxes.answers = {kCancel};
    EXPECT_FALSE(replaced->save());
    // Refusing at the question must leave the file as it was, with the byte that the editor could
    // not hold.
    EXPECT_EQ(readBytes(file("latin.c")), QByteArray("caf\xE9"));
    EXPECT_TRUE(
        boxes.texts.last().startsWith("This document contained bytes that are not valid in the encoding 'UTF-8'"));
}

TEST_F(EditorFiles, UnreadableFileLeavesTheEditorAsItWas)
{
    BoxAnswers boxes;
    auto edit = makeEditor({"keep"});
    QSignalSpy messages(edit.get(), &CodeEdit::message);
    EXPECT_FALSE(edit->load(Path(file("missing.c")), QString()));
    EXPECT_EQ(boxes.headings, QStringList{"Can't read file"});
    EXPECT_EQ(messages.value(0).value(0).toString(), "Can't open " + file("missing.c") + " for reading");
    // A failed load must not clear the old text first, nor bind the editor to the name that it
    // could not read.
    EXPECT_TRUE(sameLines(edit->textLines(), {"keep"}));
    EXPECT_FALSE(edit->hasFile());

    // Beyond the size limit a file is refused with its reason.
    const qint64 limit = CodeEdit::maximumFileSize;
    // The limit is static, so it is lowered just for this load and put back at once. Six bytes
    // against a limit of four are refused.
    CodeEdit::maximumFileSize = 4;
    writeBytes(file("big.c"), "123456");
    EXPECT_FALSE(edit->load(Path(file("big.c")), QString()));
    CodeEdit::maximumFileSize = limit;
    EXPECT_TRUE(boxes.texts.last().contains("too large"));
    EXPECT_TRUE(sameLines(edit->textLines(), {"keep"}));
}

// A pipe whose writer stays for half a second: reading it would wait for the
// writer and then take what it wrote.
class HeldPipe {
public:
    explicit HeldPipe(const QString& name)
    {
        const QByteArray local = QFile::encodeName(name);
        if (::mkfifo(local.constData(), 0600) != 0)
            return;
        // Opened for reading and writing, a pipe does not wait for a partner, as it would when
        // opened for writing alone. The six bytes stay in the pipe until someone reads them.
        const int writer = ::open(local.constData(), O_RDWR | O_CLOEXEC);
        if (writer < 0 || ::write(writer, "piped\n", 6) != 6)
            return;
        // The thread starts only when the pipe is ready, which is why a joinable thread serves as
        // the sign of success.
        closer = std::thread([writer] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            ::close(writer);
        });
    }
    ~HeldPipe()
    {
        // Destroying a thread that is still joinable ends the whole program, so it must be joined
        // first.
        if (closer.joinable())
            closer.join();
    }
    bool isReady() const { return closer.joinable(); }

private:
    std::thread closer;
};

TEST_F(EditorFiles, OnlyRegularFilesAreReadAndNoMoreThanTheLimitOfThem)
{
    BoxAnswers boxes;
    auto edit = std::make_unique<DialogEdit>();
    // One editor serves all rounds, so its text shows whether any refused file got into it.
    edit->setLines({"keep"});
    QSignalSpy messages(edit.get(), &CodeEdit::message);
    // The status file gives its size as 0, so a check made before reading lets it through. The
    // limit of 64 has to hold during the read as well: it stops one byte past the limit, hence the
    // 65 in the message.
    const struct {
        const char* what;
        QString name;
        bool pipe;
        qint64 limit;
        const char* message;
    } cases[] = {
        {"a pipe", file("pipe.c"), true, CodeEdit::maximumFileSize, "Can't open %1 for reading"},
        {"a device", QStringLiteral("/dev/null"), false, CodeEdit::maximumFileSize, "Can't open %1 for reading"},
        // Its size is 0 until it is read.
        {"a file larger than its size says", QStringLiteral("/proc/self/status"), false, 64,
         "Can't read %1: the file is too large (65 bytes)"},
    };
    const qint64 limit = CodeEdit::maximumFileSize;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Loading a file and inserting one must refuse the same names with the same message.
        for (bool insert : {false, true}) {
            SCOPED_TRACE(insert ? "insert" : "load");
            // Declared inside the loop, so the writer's thread has ended before the next round
            // makes a pipe of the same name.
            std::unique_ptr<HeldPipe> pipe;
            if (c.pipe) {
                // Only the test's own pipe is made afresh: the other names
                // are the system's.
                QFile::remove(c.name);
                pipe = std::make_unique<HeldPipe>(c.name);
                ASSERT_TRUE(pipe->isReady());
            }
            CodeEdit::maximumFileSize = c.limit;
            // Emptied so that the first message found below belongs to this round.
            messages.clear();
            if (insert) {
                edit->names = QStringList{c.name};
                edit->insertFile();
            } else {
                EXPECT_FALSE(edit->load(Path(c.name), QString()));
            }
            // Put back before the checks, so that the later cases and tests see the normal limit.
            CodeEdit::maximumFileSize = limit;
            EXPECT_EQ(messages.value(0).value(0).toString(), QString::fromLatin1(c.message).arg(c.name));
            EXPECT_TRUE(sameLines(edit->textLines(), {"keep"}));
            EXPECT_FALSE(edit->hasFile());
        }
    }
    // Within the limit the whole of it is read, past the size it had.
    ASSERT_TRUE(edit->load(Path(QStringLiteral("/proc/self/status")), QString()));
    EXPECT_TRUE(edit->textLines().value(0).startsWith("Name:"));
    // More lines than the 64 bytes allowed above could hold, so reading did not stop at the size
    // given beforehand.
    EXPECT_GT(edit->lineCount(), 10);
}

TEST_F(EditorFiles, BackupsRotateByDepth)
{
    for (int depth : {0, 1, 2, 3}) {
        SCOPED_TRACE(depth);
        Edit::setBackupDepth(depth);
        // A fresh folder for each depth keeps the files of one round out of the next round's
        // listing.
        QTemporaryDir here;
        const QString name = here.path() + "/f.c";
        writeBytes(name, "v0");
        auto edit = std::make_unique<DialogEdit>();
        ASSERT_TRUE(edit->load(Path(name), QString()));
        // Three saves over the text v0 are enough to push the oldest version out at every depth
        // below 3.
        for (int save = 1; save <= 3; ++save) {
            edit->setLines({QStringLiteral("v%1").arg(save)});
            ASSERT_TRUE(edit->save());
        }
        EXPECT_EQ(readBytes(name), "v3");
        // Each entry is a name with its contents, sorted by name, so one comparison covers which
        // files exist and which version each of them holds.
        QStringList present;
        for (const QFileInfo& info : QDir(here.path()).entryInfoList(QDir::Files, QDir::Name))
            present.append(info.fileName() + "=" + QString::fromLatin1(readBytes(info.filePath())));
        // Indexed by the depth. At depth 2, after v3 is written, the plain backup holds v2 and the
        // second one v1, while v0 has dropped out. Depth 3 still has it.
        const QStringList expected[] = {{"f.c=v3"},
                                        {"f.c=v3", "f.c.bak=v2"},
                                        {"f.c=v3", "f.c.bak=v2", "f.c.bak.2=v1"},
                                        {"f.c=v3", "f.c.bak=v2", "f.c.bak.2=v1", "f.c.bak.3=v0"}};
        EXPECT_EQ(present, expected[depth]);
    }
    // A new file makes no backup.
    Edit::setBackupDepth(2);
    auto edit = std::make_unique<DialogEdit>();
    edit->setLines({"new"});
    // The editor has no file yet, so the save asks for a name and gets this one. There is no
    // earlier version to keep, even though the depth is 2.
    edit->names = QStringList{file("new.c")};
    ASSERT_TRUE(edit->save());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"new.c"});
}

TEST_F(EditorFiles, QuerySaveAndReadOnlySync)
{
    BoxAnswers boxes;
    auto edit = open(QStringLiteral("q.c"), "q");
    // The result is 1 when the caller may go on with everything saved, 0 when the user chose not
    // to save and -1 when the caller has to stop. An unmodified document gives 1 without a
    // question.
    EXPECT_EQ(edit->querySave(), 1);
    EXPECT_TRUE(boxes.headings.isEmpty());
    edit->insertText("x");
    // Cancel and No leave the document modified, so each of the three calls asks again. The Yes at
    // the end writes the file.
    boxes.answers = {kCancel, kNo, kYes};
    EXPECT_EQ(edit->querySave(), -1);
    EXPECT_EQ(edit->querySave(), 0);
    EXPECT_EQ(edit->querySave(), 1);
    EXPECT_EQ(boxes.headings.first(), "File q.c is modified");
    EXPECT_EQ(readBytes(file("q.c")), "xq");

    QFile::setPermissions(file("q.c"), QFile::ReadOwner);
    edit->syncReadOnlyWithFile();
    // The superuser may write the file in spite of its permissions, so the editor stays writable
    // for that user.
    EXPECT_EQ(edit->readOnlyMode, ::geteuid() == 0 ? 0 : 1) << "the superuser writes any file";
    QFile::setPermissions(file("q.c"), QFile::ReadOwner | QFile::WriteOwner);
    edit->syncReadOnlyWithFile();
    EXPECT_EQ(edit->readOnlyMode, 0);
    // Mode 2 does not come from the file's permissions. Although the file is writable again,
    // matching the editor to the file must not clear it.
    edit->setReadOnly(2, true);
    edit->syncReadOnlyWithFile();
    EXPECT_EQ(edit->readOnlyMode, 2);
}

TEST_F(EditorFiles, SaveCommandsAskWhatTheyMust)
{
    // Cancel is the answer to any question the test does not expect, so a stray question would
    // make a save fail.
    BoxAnswers boxes(kCancel);
    // Untitled: save is save as; a cancelled dialog changes nothing.
    auto untitled = std::make_unique<DialogEdit>();
    // No names are set, so the dialog is cancelled and the save reports failure.
    untitled->setLines({"u"});
    EXPECT_FALSE(untitled->save());
    EXPECT_EQ(untitled->captions, QStringList{"Save As"});

    // A deleted file is written again without a question.
    auto edit = open(QStringLiteral("d.c"), "d");
    // The editor still knows the path, and the missing file is no reason to ask.
    QFile::remove(file("d.c"));
    edit->insertText("x");
    EXPECT_TRUE(edit->save());
    EXPECT_TRUE(boxes.headings.isEmpty());
    EXPECT_EQ(readBytes(file("d.c")), "xd");

    // Write-protected: Cancel, then Overwrite. The superuser writes any file,
    // so only others see the question.
    edit->insertText("y");
    // Both branches end with the same text in the file, so the checks further down hold for either
    // kind of user.
    if (::geteuid() == 0) {
        ASSERT_TRUE(edit->save());
        boxes.answers.clear();
    } else {
        QFile::setPermissions(file("d.c"), QFile::ReadOwner);
        // Cancel gives up the save. Overwrite writes the file in spite of its protection.
        boxes.answers = {kCancel};
        EXPECT_FALSE(edit->save());
        boxes.answers = {kOverwrite};
        EXPECT_TRUE(edit->save());
        EXPECT_EQ(readBytes(file("d.c")), "xyd");
        EXPECT_EQ(boxes.headings, QStringList({"File is write protected", "File is write protected"}));
    }

    // Save As to an existing file asks once; Save Copy As leaves the
    // document bound to its own file and modified.
    boxes.headings.clear();
    writeBytes(file("other.c"), "o");
    edit->names = QStringList{file("other.c")};
    boxes.answers = {kYes};
    edit->insertText("z");
    EXPECT_TRUE(edit->saveAs());
    EXPECT_EQ(boxes.headings, QStringList{"File 'other.c' exists"});
    // After Save As the editor belongs to the new file, and the later saves go there.
    EXPECT_EQ(edit->path().toString(), file("other.c"));
    EXPECT_EQ(readBytes(file("other.c")), "xyzd");
    edit->insertText("w");
    edit->names = QStringList{file("copy.c")};
    EXPECT_TRUE(edit->saveCopyAs());
    EXPECT_EQ(readBytes(file("copy.c")), "xyzwd");
    EXPECT_EQ(edit->path().toString(), file("other.c"));
    // The copy went elsewhere, so the editor's own file still lacks the last change. The
    // remembered file time must also be that of other.c and not of the copy.
    EXPECT_TRUE(edit->isModified());
    EXPECT_EQ(edit->fileModifiedTime, QFileInfo(file("other.c")).lastModified());

    // A read-only target asks for another name; a missing folder is made.
    writeBytes(file("ro.c"), "r");
    QFile::setPermissions(file("ro.c"), QFile::ReadOwner);
    const bool superuser = ::geteuid() == 0;
    // An ordinary user is first told that ro.c cannot be written and then gets a second dialog,
    // which takes the next name. The superuser would be allowed to write ro.c, so that name is
    // left out.
    edit->names = superuser ? QStringList{file("sub/dir/n.c")} : QStringList{file("ro.c"), file("sub/dir/n.c")};
    boxes.headings.clear();
    // Ok closes the notice about the read-only file, and Yes agrees to making the missing folders.
    boxes.answers = superuser ? QList<int>{kYes} : QList<int>{kOk, kYes};
    EXPECT_TRUE(edit->saveAs());
    EXPECT_EQ(boxes.headings, superuser ? QStringList{"Directory does not exist"}
                                        : QStringList({"Write to read-only file", "Directory does not exist"}));
    EXPECT_EQ(readBytes(file("sub/dir/n.c")), "xyzwd");
}

TEST_F(EditorFiles, CloseAsksAndKeepsTheEditorOnCancelOrFailure)
{
    BoxAnswers boxes;
    auto edit = open(QStringLiteral("c.c"), "c");
    edit->insertText("x");
    boxes.answers = {kCancel};
    EXPECT_FALSE(edit->close(false));
    EXPECT_FALSE(edit->isClosed());
    // A failing save keeps it open too: its folder is gone.
    const QString gone = file("gone");
    QDir().mkpath(gone);
    writeBytes(gone + "/c.c", "c");
    auto orphan = std::make_unique<DialogEdit>();
    ASSERT_TRUE(orphan->load(Path(gone + "/c.c"), QString()));
    orphan->insertText("x");
    QDir(gone).removeRecursively();
    // Yes agrees to saving, and Ok closes the box that reports the failure. The editor must stay
    // open, or the only copy of the text would be lost.
    boxes.answers = {kYes, kOk};
    EXPECT_FALSE(orphan->close(false));
    EXPECT_FALSE(orphan->isClosed());
    EXPECT_EQ(boxes.headings.last(), "Can't write file");
    // No closes the first editor without saving and drops its changes, so it no longer counts as
    // modified.
    boxes.answers = {kNo};
    EXPECT_TRUE(edit->close(false));
    EXPECT_TRUE(edit->isClosed());
    EXPECT_FALSE(edit->isModified());
}

TEST_F(EditorFiles, ClosingRecordsWhereTheFileWasLeft)
{
    HistoryManager history(QString(), HistoryManager::SamePathAndTitle);
    // Puts the former history back even when a fatal check leaves the test early. The old pointer
    // is saved by the member's initialiser, which runs before the constructor body replaces it.
    // Declared after the history, this object is destroyed first, so the global never points at a
    // history that is gone.
    struct Installed {
        HistoryManager* saved = g_waypoints;
        explicit Installed(HistoryManager* store) { g_waypoints = store; }
        ~Installed() { g_waypoints = saved; }
    } installed(&history);
    auto first = open(QStringLiteral("n.c"), "int a;\n  int b;\n");
    first->setCaretPosition(CodeBufferPosition(1, 3));
    ASSERT_TRUE(first->close(false));
    ASSERT_EQ(history.count(), 1);
    const Bookmark left = history.items().first();
    EXPECT_EQ(left.path, file("n.c"));
    EXPECT_EQ(left.line, 2);
    EXPECT_EQ(left.title, "int b;");
    // Nothing while the history is not recording, nor for an untitled editor.
    history.setEnabled(false);
    EXPECT_TRUE(open(QStringLiteral("m.c"), "m")->close(false));
    history.setEnabled(true);
    EXPECT_TRUE(std::make_unique<DialogEdit>()->close(false));
    // A cancelled close records nothing.
    BoxAnswers boxes;
    auto modified = open(QStringLiteral("k.c"), "k");
    modified->insertText("x");
    boxes.answers = {kCancel};
    EXPECT_FALSE(modified->close(false));
    // Still the one entry of the first close, which covers the disabled, the untitled and the
    // cancelled case together.
    EXPECT_EQ(history.count(), 1);
}

TEST_F(EditorFiles, WritingAChosenFileAsksBeforeReplacingOrCreating)
{
    BoxAnswers boxes;
    const QString there = file("there.c");
    writeBytes(there, "x");
    PropertyValue* confirm = store()->projectExplorerConfirmFileReplacementWarning;
    confirm->setValue(QStringLiteral("Yes"));
    boxes.answers = {kNo};
    // The last argument says whether the setting counts. With true the question is asked only
    // while the setting is on; with false it is asked in any case.
    EXPECT_FALSE(openFileForWriting(there, QIODevice::WriteOnly, true));
    EXPECT_EQ(boxes.headings.last(), "File 'there.c' exists");
    EXPECT_EQ(boxes.texts.last(), "The file '" + there + "' already exists.<br><br>Do you want to replace it?");
    EXPECT_TRUE(openFileForWriting(there, QIODevice::ReadOnly, true)) << "reading asks nothing";
    EXPECT_EQ(boxes.headings.size(), 1);

    // The real box carries the check box; unticked, later questions are
    // answered "&Yes" without a box, unless the setting is not asked for.
    boxes.answers = {-1};
    bool hadCheckBox = false;
    // The call below waits inside the box's own event loop, so the click has to be queued
    // beforehand. The timer then fires inside that loop, when the box is already up.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<RezovoMessageBox*>(QApplication::activeModalWidget());
        // Without a box the flag stays false and the check further down reports it, where a null
        // pointer would end the test program.
        if (!box)
            return;
        hadCheckBox = box->showNextTimeCheckBox() && box->showNextTimeCheckBox()->isChecked();
        // The tick is removed before the button is clicked, because the click closes the box.
        if (box->showNextTimeCheckBox())
            box->showNextTimeCheckBox()->setChecked(false);
        if (auto* yes = box->findChild<QPushButton*>(QStringLiteral("button1")))
            yes->click();
    });
    EXPECT_TRUE(openFileForWriting(there, QIODevice::WriteOnly, true));
    EXPECT_TRUE(hadCheckBox);
    EXPECT_FALSE(confirm->boolValue());
    // The real box was counted by the hook too, so the count is taken here and compared with later
    // calls.
    const int asked = boxes.headings.size();
    EXPECT_TRUE(openFileForWriting(there, QIODevice::WriteOnly, true));
    EXPECT_EQ(boxes.headings.size(), asked) << "no box while the setting is off";
    boxes.answers = {kNo};
    EXPECT_FALSE(openFileForWriting(there, QIODevice::WriteOnly, false));
    // With false as the last argument the question comes although the setting is off.
    EXPECT_EQ(boxes.headings.size(), asked + 1);

    // A missing folder: "&No" leaves it missing, "&Yes" makes it with its parents.
    const QString deep = file("a/b/new.c");
    boxes.answers = {kNo};
    EXPECT_FALSE(openFileForWriting(deep, QIODevice::WriteOnly, true));
    EXPECT_EQ(boxes.headings.last(), "Directory does not exist");
    EXPECT_EQ(boxes.texts.last(),
              "The directory '" + file("a/b") + "' does not exist.<br><br>Do you want to create it?");
    // Declining must not leave even the first of the two folders behind.
    EXPECT_FALSE(QFileInfo::exists(file("a")));
    boxes.answers = {kYes};
    EXPECT_TRUE(openFileForWriting(deep, QIODevice::WriteOnly, true));
    EXPECT_TRUE(QFileInfo(file("a/b")).isDir());
    // A folder that cannot be made: a file stands in its way.
    boxes.answers = {kYes, kOk};
    // The path runs through there.c, which is a file, so no folder can be made below it. Yes
    // agrees to the attempt and Ok closes the report.
    EXPECT_FALSE(openFileForWriting(there + "/sub/x.c", QIODevice::WriteOnly, true));
    EXPECT_EQ(boxes.headings.last(), "Can't create directory");
    EXPECT_EQ(boxes.texts.last(), "Cannot create directory '" + there + "/sub'.");

    // The checked file opens only when allowed and leaves a refused file alone.
    confirm->setValue(QStringLiteral("Yes"));
    // The setting has just been turned on again, because unticking the box above had turned it off
    // and the question would not come.
    boxes.answers = {kNo};
    RezovoCheckedFile refused(there);
    EXPECT_FALSE(refused.open(QIODevice::WriteOnly | QIODevice::Truncate, true));
    EXPECT_FALSE(refused.isOpen());
    // The question must come before the file is opened. Opening with truncation first would have
    // emptied it, whatever the answer.
    EXPECT_EQ(readBytes(there), "x");
    boxes.answers = {kYes};
    RezovoCheckedFile allowed(there);
    ASSERT_TRUE(allowed.open(QIODevice::WriteOnly | QIODevice::Truncate, true));
    allowed.write("y");
    // Closing writes out what is still buffered, so the read below finds it.
    allowed.close();
    EXPECT_EQ(readBytes(there), "y");
}

TEST_F(EditorFiles, InsertFileJoinsItsLinesAtTheCaret)
{
    auto edit = open(QStringLiteral("i.c"), "12");
    writeBytes(file("empty.txt"), "");
    writeBytes(file("two.txt"), "a\nb\n");
    QSignalSpy messages(edit.get(), &CodeEdit::message);
    edit->names = QStringList{file("empty.txt")};
    // An empty file changes nothing and is not even announced.
    edit->insertFile();
    EXPECT_TRUE(sameLines(edit->textLines(), {"12"}));
    EXPECT_EQ(messages.count(), 0);
    edit->setCaretPosition(CodeBufferPosition(0, 1));
    edit->names = QStringList{file("two.txt")};
    edit->insertFile();
    // The line end after b does not open a further line: the rest of the split line joins on to b.
    // The result is "1a" and "b2", not three lines.
    EXPECT_TRUE(sameLines(edit->textLines(), {"1a", "b2"}));
    EXPECT_EQ(messages.last().value(0).toString(), "Inserted from file '" + file("two.txt") + "'");
}

TEST_F(EditorFiles, FullDiskKeepsTheFileItsBackupsAndTheChanges)
{
    // The test needs a file system of its own that can really run full. Where none can be mounted
    // it is skipped, with the reason given.
    SmallFileSystem disk(64);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNotMounted();
    // Yes answers the question about saving, and it also closes the boxes that report a failure.
    BoxAnswers boxes(kYes);
    for (int depth : {0, 1, 2}) {
        SCOPED_TRACE(depth);
        Edit::setBackupDepth(depth);
        const QString name = disk.path() + QStringLiteral("/full%1.c").arg(depth);
        writeBytes(name, "old");
        // At depth 2 an older backup is already there. It would be lost if the backups were moved
        // before the new text was safely written.
        if (depth > 1)
            writeBytes(name + ".bak", "older");
        auto edit = std::make_unique<DialogEdit>();
        ASSERT_TRUE(edit->load(Path(name), QString()));
        // The new text is far larger than the three bytes in the file, so writing it needs space
        // that the full disk lacks.
        edit->setLines({QString(20000, QLatin1Char('n'))});
        edit->insertText("x");
        ASSERT_TRUE(disk.fill());
        boxes.headings.clear();
        boxes.texts.clear();
        EXPECT_FALSE(edit->save());
        EXPECT_EQ(boxes.headings.value(0), "Can't write file");
        EXPECT_EQ(boxes.texts.value(0).toStdString(),
                  ("Can't write " + name + ": No space left on device").toStdString());
        // The new text must never be written over the old in place, since a write that stops
        // halfway would destroy both.
        EXPECT_EQ(readBytes(name), "old");
        // At depth 1 a failed save must not leave a backup behind, and at depth 2 the older one
        // stays in its place.
        EXPECT_EQ(QFile::exists(name + ".bak"), depth > 1);
        if (depth > 1) {
            EXPECT_EQ(readBytes(name + ".bak"), "older");
        }
        EXPECT_TRUE(edit->isModified());
        EXPECT_EQ(edit->querySave(), -1) << "the answer Yes and a failing save";
        // The text exists only in memory now, so neither way of leaving the editor may throw it
        // away.
        EXPECT_FALSE(edit->close(true));
        // The copy is refused the same way.
        EXPECT_FALSE(edit->saveCopyTo(Path(disk.path() + "/copy.c")));
        // The names begin with a dot, so hidden files are listed too. No half-written file may
        // stay and take up space.
        EXPECT_EQ(QDir(disk.path()).entryList(QStringList{".*.c.*"}, QDir::Files | QDir::Hidden), QStringList());
        disk.drain();
        // The same editor can save once there is room, so the failures did no harm to its state.
        // The file then holds the 20000 characters and the x.
        EXPECT_TRUE(edit->save());
        EXPECT_EQ(readBytes(name).size(), 20001);
        edit.reset();
        QFile::remove(name);
        QFile::remove(name + ".bak");
    }
}

TEST_F(EditorFiles, AFileOfTheLongestNamesSavesWithoutATraceOfItsSibling)
{
    BoxAnswers boxes;
    Edit::setBackupDepth(0);
    // The name has 253 bytes, two below the usual limit of 255. A helper file named by adding a
    // few characters to it would not fit, yet the save has to work.
    const QString name = QString(251, QLatin1Char('n')) + QStringLiteral(".c");
    auto edit = open(name, "old\n");
    edit->insertText("x");
    EXPECT_TRUE(edit->save());
    EXPECT_TRUE(boxes.headings.isEmpty());
    EXPECT_EQ(readBytes(file(name)), "xold\n");
    // Hidden files are listed as well, so a helper file left behind under any name would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

// "<name>.bak" passes the 255-byte name limit from 252 bytes on: the save
// goes on and says that it made no backup.
TEST_F(EditorFiles, ABackupNameTooLongWarnsAndTheSaveStillSucceeds)
{
    // The suffix adds four bytes: 251 + 4 = 255 still fits, while 252 + 4 = 256 does not. At depth
    // 0 no backup is wanted, so even 254 bytes give no warning.
    const struct {
        int length;
        int depth;
        bool saveAs;
        bool warns;
    } cases[] = {
        {251, 1, false, false}, {252, 1, false, true}, {254, 1, false, true},
        {254, 3, false, true},  {254, 1, true, true},  {254, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 bytes, depth %2%3")
                         .arg(c.length)
                         .arg(c.depth)
                         .arg(c.saveAs ? ", save as" : "")
                         .toStdString());
        BoxAnswers boxes;
        Edit::setBackupDepth(c.depth);
        QTemporaryDir here;
        // The two bytes of ".c" are taken off the run of letters, so the whole name has the length
        // in the table.
        const QString name = here.path() + QLatin1Char('/') + QString(c.length - 2, QLatin1Char('n')) + ".c";
        writeBytes(name, "old\n");
        const QString shortName = QFileInfo(name).fileName();
        auto edit = std::make_unique<DialogEdit>();
        edit->options.defaultLineEnding = 1;
        if (c.saveAs) {
            edit->names = QStringList{name};
            // The target exists already, so Save As first asks whether to replace it.
            boxes.answers = {kYes};
        } else {
            ASSERT_TRUE(edit->load(Path(name), QString()));
        }
        edit->setLines({"new", ""});
        QSignalSpy messages(edit.get(), &CodeEdit::message);
        EXPECT_TRUE(c.saveAs ? edit->saveAs() : edit->save());
        // A missing backup is no failed save: the text is in the file and the document counts as
        // saved.
        EXPECT_FALSE(edit->isModified());
        EXPECT_EQ(readBytes(name), "new\n");
        const QStringList present = QDir(here.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        if (!c.warns && c.depth > 0) {
            EXPECT_EQ(present, QStringList({shortName, shortName + ".bak"}));
            EXPECT_EQ(readBytes(name + ".bak"), "old\n");
        } else {
            EXPECT_EQ(present, QStringList{shortName});
        }
        QStringList headings = boxes.headings;
        if (c.saveAs) {
            // The question about the existing file is taken off the list, so that what remains is
            // the same for both commands.
            EXPECT_EQ(headings.takeFirst(), "File '" + shortName + "' exists");
        }
        if (!c.warns) {
            EXPECT_TRUE(headings.isEmpty());
            continue;
        }
        const QString text = "Saved " + name + " without a backup: can't make " + name + ".bak: File name too long";
        EXPECT_EQ(headings, QStringList{"Can't make backup"});
        // The warning is the last box, whether or not the question about the existing file came
        // before it.
        EXPECT_EQ(boxes.texts.value(boxes.texts.size() - 1), text);
        EXPECT_EQ(messages.value(messages.size() - 1).value(0).toString(), text);
    }
}

// From 250 bytes on "<name>.bak" fits and "<name>.bak.2" does not: the
// older backup cannot move up, and the save says that it is gone.
TEST_F(EditorFiles, AnOlderBackupThatCannotMoveUpIsReported)
{
    // The longer suffix adds six bytes: 249 + 6 = 255 fits and 250 + 6 = 256 does not. At 251
    // bytes the plain backup is exactly 255 long, so it can still be made.
    const struct {
        int length;
        bool warns;
    } cases[] = {{249, false}, {250, true}, {251, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        BoxAnswers boxes;
        Edit::setBackupDepth(2);
        QTemporaryDir here;
        const QString name = here.path() + QLatin1Char('/') + QString(c.length - 2, QLatin1Char('n')) + ".c";
        writeBytes(name, "old\n");
        auto edit = std::make_unique<DialogEdit>();
        edit->options.defaultLineEnding = 1;
        ASSERT_TRUE(edit->load(Path(name), QString()));
        // The first save only has to make the plain backup. The second has to move that one up, so
        // a warning can come from the second save alone.
        for (const char* text : {"first", "second"}) {
            edit->setLines({text, ""});
            EXPECT_TRUE(edit->save());
        }
        EXPECT_EQ(readBytes(name), "second\n");
        // The newer version takes the plain name even when the older one could not be moved out of
        // the way.
        EXPECT_EQ(readBytes(name + ".bak"), "first\n");
        if (!c.warns) {
            EXPECT_EQ(readBytes(name + ".bak.2"), "old\n");
            EXPECT_TRUE(boxes.headings.isEmpty());
            continue;
        }
        EXPECT_EQ(boxes.headings, QStringList{"Can't make backup"});
        EXPECT_EQ(boxes.texts.value(0),
                  "Saved " + name + " without its older backups: can't make " + name + ".bak.2: File name too long");
    }
}

TEST_F(EditorFiles, AutoRecoveryCopyNamesTimingAndContents)
{
    // The folder goes into the path as a hash, so files of the same name from different folders
    // have separate copies. The name itself stays readable.
    EXPECT_EQ(CodeEdit::autoRecoveryFileName(Path("/p/q/main.c")),
              defaultRootUserDir() + "/backups/" + md5Hex("/p/q") + "/main.c");
    // The hash is pinned to a fixed value, because a different one would make copies already on
    // disk impossible to find.
    EXPECT_EQ(md5Hex("/p/q"), "d7a5e6017849e63e91645f2752954bcb");
    EXPECT_EQ(CodeEdit::autoRecoveryFileName(Path("Untitled.c")), defaultRootUserDir() + "/backups/unsaved/Untitled.c");

    store()->textEditorAutoRecoveryBackupTime->setValue(QStringLiteral("1"));
    // The file is UTF-16LE with a mark and CR LF, so a copy written in some default form would
    // differ from it.
    auto edit = open(QStringLiteral("r.c"), QByteArray("\xFF\xFEl\0o\0n\0g\0\r\0\n\0t\0", 16));
    const QString copy = CodeEdit::autoRecoveryFileName(edit->path());
    edit->documentEnd();
    edit->insertText("ail");
    // The first change after the load starts the timer. Its slot is then called directly, so the
    // test need not wait.
    ASSERT_TRUE(edit->autoRecoveryTimer.isActive());
    edit->autoRecoveryTimeout();
    // The copy has the form that a save would give the file, with mark, encoding and line ends.
    EXPECT_EQ(readBytes(copy), edit->encodedText());
    EXPECT_TRUE(readBytes(copy).startsWith("\xFF\xFE"));
    // A shorter rewrite leaves no stale tail; an unchanged document is not rewritten.
    edit->setCaretPosition(CodeBufferPosition(1, 0));
    // The last line loses its text, so the new copy is shorter than the one on disk. Bytes of the
    // old one left at the end would fail the comparison.
    edit->deleteEndOfLine();
    edit->autoRecoveryTimeout();
    EXPECT_EQ(readBytes(copy), edit->encodedText());
    // Saving removes the copy and its emptied folder.
    ASSERT_TRUE(edit->save());
    EXPECT_FALSE(QFile::exists(copy));
    // The folder held just this copy, so it goes as well.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(copy).path()));

    // Time 0 writes nothing.
    store()->textEditorAutoRecoveryBackupTime->setValue(QStringLiteral("0"));
    edit->insertText("q");
    // With the time at 0, typing must not even start the timer.
    EXPECT_FALSE(edit->autoRecoveryTimer.isActive());
}

TEST_F(EditorFiles, RecoveryOfferedOnLoadAndUndoneInOneStep)
{
    BoxAnswers boxes;
    store()->textEditorAutoRecoveryBackupTime->setValue(QStringLiteral("1"));
    writeBytes(file("m.c"), "disk\n");
    const QString copy = CodeEdit::autoRecoveryFileName(Path(file("m.c")));
    QDir().mkpath(QFileInfo(copy).path());
    // The copy differs from the file in its words and in the missing last line end, so each check
    // below shows which of the two was loaded.
    writeBytes(copy, "recovered\ntext");

    boxes.answers = {kRecover};
    auto edit = std::make_unique<DialogEdit>();
    ASSERT_TRUE(edit->load(Path(file("m.c")), QString()));
    EXPECT_EQ(boxes.headings, QStringList{"Recover File"});
    EXPECT_TRUE(sameLines(edit->textLines(), {"recovered", "text"}));
    // The recovered text is not in the file yet, so the document counts as modified and will be
    // asked about on closing.
    EXPECT_TRUE(edit->isModified());
    edit->undo();
    // The recovery is an ordinary edit on top of the loaded file. One undo shows what is on disk,
    // and redo brings the recovered text back.
    EXPECT_TRUE(sameLines(edit->textLines(), {"disk", ""}));
    edit->redo();
    edit->autoRecoveryTimeout();
    // A second process that holds the lock keeps the copy from this one.
    edit.reset();
    // An fcntl lock belongs to a process and never conflicts with another lock of the same
    // process. It therefore takes a second program to hold the copy against this one.
    QProcess holder;
    holder.start("python3", {"-c",
                             "import fcntl,sys,time\nf=open(sys.argv[1],'r+')\nfcntl.lockf(f, fcntl.LOCK_EX)\n"
                             "print('locked', flush=True)\ntime.sleep(60)",
                             copy});
    // The program prints a word once it has the lock. Without this wait the load could come first
    // and find the copy free.
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    boxes.headings.clear();
    auto second = std::make_unique<DialogEdit>();
    ASSERT_TRUE(second->load(Path(file("m.c")), QString()));
    // A copy locked elsewhere belongs to a running editor, so it is not offered here.
    EXPECT_TRUE(boxes.headings.isEmpty());
    second->insertText("x");
    second->autoRecoveryTimeout();
    EXPECT_EQ(readBytes(copy), "recovered\ntext") << "not written over";
    // Nor is it removed as expired while held.
    store()->textEditorAutoRecoveryKeepTime->setValue(QStringLiteral("1"));
    const QByteArray name = QFile::encodeName(copy);
    // The second field is the time of last change, set 10 days back. With copies kept for 1 day,
    // only the lock can save this one.
    struct utimbuf old = {0, QDateTime::currentDateTime().addDays(-10).toSecsSinceEpoch()};
    ::utime(name.constData(), &old);
    second->removeExpiredAutoRecoveryFiles();
    EXPECT_TRUE(QFile::exists(copy));
    // The lock ends with the program. Waiting for its end makes sure that the copy is free when
    // the third editor loads the file.
    holder.kill();
    holder.waitForFinished();
    second.reset();

    // Discard deletes it.
    boxes.answers = {kDiscard};
    auto third = std::make_unique<DialogEdit>();
    ASSERT_TRUE(third->load(Path(file("m.c")), QString()));
    EXPECT_FALSE(QFile::exists(copy));
    // After Discard the editor shows the file from disk, so there is nothing to save.
    EXPECT_FALSE(third->isModified());
}

TEST_F(EditorFiles, RecoveryCopyIsNeitherReadNorWrittenThroughALinkOrAPipe)
{
    // Recover is the standing answer, so a copy that was wrongly offered would be taken in and
    // show in the text.
    BoxAnswers boxes(kRecover);
    store()->textEditorAutoRecoveryBackupTime->setValue(QStringLiteral("1"));
    writeBytes(file("s.c"), "disk\n");
    writeBytes(file("other.c"), "other\n");
    const QString copy = CodeEdit::autoRecoveryFileName(Path(file("s.c")));
    QDir().mkpath(QFileInfo(copy).path());
    // The copy's place holds a link to another file. Following it would load foreign text or, at
    // the next tick, overwrite that file.
    ASSERT_TRUE(QFile::link(file("other.c"), copy));
    auto edit = std::make_unique<DialogEdit>();
    ASSERT_TRUE(edit->load(Path(file("s.c")), QString()));
    EXPECT_TRUE(boxes.headings.isEmpty()) << "not offered";
    EXPECT_TRUE(sameLines(edit->textLines(), {"disk", ""}));
    edit->insertText("x");
    edit->autoRecoveryTimeout();
    EXPECT_EQ(readBytes(file("other.c")), "other\n") << "not written over";
    // The link itself also stays, neither removed nor replaced by a real copy.
    EXPECT_TRUE(QFileInfo(copy).isSymLink());
    edit.reset();

    // A pipe in its place is not offered either.
    QFile::remove(copy);
    // Opening a pipe to read normally waits until someone writes to it, so a load that tried would
    // hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(copy).constData(), 0600), 0);
    boxes.answers = {kDiscard};
    edit = std::make_unique<DialogEdit>();
    ASSERT_TRUE(edit->load(Path(file("s.c")), QString()));
    EXPECT_TRUE(boxes.headings.isEmpty());
    edit->insertText("x");
    edit->autoRecoveryTimeout();
    EXPECT_FALSE(edit->autoRecoveryFile.isOpen());
    // The tick must not have put a regular file in the pipe's place either.
    EXPECT_EQ(QFileInfo(copy).isFile(), false);
}

TEST_F(EditorFiles, ARecoveredCopyNotValidInTheFilesEncodingIsNotSavedWithoutAsking)
{
    BoxAnswers boxes;
    store()->textEditorAutoRecoveryBackupTime->setValue(QStringLiteral("1"));
    // Plain ASCII is valid UTF-8, so the file is detected as UTF-8 and the copy is decoded as the
    // same.
    writeBytes(file("u.c"), "plain\n");
    const QString copy = CodeEdit::autoRecoveryFileName(Path(file("u.c")));
    QDir().mkpath(QFileInfo(copy).path());
    // Written in another encoding than the one the file is read in.
    writeBytes(copy, "caf\xE9\n");
    // Recover answers the offer during the load, and Cancel answers the question that the save
    // must then ask.
    boxes.answers = {kRecover, kCancel};
    auto edit = std::make_unique<DialogEdit>();
    ASSERT_TRUE(edit->load(Path(file("u.c")), QString()));
    ASSERT_EQ(edit->codecName(), QStringLiteral("UTF-8"));
    // The byte that is not valid UTF-8 arrives as the replacement character U+FFFD.
    EXPECT_EQ(edit->textLines().value(0), QString::fromUtf8("caf\xEF\xBF\xBD"));
    // Decoding the copy must set the flag just as decoding the file would, or the save would write
    // the replacement character without a word.
    EXPECT_TRUE(edit->decodingReplaced);
    EXPECT_FALSE(edit->save());
    EXPECT_EQ(boxes.headings.value(1), "Possible loss when encoding document");
    EXPECT_EQ(readBytes(file("u.c")), "plain\n");
}

TEST_F(EditorFiles, ExpirySweepKeepsTheLockOfThisProcesssCopies)
{
    store()->textEditorAutoRecoveryBackupTime->setValue(QStringLiteral("1"));
    store()->textEditorAutoRecoveryKeepTime->setValue(QStringLiteral("1"));
    auto edit = open(QStringLiteral("held.c"), "disk\n");
    edit->insertText("x");
    // The tick writes the copy and keeps it open and locked for as long as the editor needs it.
    edit->autoRecoveryTimeout();
    const QString copy = CodeEdit::autoRecoveryFileName(edit->path());
    ASSERT_TRUE(edit->autoRecoveryFile.isOpen());
    // The copy is made to look 10 days old with a keep time of 1 day, so by its date alone it
    // would be removed.
    QProcess::execute("touch", {"-d", "10 days ago", copy});
    // Opening and closing the copy during the sweep would be enough to drop this process's lock on
    // it, even if the file were left in place.
    edit->removeExpiredAutoRecoveryFiles();
    EXPECT_TRUE(QFile::exists(copy));
    // Another process still finds it locked.
    const auto lockedForOthers = [&copy] {
        QProcess taker;
        taker.start("python3", {"-c",
                                "import fcntl,sys\nf=open(sys.argv[1],'r+')\n"
                                "try:\n fcntl.lockf(f, fcntl.LOCK_EX | fcntl.LOCK_NB)\nexcept OSError:\n sys.exit(3)",
                                copy});
        return taker.waitForFinished(30000) && taker.exitCode() == 3;
    };
    EXPECT_TRUE(lockedForOthers()) << "the lock was taken from this process";
    // A second editor of the same file in this process leaves the copy to
    // the first, and closing it keeps the lock.
    BoxAnswers boxes(kRecover);
    auto second = std::make_unique<DialogEdit>();
    ASSERT_TRUE(second->load(Path(file("held.c")), QString()));
    // The second editor is in the same process, where the lock itself would not stop it. It must
    // know in some other way that the copy is taken.
    EXPECT_TRUE(boxes.headings.isEmpty());
    second->insertText("y");
    second->autoRecoveryTimeout();
    // It must not open the copy at all, since closing its handle later would drop the first
    // editor's lock.
    EXPECT_FALSE(second->autoRecoveryFile.isOpen());
    second.reset();
    EXPECT_TRUE(lockedForOthers());
    // Read last: closing the handle of the read drops the lock too.
    EXPECT_EQ(readBytes(copy), "xdisk\n");
}

TEST_F(EditorFiles, ExpiredCopiesGoByTheirDate)
{
    store()->textEditorAutoRecoveryKeepTime->setValue(QStringLiteral("3"));
    const QString root = defaultRootUserDir() + "/backups/";
    QDir().mkpath(root + "a");
    QDir().mkpath(root + "b");
    writeBytes(root + "a/kept.c", "k");
    writeBytes(root + "b/old.c", "o");
    // This file lies directly in the backups folder and not in one of the folders below it.
    writeBytes(root + "top.c", "t");
    const auto age = [](const QString& name, int days) {
        QProcess::execute("touch", {"-d", QStringLiteral("%1 days ago").arg(days), name});
    };
    // Exactly 3 days is still within the keep time of 3, while 4 days is past it.
    age(root + "a/kept.c", 3);
    age(root + "b/old.c", 4);
    age(root + "top.c", 30);
    auto edit = makeEditor({""});
    edit->removeExpiredAutoRecoveryFiles();
    EXPECT_TRUE(QFile::exists(root + "a/kept.c"));
    EXPECT_FALSE(QFile::exists(root + "b/old.c"));
    // A folder emptied by the sweep is removed too, while the one that still holds a copy stays.
    EXPECT_FALSE(QDir(root + "b").exists());
    // The sweep looks only into the folders below, so a file beside them stays at any age.
    EXPECT_TRUE(QFile::exists(root + "top.c"));
    // A keep time of 0 means that copies never expire: 100 days is not too old then.
    store()->textEditorAutoRecoveryKeepTime->setValue(QStringLiteral("0"));
    age(root + "a/kept.c", 100);
    edit->removeExpiredAutoRecoveryFiles();
    EXPECT_TRUE(QFile::exists(root + "a/kept.c"));
}

namespace {

// The editor program of the crash test, its output read line by line.
class RecoveryProgram {
public:
    RecoveryProgram(const QString& file, int tickMs, int answer, const QStringList& more = {},
                    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        process.setProcessEnvironment(environment);
        // The program gets this test's user directory, so that both look for the copies in the
        // same place. The tick is in milliseconds, and the answer is the code it gives to its
        // message boxes.
        process.start(QString::fromStdString(std::string(ZQ_RECOVERY_PROGRAM)),
                      QStringList{file, cachedRootUserDir(), QString::number(tickMs), QString::number(answer)} + more);
    }
    ~RecoveryProgram()
    {
        // A program still running is ended and waited for, so nothing of it outlives the test or
        // holds a lock.
        process.kill();
        process.waitForFinished();
    }
    // The next line of output; empty after 20 s without one.
    QString line()
    {
        // Data can arrive in pieces, so one wait may bring only part of a line. The loop goes on
        // until a whole line is there.
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(20000))
                return QString();
        }
        // Trimming takes off the line end, and any spaces at either end with it.
        return QString::fromUtf8(process.readLine()).trimmed();
    }
    void send(const QByteArray& text) { process.write(text + "\n"); }
    void crash()
    {
        // The program is killed outright, with no chance to clean up, which leaves the copy just
        // as a crash would. After the wait its lock is gone too.
        process.kill();
        process.waitForFinished();
    }

    QProcess process;
};

// The save-time clean-ups through save itself: the bytes written, one undo
// step, and the caret and the top line where they were.
TEST_F(EditorTest, SavingCleansTrailingSpaceAndTabsAsTheSettingsSay)
{
    GUIBuilder builder;
    GUIBuilder* savedBuilder = currentGUIBuilder;
    currentGUIBuilder = &builder;
    ASSERT_TRUE(builder.loadMessageScheme(QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/gui.xml")));
    TemporarySettings settings;
    EnvironmentSettings* store = environmentSettings();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clean.c"));
    QStringList lines;
    for (int i = 0; i < 80; ++i)
        lines << QStringLiteral("a%1;").arg(i);
    lines[60] = QStringLiteral("    int x;   ");
    lines[61] = QStringLiteral("\ty;  ");
    // Tab mode 0 changes nothing, 1 turns tabs into spaces and 2 turns spaces into tabs, with
    // stops 4 apart. In mode 2 the space after "int" ends at column 8, a stop, and becomes a tab.
    // Of the three spaces after "x;" at column 10, two reach column 12 and become a tab, and the
    // third stays.
    const struct {
        bool strip;
        int tabs;
        const char* line60;
        const char* line61;
    } cases[] = {
        {false, 0, "    int x;   ", "\ty;  "}, {true, 0, "    int x;", "\ty;"}, {false, 1, "    int x;   ", "    y;  "},
        {false, 2, "\tint\tx;\t ", "\ty;\t"},  {true, 2, "\tint\tx;", "\ty;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.strip) + " " + std::to_string(c.tabs));
        store->textEditorDeleteTrailingSpaceOnSave->setValue(c.strip ? QStringLiteral("Yes") : QStringLiteral("No"));
        store->textEditorCleanupTabsOnSave->setValue(c.tabs);
        ASSERT_EQ(store->textEditorCleanupTabsOnSave->intValue(), c.tabs);
        auto edit = makeEditor(lines, 20);
        // The path is given without a load, so the save has a target and opens no dialog.
        edit->setPath(Path(path), true);
        edit->insertTextAt({0, 0}, QStringLiteral("/* changed */"), true);
        edit->setTopLine(50);
        // The caret stands in a line that most of the cases rewrite, which is where it could be
        // thrown off.
        edit->setCaretPosition({61, 2});
        // Counted after the test's own insertion, so that the difference below is due to the save
        // alone.
        const int stepsBefore = edit->undoList().size();
        ASSERT_TRUE(edit->save());
        QStringList expected = lines;
        expected[0].prepend(QStringLiteral("/* changed */"));
        expected[60] = QLatin1String(c.line60);
        expected[61] = QLatin1String(c.line61);
        EXPECT_TRUE(sameLines(fileLines(path), expected));
        const bool cleaned = c.strip || c.tabs != 0;
        // Both clean-ups together make one step, and a save with nothing to clean adds none.
        EXPECT_EQ(edit->undoList().size(), stepsBefore + (cleaned ? 1 : 0));
        EXPECT_EQ(edit->caret, CodeBufferPosition(61, 2));
        EXPECT_EQ(edit->topLine(), 50);
        if (cleaned) {
            edit->undo();
            EXPECT_EQ(edit->document.lineText(60), lines[60]) << "one step gives the text back";
            EXPECT_EQ(edit->document.lineText(61), lines[61]);
        }
    }
    currentGUIBuilder = savedBuilder;
}

} // namespace

TEST_F(EditorFiles, CopySurvivesACrashAndIsRecovered)
{
    const QString name = file("crash.c");
    writeBytes(name, "base\n");
    const QString copy = CodeEdit::autoRecoveryFileName(Path(name));
    {
        RecoveryProgram first(name, 200, kRecover);
        // The program reports whether the document is modified and then its lines joined by bars.
        // The bar at the end shows the empty last line.
        ASSERT_EQ(first.line(), "loaded 0 base|");
        // The space belongs to the typed text, which goes in at the start of the line.
        first.send("abc ");
        ASSERT_EQ(first.line(), "edited");
        QElapsedTimer waited;
        waited.start();
        // The copy appears at some later tick. Comparing all of its bytes keeps a half-written
        // copy from ending the wait too soon.
        while (readBytes(copy) != "abc base\n" && waited.elapsed() < 20000)
            QThread::msleep(20);
        ASSERT_EQ(readBytes(copy), "abc base\n");
        first.crash();
    }
    {
        RecoveryProgram second(name, 200, kRecover);
        EXPECT_EQ(second.line(), "box Recover File");
        // The 1 shows that the recovered text counts as a change, so it can be saved over the old
        // file.
        EXPECT_EQ(second.line(), "loaded 1 abc base|");
        second.send("save");
        EXPECT_EQ(second.line(), "saved 1");
        // Once saved, the text is in the file itself, and a copy left behind would be offered at
        // the next start.
        EXPECT_FALSE(QFile::exists(copy));
        EXPECT_EQ(readBytes(name), "abc base\n");
    }
    {
        // Killed before the first tick: no copy, no question.
        RecoveryProgram early(name, 600000, kRecover);
        ASSERT_EQ(early.line(), "loaded 0 abc base|");
        early.send("x");
        ASSERT_EQ(early.line(), "edited");
        early.crash();
    }
    EXPECT_FALSE(QFile::exists(copy));
    RecoveryProgram last(name, 600000, kRecover);
    // The first line of output is already the report of the load, so no box came before it.
    EXPECT_EQ(last.line(), "loaded 0 abc base|");
}

TEST_F(EditorFiles, RealTextsInEachEncodingLoadAsIconvDecodesThemAndSaveBackIdentical)
{
    BoxAnswers boxes;
    // No backups are made, since the test keeps its own original to compare with.
    Edit::setBackupDepth(0);
    // Sources with a micro sign (LF and CR LF endings), an SVD file, a
    // linker script, and a GBK source with Chinese comments made UTF-8.
    const QString chinese = file("chinese.c");
    // All sources have to be UTF-8 before the loop, which converts from UTF-8 into each encoding.
    ASSERT_EQ(shell("iconv -f GBK -t UTF-8 " +
                    quoted(corpusPath("cdt-projects/kinetis-K60-smartCar-using-pid/src/image_pid.c")) + " > " +
                    quoted(chinese))
                  .code,
              0);
    // Makes sure that the text has characters beyond ASCII, without which the encodings could
    // hardly differ.
    ASSERT_GT(readBytes(chinese).count("\xE5"), 0) << "the source holds Chinese text";
    const QStringList sources = {
        corpusPath("cdt-projects/STM32F103C8-STM32CubeMX-GnuARMEclipse/system/src/diag/Trace.c"),
        corpusPath("cdt-projects/protoThreadMcuxpresso/drivers/fsl_tsi_v4.h"),
        corpusPath("svd/cmsis-svd-data/data/ARM_SAMPLE/ARM_Sample.svd"),
        corpusPath("ldscripts/STM32CubeL4-HEAD/Projects/NUCLEO-L476RG/Templates/STM32CubeIDE/STM32L476RGTX_FLASH.ld"),
        chinese,
    };
    const struct {
        const char* iconvName;
        const char* name;  // the environment's name; "Default" finds the mark
        const char* mark;  // for printf
        const char* codec; // what the editor then names
    } encodings[] = {
        {"UTF-16LE", "UTF-16LE", "", "UTF-16LE"},
        {"UTF-16BE", "UTF-16BE", "", "UTF-16BE"},
        {"ISO-8859-1", "ISO-8859-1", "", "ISO-8859-1"},
        {"ISO-8859-15", "ISO-8859-15", "", "ISO-8859-15"},
        {"CP1252", "CP 1252", "", "CP 1252"},
        {"GBK", "GBK", "", "GBK"},
        {"UTF-8", "Default", "\\357\\273\\277", "UTF-8"},
        {"UTF-16LE", "Default", "\\377\\376", "UTF-16LE"},
        {"UTF-16BE", "Default", "\\376\\377", "UTF-16BE"},
    };
    // Counts the texts checked in each encoding, so that pairs left out in the loop cannot go
    // unnoticed.
    QMap<QString, int> checked;
    for (const auto& encoding : encodings) {
        for (const QString& source : sources) {
            SCOPED_TRACE(std::string(encoding.iconvName) + " " + encoding.mark + " " + source.toStdString());
            // The body is the text in the encoding without a mark, the second file adds the mark
            // and is the one loaded and saved, and the third is a copy that the editor never
            // touches.
            const QString body = file("body"), made = file("made.txt"), kept = file("made.orig");
            // A character the encoding lacks: iconv refuses and the pair is left out.
            if (shell(QString("iconv -f UTF-8 -t %1 %2 > %3").arg(encoding.iconvName, quoted(source), quoted(body)))
                    .code != 0)
                continue;
            ASSERT_EQ(shell(QString("{ printf '%1'; cat %2; } > %3 && cp %3 %4")
                                .arg(encoding.mark, quoted(body), quoted(made), quoted(kept)))
                          .code,
                      0);
            // Decoded from the body and not from the marked file, so the expected text has no mark
            // character at its start.
            const ShellResult decoded = shell(QString("iconv -f %1 -t UTF-8 %2").arg(encoding.iconvName, quoted(body)));
            ASSERT_EQ(decoded.code, 0);

            DialogEdit edit;
            ASSERT_TRUE(edit.load(Path(made), QString::fromLatin1(encoding.name)));
            EXPECT_EQ(edit.textCodecName, encoding.codec);
            EXPECT_TRUE(sameLines(edit.textLines(), editorLines(decoded.out)));
            EXPECT_FALSE(edit.decodingReplaced);
            EXPECT_FALSE(edit.isModified());
            // The document is unmodified, and the save must still reproduce the file byte by byte.
            ASSERT_TRUE(edit.save());
            const ShellResult compared = shell("cmp " + quoted(kept) + " " + quoted(made));
            EXPECT_EQ(compared.code, 0) << compared.out.toStdString();
            // The mark is part of the key, so the same encoding with and without a mark is counted
            // apart.
            ++checked[QString::fromLatin1(encoding.iconvName) + encoding.mark];
        }
    }
    // ISO-2022-JP is all ASCII bytes, whose escapes switch to Japanese.
    writeBytes(file("jp.utf8"), "\xE6\x97\xA5\xE6\x9C\xAC\n");
    ASSERT_EQ(shell("iconv -f UTF-8 -t ISO-2022-JP " + quoted(file("jp.utf8")) + " > " + quoted(file("jp.txt"))).code,
              0);
    ASSERT_TRUE(readBytes(file("jp.txt")).startsWith("\x1B$B"));
    DialogEdit japanese;
    // The encoding is named here because its bytes are all valid UTF-8 too, and detection could
    // not tell the two apart.
    ASSERT_TRUE(japanese.load(Path(file("jp.txt")), QStringLiteral("ISO-2022-JP")));
    EXPECT_TRUE(sameLines(japanese.textLines(), {QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC"), ""}));

    EXPECT_TRUE(boxes.headings.isEmpty()) << boxes.headings.join(", ").toStdString();
    // Each row of the table has its own key, so a missing key means that all texts of that row
    // were left out.
    EXPECT_EQ(checked.size(), int(std::size(encodings))) << "every encoding has a text it can hold";
    // UTF-16 can hold every character of the sources, so none of them may have been left out
    // there.
    EXPECT_EQ(checked.value("UTF-16LE"), sources.size());
    EXPECT_GE(checked.value("GBK"), 1);
}

TEST_F(EditorFiles, GbkSourcesOfARealProjectLoadAndSaveBackIdentical)
{
    BoxAnswers boxes;
    Edit::setBackupDepth(0);
    const QString project = corpusPath("cdt-projects/kinetis-K60-smartCar-using-pid");
    // The project's sources that are not UTF-8.
    const ShellResult listed =
        shell("cd " + quoted(project) +
              " && find . -type f \\( -iname '*.c' -o -iname '*.h' \\) | sort | while read -r f; do "
              "iconv -f UTF-8 -t UTF-8 \"$f\" >/dev/null 2>&1 || echo \"$f\"; done");
    ASSERT_EQ(listed.code, 0);
    const QStringList names = QString::fromUtf8(listed.out).split('\n', Qt::SkipEmptyParts);
    // The fixed count keeps the loop from passing on an empty or shortened list.
    EXPECT_EQ(names.size(), 60);
    int index = 0;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // Numbered names keep files of the same name from different folders apart.
        const QString copy = file(QString("gbk%1.c").arg(index++)), kept = copy + ".orig";
        ASSERT_TRUE(QFile::copy(project + "/" + name, copy));
        ASSERT_TRUE(QFile::copy(project + "/" + name, kept));
        // Copying a file also copies its permissions, so a read-only source would give a copy that
        // cannot be saved.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        const ShellResult decoded = shell("iconv -f GBK -t UTF-8 " + quoted(copy));
        ASSERT_EQ(decoded.code, 0);
        DialogEdit edit;
        ASSERT_TRUE(edit.load(Path(copy), QStringLiteral("GBK")));
        EXPECT_TRUE(sameLines(edit.textLines(), editorLines(decoded.out)));
        EXPECT_FALSE(edit.decodingReplaced);
        ASSERT_TRUE(edit.save());
        // The comparison is with the second copy, which the editor never opened.
        EXPECT_EQ(shell("cmp " + quoted(kept) + " " + quoted(copy)).code, 0);
    }
    EXPECT_TRUE(boxes.headings.isEmpty()) << boxes.headings.join(", ").toStdString();
}

TEST_F(EditorFiles, SavedFilesAreWhatFileSaysTheyAre)
{
    Edit::setBackupDepth(0);
    // Each text is loaded as UTF-8 with LF and then given another encoding, mark and ending by
    // hand. The save must put all three into the file, which the file command then judges
    // independently.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* codec;
        int mark;
        int ending;
        const char* says;
    } cases[] = {
        {"crlf.c", "a\nb\n", "UTF-8", 0, 0, "with CRLF line terminators"},
        {"cr.c", "a\nb\n", "UTF-8", 0, 2, "with CR line terminators"},
        {"bom.c", "\xC2\xB5s\n", "UTF-8", 1, 1, "UTF-8 (with BOM) text"},
        {"utf16.c", "\xC2\xB5s\n", "UTF-16LE", 2, 1, "UTF-16, little-endian text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto edit = open(QString::fromLatin1(c.name), c.bytes, QStringLiteral("UTF-8"));
        edit->textCodecName = QString::fromLatin1(c.codec);
        edit->byteOrderMark = c.mark;
        edit->lineEndingMode = c.ending;
        // Nothing was typed, yet the file has to be written in its new form.
        ASSERT_TRUE(edit->save());
        const ShellResult described = shell("file -b " + quoted(file(c.name)));
        EXPECT_TRUE(described.out.contains(c.says)) << described.out.toStdString();
        DialogEdit again;
        // Loaded again without naming an encoding, the file must be recognised from its bytes
        // alone.
        ASSERT_TRUE(again.load(Path(file(c.name)), QString()));
        EXPECT_TRUE(sameLines(again.textLines(), edit->textLines()));
        EXPECT_EQ(again.lineEndingMode, c.ending);
    }
}

TEST_F(EditorFiles, Utf16FileWithCrLfKeepsItsFormThroughReplaceAllAndSave)
{
    BoxAnswers boxes;
    Edit::setBackupDepth(1);
    const QString source = corpusPath("cdt-projects/protoThreadMcuxpresso/drivers/fsl_tsi_v4.h");
    const QString name = file("tsi.h"), original = file("tsi.orig");
    // The source is turned into UTF-16LE behind a mark written by printf, and a second copy is
    // kept for comparing with the backup.
    ASSERT_EQ(shell(QString("{ printf '\\377\\376'; iconv -f UTF-8 -t UTF-16LE %1; } > %2 && cp %2 %3")
                        .arg(quoted(source), quoted(name), quoted(original)))
                  .code,
              0);
    // The expected text is made by sed, whose word boundaries match the whole-word search used
    // below.
    const ShellResult sed = shell("sed -E 's/\\buint32_t\\b/u32/g' " + quoted(source));
    // With these options grep prints each occurrence on a line of its own, so the line count is
    // the number of replacements and not of lines that match.
    const int occurrences = shell("grep -ow uint32_t " + quoted(source) + " | wc -l").out.trimmed().toInt();
    // A source without the word would let the test pass with nothing replaced.
    ASSERT_GT(occurrences, 5);

    auto edit = std::make_unique<DialogEdit>();
    ASSERT_TRUE(edit->load(Path(name), QString()));
    EXPECT_EQ(edit->textCodecName, "UTF-16LE");
    EXPECT_EQ(edit->lineEndingMode, 0);
    QSignalSpy messages(edit.get(), &CodeEdit::message);
    FindParameters params;
    // Without the whole-word flag, longer names that contain the word would change too and the
    // result would differ from that of sed.
    params.flags = FindWholeWord | FindMatchCase;
    params.searchText = "uint32_t";
    params.replaceText = "u32";
    edit->replaceAll(params);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last().value(0).toString(), QString::number(occurrences) + " occurrences have been replaced.");
    ASSERT_TRUE(edit->save());
    edit.reset();

    const QByteArray saved = readBytes(name);
    EXPECT_TRUE(saved.startsWith("\xFF\xFE"));
    // The search starts after the first two bytes, so the mark at the start is not counted.
    EXPECT_EQ(saved.mid(2).count(QByteArray("\xFF\xFE", 2)), 0) << "one mark";
    // Output from the third byte on leaves out the two bytes of the mark, which would otherwise
    // come back as a character at the start.
    const ShellResult text = shell("tail -c +3 " + quoted(name) + " | iconv -f UTF-16LE -t UTF-8");
    ASSERT_EQ(text.code, 0);
    EXPECT_EQ(text.out, sed.out);
    EXPECT_EQ(text.out.count("\r\n"), sed.out.count('\n')) << "every line still ends with CR LF";
    const QStringList backups = QDir(dir.path()).entryList({"*.bak*"}, QDir::Files);
    ASSERT_EQ(backups, QStringList{"tsi.h.bak"});
    // The backup holds the file as it was before the save, byte for byte and with its mark.
    EXPECT_EQ(readBytes(file("tsi.h.bak")), readBytes(original));
    DialogEdit again;
    ASSERT_TRUE(again.load(Path(name), QString()));
    EXPECT_TRUE(sameLines(again.textLines(), editorLines(sed.out)));
    EXPECT_EQ(again.lineEndingMode, 0);
    EXPECT_TRUE(boxes.headings.isEmpty());
}

TEST_F(EditorFiles, DefaultEncodingIsTheLocalesCharacterSet)
{
    // A Latin-1 locale of the test's own, beside the system's C.utf8.
    const QString locales = file("locales");
    QDir().mkpath(locales);
    // The locale is built in the test's own folder, so it need not be installed. Messages go to
    // the normal output, where the check below can show them.
    const ShellResult made =
        shell("localedef -i de_DE -f ISO-8859-1 " + quoted(locales + "/de_DE.ISO-8859-1") + " 2>&1");
    ASSERT_EQ(made.code, 0) << made.out.toStdString();
    const struct {
        const char* locale;
        const char* charmap;
        QByteArray bytes; // the file in the locale's character set
    } cases[] = {
        {"C.utf8", "UTF-8", "\xC2\xB5s caf\xC3\xA9\n"},
        {"de_DE.ISO-8859-1", "ISO-8859-1", "\xB5s caf\xE9\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // A program takes its locale from the environment when it starts, so each case needs a
        // process of its own. LC_ALL outranks the other locale variables, and LOCPATH leads to the
        // locale made above.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LC_ALL", c.locale);
        environment.insert("LOCPATH", locales);
        environment.remove("LANG");
        const ShellResult charmap = shell("locale charmap", environment);
        // A locale that cannot be loaded falls back silently to the plain C one. Checking the
        // character set here catches that before it confuses the results.
        ASSERT_EQ(charmap.out.trimmed(), c.charmap) << charmap.err.toStdString();
        const QString name = file("locale.c");
        writeBytes(name, c.bytes);
        const ShellResult decoded = shell("iconv -f \"$(locale charmap)\" -t UTF-8 " + quoted(name), environment);
        ASSERT_EQ(decoded.code, 0);
        // Builds the bytes expected after the edit: the typed letter in the locale's character
        // set, followed by the file as it was.
        const ShellResult typed =
            shell("{ printf '\\303\\274' | iconv -f UTF-8 -t \"$(locale charmap)\"; cat " + quoted(name) + "; }",
                  environment);
        ASSERT_EQ(typed.code, 0);

        // Detection is off here, so the default encoding has to decide. The ten-minute tick keeps
        // recovery copies out of the test.
        RecoveryProgram program(name, 600000, kDiscard, {"no-detect"}, environment);
        EXPECT_EQ(program.line(), "loaded 0 " + editorLines(decoded.out).join('|'));
        // The letter is sent as UTF-8 in both cases, whatever the locale; the save has to convert
        // it.
        program.send("\xC3\xBC");
        EXPECT_EQ(program.line(), "edited");
        program.send("save");
        EXPECT_EQ(program.line(), "saved 1");
        EXPECT_EQ(readBytes(name), typed.out) << "typed text is written in the locale's character set";
    }
}
