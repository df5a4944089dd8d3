// Read-only modes, the modified state's auto-recovery hook, overwrite mode,
// display switches, word selection and tidying XML documents.
#include "EditorTestSupport.h"

#include "tests/editor/tokenizers/TemporarySettings.h"

#include "editor/XmlTidy.h"
#include "gui/core/EnvironmentSettings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

// Every table row gets a fresh editor, because typing changes the text and a row must not inherit
// it. The second half then follows one editor through changes of mode, where the order of the
// calls matters.
TEST_F(EditorTest, ReadOnlyModesDecideWhetherCommandsMayEdit)
{
    // The readOnly property follows the mode alone, while canEdit also looks at the editReadOnly
    // option. Mode 1 with the option set is therefore read-only and still editable, while in mode
    // 2 the option makes no difference.
    const struct {
        int mode;
        bool editReadOnly;
        bool readOnly, canEdit, edits;
        // 0 means the signal must not come at all. 1 is only a lower bound, so a row also passes
        // if one keystroke announces itself more than once.
        int announced;
    } modes[] = {
        {0, false, false, true, true, 0}, {0, true, false, true, true, 0},   {1, false, true, false, false, 1},
        {1, true, true, true, true, 1},   {2, false, true, false, false, 0}, {2, true, true, false, false, 0},
    };
    for (const auto& m : modes) {
        auto edit = makeEditor({"abc"});
        // Passing true forces the mode. The calls after the loop show the difference: without it
        // an editor in mode 2 refuses to go back to 0.
        edit->setReadOnly(m.mode, true);
        edit->options.editReadOnly = m.editReadOnly;
        QSignalSpy readOnlyEdits(edit.get(), &CodeEdit::readOnlyFileEdit);
        EXPECT_EQ(edit->property("readOnly").toBool(), m.readOnly) << m.mode;
        EXPECT_EQ(edit->property("canEdit").toBool(), m.canEdit) << m.mode;
        edit->typeText(QStringLiteral("x"));
        EXPECT_EQ(edit->document.lineText(0) == QLatin1String("xabc"), m.edits) << m.mode << " " << m.editReadOnly;
        EXPECT_GE(readOnlyEdits.count(), m.announced) << m.mode;
        if (!m.announced) {
            EXPECT_EQ(readOnlyEdits.count(), 0) << m.mode;
        }
    }
    auto edit = makeEditor({"abc"});
    edit->setReadOnly(2, false);
    edit->setReadOnly(0, false);
    EXPECT_EQ(edit->readOnlyMode, 2) << "a locked document stays locked";
    edit->setReadOnly(0, true);
    EXPECT_EQ(edit->readOnlyMode, 0);

    // The main window may make the document writable when asked.
    edit->setReadOnly(1, false);
    // The handler runs directly inside typeText, before the character goes in. The "y" can only
    // arrive if typeText looks at the mode again after the signal instead of relying on what it
    // read before. No force is needed here, since mode 1 can be left freely.
    QObject::connect(edit.get(), &CodeEdit::readOnlyFileEdit, edit.get(), [&edit] { edit->setReadOnly(0, false); });
    edit->typeText(QStringLiteral("y"));
    EXPECT_EQ(edit->document.lineText(0), QStringLiteral("yabc"));
}

TEST_F(EditorTest, OverwriteModeIsOneForAllEditors)
{
    auto first = makeEditor({"a"});
    auto second = makeEditor({"b"});
    // The caret styles are options of one editor, unlike the mode. Giving each editor a different
    // number shows that caretStyle() combines the shared mode with the editor's own options: 1
    // from the second while overwriting, 6 from the first once inserting again.
    first->options.insertCaretStyle = 6;
    second->options.overwriteCaretStyle = 1;
    QSignalSpy finished(first.get(), &CodeEdit::finished);
    first->overwriteToggle();
    EXPECT_TRUE(first->isOverwrite());
    EXPECT_TRUE(second->isOverwrite());
    EXPECT_EQ(second->caretStyle(), 1);
    EXPECT_EQ(finished.count(), 1);
    // Overwrite mode is already on from the toggle, so this call asks for the state that exists
    // and the count stays at 1.
    first->setOverwrite(true);
    EXPECT_EQ(finished.count(), 1) << "no change, no signal";
    second->overwriteToggle();
    EXPECT_FALSE(first->isOverwrite());
    EXPECT_EQ(first->caretStyle(), 6);
    // The caret comes back in the other style where it was shown.
    first->setCaretShown(true);
    first->setOverwrite(true);
    EXPECT_TRUE(first->isCaretShown());
}

TEST_F(EditorTest, AutoRecoveryRunsOnlyWhileTheDocumentIsModified)
{
    TemporarySettings settings;
    environmentSettings()->textEditorAutoRecoveryBackupTime->setValue(QStringLiteral("5"));
    auto edit = makeEditor({"abc"});
    // Marks the present text as the saved state. The later undo has to land exactly here for the
    // document to count as clean again.
    edit->markSaved();
    edit->insertText(QStringLiteral("x"));
    ASSERT_TRUE(edit->autoRecoveryTimer.isActive());
    // The setting is text holding minutes and the timer runs in milliseconds, so "5" becomes
    // 300000.
    EXPECT_EQ(edit->autoRecoveryTimer.interval(), 5 * 60000);
    EXPECT_TRUE(edit->autoRecoveryTimer.isSingleShot());

    // An open copy goes with its directory when the document is clean again.
    QTemporaryDir backups;
    // Two levels are made on purpose. The check after the undo looks at "copies", the parent of
    // the copy's own directory, so emptied parents have to go as well.
    QDir(backups.path()).mkpath(QStringLiteral("copies/doc"));
    edit->autoRecoveryFile.setFileName(backups.path() + QStringLiteral("/copies/doc/abc.c"));
    // The file has to be really open and on disk here. Otherwise the later checks that it is
    // closed and deleted would pass without any cleaning up.
    ASSERT_TRUE(edit->autoRecoveryFile.open(QIODevice::WriteOnly));
    // Stands for a copy written at this edit. Becoming clean must set it back to 0 together with
    // removing the file.
    edit->recoveryTransaction = edit->undoList().first()->identity();
    // Takes back the only edit since markSaved(), so the document turns clean and both the timer
    // and the copy must go.
    edit->undo();
    EXPECT_FALSE(edit->isModified());
    EXPECT_FALSE(edit->autoRecoveryTimer.isActive());
    EXPECT_FALSE(edit->autoRecoveryFile.isOpen());
    EXPECT_FALSE(QFile::exists(backups.path() + QStringLiteral("/copies/doc/abc.c")));
    EXPECT_FALSE(QDir(backups.path() + QStringLiteral("/copies")).exists());
    EXPECT_EQ(edit->recoveryTransaction, 0u);
    edit->redo();
    EXPECT_TRUE(edit->autoRecoveryTimer.isActive()) << "the next change starts it again";

    // The editor already exists, so the new value only counts if the setting is read when the
    // timer would start. The undo first makes the document clean, and the insertion after it is
    // then a fresh change from clean to modified.
    environmentSettings()->textEditorAutoRecoveryBackupTime->setValue(QStringLiteral("0"));
    edit->undo();
    edit->insertText(QStringLiteral("y"));
    EXPECT_FALSE(edit->autoRecoveryTimer.isActive()) << "0 minutes is off";
}

TEST_F(EditorTest, TidyingNeedsAnXmlDocument)
{
    // The ending decides, and letter case is treated differently by ending: "QVPROJECT" and "Wqp"
    // pass in mixed case, but "XML" does not while "xml" does. A dot in a directory name, as in
    // "/p.xml/readme", is no ending of the file.
    const struct {
        const char* path;
        bool tidy;
    } paths[] = {{"/p/Board.QVPROJECT", true}, {"/p/a.Wqp", true},   {"/p/a.XML", false},      {"/p/a.xml", true},
                 {"/p/a.qvproject", true},     {"/p/readme", false}, {"/p.xml/readme", false}, {"", false}};
    auto edit = makeEditor({"x"});
    for (const auto& p : paths) {
        edit->documentPath = Path(QString::fromLatin1(p.path));
        EXPECT_EQ(edit->canTidyDocument(), p.tidy) << p.path;
        // The property has to agree with the method for every path, as code that reads it by name
        // sees only the property.
        EXPECT_EQ(edit->property("canTidyDocument").toBool(), p.tidy) << p.path;
    }
}

TEST_F(EditorTest, TidyingIsOneStepThatKeepsCommentsAndCharacters)
{
    const QString svd = corpusPath(QStringLiteral("svd/cmsis-svd-data/data/ARM_SAMPLE/ARM_Sample.svd"));
    QStringList original = fileLines(svd);
    // A name with characters beyond ASCII, in a comment and in an element.
    original.insert(1, QStringLiteral("<!-- Gr\u00fc\u00dfe, \u00e9t\u00e9 -->"));
    // indexOf with a QRegExp needs the whole line to match, hence the ".*" on both sides. The
    // corpus file must contain this name, or the index would be -1 and there would be no line to
    // replace.
    original.replace(original.indexOf(QRegExp(QStringLiteral(".*<name>ARMCM3xxx</name>.*"))),
                     QStringLiteral("  <name>ARMCM3\u00e9\u20ac</name>"));
    auto edit = makeEditor(original);
    edit->documentPath = Path(QStringLiteral("/tmp/ARM_Sample.xml"));
    edit->tidyDocument();
    // However many lines change, the user gets one undo step. The undo further down relies on this
    // to bring back the whole original at once.
    ASSERT_EQ(edit->undoList().size(), 1);
    EXPECT_EQ(edit->undoList().first()->kind(), 23);
    const QStringList tidied = edit->textLines();
    // Makes sure that tidying did change the layout. Without this, a call that did nothing would
    // satisfy the text checks below.
    EXPECT_NE(tidied, original);
    const QString text = tidied.join(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("ARMCM3\u00e9\u20ac"))) << "read back as UTF-8";
    EXPECT_TRUE(text.contains(QStringLiteral("Gr\u00fc\u00dfe")));
    // Both sides include the comment inserted above, so the counts are equal only if no comment
    // was lost or doubled.
    EXPECT_EQ(text.count(QStringLiteral("<!--")), original.join(QLatin1Char('\n')).count(QStringLiteral("<!--")));

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("tidied.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    // Closing writes out what is still buffered, so that the other process sees the complete file.
    file.close();
    QProcess xmllint;
    // An independent parser judges the result. The program has to be installed: if it can't start,
    // waitForFinished returns false and the test stops there. With --noout it prints no document,
    // only its errors.
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file.fileName()});
    ASSERT_TRUE(xmllint.waitForFinished(30000));
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
    // No temporary file is left in the home directory.
    EXPECT_TRUE(QDir::home().entryList({QStringLiteral("tmp*")}, QDir::Files).isEmpty());

    edit->undo();
    EXPECT_TRUE(sameLines(edit->textLines(), original));

    // Not well-formed: nothing changes.
    edit->setLines({"<a><b></a>"});
    // Clears the history so that an empty undo list afterwards means tidying added no step. The
    // path still ends in .xml, so the refusal comes from the markup, whose <b> is never closed.
    edit->clearUndoHistory();
    edit->tidyDocument();
    EXPECT_EQ(edit->textLines(), QStringList({"<a><b></a>"}));
    EXPECT_TRUE(edit->undoList().isEmpty());
}

TEST_F(EditorTest, TidyingKeepsWhiteSpaceWrittenAsReferences)
{
    // Tabs and line ends given as character references, which a reader would
    // turn into spaces or line feeds if they were written as they are.
    const QString text = QStringLiteral("<r><e a=\"x&#10;y&#9;z&#13;w\" b=\"1\">p&#13;q</e><f>s&#13;</f></r>");
    QString tidied;
    ASSERT_TRUE(tidyXml(text, 2, 75, &tidied));
    QXmlStreamReader reader(tidied);
    QStringList seen;
    // Reading the result back compares values instead of spelling, so any form of reference will
    // do. Text of white space alone is skipped because tidying may add it as indentation. The
    // values arrive in document order: the attribute, then the text of e, then that of f.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("e"))
            seen << reader.attributes().value(QStringLiteral("a")).toString();
        if (reader.isCharacters() && !reader.isWhitespace())
            seen << reader.text().toString();
    }
    EXPECT_FALSE(reader.hasError()) << tidied.toStdString();
    EXPECT_EQ(seen, QStringList({"x\ny\tz\rw", "p\rq", "s\r"})) << tidied.toStdString();
}

TEST_F(EditorTest, TidyingRefusesDeepNestingAndLeavesTheDocument)
{
    // nested(2), for example, gives "<a><a>x</a></a>", all on one line.
    const auto nested = [](int depth) {
        return QStringLiteral("<a>").repeated(depth) + QStringLiteral("x") + QStringLiteral("</a>").repeated(depth);
    };
    QString tidied = QStringLiteral("kept");
    // 256 levels are the most that is accepted. With an indent of 1 the innermost element is 255
    // levels below the root and so has 255 spaces before it, its text staying on the same line.
    EXPECT_TRUE(tidyXml(nested(256), 1, 75, &tidied));
    EXPECT_TRUE(tidied.contains(QString(255, QLatin1Char(' ')) + QStringLiteral("<a>x</a>")));
    // The first depth past the limit, and one so large that handling each level by recursion could
    // exhaust the stack.
    for (int depth : {257, 200000}) {
        // Set again on each round, so the check below proves that a refused call leaves the
        // caller's string untouched.
        tidied = QStringLiteral("kept");
        EXPECT_FALSE(tidyXml(nested(depth), 2, 75, &tidied)) << depth;
        EXPECT_EQ(tidied, QStringLiteral("kept")) << depth;
    }
    // The same refusal seen from the editor: 100000 levels make a single line of 700001
    // characters, which must stay as it is without an undo step.
    auto edit = makeEditor({nested(100000)});
    edit->documentPath = Path(QStringLiteral("/tmp/deep.xml"));
    edit->tidyDocument();
    EXPECT_EQ(edit->textLines(), QStringList({nested(100000)}));
    EXPECT_TRUE(edit->undoList().isEmpty());
}

TEST_F(EditorTest, SelectingTheWordAtTheCaret)
{
    const struct {
        const char* line;
        int column;
        bool overSpaces;
        int from, to; // -1: no selection
    } cases[] = {
        // Over spaces the word after them is taken.
        {"abc   def", 4, true, 6, 9}, {"abc   def", 4, false, -1, -1}, {"f(x)", 1, false, -1, -1},
        {"f(x)", 1, true, 1, 2},      {"foo_bar2 x", 3, false, 0, 8},  {"   ", 1, true, -1, -1},
        {"abc", 9, true, 0, 3},       {"a  (b", 1, true, 3, 4},        {"\u00e9t\u00e9!", 1, false, 0, 3},
    };
    auto edit = makeEditor({""});
    for (const auto& c : cases) {
        edit->setLines({QString::fromUtf8(c.line)});
        // One editor serves all cases, so the selection and its mode from the previous case must
        // be dropped. Otherwise a case that expects no selection would find the old one.
        edit->anchor = edit->end = CodeBufferPosition::none();
        edit->selectionMode = StreamSelection;
        edit->setCaretPosition({0, c.column}, true);
        edit->selectWordAtCaret(c.overSpaces);
        if (c.from < 0) {
            EXPECT_FALSE(edit->hasSelection()) << c.line << " " << c.column;
            continue;
        }
        EXPECT_EQ(edit->anchor, CodeBufferPosition(0, c.from)) << c.line << " " << c.column;
        EXPECT_EQ(edit->end, CodeBufferPosition(0, c.to)) << c.line << " " << c.column;
        EXPECT_EQ(edit->caret, CodeBufferPosition(0, c.to)) << c.line;
    }
    // A column caret survives where the selection would be dropped.
    edit->setLines({"(", "("});
    edit->selectionMode = BlockSelection;
    edit->anchor = CodeBufferPosition(0, 0);
    edit->end = CodeBufferPosition(1, 0);
    edit->setCaretPosition({0, 0});
    edit->selectWordAtCaret(false);
    EXPECT_TRUE(edit->hasColumnSelection());
}

TEST_F(EditorTest, DisplaySwitchesAndTheSelectionHighlight)
{
    auto first = makeEditor({"foo bar foo", "x"});
    auto second = makeEditor({"y"});
    // Set through one editor and read through the other, which shows that the value belongs to all
    // editors. The cut and copy actions below are static in the same way.
    first->setDragDropEditing(true);
    EXPECT_TRUE(second->getDragDropEditing());
    CodeEdit::setCutAction(2);
    CodeEdit::setCopyAction(0);
    EXPECT_EQ(CodeEdit::cutAction(), 2);
    EXPECT_EQ(CodeEdit::copyAction(), 0);
    first->setIconGutterWidth(0);
    EXPECT_EQ(first->gutterWidth(), 0);
    first->setIconGutterWidth(30);
    first->setLineNumbering(2);
    // Two lines need only one digit, but room for at least three is kept. The width is the icon
    // part, the digits and 5 pixels.
    EXPECT_EQ(first->gutterWidth(), 30 + 3 * first->digitWidth + 5);
    // A thousand equal lines are enough, as only the line count matters. The 30 expected below was
    // set through the first editor, so the icon width is shared too.
    second->setLines(QVector<QString>(1000, QStringLiteral("x")).toList());
    second->setLineNumbering(3);
    EXPECT_EQ(second->gutterWidth(), 30 + 4 * second->digitWidth + 5) << "four digits from line 1000 on";
    first->setShowDiagnosticIcons(true);
    EXPECT_TRUE(first->getShowDiagnosticIcons());

    first->setSelection(CodeEditSelection({0, 0}, {0, 3}), true);
    first->setHighlightSelectedText(true);
    EXPECT_TRUE(first->hasGotoExpression());
    EXPECT_EQ(first->gotoExpression.pattern(), QStringLiteral("foo"));
    // Columns 3 to 5 of "foo bar foo" are the space and the "b". The pattern is the selected text
    // as it stands, not the word around it.
    first->setSelection(CodeEditSelection({0, 3}, {0, 5}), true);
    EXPECT_EQ(first->gotoExpression.pattern(), QStringLiteral(" b")) << "follows the selection";
    first->setSelection(CodeEditSelection({0, 3}, {1, 1}), true);
    EXPECT_FALSE(first->hasGotoExpression()) << "only a one-line selection is highlighted";
    // Selects one line again before the switch goes off, so that there is something to highlight
    // and its absence is due to the switch.
    first->setSelection(CodeEditSelection({0, 0}, {0, 3}), true);
    first->setHighlightSelectedText(false);
    EXPECT_FALSE(first->hasGotoExpression());

    // help is both a signal with a text and a call without arguments, so the overload has to be
    // picked. The selected text is sent if there is one, otherwise the word at the caret: column 5
    // lies in "bar".
    QSignalSpy help(first.get(), QOverload<const QString&>::of(&CodeEdit::help));
    first->help();
    first->anchor = first->end = CodeBufferPosition::none();
    first->setCaretPosition({0, 5});
    first->help();
    ASSERT_EQ(help.count(), 2);
    EXPECT_EQ(help.at(0).at(0).toString(), QStringLiteral("foo"));
    EXPECT_EQ(help.at(1).at(0).toString(), QStringLiteral("bar"));
}

TEST_F(EditorTest, TogglingTheFilesWriteBits)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("file.c"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto edit = makeEditor({"x"});
    QSignalSpy finished(edit.get(), &CodeEdit::finished);
    // The document has no file yet, so there are no write bits to change, and nothing may be
    // announced.
    edit->toggleReadOnly();
    EXPECT_EQ(finished.count(), 0) << "no file";
    edit->documentPath = Path(name);
    // The path alone is not the whole state: this flag says that the file exists on disk, and both
    // are set before the next toggle.
    edit->documentHasFile = true;
    EXPECT_TRUE(edit->property("isSaved").toBool());
    edit->toggleReadOnly();
    // All three write bits have to be gone, as the result of the "and" is zero only then.
    EXPECT_FALSE(QFile::permissions(name) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    EXPECT_EQ(finished.count(), 1);
    edit->toggleReadOnly();
    // Only the owner's bit is checked on the way back. The editor's own mode must return to 0
    // together with the file.
    EXPECT_TRUE(QFile::permissions(name) & QFile::WriteOwner);
    EXPECT_EQ(edit->readOnlyMode, 0);
}

} // namespace
