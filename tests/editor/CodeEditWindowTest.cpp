// A code editor made by the "text" document factory inside the real main
// window: the window reaches it only through CodeDocument and Edit.

#include "MainWindowTestSupport.h"

#include "app/services/DocumentFactories.h"
#include "editor/CodeEdit.h"
#include "editor/CodeEditorInstaller.h"
#include "gui/docking/WindowGroup.h"

#include <QToolButton>

namespace {

using windowtest::MainWindowTest;

class CodeEditWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        makeWindow(true);
        window->setDisplayEnabled(true);
        window->setState(RezovoWindow::Idle);
        installCodeEditor(window.get());
    }
    void TearDown() override
    {
        registerDocumentFactory(QString::fromLatin1(DocumentKinds::Text), nullptr);
        MainWindowTest::TearDown();
    }
};

TEST_F(CodeEditWindowTest, TextFactoryMakesCodeEditorsTheWindowDrives)
{
    Edit* made = createDocument(QString::fromLatin1(DocumentKinds::Text), window.get(), QStringLiteral("File1.txt"));
    ASSERT_NE(made, nullptr);
    auto* edit = qobject_cast<CodeEdit*>(made->editWidget());
    ASSERT_NE(edit, nullptr);
    CodeDocument* code = codeDocumentOf(edit);
    ASSERT_EQ(code, static_cast<CodeDocument*>(edit));
    EXPECT_EQ(edit->objectName().toStdString(), "$code-edit");
    EXPECT_TRUE(edit->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(code->editorKind(), CodeDocument::SourceEditor);
    // Inside a main window the editor has its tip helper.
    EXPECT_NE(edit->tipHelper, nullptr);

    window->defaultEditorGroup()->addWindow(edit, 3);
    window->addEditor(made);
    window->show();
    QApplication::setActiveWindow(window.get());
    edit->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(window->currentCodeEdit(), code);
    EXPECT_EQ(CodeEdit::currentCodeEdit, edit);

    // Text, steps and undo through the window's interface: the window's step
    // holds both insertions as one transaction of no kind.
    code->setLines({QStringLiteral("int a;"), QStringLiteral("int b;")});
    code->beginEdit();
    code->insertMultilineText(QStringLiteral("x\r\ny"));
    code->insertMultilineText(QStringLiteral("z"));
    code->endEdit();
    EXPECT_EQ(edit->textLines(),
              (QStringList{QStringLiteral("x"), QStringLiteral("yzint a;"), QStringLiteral("int b;")}));
    EXPECT_EQ(code->undoNames(), QStringList{QStringLiteral("Macro")});
    EXPECT_EQ(code->caretLine(), 2);
    EXPECT_EQ(code->caretColumn(), 2);
    window->updateGUI(nullptr);
    EXPECT_TRUE(window->undoButton()->isEnabled());
    EXPECT_FALSE(window->redoButton()->isEnabled());
    code->undo();
    EXPECT_EQ(code->redoNames(), QStringList{QStringLiteral("Macro")});
    EXPECT_FALSE(made->isModified());
    window->updateGUI(nullptr);
    EXPECT_FALSE(window->undoButton()->isEnabled());
    EXPECT_TRUE(window->redoButton()->isEnabled());

    // The Edit form of the read-only modes reaches the editor's own.
    made->setReadOnly(Edit::StickyReadOnly, true);
    EXPECT_TRUE(made->isReadOnly());
    EXPECT_FALSE(code->canEdit());
    made->setReadOnly(Edit::Editable, false);
    EXPECT_TRUE(made->isReadOnly());
    made->setReadOnly(Edit::Editable, true);
    EXPECT_TRUE(code->canEdit());

    // The service the window drives.
    EXPECT_EQ(services().codeEditor()->transactionName(9).toStdString(), "Typing");
    services().codeEditor()->restartSkippedRangeTimer(code, 1000);
    EXPECT_TRUE(edit->skippedRangesTimer.isActive());

    // Closing deletes the editor, and the window forgets it.
    EXPECT_TRUE(made->close(true));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<CodeDocument*> editors;
    window->collectCodeEditors(editors);
    EXPECT_TRUE(editors.isEmpty());
    EXPECT_EQ(window->currentCodeEdit(), nullptr);
    EXPECT_EQ(CodeEdit::currentCodeEdit, nullptr);
}

} // namespace
