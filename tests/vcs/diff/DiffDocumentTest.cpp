// The comparison document: Return in the entries, comparing on request only,
// swapping, final line feeds, files it cannot or must not read, and its
// part as a document without a file.
#include "DiffViewTestSupport.h"

#include "tests/vcs/linediff/DiffOracles.h"

#include "vcs/diff/DiffDocument.h"

#include "gui/properties/FileSelectorComboBox.h"
#include "gui/widgets/RezovoLineEdit.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace difftest;

// Checks DiffDocument against small files in a temporary directory, reading the panes back as
// strings. The comparing tests name a file in each entry, start the comparison with recompare,
// refresh, swapFiles or Return, and then look at the rows. A row reads as number, colour code and
// text, the code being the first escape after the line number, and a filler row is an empty
// string. Naming a file leaves the panes alone, so the comparing call has to follow the names.
// Signal spies on note and message catch what the user would be told.
class DiffDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Writes the bytes as given and returns the full path, ready for an entry. A failed write is
    // recorded as a test failure, but the path still comes back. Using a name again within a test
    // replaces that file's contents.
    QString file(const char* name, const QByteArray& contents)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(writeFile(path, contents));
        return path;
    }

    static QStringList leftRows(const DiffDocument& document)
    {
        return paneRows(*document.displayWidget()->leftPane());
    }
    static QStringList rightRows(const DiffDocument& document)
    {
        return paneRows(*document.displayWidget()->rightPane());
    }

    QTemporaryDir dir;
};

TEST_F(DiffDocumentTest, ReturnMovesToTheOtherEntryAndComparesWhenBothAreNamed)
{
    const QString first = file("first.c", "int a;\nint b;\n");
    const QString second = file("second.c", "int a;\nint c;\n");
    DiffDocument document;
    document.resize(700, 400);
    document.show();
    QApplication::setActiveWindow(&document);
    // A widget reports focus only while its window is active, so the hasFocus checks below need
    // the activation to have arrived.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&document));
    EXPECT_EQ(document.leftEntry()->lineEdit()->description(), QStringLiteral("First file"));
    EXPECT_EQ(document.rightEntry()->lineEdit()->description(), QStringLiteral("Second file"));
    EXPECT_EQ(document.leftEntry()->objectName(), QStringLiteral("diff-file1-line-edit:flat"));
    EXPECT_EQ(document.rightEntry()->objectName(), QStringLiteral("diff-file2-line-edit:flat"));

    document.setFocus();
    EXPECT_TRUE(document.leftEntry()->lineEdit()->hasFocus());
    // Named without typing: the match list that typing opens is a window of
    // its own, which takes the activation away on this platform.
    document.setLeftFileName(first);
    QTest::keyClick(document.leftEntry()->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(document.rightEntry()->lineEdit()->hasFocus());
    // The second entry is still empty, so Return has only moved the focus and the pane has no
    // lines yet.
    EXPECT_EQ(document.displayWidget()->leftPane()->lineCount(), 0);

    document.setRightFileName(second);
    QTest::keyClick(document.rightEntry()->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(document.leftEntry()->lineEdit()->hasFocus());
    EXPECT_EQ(leftRows(document), QStringList({"1:30:int a;", "2:30:int b;", "3:30:"}));
    EXPECT_EQ(rightRows(document), QStringList({"1:30:int a;", "2:30:int c;", "3:30:"}));
}

TEST_F(DiffDocumentTest, NamingFilesComparesNothingUntilRefresh)
{
    DiffDocument document;
    QSignalSpy notes(&document, &DiffDocument::note);
    QSignalSpy messages(&document, &DiffDocument::message);
    document.setLeftFileName(file("a.txt", "x\ny\n"));
    document.setRightFileName(file("b.txt", "x\nz\n"));
    // Lets queued work run first, so that a comparison which naming had merely posted would show
    // up in the checks below.
    QApplication::processEvents();
    EXPECT_EQ(document.displayWidget()->leftPane()->lineCount(), 0);
    EXPECT_EQ(notes.count(), 0);
    document.refresh();
    EXPECT_EQ(leftRows(document).value(1), QStringLiteral("2:30:y"));
    // The message belongs to the first difference, which is located after the panes are filled, so
    // events have to run before it is counted. y against z is one changed line and gives one
    // message.
    QApplication::processEvents();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("Lines changed"));
}

TEST_F(DiffDocumentTest, SwappingComparesWithThePanesExchanged)
{
    DiffDocument document;
    document.setLeftFileName(file("old.txt", "keep\nold\n"));
    document.setRightFileName(file("new.txt", "keep\nnew\nmore\n"));
    document.recompare();
    const QStringList left = leftRows(document);
    const QStringList right = rightRows(document);
    document.swapFiles();
    EXPECT_EQ(document.leftEntry()->fileName(), dir.filePath(QStringLiteral("new.txt")));
    // The left side now holds "new" and "more" against the single "old", all in one difference.
    // "new" is paired with "old", while "more" has no partner: it carries code 31 and faces a
    // filler row, which reads as an empty string.
    EXPECT_EQ(leftRows(document).value(1), QStringLiteral("2:30:new"));
    EXPECT_EQ(leftRows(document).value(2), QStringLiteral("3:31:more"));
    EXPECT_EQ(rightRows(document).value(1), QStringLiteral("2:30:old"));
    EXPECT_EQ(rightRows(document).value(2), QString());
    EXPECT_NE(leftRows(document), left);
    EXPECT_NE(rightRows(document), right);
}

TEST_F(DiffDocumentTest, AFinalLineFeedIsOneEmptyLine)
{
    DiffDocument document;
    document.setLeftFileName(file("with.txt", "a\nb\n"));
    document.setRightFileName(file("without.txt", "a\nb"));
    document.recompare();
    // Split at line feeds, the left file gives a, b and an empty line, the right one only a and b.
    // The one difference is therefore a line that exists on the left alone: blue, which is code 34
    // in the left row, with a filler row opposite.
    ASSERT_EQ(document.displayWidget()->differenceCount(), 1);
    EXPECT_EQ(document.displayWidget()->differenceColor(0), QColor(Qt::blue));
    EXPECT_EQ(leftRows(document), QStringList({"1:30:a", "2:30:b", "3:34:"}));
    EXPECT_EQ(rightRows(document), QStringList({"1:30:a", "2:30:b", ""}));
}

// Line ends and encodings: a carriage return counts only as part of a
// CR LF line end, and text that is not UTF-8 keeps every byte apart.
TEST_F(DiffDocumentTest, EveryDifferentByteIsADifference)
{
    struct Case {
        const char* name;
        QByteArray left;
        QByteArray right;
        QStringList leftRows;
        QStringList rightRows;
    };
    // The rows show how bytes become text. In "a\r\r\n" the second carriage return belongs to the
    // line end and the first stays in the line; one at the very end of a file stays too. Decoding
    // goes line by line: the bytes c3 a9 read as one accented letter, and the lone e9 on the next
    // line of the same file still reads as Latin-1. A byte order mark past the start of the file
    // is text.
    const Case cases[] = {
        {"carriage return inside a line",
         "a\rb\nend\n",
         "ab\nend\n",
         {"1:30:a\rb", "2:30:end", "3:30:"},
         {"1:30:ab", "2:30:end", "3:30:"}},
        {"doubled carriage return", "a\r\r\n", "a\r\n", {"1:30:a\r", "2:30:"}, {"1:30:a", "2:30:"}},
        {"carriage return at the end", "a\nb\r", "a\nb", {"1:30:a", "2:30:b\r"}, {"1:30:a", "2:30:b"}},
        {"Latin-1", "gr\xfc\xdf\n", "gr\xf6\xdf\n", {"1:30:gr\u00fc\u00df", "2:30:"}, {"1:30:gr\u00f6\u00df", "2:30:"}},
        {"Latin-1 lines among UTF-8 ones",
         "caf\xc3\xa9\nx\xe9\n",
         "caf\xc3\xa9\nx\xe8\n",
         {"1:30:caf\u00e9", "2:30:x\u00e9", "3:30:"},
         {"1:30:caf\u00e9", "2:30:x\u00e8", "3:30:"}},
        {"byte order mark past the first line",
         "a\n\xef\xbb\xbf\n",
         "a\n\n",
         {"1:30:a", "2:30:\ufeff", "3:30:"},
         {"1:30:a", "2:30:", "3:30:"}},
    };
    // Each turn writes over the same two files but uses a new document, so no rows remain from the
    // case before.
    for (const Case& c : cases) {
        DiffDocument document;
        document.setLeftFileName(file("left.txt", c.left));
        document.setRightFileName(file("right.txt", c.right));
        document.recompare();
        EXPECT_EQ(document.displayWidget()->differenceCount(), 1) << c.name;
        const auto plain = [](QStringList rows) {
            // The changed line's marks are not compared here.
            for (QString& row : rows)
                row.replace(QStringLiteral(":31:"), QStringLiteral(":30:"));
            return rows;
        };
        EXPECT_EQ(plain(leftRows(document)), c.leftRows) << c.name;
        EXPECT_EQ(plain(rightRows(document)), c.rightRows) << c.name;
    }

    // CR LF and LF line ends, and a byte order mark at the start, read alike,
    // in UTF-8 files and in those with lines that are not.
    const struct {
        const char* name;
        QByteArray left;
        QByteArray right;
        QStringList rows;
    } alike[] = {
        {"CR LF and a mark", "\xef\xbb\xbfone\r\ntwo\r\n", "one\ntwo\n", {"1:30:one", "2:30:two", "3:30:"}},
        {"a mark before a Latin-1 line",
         "\xef\xbb\xbfone\r\nx\xe9\n",
         "one\nx\xe9\n",
         {"1:30:one", "2:30:x\u00e9", "3:30:"}},
        {"a mark alone", "\xef\xbb\xbf", "", {}},
    };
    for (const auto& c : alike) {
        DiffDocument document;
        document.setLeftFileName(file("left.txt", c.left));
        document.setRightFileName(file("right.txt", c.right));
        QSignalSpy notes(&document, &DiffDocument::note);
        document.recompare();
        EXPECT_EQ(document.displayWidget()->differenceCount(), 0) << c.name;
        // A file holding only the mark reads like an empty one: it gives no rows, and the files
        // still count as identical.
        EXPECT_EQ(leftRows(document), c.rows) << c.name;
        ASSERT_EQ(notes.count(), 1) << c.name;
        EXPECT_EQ(notes.at(0).at(0).toString(), QStringLiteral("Files are identical")) << c.name;
    }
}

TEST_F(DiffDocumentTest, FilesItCannotReadLeaveTheDisplayAsItWas)
{
    const QString good = file("good.txt", "one\ntwo\n");
    const QString other = file("other.txt", "one\nthree\n");
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    DiffDocument document;
    document.setLeftFileName(good);
    document.setRightFileName(other);
    document.recompare();
    const QStringList before = rightRows(document);
    // With an empty display to start from, the checks below would also hold for one that had been
    // cleared.
    ASSERT_FALSE(before.isEmpty());
    QSignalSpy notes(&document, &DiffDocument::note);
    // A pipe would block the window, a device never end.
    for (const QString& bad :
         {dir.filePath(QStringLiteral("missing.txt")), dir.path(), fifo, QStringLiteral("/dev/zero"), QString()}) {
        // The bad name goes to the right entry first and then to the left, with a readable file
        // opposite each time, so either side alone has to stop the comparison. Both entries name
        // good files again when the turn ends.
        document.setRightFileName(bad);
        document.recompare();
        EXPECT_EQ(rightRows(document), before) << bad.toStdString();
        document.setRightFileName(other);
        document.setLeftFileName(bad);
        document.recompare();
        EXPECT_EQ(rightRows(document), before) << bad.toStdString();
        document.setLeftFileName(good);
    }
    EXPECT_EQ(notes.count(), 0);

    // Too large to read whole: said so, the display kept.
    const QString large = dir.filePath(QStringLiteral("large.bin"));
    QFile sparse(large);
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sparse.resize(DiffDocument::kMaxFileSize + 1));
    sparse.close();
    document.setRightFileName(large);
    document.recompare();
    EXPECT_EQ(rightRows(document), before);
    ASSERT_EQ(notes.count(), 1);
    EXPECT_EQ(notes.at(0).at(0).toString(), QStringLiteral("Files over 64 MB are not compared"));

    // Small, but too many lines to show: said so, on either side.
    const QString lines = file("lines.txt", QByteArray(DiffDocument::kMaxLineCount + 1, '\n'));
    document.setRightFileName(lines);
    document.recompare();
    document.setRightFileName(other);
    document.setLeftFileName(lines);
    document.recompare();
    EXPECT_EQ(rightRows(document), before);
    ASSERT_EQ(notes.count(), 3);
    for (int i : {1, 2})
        EXPECT_EQ(notes.at(i).at(0).toString(), QStringLiteral("Files over 1048576 lines are not compared"));
}

TEST_F(DiffDocumentTest, IsADocumentWithoutAFile)
{
    DiffDocument document;
    Edit* edit = &document;
    EXPECT_EQ(edit->editWidget(), &document);
    EXPECT_TRUE(edit->path().isEmpty());
    EXPECT_FALSE(edit->isModified());
    // Without a path there is nothing to save to, so save reports failure, yet that does not hold
    // up closing.
    EXPECT_FALSE(edit->save());
    EXPECT_TRUE(edit->close(false));
    EXPECT_TRUE(edit->statusText().isEmpty());
    EXPECT_EQ(edit->querySave(), 1);
    EXPECT_EQ(editOf(&document), edit);
}

} // namespace
