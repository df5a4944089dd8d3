// The markup syntax checker on real register descriptions, next to xmllint,
// and its options and out-parameters.
#include "TokdumpRun.h"
#include "editor/tokenizers/CodeSyntaxChecker.h"

#include <QDirIterator>
#include <QDomDocument>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The list is sorted because a directory iterator promises no order, and the cut-copy test below
// takes the first entry and must get the same file on each run.
QStringList svdFiles()
{
    QStringList files;
    QDirIterator it(corpusPath(QStringLiteral("svd")), {"*.svd"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

TEST(XmlChecker, RealRegisterDescriptionsPassAsWithXmllint)
{
    const QStringList files = svdFiles();
    // A missing or partly copied corpus stops the test here; an empty list would let the loop
    // below pass without checking anything.
    ASSERT_EQ(files.size(), 19);
    CodeSyntaxXMLChecker checker;
    for (const QString& path : files) {
        // The starting values tell written from untouched: a valid text overwrites the message,
        // while line and column must still hold -7.
        QString message = QStringLiteral("unset");
        int line = -7;
        int column = -7;
        EXPECT_TRUE(checker.check(QString::fromUtf8(fileContents(path)), &message, &line, &column, 0))
            << path.toStdString() << ": " << checker.errorMessage.toStdString();
        EXPECT_EQ(message, QStringLiteral("Valid Syntax"));
        EXPECT_EQ(line, -7);
        EXPECT_EQ(column, -7);
        // The --huge option lifts xmllint's built-in size limits, so a large description is judged
        // by its syntax and not by its length.
        QProcess xmllint;
        EXPECT_EQ(runProcess(xmllint, QStringLiteral("xmllint"), {"--noout", "--huge", path}, 60000).status, 0)
            << path.toStdString();
    }
}

TEST(XmlChecker, ACutCopyFailsWithTheReadersMessageAndPlace)
{
    const QString path = svdFiles().value(0);
    // The cut has to fall inside the root element, so the first file must be longer than 4096
    // bytes; a shorter one would be copied whole and pass.
    const QByteArray cut = fileContents(path).left(4096);
    QTemporaryDir directory;
    const QString copy = directory.filePath(QStringLiteral("cut.svd"));
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(cut);
    // Closing flushes the buffered bytes before xmllint opens the file by its name.
    file.close();
    QProcess xmllint;
    EXPECT_NE(runProcess(xmllint, QStringLiteral("xmllint"), {"--noout", copy}, 60000).status, 0);

    QString expectedMessage;
    int expectedLine = 0;
    int expectedColumn = 0;
    // The false turns namespace processing off, which matches the options value 0 given to the
    // checker, so both should report the same message and place.
    EXPECT_FALSE(
        QDomDocument().setContent(QString::fromUtf8(cut), false, &expectedMessage, &expectedLine, &expectedColumn));
    CodeSyntaxXMLChecker checker;
    QString message;
    int line = 0;
    int column = 0;
    EXPECT_FALSE(checker.check(QString::fromUtf8(cut), &message, &line, &column, 0));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(message, expectedMessage);
    EXPECT_EQ(line, expectedLine);
    EXPECT_EQ(column, expectedColumn);
    EXPECT_GT(line, 1);
    EXPECT_EQ(checker.errorLine, line);

    // Null out-pointers get nothing written and change no verdict.
    EXPECT_FALSE(checker.check(QString::fromUtf8(cut), nullptr, nullptr, nullptr, 0));
    EXPECT_TRUE(checker.check(QStringLiteral("<a/>"), nullptr, nullptr, nullptr, 0));
    // An empty document has no root element.
    EXPECT_FALSE(checker.check(QString(), &message, &line, &column, 0));
    EXPECT_FALSE(message.isEmpty());
}

TEST(XmlChecker, NamespaceProcessingNeedsTheLowFourOptionBits)
{
    CodeSyntaxXMLChecker checker;
    EXPECT_EQ(checker.options, 0);
    EXPECT_FALSE(checker.processNamespaces);
    const struct {
        int options;
        // Namespaces are on when options & 0x0F equals 0x0F: 0x1F and -1 pass with further bits
        // set, 0x07 lacks bit 3 and 0x1E lacks bit 0.
        bool namespaces;
    } cases[] = {{0x0F, true}, {0x1F, true}, {0x07, false}, {0x1E, false}, {-1, true}};
    for (const auto& c : cases) {
        checker.setOptions(c.options);
        EXPECT_EQ(checker.options, c.options);
        EXPECT_EQ(checker.processNamespaces, c.namespaces) << c.options;
    }
    // A non-zero options word passed to check is set first; 0 keeps it.
    checker.check(QStringLiteral("<a/>"), nullptr, nullptr, nullptr, 0x07);
    EXPECT_FALSE(checker.processNamespaces);
    checker.check(QStringLiteral("<a/>"), nullptr, nullptr, nullptr, 0x0F);
    EXPECT_TRUE(checker.processNamespaces);
    checker.check(QStringLiteral("<a/>"), nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(checker.options, 0x0F);
}

} // namespace
