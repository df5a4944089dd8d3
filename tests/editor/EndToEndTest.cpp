// A scripted session on a real CMSIS header, compared after every command
// with a Python model of the same commands: select a block and delete it,
// delete lines, move by words and type, type into a column caret over 20
// lines, undo everything and redo everything.
#include "EditorTestSupport.h"

#include "editor/tokenizers/CodeEditRegistration.h"
#include "editor/tokenizers/CodeEditRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

TEST_F(EditorTest, ScriptedSessionOnACmsisHeaderMatchesThePythonModel)
{
    const QString source = corpusPath(QStringLiteral("cdt-projects/STM32CubeF0/Drivers/CMSIS/Include/core_cm4.h"));
    const QStringList original = fileLines(source);
    ASSERT_GT(original.size(), 2000);

    const int blockLine = 1661;
    const int blockColumn = 14;
    const int deleteLine = 400;
    const int wordLine = 120;
    const int columnLine = 300;
    const int column = 24;
    // The editor and the model work from the same constants, so a position changed above changes
    // on both sides.
    QJsonObject session;
    session.insert(QStringLiteral("block"), QJsonArray{blockLine, blockColumn});
    session.insert(QStringLiteral("deleteLines"), QJsonArray{deleteLine, 3});
    session.insert(QStringLiteral("words"), QJsonArray{wordLine, 0, 5, QStringLiteral("XY")});
    session.insert(QStringLiteral("column"), QJsonArray{columnLine, column, 20, QStringLiteral("||")});
    QTemporaryDir dir;
    QFile sessionFile(dir.filePath(QStringLiteral("session.json")));
    ASSERT_TRUE(sessionFile.open(QIODevice::WriteOnly));
    sessionFile.write(QJsonDocument(session).toJson());
    sessionFile.close();
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QString::fromStdString(std::string(ZQ_EDITOR_TEST_DIR) + "/session_model.py"), source,
                  sessionFile.fileName(), dir.filePath(QStringLiteral("out.json"))});
    // This also fails when python3 cannot be started, not just when the model takes longer than a
    // minute.
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QFile out(dir.filePath(QStringLiteral("out.json")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    QList<QStringList> expected;
    for (const QJsonValue& snapshot : QJsonDocument::fromJson(out.readAll()).array()) {
        QStringList lines;
        for (const QJsonValue& line : snapshot.toArray())
            lines.append(line.toString());
        expected.append(lines);
    }
    // One snapshot for each of the four commands, then one after undoing and one after redoing.
    ASSERT_EQ(expected.size(), 6);

    registerMainWindowCodeEditParsers();
    auto edit = makeEditor(original);
    edit->setParser(codeEditParserForExtension(QStringLiteral("h")));

    edit->setCaretPosition({blockLine, blockColumn});
    edit->selectBlock();
    edit->deleteSelection();
    // Each command works on the text the one before it left, so the first difference ends the test
    // rather than spoiling the later comparisons.
    ASSERT_TRUE(sameLines(edit->textLines(), expected.at(0))) << "block";

    edit->setCaretPosition({deleteLine, 7});
    edit->commandArgument = 3;
    edit->deleteLine();
    ASSERT_TRUE(sameLines(edit->textLines(), expected.at(1))) << "lines";

    edit->setCaretPosition({wordLine, 0});
    for (int i = 0; i < 5; ++i)
        edit->wordRight();
    edit->typeText(QStringLiteral("XY"));
    ASSERT_TRUE(sameLines(edit->textLines(), expected.at(2))) << "words";

    edit->setCaretPosition({columnLine, column}, true);
    for (int i = 0; i < 19; ++i)
        edit->lineDownBlockExtend();
    ASSERT_TRUE(edit->hasColumnSelection());
    edit->typeText(QStringLiteral("||"));
    ASSERT_TRUE(sameLines(edit->textLines(), expected.at(3))) << "column";

    // One undo has to take back the four commands, including the typing on 20 lines at once.
    edit->undoAll();
    ASSERT_TRUE(sameLines(edit->textLines(), expected.at(4))) << "undo all";
    edit->redoAll();
    ASSERT_TRUE(sameLines(edit->textLines(), expected.at(5))) << "redo all";
}

} // namespace
