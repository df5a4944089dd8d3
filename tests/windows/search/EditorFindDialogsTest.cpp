// The editor's find and replace dialog on a real code editor, and the find
// dialog of text panes.

#include "windows/search/EditorFindDialogs.h"
#include "windows/search/FindComboBox.h"

#include "editor/CodeEdit.h"
#include "gui/core/ToolkitInterfaces.h"
#include "gui/widgets/DisclosureWidget.h"
#include "gui/widgets/PropertyActions.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/environment/EnvironmentPropertyValue.h"

#include "MainWindowTestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using windowtest::MainWindowTest;

namespace {

// Checks how the editor's find and replace dialogs choose their captions, their enabled and
// default buttons and their seeded text, and how the text-pane dialog reports a miss. Each test
// gets a fresh four-line editor and sets the selection, read-only state or options before it
// builds a dialog, because the opening state is what is tested. No dialog is run modally: the
// tests fill the find entry through its history combo, click buttons, and read the widgets,
// signals and stored history.
class EditorFindDialogTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        editor = std::make_unique<CodeEdit>();
        editor->setText(QStringLiteral("alpha beta\ngamma beta\ndelta\nlast"));
    }
    // Lines and columns count from zero and the end column is exclusive: (1, 6) to (1, 10) is the
    // "beta" of "gamma beta".
    void select(int anchorLine, int anchorColumn, int endLine, int endColumn)
    {
        editor->setSelection(
            CodeEditSelection(CodeBufferPosition(anchorLine, anchorColumn), CodeBufferPosition(endLine, endColumn)),
            true);
    }
    std::unique_ptr<CodeEdit> editor;
};

TEST_F(EditorFindDialogTest, ReplaceOnMultiAndSingleLineSelections)
{
    select(0, 0, 2, 3);
    CodeEditFindDialog multi(editor.get(), true, editor.get(), "find-dialog");
    EXPECT_EQ(multi.windowTitle(), QStringLiteral("Replace in Selection"));
    ASSERT_TRUE(multi.inSelectionCheck());
    EXPECT_EQ(multi.inSelectionCheck()->text(), QStringLiteral("Replace in &selection"));
    EXPECT_TRUE(multi.inSelectionCheck()->isChecked());
    multi.findCombo()->historyCombo()->setEditText(QStringLiteral("beta"));
    // The ticked box limits the dialog to Replace All, so stepping and single replacement stay off
    // although there is a text to find.
    EXPECT_FALSE(multi.nextButton()->isEnabled());
    EXPECT_FALSE(multi.prevButton()->isEnabled());
    EXPECT_FALSE(multi.replaceButton()->isEnabled());
    EXPECT_TRUE(multi.replaceAllButton()->isEnabled());
    EXPECT_TRUE(multi.replaceAllButton()->isDefault());
    EXPECT_FALSE(multi.markAllButton());
    multi.findCombo()->historyCombo()->setEditText(QString());
    EXPECT_FALSE(multi.replaceAllButton()->isEnabled());

    // A selection within one line seeds the find text instead of limiting the replacement. The
    // seeded text is itself selected, so typing replaces it.
    select(1, 6, 1, 10);
    CodeEditFindDialog single(editor.get(), true, editor.get(), "find-dialog");
    EXPECT_EQ(single.windowTitle(), QStringLiteral("Replace"));
    ASSERT_TRUE(single.inSelectionCheck());
    EXPECT_FALSE(single.inSelectionCheck()->isChecked());
    EXPECT_EQ(single.findString(), QStringLiteral("beta"));
    EXPECT_EQ(single.findCombo()->historyCombo()->lineEdit()->selectedText(), QStringLiteral("beta"));
    EXPECT_TRUE(single.nextButton()->isDefault());

    editor->dropSelection();
    CodeEditFindDialog find(editor.get(), false, editor.get(), "find-dialog");
    EXPECT_EQ(find.windowTitle(), QStringLiteral("Find"));
    ASSERT_TRUE(find.markAllButton());
    EXPECT_EQ(find.markAllButton()->text(), QStringLiteral("&Mark All"));
    // In find mode the replace widgets do not exist; their accessors return null.
    EXPECT_FALSE(find.replaceCombo());
    EXPECT_FALSE(find.inSelectionCheck());
    EXPECT_FALSE(find.replaceAllButton());
}

TEST_F(EditorFindDialogTest, ReadOnlyEditorNeverReplaces)
{
    editor->setReadOnly(1, true);
    CodeEditFindDialog dialog(editor.get(), true, editor.get(), "find-dialog");
    // "x" occurs nowhere in the editor, yet Find Next is enabled for it: the button depends on the
    // entry being filled, not on a match.
    for (const char* text : {"", "beta", "x"}) {
        dialog.findCombo()->historyCombo()->setEditText(QLatin1String(text));
        EXPECT_FALSE(dialog.replaceButton()->isEnabled()) << text;
        EXPECT_FALSE(dialog.replaceAllButton()->isEnabled()) << text;
        EXPECT_EQ(dialog.nextButton()->isEnabled(), *text != 0) << text;
    }
}

TEST_F(EditorFindDialogTest, OptionsHeaderAndClicksRecordHistory)
{
    settings->textEditorFindMatchCase->setBoolValue(true);
    settings->textEditorFindUseRegExp->setBoolValue(true);
    settings->textEditorFindMatchWholeWord->setBoolValue(false);
    CodeEditFindDialog dialog(editor.get(), false, editor.get(), "find-dialog");
    dialog.disclosurePanel()->conceal();
    dialog.toggleExtension();
    // The concealed header names the options that are on, here two of three; the revealed one
    // drops the list.
    EXPECT_EQ(dialog.disclosurePanel()->title(), QStringLiteral("Fin&d options: match case, regexp"));
    dialog.disclosurePanel()->reveal();
    dialog.toggleExtension();
    EXPECT_EQ(dialog.disclosurePanel()->title(), QStringLiteral("Fin&d options:"));

    int marks = 0;
    QObject::connect(&dialog, &CodeEditFindDialog::markAll, [&] { ++marks; });
    dialog.findCombo()->historyCombo()->setEditText(QStringLiteral("abc"));
    dialog.markAllButton()->click();
    EXPECT_EQ(marks, 1);
    EXPECT_EQ(settings->textEditorFindHistory->valueOrDefault(false).value(0), QStringLiteral("abc"));
}

// Answers from a plain string and remembers how it was last asked. The direction and whole-word
// flags do not change the result, and each search starts at the beginning of the text.
class TextPane : public FindInterface {
public:
    bool find(const QRegExp& pattern, bool backwards, bool wholeWord) override
    {
        lastBackwards = backwards;
        lastWholeWord = wholeWord;
        QRegExp copy(pattern);
        return copy.indexIn(text) >= 0;
    }
    QString text;
    bool lastBackwards = false;
    bool lastWholeWord = false;
};

TEST_F(EditorFindDialogTest, PaneDialogReportsMissingText)
{
    TextPane pane;
    pane.text = QStringLiteral("xyz abc");
    // Seeded so that a failed search, which must leave the history alone, can be told from one
    // that records its text.
    settings->textEditorFindHistory->setValueFromList({QStringLiteral("old")});
    QString heading;
    QString text;
    setMessageBoxTestHook([&](const QString& h, const QString& t) {
        heading = h;
        text = t;
        return 1;
    });
    FindDialog dialog(&pane, nullptr);
    EXPECT_FALSE(dialog.nextButton()->isEnabled() && dialog.findCombo()->currentText().isEmpty());
    // Read as an expression, "a.c" would match the "abc" in the pane; the reported miss shows that
    // the dot is searched for literally here.
    dialog.findCombo()->historyCombo()->setEditText(QStringLiteral("a.c"));
    EXPECT_TRUE(dialog.nextButton()->isEnabled());
    dialog.prevButton()->click();
    EXPECT_TRUE(pane.lastBackwards);
    EXPECT_EQ(heading, QStringLiteral("String not found"));
    EXPECT_EQ(text, QStringLiteral("Cannot find the string \"a.c\""));
    EXPECT_EQ(settings->textEditorFindHistory->valueOrDefault(false), QStringList({QStringLiteral("old")}));

    // Emptied so that a second message would show in the check below.
    heading.clear();
    dialog.findCombo()->historyCombo()->setEditText(QStringLiteral("abc"));
    dialog.nextButton()->click();
    EXPECT_TRUE(heading.isEmpty());
    EXPECT_FALSE(pane.lastBackwards);
    EXPECT_EQ(settings->textEditorFindHistory->valueOrDefault(false).value(0), QStringLiteral("abc"));
    // The hook refers to this test's local variables, so it is removed before they go out of
    // scope.
    setMessageBoxTestHook({});
}

} // namespace
