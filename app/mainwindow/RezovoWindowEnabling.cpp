// The enabled state of the actions: editing, file, search and project
// actions from the focus (updateGUI), debug actions from the state and the
// target hooks (updateDebugActions), and the window menu's editor list.

#include "RezovoGlobals.h"
#include "RezovoWindow.h"
#include "WindowSettings.h"
#include "app/services/Services.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "gui/commands/Actions.h"
#include "gui/commands/ProxyAction.h"
#include "gui/commands/RezovoAction.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/docking/WindowGroup.h"
#include "gui/docking/WindowsWindow.h"
#include "gui/widgets/TextIconLabel.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMetaMethod>
#include <QToolButton>

namespace {

struct CommandRow {
    const char* action;
    int command;
};

// Clipboard actions and their edit commands.
const CommandRow clipboardRows[] = {
    {"EditCut", 11},        {"EditCopy", 17},
    {"EditPaste", 30},      {"EditPasteAll", 34},
    {"EditCutAppend", 12},  {"EditCopyAppend", 18},
    {"EditCutLines", 13},   {"EditCutLinesAppend", 14},
    {"EditCopyLines", 19},  {"EditCopyLinesAppend", 20},
    {"EditCutMarked", 15},  {"EditCutMarkedAppend", 16},
    {"EditCopyMarked", 21}, {"EditCopyMarkedAppend", 22},
};

// Without an editor: disabled (no slot), the focus chain's slot, or the slot
// with its property.
struct FallbackRow {
    const char* action;
    int command;
    const char* slot;
    const char* property;
};

const FallbackRow editingRows[] = {
    {"EditMatchDelimiter", 108, nullptr, nullptr}, {"EditMatchDelimiterExtend", 109, nullptr, nullptr},
    {"EditTabify", 90, nullptr, nullptr},          {"EditUntabify", 91, nullptr, nullptr},
    {"EditUppercase", 92, nullptr, nullptr},       {"EditLowercase", 93, nullptr, nullptr},
    {"EditUppercaseHex", 94, nullptr, nullptr},    {"EditSwitchcase", 95, nullptr, nullptr},
    {"EditCamelcase", 92, nullptr, nullptr},       {"EditSplitcase", 93, nullptr, nullptr},
    {"EditConvertToHTML", 92, nullptr, nullptr},   {"EditConvertToString", 93, nullptr, nullptr},
    {"EditAlignLeft", 96, nullptr, nullptr},       {"EditAlignRight", 97, nullptr, nullptr},
    {"EditCenter", 98, nullptr, nullptr},          {"EditComment", 73, nullptr, nullptr},
    {"EditUncomment", 74, nullptr, nullptr},       {"EditSortAscending", 75, nullptr, nullptr},
    {"EditSortDescending", 76, nullptr, nullptr},  {"EditTransposeWords", 117, nullptr, nullptr},
    {"EditTransposeLines", 116, nullptr, nullptr}, {"EditIndent", 88, nullptr, nullptr},
    {"EditOutdent", 89, nullptr, nullptr},         {"EditUndo", 41, "undo()", "canUndo"},
    {"EditRedo", 42, "redo()", "canRedo"},         {"EditUndoAll", 43, "undoAll()", "canUndo"},
    {"EditRedoAll", 44, "redoAll()", "canRedo"},   {"EditDeleteTrailingWhitespace", 120, nullptr, nullptr},
    {"EditColumnTidy", 121, nullptr, nullptr},     {"EditFormat", 122, nullptr, nullptr},
    {"EditFind", 23, "find()", nullptr},           {"EditFindNextSelected", 25, "findNextSelected()", nullptr},
    {"EditFindNext", 24, "findNext()", nullptr},   {"EditFindPrev", 26, "findPrev()", nullptr},
    {"EditReplace", 27, "replace()", nullptr},
};

const FallbackRow fileRows[] = {
    {"FileSave", 2, "save()", nullptr},
    {"FileSaveAndClose", 5, "saveAndClose()", nullptr},
    {"FilePrint", 6, "print()", nullptr},
    {"FileSaveAs", 3, "saveAs()", nullptr},
    {"FileSaveCopyAs", 4, "saveCopyAs()", nullptr},
    {"BookmarkToggle", 101, "bookmarkToggle()", nullptr},
    {"EditToggleVisibleWhitespace", 119, "viewWhitespace()", nullptr},
    {"EditToggleReadOnly", 127, "toggleReadOnly()", "isSaved"},
    {"ToolCheckSyntax", 128, "checkSyntax()", "canCheckSyntax"},
    {"ToolTidyDocument", 129, "tidyDocument()", "canTidyDocument"},
};

const char* const codeIndexActions[] = {"EditGoToDefinition",   "EditGoToDeclaration", "EditFindNextFunction",
                                        "EditFindPrevFunction", "EditFindMethod",      "EditFindReferences",
                                        "EditFindInclude",      "EditFindSymbol"};

Q3Action* namedAction(const char* name)
{
    return g_actions ? g_actions->findAction(QString::fromLatin1(name)) : nullptr;
}

void setActionEnabled(const char* name, bool enabled)
{
    if (Q3Action* action = namedAction(name))
        action->setEnabled(enabled);
}

bool objectOffersSlot(const QObject* object, const QByteArray& signature)
{
    return object->metaObject()->indexOfMethod(signature.constData()) >= 0 &&
           object->metaObject()->method(object->metaObject()->indexOfMethod(signature.constData())).methodType() ==
               QMetaMethod::Slot;
}

} // namespace

QWidget* RezovoWindow::focusChainReceiver(QWidget* focus, const char* slot)
{
    const QByteArray signature = QMetaObject::normalizedSignature(slot);
    for (QWidget* widget = focus; widget; widget = widget->parentWidget()) {
        if (objectOffersSlot(widget, signature))
            return widget;
    }
    return nullptr;
}

void RezovoWindow::enableActionBySlot(Q3Action* action, const char* slot, const char* property)
{
    if (!action)
        return;
    QWidget* receiver = focusChainReceiver(QApplication::focusWidget(), slot);
    bool enabled = receiver != nullptr;
    if (receiver && property && receiver->metaObject()->indexOfProperty(property) >= 0)
        enabled = receiver->property(property).toBool();
    action->setEnabled(enabled);
}

CodeDocument* RezovoWindow::fallbackCodeEdit() const
{
    QWidget* target = ProxyAction::proxyTarget();
    if (CodeDocument* code = codeDocumentOf(target))
        return code;
    if (CodeDocument* current = currentCodeEdit())
        return current;
    return codeDocumentOf(currentGroupWindow(true));
}

void RezovoWindow::updateGUI(QWidget* focus)
{
    if (QCoreApplication::closingDown() || !m_displayEnabled || !g_actions)
        return;
    if (!focus)
        focus = QApplication::focusWidget();
    if (QApplication::activePopupWidget() || (focus && focus == menuWidget()))
        return;

    Edit* editor = nullptr;
    if (focus) {
        if (focus->window()->inherits("QDialog"))
            return;
        editor = editOf(focus);
    } else {
        editor = activeEdit(false);
        if (!editor)
            editor = fallbackCodeEdit();
    }

    if (m_editorChangeCount != 0) {
        refreshWindowActions(editor);
        m_editorChangeCount = 0;
    }

    if (editor) {
        m_editorStatusLabel->setText(0, editor->statusText());
        m_readOnlyLabel->setText(editor->isReadOnly() ? QStringLiteral("R/O") : QStringLiteral("R+W"));
    } else {
        m_editorStatusLabel->setText(0, QStringLiteral("(No editor)"));
        m_editorStatusLabel->setPixmap(0, QPixmap());
        m_readOnlyLabel->setText(QString());
    }
    CodeDocument* focusedCode = dynamic_cast<CodeDocument*>(editor);

    updateClipboardGroup(focus, editor);
    updateEditingGroup(focus, editor, focusedCode);

    const bool codeIndexReady = services().language()->codeIndexAvailable() && !services().language()->codeIndexBusy();
    for (const char* name : codeIndexActions)
        setActionEnabled(name, codeIndexReady);

    for (const FallbackRow& row : fileRows) {
        if (editor)
            setActionEnabled(row.action, editor->isCommandEnabled(row.command));
        else
            enableActionBySlot(namedAction(row.action), row.slot, row.property);
    }

    const QString fileName = editor ? QFileInfo(editor->path().toString()).fileName() : QString();
    WindowGroup* focusGroup = focus ? WindowGroup::groupOf(focus) : nullptr;
    setActionEnabled("FileClose", focusGroup && focusGroup->currentWindow());
    for (const char* name : {"FileSave", "FileSaveAs", "FileSaveCopyAs", "FileSaveAndClose"})
        escapeMenuText(qobject_cast<RezovoAction*>(namedAction(name)), fileName);

    updateProjectGroup();
    updateUndoRedoButtons();

    CodeDocument* outlined = focusedCode ? focusedCode : fallbackCodeEdit();
    if (outlined)
        services().search()->outlineShowFile(outlined->path());
}

void RezovoWindow::updateClipboardGroup(QWidget* focus, Edit* editor)
{
    ProjectExplorerService* explorer = services().projectExplorer();
    if (focus && explorer->owns(focus)) {
        setActionEnabled("EditCut", explorer->canCut());
        setActionEnabled("EditCopy", explorer->canCopy());
        setActionEnabled("EditPaste", explorer->canPaste());
        setActionEnabled("EditRename", explorer->canRename());
        setActionEnabled("EditDelete", explorer->canDelete());
        setActionEnabled("EditRemove", explorer->canDelete());
        setActionEnabled("EditUndo", explorer->canUndo());
        setActionEnabled("EditRedo", explorer->canRedo());
        return;
    }
    if (editor) {
        for (const CommandRow& row : clipboardRows)
            setActionEnabled(row.action, editor->isCommandEnabled(row.command));
        return;
    }
    for (const CommandRow& row : clipboardRows) {
        const QByteArray name(row.action);
        const char* slot = nullptr;
        if (name == "EditCut")
            slot = "cut()";
        else if (name == "EditCopy")
            slot = "copy()";
        else if (name == "EditPaste")
            slot = "paste()";
        else if (name == "EditPasteAll")
            slot = "pasteAll()";
        setActionEnabled(row.action, slot && focusChainReceiver(focus, slot));
    }
}

void RezovoWindow::updateEditingGroup(QWidget* focus, Edit* editor, CodeDocument* focusedCode)
{
    setActionEnabled("EditInsertFile", focusedCode && focusedCode->canEdit());
    setActionEnabled("EditShowSuggestions", editor && editor->isCommandEnabled(118));
    setActionEnabled("CompareNextDifference", focusChainReceiver(focus, "nextDifference()"));
    setActionEnabled("ComparePreviousDifference", focusChainReceiver(focus, "prevDifference()"));
    setActionEnabled("CompareSideBySide", focusChainReceiver(focus, "viewSideBySide()"));
    setActionEnabled("CompareAboveAndBelow", focusChainReceiver(focus, "viewAboveAndBelow()"));
    setActionEnabled("CompareRedo", focusChainReceiver(focus, "recompare()"));
    setActionEnabled("CompareSwapFiles", focusChainReceiver(focus, "swapFiles()"));
    enableActionBySlot(namedAction("EditDelete"), "del()", "canDelete");
    enableActionBySlot(namedAction("EditRemove"), "del()", "canDelete");
    setActionEnabled("EditSelectAll", focusedCode || focusChainReceiver(focus, "selectAll()"));
    enableActionBySlot(namedAction("EditRename"), "rename()", "canRename");
    setActionEnabled("EditGoToLine", focusedCode != nullptr);

    for (const FallbackRow& row : editingRows) {
        if (editor)
            setActionEnabled(row.action, editor->isCommandEnabled(row.command));
        else if (row.slot)
            enableActionBySlot(namedAction(row.action), row.slot, row.property);
        else
            setActionEnabled(row.action, false);
    }
}

void RezovoWindow::updateProjectGroup()
{
    const bool loaded = solutionLoaded();
    ProjectExplorerService* explorer = services().projectExplorer();
    ProjectElement* current = explorer->currentElement();
    ProjectElement* currentSolution = current ? ProjectSystem::enclosingSolution(current) : nullptr;
    const bool modifiable = current && currentSolution && currentSolution->canModify();
    const bool activeProject = explorer->activeProjectElement() != nullptr;

    setActionEnabled("ProjectAddNewProject", modifiable);
    setActionEnabled("ProjectAddNewFileToSelection", modifiable);
    setActionEnabled("ProjectAddExistingFileToSelection", modifiable);
    const bool folderTarget =
        current && (current->isProject() || (current->isFolder() && !ProjectSystem::isDynamicFolder(current)));
    setActionEnabled("ProjectNewFolder", modifiable && folderTarget);
    setActionEnabled("ProjectAddNewFile", modifiable && activeProject);
    setActionEnabled("FileNewFile", modifiable ? activeProject : !loaded);
    setActionEnabled("FileCloseSolution", loaded);
    setActionEnabled("ViewProperties", modifiable);
    setActionEnabled("ProjectAddExistingItem", modifiable);
    setActionEnabled("ProjectAddLinkToSolution", modifiable);
}

void RezovoWindow::updateUndoRedoButtons()
{
    CodeDocument* target = codeDocumentOf(ProxyAction::proxyTarget());
    if (!target)
        target = currentCodeEdit();
    if (!target)
        target = dynamic_cast<CodeDocument*>(activeEdit(false));
    m_undoButton->setEnabled(target && target->canUndo());
    m_redoButton->setEnabled(target && target->canRedo());
}

void RezovoWindow::updateDebugActions()
{
    if (!g_actions)
        return;
    const bool loaded = solutionLoaded();
    int frames = 0;
    int frame = 0;
    if (m_state == Stopped) {
        if (SymbolicDebuggerInterface* active = debugger())
            frames = active->frameCount();
        frame = m_currentFrameIndex;
    }
    bool startDebug = false;
    bool execute = false;
    bool attach = false;
    bool verify = false;
    if (loaded && m_state == Idle) {
        const bool target = targetConnected() || hasAutoConnectTarget();
        startDebug = target && targetCanDownload() && targetCanDebug();
        execute = target && targetCanDownload() && targetCanExecute();
        verify = target && targetCanVerify();
        attach = target && targetCanAttach();
    }
    ProjectExplorerService* explorer = services().projectExplorer();
    auto executable = [](ProjectElement* element, const QString& configuration) {
        return element && g_projectSystem && g_projectSystem->isExecutableProject(element, configuration);
    };
    const QString configuration = buildConfiguration();
    const bool activeExecutable = executable(explorer->activeProjectElement(), configuration);
    const bool selectedExecutable = executable(explorer->currentElement(), configuration);
    const bool stopped = m_state == Stopped && !m_autoStepping;
    const bool live = m_state == Running || m_state == Stopped;

    for (const char* name : {"BuildAndDebug", "Debug.StartActive", "DebugStepIntoActive", "DebugResetActive"})
        setActionEnabled(name, startDebug && activeExecutable);
    for (const char* name : {"BuildAndRun", "DebugDownloadActive", "DebugExecuteActive"})
        setActionEnabled(name, execute && activeExecutable);
    setActionEnabled("DebugAttachActive", attach && activeExecutable);
    setActionEnabled("DebugVerifyActive", verify && activeExecutable);
    for (const char* name : {"DebugStart", "DebugStepIntoSelected", "DebugReset"})
        setActionEnabled(name, startDebug && selectedExecutable);
    setActionEnabled("DebugExecute", execute && selectedExecutable);
    setActionEnabled("DebugAttach", attach && selectedExecutable);
    setActionEnabled("DebugVerify", verify && selectedExecutable);
    setActionEnabled("Debug.Go", startDebug || stopped);
    setActionEnabled("Debug.Stop", live);
    setActionEnabled("Debug.Break", m_state == Running || (m_state == Stopped && m_autoStepping));
    setActionEnabled("Debug.AutoStep", m_state == Stopped);
    for (const char* name : {"Debug.Continue", "Debug.SwitchDebugMode", "Debug.RunToCursor", "Debug.SetNextStatement"})
        setActionEnabled(name, stopped);
    setActionEnabled("Debug.StepInto", startDebug || (stopped && frames != 0));
    setActionEnabled("Debug.StepOver", startDebug || (stopped && frames != 0));
    setActionEnabled("Debug.StepOut", stopped && frames >= 2);
    setActionEnabled("Debug.ShowNextStatement", stopped && frames != 0);
    setActionEnabled("Debug.Restart", live && canRestart());
    setActionEnabled("Debug.FrameUp", stopped && frame != -1 && frame + 1 < frames);
    setActionEnabled("Debug.FrameDown", stopped && frame > 0);
    for (const char* name : {"DebugLoadSymbols", "DebugUnLoadSymbols", "DebugLocate", "DebugQuickWatch"})
        setActionEnabled(name, live && !m_autoStepping);
    setActionEnabled("DebugLocateMemory", targetConnected() && targetCanLocateMemory());
    for (const char* name :
         {"DebugSetToZero", "DebugSetToOne", "DebugIncrement", "DebugDecrement", "DebugInvert", "DebugNegate"})
        setActionEnabled(name, live);
    for (const char* name : {"RestoreDefaultEnvironmentSettings", "RestoreDefaultWindowSettings", "RemoveAllUserData"})
        setActionEnabled(name, m_state == Idle);
}

void RezovoWindow::refreshWindowActions(Edit* current)
{
    int limit = 9;
    if (EnvironmentPropertyValue* value = windowSetting(QStringLiteral("Environment/Max Window Menu Items")))
        limit = value->intValue();
    int index = 0;
    for (Edit* editor : allEditors()) {
        if (index > limit || index >= WindowActionCount)
            break;
        RezovoAction* action = m_windowActions[index];
        const QString path = editor->path().toString();
        action->setMenuText(abbreviatePath(path, 1, 40));
        action->setToolTip(QStringLiteral("Activates the window containing ") + abbreviatePath(path, 0, 40) +
                           QStringLiteral("."));
        action->setVisible(true);
        action->setOn(editor == current);
        ++index;
    }
    m_noOpenEditorsAction->setVisible(index == 0);
    for (int i = index; i < WindowActionCount; ++i)
        m_windowActions[i]->setVisible(false);
    if (m_windowsWindow)
        m_windowsWindow->refresh();
}

void RezovoWindow::editorFocused(Edit* edit)
{
    if (!m_displayEnabled)
        return;
    refreshWindowActions(edit);
    if (edit)
        services().projectExplorer()->selectFileItem(edit->path());
}

void RezovoWindow::noteEditorChange(Edit* editor)
{
    (void)editor;
    ++m_editorChangeCount;
}

Edit* RezovoWindow::activeEdit(bool useCurrentGroup) const
{
    if (Edit* target = editOf(ProxyAction::proxyTarget()))
        return target;
    return editOf(currentGroupWindow(useCurrentGroup));
}

CodeDocument* RezovoWindow::activeCodeEdit(bool useCurrentGroup) const
{
    if (CodeDocument* target = codeDocumentOf(ProxyAction::proxyTarget()))
        return target;
    if (CodeDocument* current = currentCodeEdit())
        return current;
    return dynamic_cast<CodeDocument*>(activeEdit(useCurrentGroup));
}

Edit* RezovoWindow::activeBinaryEdit() const
{
    Edit* edit = activeEdit(false);
    return edit && edit->editWidget() && edit->editWidget()->inherits("BinaryEdit") ? edit : nullptr;
}

QWidget* RezovoWindow::activeEditWidget() const
{
    Edit* edit = activeEdit(false);
    return edit ? edit->editWidget() : nullptr;
}

QWidget* RezovoWindow::activeCodeEdit() const
{
    CodeDocument* code = activeCodeEdit(false);
    return code ? code->editWidget() : nullptr;
}

CodeDocument* RezovoWindow::currentCodeEdit() const
{
    return codeDocumentOf(m_lastCodeEdit);
}

QList<Edit*> RezovoWindow::allEditors() const
{
    QList<Edit*> editors;
    for (const QList<QPointer<QWidget>>* list : {&m_codeEditors, &m_otherEditors}) {
        for (const QPointer<QWidget>& widget : *list) {
            if (Edit* edit = editOf(widget))
                editors.append(edit);
        }
    }
    return editors;
}

void RezovoWindow::collectEditors(QList<Edit*>& list) const
{
    list.append(allEditors());
}

void RezovoWindow::collectCodeEditors(QList<CodeDocument*>& list) const
{
    list.clear();
    for (const QPointer<QWidget>& widget : m_codeEditors) {
        if (CodeDocument* code = codeDocumentOf(widget))
            list.append(code);
    }
}

QList<Edit*> RezovoWindow::editorActivationList() const
{
    // Editors never focused join at the end, and stay there from now on.
    auto* self = const_cast<RezovoWindow*>(this);
    for (const QList<QPointer<QWidget>>* list : {&m_codeEditors, &m_otherEditors}) {
        for (const QPointer<QWidget>& widget : *list) {
            if (widget && !self->m_activation.contains(widget))
                self->m_activation.append(widget);
        }
    }
    QList<Edit*> editors;
    for (const QPointer<QWidget>& widget : m_activation) {
        if (Edit* edit = editOf(widget))
            editors.append(edit);
    }
    return editors;
}

QList<QWidget*> RezovoWindow::activationList() const
{
    QList<QWidget*> widgets;
    for (const QPointer<QWidget>& widget : m_activation) {
        if (widget)
            widgets.append(widget);
    }
    return widgets;
}

void RezovoWindow::updateEditor(bool full)
{
    for (const QPointer<QWidget>& widget : qAsConst(m_codeEditors)) {
        CodeDocument* code = codeDocumentOf(widget);
        if (!code)
            continue;
        widget->update();
        if (full && (m_state == Running || m_state == Stopped) && !code->hasAlternatePath())
            code->setAlternatePath(Path(debugFileNameForPath(code->path().toString())));
    }
}

void RezovoWindow::updateSkippedRanges()
{
    for (const QPointer<QWidget>& widget : qAsConst(m_codeEditors)) {
        if (CodeDocument* code = codeDocumentOf(widget))
            services().codeEditor()->restartSkippedRangeTimer(code, 1000);
    }
}

void RezovoWindow::locateDisassembly(uint address)
{
    if (m_state != Running && m_state != Stopped) {
        // Outside a session: the disassembly of the active project's output,
        // made by its file type when it is not open yet.
        const QString output = activeProjectOutputFile();
        if (output.isEmpty() || !QFileInfo::exists(output))
            return;
        if (FileType* type = lookupFileType(Path(output)))
            type->disassemble(Path(output), nullptr);
    }
    if (CodeDocument* disassembly = services().debugViews()->locateAddress(address, false))
        focusWindow(disassembly->editWidget());
}

CodeDocument* RezovoWindow::locateDisassemblyRange(unsigned start, unsigned end)
{
    return services().debugViews()->locateAddressRange(start, end);
}
