// Loading and saving text files, backups, auto-recovery copies and the file
// commands of the code editor.

#include "EditorTestSupport.h"

#include "tests/editor/tokenizers/TemporarySettings.h"
#include "tests/support/SmallFileSystem.h"

#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/environment/UserDirectory.h"
#include "qtx/TextFileHelpers.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>
#include <utime.h>

namespace {

QByteArray readBytes(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// An editor whose file dialogs answer from a list of names.
class DialogEdit : public CodeEdit {
public:
    QStringList names;
    QStringList captions;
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
        setMessageBoxTestHook([this, fallback](const QString& heading, const QString& text) {
            headings.append(heading);
            texts.append(text);
            return answers.isEmpty() ? fallback : answers.takeFirst();
        });
    }
    ~BoxAnswers() { setMessageBoxTestHook(nullptr); }
    QList<int> answers;
    QStringList headings;
    QStringList texts;
};

const int kOk = 1, kCancel = 2, kYes = 3, kNo = 4, kOverwrite = 13, kSaveAs = 16, kSave = 17, kRecover = 24,
          kDiscard = 25;

class EditorFiles : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        Edit::setBackupDepth(1);
        store()->textEditorAutoDetectUTF8->setValue(QStringLiteral("Yes"));
        store()->textEditorDefaultCodec->setValue(QStringLiteral("ISO-8859-1"));
        store()->textEditorAutoRecoveryBackupTime->setValue(QStringLiteral("0"));
    }
    EnvironmentSettings* store() const { return environmentSettings(); }
    QString file(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    std::unique_ptr<DialogEdit> open(const QString& name, const QByteArray& bytes, const QString& codec = QString())
    {
        writeBytes(file(name), bytes);
        auto edit = std::make_unique<DialogEdit>();
        edit->options.defaultLineEnding = 1;
        EXPECT_TRUE(edit->load(Path(file(name)), codec));
        return edit;
    }

    TemporarySettings settings;
    QTemporaryDir dir;
};

} // namespace

TEST_F(EditorFiles, LoadingChoosesEncodingAndLineEndings)
{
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
        EXPECT_EQ(edit->fileSize(), c.bytes.size());
        if (c.roundTrip) {
            EXPECT_EQ(edit->encodedText(), c.bytes);
        }
    }
}

TEST_F(EditorFiles, MixedLineEndingsWarnAndMakeTheDocumentModified)
{
    BoxAnswers boxes;
    auto edit = open(QStringLiteral("mixed.c"), QByteArray("a\nb\r\nc"));
    ASSERT_EQ(boxes.headings, QStringList{"Inconsistent line endings"});
    EXPECT_EQ(boxes.texts.first(), "This file " + file("mixed.c") +
                                       " has inconsistent line endings; all line endings have been changed to "
                                       "native line endings");
    EXPECT_TRUE(sameLines(edit->textLines(), {"a", "b", "c"}));
    EXPECT_EQ(edit->lineEndingMode, 1);
    EXPECT_TRUE(edit->isModified());
    ASSERT_TRUE(edit->save());
    EXPECT_EQ(readBytes(file("mixed.c")), QByteArray("a\nb\nc"));
    EXPECT_FALSE(edit->isModified());
}

TEST_F(EditorFiles, WritingEncodesWithOneMarkOfTheRightEncoding)
{
    auto edit = makeEditor({"x", ""});
    edit->lineEndingMode = 1;
    EXPECT_EQ(edit->encodedText(), QByteArray("x\n"));
    edit->textCodecName = "UTF-16LE";
    edit->byteOrderMark = 2;
    EXPECT_EQ(edit->encodedText(), QByteArray("\xFF\xFEx\0\n\0", 6));

    // A thousand lines still hold one mark, the first.
    QStringList lines;
    for (int i = 0; i < 1000; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    edit->setLines(lines);
    const QByteArray bytes = edit->encodedText();
    EXPECT_EQ(bytes.count(QByteArray("\xFF\xFE")), 1);
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));

    // A mark is written only with its own encoding.
    edit->textCodecName = "UTF-8";
    edit->setLines({"a"});
    EXPECT_EQ(edit->encodedText(), QByteArray("a"));
    auto latin = open(QStringLiteral("m.txt"), QByteArray("\xEF\xBB\xBFq"), QStringLiteral("ISO-8859-1"));
    EXPECT_EQ(latin->byteOrderMark, 1);
    EXPECT_EQ(latin->encodedText(), QByteArray("\xEF\xBB\xBFq")) << "no second mark at each save";
}

TEST_F(EditorFiles, LineEndingSlotsKeepACleanDocumentClean)
{
    auto edit = open(QStringLiteral("e.txt"), QByteArray("a\nb"));
    edit->setLineEndingCRLF();
    EXPECT_EQ(edit->encodedText(), QByteArray("a\r\nb"));
    edit->setLineEndingCR();
    EXPECT_EQ(edit->encodedText(), QByteArray("a\rb"));
    edit->setLineEndingLF();
    EXPECT_FALSE(edit->isModified());
}

TEST_F(EditorFiles, EncodingCheckAsksBeforeLosingCharacters)
{
    BoxAnswers boxes;
    auto edit = makeEditor({"price 5\u20AC"});
    edit->textCodecName = "ISO-8859-1";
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
    EXPECT_TRUE(sameLines(edit->textLines(), {"keep"}));
    EXPECT_FALSE(edit->hasFile());

    // Beyond the size limit a file is refused with its reason.
    const qint64 limit = CodeEdit::maximumFileSize;
    CodeEdit::maximumFileSize = 4;
    writeBytes(file("big.c"), "123456");
    EXPECT_FALSE(edit->load(Path(file("big.c")), QString()));
    CodeEdit::maximumFileSize = limit;
    EXPECT_TRUE(boxes.texts.last().contains("too large"));
    EXPECT_TRUE(sameLines(edit->textLines(), {"keep"}));
}

TEST_F(EditorFiles, BackupsRotateByDepth)
{
    for (int depth : {0, 1, 2, 3}) {
        SCOPED_TRACE(depth);
        Edit::setBackupDepth(depth);
        QTemporaryDir here;
        const QString name = here.path() + "/f.c";
        writeBytes(name, "v0");
        auto edit = std::make_unique<DialogEdit>();
        ASSERT_TRUE(edit->load(Path(name), QString()));
        for (int save = 1; save <= 3; ++save) {
            edit->setLines({QStringLiteral("v%1").arg(save)});
            ASSERT_TRUE(edit->save());
        }
        EXPECT_EQ(readBytes(name), "v3");
        QStringList present;
        for (const QFileInfo& info : QDir(here.path()).entryInfoList(QDir::Files, QDir::Name))
            present.append(info.fileName() + "=" + QString::fromLatin1(readBytes(info.filePath())));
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
    edit->names = QStringList{file("new.c")};
    ASSERT_TRUE(edit->save());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"new.c"});
}

TEST_F(EditorFiles, QuerySaveAndReadOnlySync)
{
    BoxAnswers boxes;
    auto edit = open(QStringLiteral("q.c"), "q");
    EXPECT_EQ(edit->querySave(), 1);
    EXPECT_TRUE(boxes.headings.isEmpty());
    edit->insertText("x");
    boxes.answers = {kCancel, kNo, kYes};
    EXPECT_EQ(edit->querySave(), -1);
    EXPECT_EQ(edit->querySave(), 0);
    EXPECT_EQ(edit->querySave(), 1);
    EXPECT_EQ(boxes.headings.first(), "File q.c is modified");
    EXPECT_EQ(readBytes(file("q.c")), "xq");

    QFile::setPermissions(file("q.c"), QFile::ReadOwner);
    edit->syncReadOnlyWithFile();
    EXPECT_EQ(edit->readOnlyMode, ::geteuid() == 0 ? 0 : 1) << "the superuser writes any file";
    QFile::setPermissions(file("q.c"), QFile::ReadOwner | QFile::WriteOwner);
    edit->syncReadOnlyWithFile();
    EXPECT_EQ(edit->readOnlyMode, 0);
    edit->setReadOnly(2, true);
    edit->syncReadOnlyWithFile();
    EXPECT_EQ(edit->readOnlyMode, 2);
}

TEST_F(EditorFiles, SaveCommandsAskWhatTheyMust)
{
    BoxAnswers boxes(kCancel);
    // Untitled: save is save as; a cancelled dialog changes nothing.
    auto untitled = std::make_unique<DialogEdit>();
    untitled->setLines({"u"});
    EXPECT_FALSE(untitled->save());
    EXPECT_EQ(untitled->captions, QStringList{"Save As"});

    // A deleted file is written again without a question.
    auto edit = open(QStringLiteral("d.c"), "d");
    QFile::remove(file("d.c"));
    edit->insertText("x");
    EXPECT_TRUE(edit->save());
    EXPECT_TRUE(boxes.headings.isEmpty());
    EXPECT_EQ(readBytes(file("d.c")), "xd");

    // Write-protected: Cancel, then Overwrite. The superuser writes any file,
    // so only others see the question.
    edit->insertText("y");
    if (::geteuid() == 0) {
        ASSERT_TRUE(edit->save());
        boxes.answers.clear();
    } else {
        QFile::setPermissions(file("d.c"), QFile::ReadOwner);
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
    EXPECT_EQ(edit->path().toString(), file("other.c"));
    EXPECT_EQ(readBytes(file("other.c")), "xyzd");
    edit->insertText("w");
    edit->names = QStringList{file("copy.c")};
    EXPECT_TRUE(edit->saveCopyAs());
    EXPECT_EQ(readBytes(file("copy.c")), "xyzwd");
    EXPECT_EQ(edit->path().toString(), file("other.c"));
    EXPECT_TRUE(edit->isModified());
    EXPECT_EQ(edit->fileModifiedTime, QFileInfo(file("other.c")).lastModified());

    // A read-only target asks for another name; a missing folder is made.
    writeBytes(file("ro.c"), "r");
    QFile::setPermissions(file("ro.c"), QFile::ReadOwner);
    const bool superuser = ::geteuid() == 0;
    edit->names = superuser ? QStringList{file("sub/dir/n.c")} : QStringList{file("ro.c"), file("sub/dir/n.c")};
    boxes.headings.clear();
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
    boxes.answers = {kYes, kOk};
    EXPECT_FALSE(orphan->close(false));
    EXPECT_FALSE(orphan->isClosed());
    EXPECT_EQ(boxes.headings.last(), "Can't write file");
    boxes.answers = {kNo};
    EXPECT_TRUE(edit->close(false));
    EXPECT_TRUE(edit->isClosed());
    EXPECT_FALSE(edit->isModified());
}

TEST_F(EditorFiles, InsertFileJoinsItsLinesAtTheCaret)
{
    auto edit = open(QStringLiteral("i.c"), "12");
    writeBytes(file("empty.txt"), "");
    writeBytes(file("two.txt"), "a\nb\n");
    QSignalSpy messages(edit.get(), &CodeEdit::message);
    edit->names = QStringList{file("empty.txt")};
    edit->insertFile();
    EXPECT_TRUE(sameLines(edit->textLines(), {"12"}));
    EXPECT_EQ(messages.count(), 0);
    edit->setCaretPosition(CodeBufferPosition(0, 1));
    edit->names = QStringList{file("two.txt")};
    edit->insertFile();
    EXPECT_TRUE(sameLines(edit->textLines(), {"1a", "b2"}));
    EXPECT_EQ(messages.last().value(0).toString(), "Inserted from file '" + file("two.txt") + "'");
}

TEST_F(EditorFiles, FullDiskKeepsTheFileItsBackupsAndTheChanges)
{
    SmallFileSystem disk(64);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNotMounted();
    BoxAnswers boxes(kYes);
    for (int depth : {0, 1, 2}) {
        SCOPED_TRACE(depth);
        Edit::setBackupDepth(depth);
        const QString name = disk.path() + QStringLiteral("/full%1.c").arg(depth);
        writeBytes(name, "old");
        if (depth > 1)
            writeBytes(name + ".bak", "older");
        auto edit = std::make_unique<DialogEdit>();
        ASSERT_TRUE(edit->load(Path(name), QString()));
        edit->setLines({QString(20000, QLatin1Char('n'))});
        edit->insertText("x");
        ASSERT_TRUE(disk.fill());
        boxes.headings.clear();
        boxes.texts.clear();
        EXPECT_FALSE(edit->save());
        EXPECT_EQ(boxes.headings.value(0), "Can't write file");
        EXPECT_EQ(boxes.texts.value(0).toStdString(),
                  ("Can't write " + name + ": No space left on device").toStdString());
        EXPECT_EQ(readBytes(name), "old");
        EXPECT_EQ(QFile::exists(name + ".bak"), depth > 1);
        if (depth > 1) {
            EXPECT_EQ(readBytes(name + ".bak"), "older");
        }
        EXPECT_TRUE(edit->isModified());
        EXPECT_EQ(edit->querySave(), -1) << "the answer Yes and a failing save";
        EXPECT_FALSE(edit->close(true));
        // The copy is refused the same way.
        EXPECT_FALSE(edit->saveCopyTo(Path(disk.path() + "/copy.c")));
        EXPECT_EQ(QDir(disk.path()).entryList(QStringList{".*.c.*"}, QDir::Files | QDir::Hidden), QStringList());
        disk.drain();
        EXPECT_TRUE(edit->save());
        EXPECT_EQ(readBytes(name).size(), 20001);
        edit.reset();
        QFile::remove(name);
        QFile::remove(name + ".bak");
    }
}

TEST_F(EditorFiles, AutoRecoveryCopyNamesTimingAndContents)
{
    EXPECT_EQ(CodeEdit::autoRecoveryFileName(Path("/p/q/main.c")),
              defaultRootUserDir() + "/backups/" + md5Hex("/p/q") + "/main.c");
    EXPECT_EQ(md5Hex("/p/q"), "d7a5e6017849e63e91645f2752954bcb");
    EXPECT_EQ(CodeEdit::autoRecoveryFileName(Path("Untitled.c")), defaultRootUserDir() + "/backups/unsaved/Untitled.c");

    store()->textEditorAutoRecoveryBackupTime->setValue(QStringLiteral("1"));
    auto edit = open(QStringLiteral("r.c"), QByteArray("\xFF\xFEl\0o\0n\0g\0\r\0\n\0t\0", 16));
    const QString copy = CodeEdit::autoRecoveryFileName(edit->path());
    edit->documentEnd();
    edit->insertText("ail");
    ASSERT_TRUE(edit->autoRecoveryTimer.isActive());
    edit->autoRecoveryTimeout();
    EXPECT_EQ(readBytes(copy), edit->encodedText());
    EXPECT_TRUE(readBytes(copy).startsWith("\xFF\xFE"));
    // A shorter rewrite leaves no stale tail; an unchanged document is not rewritten.
    edit->setCaretPosition(CodeBufferPosition(1, 0));
    edit->deleteEndOfLine();
    edit->autoRecoveryTimeout();
    EXPECT_EQ(readBytes(copy), edit->encodedText());
    // Saving removes the copy and its emptied folder.
    ASSERT_TRUE(edit->save());
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(copy).path()));

    // Time 0 writes nothing.
    store()->textEditorAutoRecoveryBackupTime->setValue(QStringLiteral("0"));
    edit->insertText("q");
    EXPECT_FALSE(edit->autoRecoveryTimer.isActive());
}

TEST_F(EditorFiles, RecoveryOfferedOnLoadAndUndoneInOneStep)
{
    BoxAnswers boxes;
    store()->textEditorAutoRecoveryBackupTime->setValue(QStringLiteral("1"));
    writeBytes(file("m.c"), "disk\n");
    const QString copy = CodeEdit::autoRecoveryFileName(Path(file("m.c")));
    QDir().mkpath(QFileInfo(copy).path());
    writeBytes(copy, "recovered\ntext");

    boxes.answers = {kRecover};
    auto edit = std::make_unique<DialogEdit>();
    ASSERT_TRUE(edit->load(Path(file("m.c")), QString()));
    EXPECT_EQ(boxes.headings, QStringList{"Recover File"});
    EXPECT_TRUE(sameLines(edit->textLines(), {"recovered", "text"}));
    EXPECT_TRUE(edit->isModified());
    edit->undo();
    EXPECT_TRUE(sameLines(edit->textLines(), {"disk", ""}));
    edit->redo();
    edit->autoRecoveryTimeout();
    // A second process that holds the lock keeps the copy from this one.
    edit.reset();
    QProcess holder;
    holder.start("python3", {"-c",
                             "import fcntl,sys,time\nf=open(sys.argv[1],'r+')\nfcntl.lockf(f, fcntl.LOCK_EX)\n"
                             "print('locked', flush=True)\ntime.sleep(60)",
                             copy});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    boxes.headings.clear();
    auto second = std::make_unique<DialogEdit>();
    ASSERT_TRUE(second->load(Path(file("m.c")), QString()));
    EXPECT_TRUE(boxes.headings.isEmpty());
    second->insertText("x");
    second->autoRecoveryTimeout();
    EXPECT_EQ(readBytes(copy), "recovered\ntext") << "not written over";
    // Nor is it removed as expired while held.
    store()->textEditorAutoRecoveryKeepTime->setValue(QStringLiteral("1"));
    const QByteArray name = QFile::encodeName(copy);
    struct utimbuf old = {0, QDateTime::currentDateTime().addDays(-10).toSecsSinceEpoch()};
    ::utime(name.constData(), &old);
    second->removeExpiredAutoRecoveryFiles();
    EXPECT_TRUE(QFile::exists(copy));
    holder.kill();
    holder.waitForFinished();
    second.reset();

    // Discard deletes it.
    boxes.answers = {kDiscard};
    auto third = std::make_unique<DialogEdit>();
    ASSERT_TRUE(third->load(Path(file("m.c")), QString()));
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_FALSE(third->isModified());
}

TEST_F(EditorFiles, ExpiredCopiesGoByTheirDate)
{
    store()->textEditorAutoRecoveryKeepTime->setValue(QStringLiteral("3"));
    const QString root = defaultRootUserDir() + "/backups/";
    QDir().mkpath(root + "a");
    QDir().mkpath(root + "b");
    writeBytes(root + "a/kept.c", "k");
    writeBytes(root + "b/old.c", "o");
    writeBytes(root + "top.c", "t");
    const auto age = [](const QString& name, int days) {
        QProcess::execute("touch", {"-d", QStringLiteral("%1 days ago").arg(days), name});
    };
    age(root + "a/kept.c", 3);
    age(root + "b/old.c", 4);
    age(root + "top.c", 30);
    auto edit = makeEditor({""});
    edit->removeExpiredAutoRecoveryFiles();
    EXPECT_TRUE(QFile::exists(root + "a/kept.c"));
    EXPECT_FALSE(QFile::exists(root + "b/old.c"));
    EXPECT_FALSE(QDir(root + "b").exists());
    EXPECT_TRUE(QFile::exists(root + "top.c"));
    store()->textEditorAutoRecoveryKeepTime->setValue(QStringLiteral("0"));
    age(root + "a/kept.c", 100);
    edit->removeExpiredAutoRecoveryFiles();
    EXPECT_TRUE(QFile::exists(root + "a/kept.c"));
}

namespace {

// The editor program of the crash test, its output read line by line.
class RecoveryProgram {
public:
    RecoveryProgram(const QString& file, int tickMs, int answer)
    {
        process.start(QString::fromStdString(std::string(ZQ_RECOVERY_PROGRAM)),
                      {file, cachedRootUserDir(), QString::number(tickMs), QString::number(answer)});
    }
    ~RecoveryProgram()
    {
        process.kill();
        process.waitForFinished();
    }
    // The next line of output; empty after 20 s without one.
    QString line()
    {
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(20000))
                return QString();
        }
        return QString::fromUtf8(process.readLine()).trimmed();
    }
    void send(const QByteArray& text) { process.write(text + "\n"); }
    void crash()
    {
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
        edit->setPath(Path(path), true);
        edit->insertTextAt({0, 0}, QStringLiteral("/* changed */"), true);
        edit->setTopLine(50);
        edit->setCaretPosition({61, 2});
        const int stepsBefore = edit->undoList().size();
        ASSERT_TRUE(edit->save());
        QStringList expected = lines;
        expected[0].prepend(QStringLiteral("/* changed */"));
        expected[60] = QLatin1String(c.line60);
        expected[61] = QLatin1String(c.line61);
        EXPECT_TRUE(sameLines(fileLines(path), expected));
        const bool cleaned = c.strip || c.tabs != 0;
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
        ASSERT_EQ(first.line(), "loaded 0 base|");
        first.send("abc ");
        ASSERT_EQ(first.line(), "edited");
        QElapsedTimer waited;
        waited.start();
        while (readBytes(copy) != "abc base\n" && waited.elapsed() < 20000)
            QThread::msleep(20);
        ASSERT_EQ(readBytes(copy), "abc base\n");
        first.crash();
    }
    {
        RecoveryProgram second(name, 200, kRecover);
        EXPECT_EQ(second.line(), "box Recover File");
        EXPECT_EQ(second.line(), "loaded 1 abc base|");
        second.send("save");
        EXPECT_EQ(second.line(), "saved 1");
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
    EXPECT_EQ(last.line(), "loaded 0 abc base|");
}
