// The binary editor as a document (load, save, save as, close, status and
// command answers) and its find, go-to and paste dialogs.

#include "tests/windows/binary/BinaryEditTestSupport.h"

#include "windows/UtilityWindowsInstaller.h"
#include "windows/binary/BinaryEditDialogs.h"

#include "app/services/DocumentFactories.h"

#include "gui/core/BackupFiles.h"
#include "gui/widgets/BaseValidator.h"
#include "gui/widgets/RezovoComboBoxQt4.h"
#include "gui/widgets/RezovoMessageBox.h"

#include "GuiTestSupport.h"
#include "SmallFileSystem.h"

#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>
#include <sys/stat.h>

namespace {

// What a message box said, and the button it was answered with.
struct BoxSeen {
    // The modal's object name, which the tests compare with names such as "Save Warning". It stays
    // empty when no box came up.
    QString name;
    QString caption;
    // Filled in for a RezovoMessageBox alone. Any other modal leaves the text of an earlier use in
    // place.
    QString text;
};

// Has to be called before the action that opens the box, because that action does not return until
// the box is answered. The result goes into seen by reference, so seen must outlive the box, while
// the button name is captured by value. If the button is not found the test records a failure and
// the modal is left unanswered.
void answerBox(BoxSeen& seen, const QString& button)
{
    onModal([&seen, button](QWidget* modal) {
        seen.name = modal->objectName();
        seen.caption = modal->windowTitle();
        if (auto* box = qobject_cast<RezovoMessageBox*>(modal))
            seen.text = box->text();
        if (auto* push = modal->findChild<QPushButton*>(button))
            push->click();
        else
            ADD_FAILURE() << "no button " << button.toStdString() << " in " << modal->objectName().toStdString();
    });
}

// Turns the three spellings of a line break into newlines and leaves other markup alone, so
// "a<br>b<br />c" becomes three lines. This lets the tests compare box texts however the break was
// written.
QString plain(const QString& richText)
{
    QString text = richText;
    text.replace(QStringLiteral("<br>"), QStringLiteral("\n")).replace(QStringLiteral("<br/>"), QStringLiteral("\n"));
    text.replace(QStringLiteral("<br />"), QStringLiteral("\n"));
    return text;
}

// A failed load is recorded as a test failure, but the editor is still returned, so callers never
// get a null pointer. The caller owns it.
std::unique_ptr<BinaryEdit> loadedEditor(const QString& name)
{
    auto editor = std::make_unique<BinaryEdit>(nullptr, "edit", Qt::WindowFlags(), Path());
    editor->resize(800, 200);
    EXPECT_TRUE(editor->load(Path(name)));
    return editor;
}

} // namespace

// Asks a fresh 64-byte document for its answers with the cursor at 0x1F, byte 31, which the status
// line prints as eight hex digits.
TEST(BinaryEditDocument, Answers)
{
    auto editor = makeBinaryEdit(QByteArray(64, 'x'));
    editor->model().moveCursor(0x1F);
    EXPECT_EQ(editor->statusText(), QStringLiteral("At 0000001F"));
    QList<int> enabled;
    // The sweep starts below zero and runs to 200, so the comparison pins the whole set in that
    // range: an id that becomes enabled by accident fails the test just as one that is lost.
    for (int id = -5; id <= 200; ++id)
        if (editor->isCommandEnabled(id))
            enabled << id;
    EXPECT_EQ(enabled, (QList<int>{2, 3, 7, 8, 17, 30, 41, 42, 48, 51, 54, 56, 66, 68, 77, 79, 81, 84}));
    EXPECT_EQ(editor->lineCount(), -1);
    // This property is true although nothing was edited here, only the cursor moved. The model's
    // own canUndo() is a different answer, and is false after a load.
    EXPECT_TRUE(editor->property("canUndo").toBool());
    EXPECT_TRUE(editor->property("canEdit").toBool());
    editor->setReadOnly(Edit::ReadOnly, true);
    EXPECT_FALSE(editor->isReadOnly()) << "read-only changes only by its toggle";
}

// One editor goes through the whole sequence, so the order counts. The first refusals happen while
// it holds no file; the refusals after data.bin was loaded must leave its path, title and load
// time as they were.
TEST(BinaryEditDocument, Load)
{
    QTemporaryDir dir;
    const QString empty = dir.path() + QStringLiteral("/empty.bin");
    writeFile(empty, QByteArray());
    const QString data = dir.path() + QStringLiteral("/data.bin");
    // The literal is split after \x7f because a hex escape swallows all hex digits that follow,
    // and the E of ELF is one. The length of 4 leaves out the terminating zero.
    writeFile(data, QByteArray("\x7f"
                               "ELF",
                               4));

    BinaryEdit editor(nullptr, "edit", Qt::WindowFlags(), Path());
    QSignalSpy finished(&editor, SIGNAL(finished()));
    EXPECT_FALSE(editor.load(Path(empty))) << "an empty file does not open";
    // A refused load still emits finished(), once.
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(editor.store()->size(), 0);
    EXPECT_FALSE(editor.load(Path(dir.path()))) << "a folder";
    EXPECT_FALSE(editor.load(Path(dir.path() + QStringLiteral("/missing.bin"))));

    // A pipe is not waited on.
    const QString fifo = dir.path() + QStringLiteral("/pipe");
    // Opening a pipe for reading normally blocks until somebody opens it for writing. Nobody does
    // here, so a load that simply opened the path would hang instead of returning false.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(editor.load(Path(fifo)));

    editor.model().moveCursor(0);
    ASSERT_TRUE(editor.load(Path(data)));
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("data.bin"));
    EXPECT_EQ(editor.path(), Path(data));
    // The load time is the modification time of the file, not the moment at which it was read.
    EXPECT_EQ(editor.loadTime(), QFileInfo(data).lastModified());
    EXPECT_FALSE(editor.model().canUndo());
    // Four bytes fit into the view, so there is nothing to scroll.
    EXPECT_EQ(editor.scrollBar()->maximum(), 0);

    // 2 GiB or more: refused with a message, not read.
    const QString huge = dir.path() + QStringLiteral("/huge.bin");
    writeFile(huge, QByteArray());
    // truncate() lengthens the empty file to 3221225472 bytes without writing data, well past the
    // limit of 2147483648. The LL suffix matters: the product would overflow a 32-bit int.
    ASSERT_EQ(::truncate(QFile::encodeName(huge).constData(), 3LL * 1024 * 1024 * 1024), 0);
    BoxSeen seen;
    answerBox(seen, QStringLiteral("button1"));
    EXPECT_FALSE(editor.load(Path(huge)));
    EXPECT_EQ(seen.name, QStringLiteral("Load Warning"));
    EXPECT_EQ(editor.path(), Path(data));
    // Nor does a file without bytes take the place of the one held: a save
    // would write these bytes over it.
    EXPECT_FALSE(editor.load(Path(empty)));
    EXPECT_EQ(editor.path(), Path(data));
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("data.bin"));
    EXPECT_EQ(editor.loadTime(), QFileInfo(data).lastModified());
}

TEST(BinaryEditDocument, SaveWithBackups)
{
    QTemporaryDir dir;
    const QString name = dir.path() + QStringLiteral("/image.bin");
    writeFile(name, QByteArray("\x10\x20\x30\x40", 4));
    auto editor = loadedEditor(name);
    // In hex mode a digit replaces half a byte. Typed on the upper half of the first byte, 9 turns
    // 0x10 into 0x90 and leaves the lower half at 0.
    editor->model().typeCharacter('9');
    // Made after the load, so that the one signal counted below belongs to the save.
    QSignalSpy finished(editor.get(), SIGNAL(finished()));
    ASSERT_TRUE(editor->model().canUndo());
    ASSERT_TRUE(editor->save());
    EXPECT_FALSE(editor->model().canUndo()) << "after a save undo has nothing";
    EXPECT_FALSE(editor->isModified());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(readFile(name), QByteArray("\x90\x20\x30\x40", 4));
    EXPECT_EQ(readFile(name + QStringLiteral(".bak")), QByteArray("\x10\x20\x30\x40", 4));
    // After its own save the editor holds the new modification time of the file, no longer the one
    // from loading.
    EXPECT_EQ(editor->loadTime(), QFileInfo(name).lastModified());
}

// A save that could not keep the older backups says so, and is still a save.
TEST(BinaryEditDocument, SaveWarnsOfBackupsItCouldNotMake)
{
    QTemporaryDir dir;
    // The lengths are chosen to split the backups. The name has 246 + 4 = 250 characters; with
    // ".bak" it has 254, which fits the usual Linux limit of 255 bytes, but with ".bak.2" it has
    // 256 and cannot be created.
    const QString name = dir.path() + QLatin1Char('/') + QString(246, QLatin1Char('n')) + ".bin";
    writeFile(name, QByteArray("0-"));
    // The depth is a static setting shared by all editors in the process, so the old value is kept
    // here and put back after the saves.
    const int depth = Edit::backupDepth();
    Edit::setBackupDepth(2);
    auto editor = loadedEditor(name);
    QStringList texts;
    // The first save only has to make .bak from "0-". The second has to move that backup on to
    // .bak.2 first, and this is the step that fails.
    for (char digit : {'1', '2'}) {
        editor->model().moveCursor(0);
        // In text mode the digit replaces the whole byte; in hex mode it would change only half of
        // it.
        editor->model().setTextMode(true);
        editor->model().typeCharacter(digit);
        BoxSeen seen;
        // No box is expected from the first save, so none is answered and seen stays empty. That
        // save therefore adds ": " to the texts.
        if (digit == '2')
            answerBox(seen, QStringLiteral("button1"));
        ASSERT_TRUE(editor->save()) << digit;
        texts << seen.name + ": " + plain(seen.text);
    }
    Edit::setBackupDepth(depth);
    EXPECT_EQ(texts, QStringList({": ", "Save Warning: Saved " + name + " without its older backups: can't make " +
                                            name + ".bak.2: File name too long"}));
    EXPECT_FALSE(editor->isModified());
    EXPECT_EQ(readFile(name), QByteArray("2-"));
    // The newest backup is still made. What gets lost is the older "0-", which had nowhere to go.
    EXPECT_EQ(readFile(name + QStringLiteral(".bak")), QByteArray("1-"));
}

// The binary editor keeps as many backups as the editor settings ask of
// every editor.
TEST(BinaryEditDocument, SavesKeepTheEditorsBackupDepth)
{
    QTemporaryDir dir;
    const QString name = dir.path() + QStringLiteral("/image.bin");
    writeFile(name, QByteArray("0-"));
    const int depth = Edit::backupDepth();
    Edit::setBackupDepth(3);
    auto editor = loadedEditor(name);
    // Four saves with a depth of 3 push one version out. The file goes from "0-" to "4-", the
    // backups hold "3-", "2-" and "1-", and the original "0-" is dropped rather than kept as
    // .bak.4.
    for (char digit : {'1', '2', '3', '4'}) {
        editor->model().moveCursor(0);
        editor->model().setTextMode(true);
        editor->model().typeCharacter(digit);
        ASSERT_TRUE(editor->save()) << digit;
    }
    Edit::setBackupDepth(depth);
    EXPECT_EQ(readFile(name), QByteArray("4-"));
    EXPECT_EQ(readFile(name + QStringLiteral(".bak")), QByteArray("3-"));
    EXPECT_EQ(readFile(name + QStringLiteral(".bak.2")), QByteArray("2-"));
    EXPECT_EQ(readFile(name + QStringLiteral(".bak.3")), QByteArray("1-"));
    EXPECT_FALSE(QFile::exists(name + QStringLiteral(".bak.4")));
}

// Edits typed into the editor and saved equal the file the shell makes from
// the same original: overwrites with printf | dd conv=notrunc, insertions
// and deletions with head -c and tail -c; cmp compares.
TEST(BinaryEditDocument, SavedEditsEqualTheShellsReplay)
{
    // A real object file from the C library's development files serves as input. It exists only on
    // some systems, hence the skip.
    const QString original = QStringLiteral("/usr/lib/x86_64-linux-gnu/crt1.o");
    if (!QFileInfo::exists(original))
        GTEST_SKIP() << "no crt1.o";
    struct Step {
        // Byte offset in the document as the earlier steps left it, not in the original file.
        int at;
        bool insert;
        bool text;
        const char* typed; // characters typed; "" deletes `remove` bytes
        int remove;
    };
    // When adding a case, note that tail -c +N counts from one, so +11 starts at offset 10. In the
    // last case two bytes go in at 16, so edited offset 100 is original offset 98. Deleting four
    // bytes drops original offsets 98 to 101, and the tail resumes at offset 102, written +103.
    const struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* shell; // $1 the original, $2 the result
    } cases[] = {
        {"overwrite hex",
         {{5, false, false, "4142", 0}},
         "cp \"$1\" \"$2\" && printf '\\101\\102' | dd of=\"$2\" bs=1 seek=5 conv=notrunc status=none"},
        {"overwrite text at two places",
         {{0, false, true, "ok", 0}, {700, false, false, "00ff", 0}},
         "cp \"$1\" \"$2\" && printf 'ok' | dd of=\"$2\" bs=1 conv=notrunc status=none && "
         "printf '\\000\\377' | dd of=\"$2\" bs=1 seek=700 conv=notrunc status=none"},
        {"insert text",
         {{10, true, true, "xyz", 0}},
         "{ head -c 10 \"$1\"; printf 'xyz'; tail -c +11 \"$1\"; } > \"$2\""},
        {"insert hex then delete",
         {{16, true, false, "dead", 0}, {100, false, false, "", 4}},
         "{ head -c 16 \"$1\"; printf '\\336\\255'; head -c 98 \"$1\" | tail -c +17; tail -c +103 \"$1\"; } > \"$2\""},
    };
    // Insert mode is static and so shared by all binary editors. It is restored after the loop to
    // keep the steps from affecting later tests.
    const bool insert = BinaryEditModel::insertMode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString edited = dir.filePath(QStringLiteral("edited.bin"));
        const QString replayed = dir.filePath(QStringLiteral("replayed.bin"));
        ASSERT_TRUE(QFile::copy(original, edited));
        // QFile::copy() also copies the permissions, and a system file may not be writable for its
        // reader. The save needs the owner's write permission.
        QFile::setPermissions(edited, QFile::ReadOwner | QFile::WriteOwner);
        auto editor = loadedEditor(edited);
        for (const Step& step : c.steps) {
            BinaryEditModel::setInsertMode(step.insert);
            BinaryEditModel& model = editor->model();
            model.moveCursor(step.at);
            model.setTextMode(step.text);
            // Hex typing has to begin on the upper half of a byte, wherever the previous step
            // ended. From there "4142" at offset 5 fills bytes 5 and 6 with 0x41 and 0x42.
            model.setHighNibble(true);
            // The cast through uchar keeps a character above 0x7F from being sign-extended into a
            // huge code.
            for (const char* typed = step.typed; *typed; ++typed)
                ASSERT_TRUE(model.typeCharacter(uint32_t(uchar(*typed))));
            // Each call deletes the byte at the cursor and the rest moves up, so four calls at 100
            // remove offsets 100 to 103.
            for (int i = 0; i < step.remove; ++i)
                model.del();
        }
        ASSERT_TRUE(editor->save());
        QProcess shell;
        // The first argument after the script of sh -c becomes $0. The extra "sh" takes that
        // place, which makes the original $1 and the result $2.
        shell.start(QStringLiteral("sh"),
                    {QStringLiteral("-c"), QString::fromLatin1(c.shell), QStringLiteral("sh"), original, replayed});
        ASSERT_TRUE(shell.waitForFinished(10000));
        ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
        QProcess cmp;
        // cmp exits with 0 only for equal files, and otherwise prints the first difference, which
        // becomes the failure message.
        cmp.start(QStringLiteral("cmp"), {edited, replayed});
        ASSERT_TRUE(cmp.waitForFinished(10000));
        EXPECT_EQ(cmp.exitCode(), 0) << cmp.readAllStandardOutput().toStdString();
    }
    BinaryEditModel::setInsertMode(insert);
}

// The editor is made from bytes and has no path. save() then returns false with a warning instead
// of opening the file dialog itself.
TEST(BinaryEditDocument, UntitledSaveWarns)
{
    auto editor = makeBinaryEdit(QByteArray("abc"));
    BoxSeen seen;
    answerBox(seen, QStringLiteral("button1"));
    EXPECT_FALSE(editor->save());
    EXPECT_EQ(seen.name, QStringLiteral("Save Warning"));
    EXPECT_EQ(plain(seen.text), QStringLiteral("Can not save file!\nTry Save As."));
}

TEST(BinaryEditDocument, SaveAsPath)
{
    QTemporaryDir dir;
    const QString name = dir.path() + QStringLiteral("/out/copy.bin");
    auto editor = makeBinaryEdit(QByteArray("copy"));
    // Set beforehand so that the isReadOnly() check after the save shows that saving under a new
    // name clears the flag.
    editor->store()->setReadOnly(true);
    // The lambdas run directly while each signal is emitted, so the list records the order of
    // emission: saved, renamed, finished.
    QStringList order;
    QObject::connect(editor.get(), &BinaryEdit::saved, [&] { order << QStringLiteral("saved"); });
    QObject::connect(editor.get(), &BinaryEdit::renamed, [&] { order << QStringLiteral("renamed"); });
    QObject::connect(editor.get(), &BinaryEdit::finished, [&] { order << QStringLiteral("finished"); });
    // The missing folder is made on "&Yes".
    BoxSeen seen;
    answerBox(seen, QStringLiteral("button1"));
    ASSERT_TRUE(editor->saveAs(Path(name)));
    EXPECT_EQ(order, (QStringList{QStringLiteral("saved"), QStringLiteral("renamed"), QStringLiteral("finished")}));
    EXPECT_EQ(readFile(name), QByteArray("copy"));
    EXPECT_EQ(editor->path(), Path(name));
    EXPECT_FALSE(editor->isReadOnly());

    // Replacing a file is asked about; "&No" leaves everything alone.
    const QString other = dir.path() + QStringLiteral("/other.bin");
    writeFile(other, QByteArray("keep"));
    answerBox(seen, QStringLiteral("button2"));
    BoxSeen warning;
    // Refusing the replacement brings up a second box. Its answer is armed 300 ms later, from
    // within the first box's event loop, because two answers armed at once could both meet the
    // first box.
    QTimer::singleShot(300, [&] { answerBox(warning, QStringLiteral("button1")); });
    EXPECT_FALSE(editor->saveAs(Path(other)));
    EXPECT_EQ(readFile(other), QByteArray("keep"));
    EXPECT_EQ(editor->path(), Path(name));
    EXPECT_EQ(plain(warning.text), QStringLiteral("Can not save file!"));
}

TEST(BinaryEditDocument, SaveAsOntoReadOnlyFileWarns)
{
    // Root writes any file, but not one on a read-only file system.
    SmallFileSystem disk(64);
    QTemporaryDir dir;
    // Where the small disk could not be mounted, the test falls back to a file whose write
    // permission is taken away.
    const QString folder = disk.isMounted() ? disk.path() : dir.path();
    const QString locked = folder + QStringLiteral("/locked.bin");
    writeFile(locked, QByteArray("old"));
    // The remount comes after the file was written, since nothing can be created on the disk
    // afterwards.
    if (disk.isMounted())
        ASSERT_EQ(::mount(nullptr, QFile::encodeName(folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    else
        ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner));
    // Taking the write permission away does not stop root, so without the mount the test may have
    // nothing to check.
    if (QFileInfo(locked).isWritable())
        GTEST_SKIP() << "the file stays writable here";

    auto editor = makeBinaryEdit(QByteArray("new"));
    // Marks the store as modified, so that the last check can show that the failed save did not
    // clear the mark.
    editor->store()->setByte(0, 'N');
    BoxSeen seen;
    onModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Choose a file"));
        dialog->selectFile(locked);
        // The warning opens from inside accept(), so its answer has to be armed before that call,
        // while the file dialog is still up.
        answerBox(seen, QStringLiteral("button1"));
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_FALSE(editor->saveAs());
    EXPECT_TRUE(seen.caption.endsWith(QStringLiteral("locked.bin read-only"))) << seen.caption.toStdString();
    EXPECT_TRUE(plain(seen.text).startsWith(locked + QStringLiteral("\n\nThis file exists and is read-only.")));
    EXPECT_EQ(readFile(locked), QByteArray("old"));
    EXPECT_TRUE(editor->path().isEmpty()) << "the store was left alone";
    EXPECT_TRUE(editor->isModified());
}

// Insertions mark the document modified: the close asks first.
TEST(BinaryEditDocument, CloseAsksAfterAnInsertion)
{
    auto editor = makeBinaryEdit(QByteArray("abc"));
    editor->show();
    editor->model().paste(QByteArray("x"));
    ASSERT_TRUE(editor->isModified());
    BoxSeen seen;
    // The third button cancels: close() returns false and the window stays. The second one, used
    // below, drops the changes and lets it close.
    answerBox(seen, QStringLiteral("button3"));
    EXPECT_FALSE(editor->close(false)) << "cancelled";
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(seen.text.contains(QStringLiteral("Do you want to save the changes")));
    answerBox(seen, QStringLiteral("button2"));
    EXPECT_TRUE(editor->close(false)) << "not saved";
    EXPECT_FALSE(editor->isVisible());
}

// The main window makes binary documents by kind and knows them only as
// documents: every answer must come from the binary editor.
TEST(BinaryEditDocument, MadeByKindAndAnsweringAsADocument)
{
    installUtilityWindows(nullptr);
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/data.bin");
    writeFile(data, QByteArray(40, 'x'));
    const QString empty = dir.path() + QStringLiteral("/empty.bin");
    writeFile(empty, QByteArray());

    Edit* edit = createDocument(QStringLiteral("binary"), nullptr, QStringLiteral("Binary1.bin"));
    ASSERT_NE(edit, nullptr);
    // A QPointer turns null when its widget is deleted, which is how the end of the test sees that
    // closing destroyed the editor.
    QPointer<QWidget> widget = edit->editWidget();
    ASSERT_TRUE(widget->inherits("BinaryEdit"));
    EXPECT_EQ(widget->objectName(), QStringLiteral("$ide_binary_edit"));
    // The name given to createDocument() is not taken as a path; the document has none until a
    // load succeeds.
    EXPECT_TRUE(edit->path().toString().isEmpty());
    EXPECT_FALSE(edit->load(Path(empty))) << "the main window then deletes it";
    ASSERT_TRUE(edit->load(Path(data)));
    EXPECT_EQ(edit->path(), Path(data));
    EXPECT_EQ(edit->statusText(), QStringLiteral("At 00000000"));
    EXPECT_TRUE(edit->isCommandEnabled(41));
    EXPECT_FALSE(edit->isCommandEnabled(5));
    EXPECT_FALSE(edit->isReadOnly());
    edit->setReadOnly(Edit::ReadOnly, true);
    edit->syncReadOnlyWithFile();
    EXPECT_FALSE(edit->isReadOnly()) << "read-only changes only by its toggle";

    static_cast<BinaryEdit*>(widget.data())->model().paste(QByteArray("y"));
    ASSERT_TRUE(edit->isModified());
    BoxSeen seen;
    answerBox(seen, QStringLiteral("button3"));
    // -1 is the answer for a cancelled question.
    EXPECT_EQ(edit->querySave(), -1) << "the question is the binary editor's";
    EXPECT_TRUE(seen.text.contains(QStringLiteral("Do you want to save the changes")));
    // Clears the modified state without a save. The close below therefore asks nothing, and no
    // answer is armed for it.
    edit->markSaved();
    EXPECT_FALSE(edit->isModified());

    widget->show();
    EXPECT_TRUE(edit->close(false));
    // A deleteLater() takes effect only when its event is delivered. No event loop runs here, so
    // the pending deletions are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(widget.isNull()) << "closing deletes it";
}

TEST(BinaryEditDialogs, FindDialog)
{
    // The bytes spell ABCAB: 41 stands at offsets 0 and 3, 42 at 1 and 4, 43 at 2. The cursor
    // positions below follow from this.
    auto editor = makeBinaryEdit(QByteArray("\x41\x42\x43\x41\x42", 5));
    BinaryEditFindDialog dialog(editor.get());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Find"));
    EXPECT_EQ(dialog.size(), QSize(300, 75));
    QPushButton* find = dialog.findChild<QPushButton*>(QStringLiteral("findNext"));
    ASSERT_NE(find, nullptr);
    QLineEdit* value = dialog.valueEdit();

    QTest::keyClicks(value, QStringLiteral("4G1"));
    EXPECT_EQ(value->text(), QStringLiteral("41")) << "only hex digits";
    find->click();
    // The search starts behind the cursor, so from 0 it finds the 41 at 3 first. The next click
    // wraps round the end and comes back to 0.
    EXPECT_EQ(editor->model().cursor(), 3u);
    find->click();
    EXPECT_EQ(editor->model().cursor(), 0u);

    value->setText(QStringLiteral("42 43"));
    find->click();
    EXPECT_EQ(editor->model().cursor(), 1u) << "the pair";

    // Three digits leave half a byte over. The dialog warns instead of searching and keeps the
    // text so that it can be corrected.
    value->setText(QStringLiteral("414"));
    BoxSeen seen;
    answerBox(seen, QStringLiteral("button1"));
    find->click();
    EXPECT_EQ(seen.name, QStringLiteral("Input Warning"));
    EXPECT_EQ(seen.text, QStringLiteral("Please enter an even length argument."));
    EXPECT_EQ(value->text(), QStringLiteral("414"));

    // Changing the kind of input empties the field and removes the hex validator, which would
    // refuse ordinary text.
    dialog.textButton()->click();
    EXPECT_EQ(value->validator(), nullptr);
    EXPECT_TRUE(value->text().isEmpty());
    // "CA" would also be a valid hex byte. Landing on 2, where 43 41 stands, shows that it was
    // searched as characters.
    QTest::keyClicks(value, QStringLiteral("CA"));
    find->click();
    EXPECT_EQ(editor->model().cursor(), 2u);
    dialog.hexButton()->click();
    EXPECT_NE(qobject_cast<const BaseValidator*>(value->validator()), nullptr);
}

TEST(BinaryEditDialogs, GotoDialog)
{
    auto editor = makeBinaryEdit(QByteArray(0x80, 'g'), 2);
    editor->model().moveCursor(5);
    // 0x7F is the last offset of the 0x80 bytes and 8 the number of lines, at 16 bytes each. The
    // two numbers bound the spin box in its two modes.
    BinaryEditGotoDialog dialog(editor.get(), "popup", 0x7F, 8);
    SpinBox* spin = dialog.spinBox();
    QPushButton* go = dialog.findChild<QPushButton*>(QStringLiteral("Go"));
    ASSERT_NE(go, nullptr);

    spin->setValue(0x1000);
    EXPECT_LE(spin->value(), 0x7F) << "outside the range";
    spin->setValue(0x40);
    go->click();
    EXPECT_EQ(editor->model().cursor(), 0x40u);

    dialog.lineButton()->click();
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(spin->maximum(), 8);
    spin->setValue(3);
    go->click();
    EXPECT_EQ(editor->model().top(), 0x20u);
    EXPECT_EQ(editor->scrollBar()->value(), 2);
    EXPECT_EQ(editor->model().cursor(), 0x40u) << "the cursor stays";
}

TEST(BinaryEditDialogs, PasteChosenFormatAsRawBytes)
{
    auto editor = makeBinaryEdit(QByteArray("ab"));
    editor->model().moveCursor(1);
    QApplication::clipboard()->setText(QStringLiteral("12"));
    QStringList offered;
    onModal([&](QWidget* modal) {
        auto* combo = modal->findChild<RezovoComboBoxQt4*>(QStringLiteral("combo1"));
        ASSERT_NE(combo, nullptr);
        for (int i = 0; i < combo->count(); ++i)
            offered << combo->itemText(i);
        combo->setCurrentIndex(combo->findText(QStringLiteral("text/plain")));
        modal->findChild<QPushButton*>(QStringLiteral("OK"))->click();
    });
    editor->paste();
    EXPECT_TRUE(offered.contains(QStringLiteral("text/plain")));
    // The clipboard's characters 1 and 2 go in as two bytes between a and b; they are not read as
    // the hex byte 0x12.
    EXPECT_EQ(static_cast<FileBinaryEdit*>(editor->store())->bytes(), QByteArray("a12b"));

    // Closed without a choice: nothing pasted.
    onModal([](QWidget* modal) { modal->close(); });
    QSignalSpy finished(editor.get(), SIGNAL(finished()));
    editor->paste();
    EXPECT_EQ(static_cast<FileBinaryEdit*>(editor->store())->bytes(), QByteArray("a12b"));
    // Leaving the dialog without a choice still emits finished() once.
    EXPECT_EQ(finished.count(), 1);
}
