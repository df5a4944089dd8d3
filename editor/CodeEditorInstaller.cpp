/*
 * Connects the code editor to the rest of the program through registered objects, so other parts
 * can create and drive editors without naming CodeEdit. One call to installCodeEditor registers
 * the console tool window, the text document factory, the editor service and the function that
 * inserts templates. The service passes backup and macro recording calls to static members of
 * CodeEdit, and calls meant for one editor go through a cast first.
 */
#include "CodeEditorInstaller.h"

#include "CodeEdit.h"
#include "editor/forthconsole/ForthConsoleWindow.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/ToolWindowRoles.h"

#include "app/services/DocumentFactories.h"
#include "app/services/Services.h"

namespace {

// Every code editor is named "$code-edit"; the window names the document by
// its path and title instead.
class TextDocumentFactory : public DocumentFactory {
public:
    // The new editor carries the deleteOnClose flag and is opened as a SourceEditor document.
    Edit* createDocument(QWidget* parent, const QString& objectName) override
    {
        (void)objectName;
        const unsigned deleteOnClose = 0x100000;
        return new CodeEdit(parent, nullptr, deleteOnClose, CodeDocument::SourceEditor);
    }
};

class CodeEditorServiceImpl : public CodeEditorService {
public:
    void setBackupFileDepth(int depth) override { Edit::setBackupDepth(depth); }
    int backupFileDepth() const override { return Edit::backupDepth(); }
    bool suggestionPopupVisible() const override { return false; }
    // The state is cast by value, so CodeEdit's recording states and MacroState have to keep the
    // same numbering.
    MacroState macroState() const override { return MacroState(CodeEdit::recordingState()); }
    void startRecording() override { CodeEdit::startRecording(); }
    void pauseRecording() override { CodeEdit::pauseRecording(); }
    void resumeRecording() override { CodeEdit::resumeRecording(); }
    void stopRecording() override { CodeEdit::stopRecording(); }
    void cancelRecording() override { CodeEdit::cancelRecording(); }
    void playRecording(CodeDocument* editor) override
    {
        // A null pointer or a document of another class fails the cast, and the call does nothing.
        if (auto* code = dynamic_cast<CodeEdit*>(editor))
            code->playRecording();
    }
    void restartSkippedRangeTimer(CodeDocument* editor, int milliseconds) override
    {
        if (auto* code = dynamic_cast<CodeEdit*>(editor))
            code->skippedRangesTimer.start(milliseconds);
    }
    QString transactionName(int kind) const override { return CodeEditTransaction::kindDescription(kind); }
};

} // namespace

void installCodeEditor(RezovoWindow* window)
{
    // Without a window just the console is skipped; the factory, service and inserter are still
    // registered.
    if (window) {
        auto* console = new ForthConsoleWindow(window);
        console->hide();
        window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::ForthConsole), console);
    }
    // Static because their addresses are handed out and used after this function returns.
    static TextDocumentFactory factory;
    static CodeEditorServiceImpl service;
    registerDocumentFactory(QString::fromLatin1(DocumentKinds::Text), &factory);
    services().setCodeEditor(&service);
    // The template menu expands into the active editor when it takes typing.
    setCodeTemplateInserter([](QWidget* editor, const CodeTemplate& t) {
        auto* code = qobject_cast<CodeEdit*>(editor);
        if (code && code->checkEditable())
            code->expandTemplate(t);
    });
}
