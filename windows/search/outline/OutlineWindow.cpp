/*
 * Shows the structure of the current editor's file as a tree, with a second view for a rendered
 * page or a register sheet. Editor changes, saves, settings and the view buttons all lead to
 * updateOutline, which empties the tree and picks a builder by file extension. The builder fills
 * the tree, chooses the preview widget and normally ends in syncStructure, which marks the row at
 * the caret. m_document names the outlined file, and m_generation counts how often the tree was
 * emptied, so that a slow build can tell it has been overtaken.
 */
#include "OutlineWindow.h"

#include "CodeOutlineListViewItem.h"
#include "OutlineRows.h"
#include "PreviewWebGuard.h"

#include "app/mainwindow/RezovoGlobals.h"
#include "app/mainwindow/RezovoWindow.h"
#include "base/XMLDocument.h"
#include "editor/CodeEdit.h"
#include "editor/clang/ClangInterface.h"
#include "editor/language/LanguageSupport.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"
#include "gui/lists/RezovoListView.h"
#include "gui/style/WidgetStrip.h"
#include "help/HelpView.h"
#include "images/Icons.h"
#include "images/Pixmaps.h"
#include "project/builder/Bookmark.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "qtx/q3/Q3WidgetStack.h"
#include "toolchains/RegisterDescriptionCache.h"
#include "toolchains/SVDFile.h"
#include "windows/debug/registers/DatasheetPane.h"
#include "windows/outline/XMLOutlineListViewItem.h"
#include "windows/search/core/CodeOutline.h"
#include "windows/search/core/FileSearch.h"
#include "windows/search/core/OutlineTree.h"

#include <QActionGroup>
#include <QFileInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>
#include <memory>

namespace {

// Prefers an action already registered under the name and gives it the icon only if it has none. A
// new action belongs to the parent of g_actions when there is one, otherwise to the owner passed
// in.
Q3Action* outlineAction(QWidget* owner, const char* name, const QIcon& icon, bool toggle)
{
    if (g_actions) {
        if (Q3Action* found = g_actions->findAction(QString::fromLatin1(name))) {
            if (found->icon().isNull())
                found->setIcon(icon);
            return found;
        }
    }
    QObject* parent = g_actions && g_actions->parent() ? g_actions->parent() : owner;
    return new RezovoAction(icon, parent, name, toggle);
}

// A null setting counts as off.
bool settingOn(EnvironmentPropertyValue* value)
{
    return value && value->boolValue();
}

// The two structures name the same facts differently, so a new field reaches the outline rows only
// if it is copied here.
CodeCursorDescription description(const CodeIndexRecord& record)
{
    CodeCursorDescription cursor;
    cursor.parentUsr = record.parentUSR;
    cursor.usr = record.usr;
    cursor.displayName = record.displayName;
    cursor.file = record.file;
    cursor.cursorLine = record.line;
    cursor.cursorColumn = record.column;
    cursor.isDefinition = record.isDefinition;
    cursor.isVariadic = record.isVariadic;
    cursor.accessSpecifier = record.access;
    cursor.cursorKind = record.kind;
    cursor.documentation = record.comment;
    cursor.spelling = record.spelling;
    cursor.typeSpelling = record.type;
    return cursor;
}

} // namespace

OutlineWindow::OutlineWindow(const QString& caption, QWidget* parent, const char* name)
    : RezovoDockWindow(caption, QIcon(*outlineWindowStructureViewIcon()), QString::fromLatin1(name), parent, name),
      m_window(qobject_cast<RezovoWindow*>(parent))
{
    m_structureAction =
        outlineAction(this, "OutlineWindowStructureView", QIcon(*outlineWindowStructureViewIcon()), true);
    m_previewAction = outlineAction(this, "OutlineWindowPreviewView", QIcon(*outlineWindowPreviewViewIcon()), true);
    m_refreshAction = outlineAction(this, "OutlineWindowRefreshPreview", *refreshIcon(), false);
    // The group is exclusive: switching one view on switches the other off. The toggled slots
    // therefore act on "on" and ignore "off".
    auto* views = new QActionGroup(this);
    views->setExclusive(true);
    views->addAction(m_structureAction);
    views->addAction(m_previewAction);
    if (currentGUIBuilder)
        currentGUIBuilder->populate(dockToolbar(), QStringLiteral("OutlineWindowStrip"));

    m_stack = new Q3WidgetStack(this);
    boxLayout()->addWidget(m_stack, 100);
    m_tree = new RezovoListView(m_stack, "outline-tree");
    m_tree->addColumn(QStringLiteral("Objects"));
    m_tree->header()->hide();
    m_tree->setRootIsDecorated(true);
    m_tree->setAllColumnsShowFocus(true);
    // Column -1 turns sorting off, so the rows keep document order.
    m_tree->setSorting(-1);
    m_tree->setResizeMode(Q3ListView::LastColumn);
    m_stack->addWidget(m_tree);
    m_htmlView = new HelpView(m_stack, "outline-preview");
    m_htmlGuard = guardPreviewView(m_htmlView);
    m_stack->addWidget(m_htmlView);
    m_datasheet = new DatasheetPane(m_stack);
    m_stack->addWidget(m_datasheet);
    // The page view is the preview until a register file puts the data sheet in its place.
    m_preview = m_htmlView;

    // Return runs the same slot that a press in the first column reaches through itemPressed.
    connect(m_tree, qOverload<Q3ListViewItem*>(&Q3ListView::returnPressed), this, &OutlineWindow::doubleClicked);
    connect(m_tree, qOverload<Q3ListViewItem*, const QPoint&, int>(&Q3ListView::pressed), this,
            &OutlineWindow::itemPressed);
    connect(m_structureAction, &QAction::toggled, this, &OutlineWindow::viewStructureToggled);
    connect(m_previewAction, &QAction::toggled, this, &OutlineWindow::viewPreviewToggled);
    connect(m_refreshAction, SIGNAL(activated()), this, SLOT(refresh()));
    // A change of a grouping setting rebuilds the outline at once. The preview refresh mode is not
    // connected, since editorSaved reads it when needed.
    if (EnvironmentSettings* settings = environmentSettings()) {
        for (EnvironmentPropertyValue* value :
             {settings->windowsOutlineGroupIncludes, settings->windowsOutlineGroupDefines,
              settings->windowsOutlineGroupTopLevelItems})
            if (value)
                connect(value, &EnvironmentPropertyValue::changed, this, &OutlineWindow::refresh);
    }
    if (RezovoWindow* window = mainWindow())
        connect(window, &RezovoWindow::currentCodeEditChanged, this, &OutlineWindow::codeEditChanged);
    // Comes last because the toggled slot uses the tree and the stack made above. m_document is
    // still empty, so it clears the tree and raises it without building anything.
    m_structureAction->setOn(true);
}

OutlineWindow::~OutlineWindow() = default;

QString OutlineWindow::defaultDockSite(const QString&)
{
    return QStringLiteral("DockLeftMiddle");
}

RezovoWindow* OutlineWindow::mainWindow() const
{
    return m_window;
}

// The editor is looked up by path on each call instead of being stored, so one that has been
// closed gives null and not a dangling pointer. An editor that is not a CodeEdit gives null too.
CodeEdit* OutlineWindow::documentEditor() const
{
    RezovoWindow* window = mainWindow();
    if (!window || m_document.isEmpty())
        return nullptr;
    return dynamic_cast<CodeEdit*>(window->findCodeEdit(m_document, CodeDocument::SourceEditor));
}

// Each clear raises the generation, which tells a buildCodeOutline still running further up the
// call stack that its result is out of date. Clearing m_tree directly would leave such a build
// unaware.
void OutlineWindow::clearTree()
{
    ++m_generation;
    m_tree->clear();
}

// Without force, a call for the file already shown returns early and leaves the tree with its open
// rows alone. An empty path or a hidden window forgets the document, so the next call with a path
// builds again even without force.
void OutlineWindow::updateOutline(const Path& path, bool force)
{
    if (path.isEmpty() || !isVisible()) {
        // Callers such as refresh pass m_document itself, so this can empty path as well; path is
        // not read again on this branch.
        m_document = Path();
        clearTree();
        return;
    }
    if (!force && (path == m_document || path.toString() == m_document.toString()))
        return;
    m_document = path;
    clearTree();
    m_datasheet->clear();
    // An earlier register file may have left the data sheet as the preview.
    m_preview = m_htmlView;

    const QString extension = path.extension(false);
    // These two lists are matched exactly, while the project and svd extensions below are compared
    // without regard to case.
    static const char* const codeExtensions[] = {"c", "h", "cpp", "hpp", "cxx", "hxx", "cc", "hh"};
    static const char* const xmlExtensions[] = {"htm", "html", "fo", "xsl", "xml"};
    const auto among = [&extension](const char* const* list, size_t count) {
        for (size_t i = 0; i < count; ++i)
            if (extension == QLatin1String(list[i]))
                return true;
        return false;
    };
    if (extension == QLatin1String("dg"))
        buildDocMarkup();
    else if (among(codeExtensions, std::size(codeExtensions)))
        buildCodeOutline();
    else if (among(xmlExtensions, std::size(xmlExtensions)) ||
             extension.compare(QLatin1String("qvProject"), Qt::CaseInsensitive) == 0 ||
             extension.compare(QLatin1String("wqp"), Qt::CaseInsensitive) == 0)
        buildXmlDocument(extension);
    else if (extension == QLatin1String("dts_compiled"))
        buildDeviceTree();
    else if (extension.compare(QLatin1String("svd"), Qt::CaseInsensitive) == 0)
        buildDeviceDescription();
    else
        syncStructure();
}

// Works in two steps, first an outline without widgets and then the rows. A null parent puts the
// rows at the top level.
void OutlineWindow::buildXMLTree(XMLOutlineListViewItem* parent, const XMLNode* first, bool registerMode, bool flat)
{
    OutlineNode root;
    appendXmlOutline(&root, first, registerMode, flat);
    addOutlineRows(m_tree, parent, root, false);
}

void OutlineWindow::buildDocMarkup()
{
    CodeEdit* editor = documentEditor();
    // An open editor supplies its current text, unsaved changes included; otherwise the reader is
    // given the file's path.
    std::unique_ptr<DocumentLineReader> reader = editor ? std::make_unique<DocumentLineReader>(editor->textLines())
                                                        : std::make_unique<DocumentLineReader>(m_document.toString());
    OutlineNode root;
    DocMarkupOutline outline(&root);
    QString line;
    // The outline object takes one line at a time and keeps its state in between, so the lines
    // must arrive in document order.
    while (reader->readLine(line))
        outline.readLine(line);
    addOutlineRows(m_tree, nullptr, root, true);
    syncStructure();
}

void OutlineWindow::buildXmlDocument(const QString& extension)
{
    CodeEdit* editor = documentEditor();
    // Only the editor's text is used here, so a file without an open editor keeps the empty tree
    // left by updateOutline.
    if (!editor)
        return;
    const QString text = editor->documentText();
    const bool html = extension == QLatin1String("htm") || extension == QLatin1String("html");
    // The directory is set before the page, which may load files beside it. For other XML files
    // both are emptied, so the page of the previous file does not stay in the preview.
    m_htmlGuard->setAllowedDirectory(html ? QFileInfo(m_document.toString()).absolutePath() : QString());
    m_htmlView->setHtml(html ? text : QString(), QString(), QString());

    XMLDocument document(1);
    // The reader keeps the bytes as they are: texts stay UTF-8.
    if (!document.parse(text.toUtf8().constData()) || !document.root()) {
        syncStructure();
        return;
    }
    const char* doctype = document.doctypeName();
    // Either the document type or the name of the root element marks a register description.
    // strcmp must not get a null pointer, so an element without a name is compared as an empty
    // string.
    const bool registers = (doctype && std::strcmp(doctype, "Board_Memory_Definition_File") == 0) ||
                           std::strcmp(document.root()->name() ? document.root()->name() : "", "Processor") == 0;
    buildXMLTree(nullptr, document.root(), registers, false);
    if (registers) {
        // The tree was empty before, so its first row is the document's root element, from which
        // the sheet takes its registers.
        m_datasheet->showRegisters(dynamic_cast<XMLOutlineListViewItem*>(m_tree->firstChild()));
        m_preview = m_datasheet;
    }
    // Changes the visible page only when a preview is already in front, so a user looking at the
    // structure keeps the tree.
    if (m_stack->visibleWidget() != m_tree)
        m_stack->raiseWidget(m_preview);
    syncStructure();
}

void OutlineWindow::buildDeviceDescription()
{
    // The register tree the debugger reads from the file, core peripherals
    // included; its data sheet is the preview.
    m_htmlView->setHtml(QString(), QString(), QString());
    const std::unique_ptr<SVDFile> description =
        RegisterDescriptionCache::readRegisterDescription(m_document.toString());
    // A file that gives no description leaves the tree empty and the blanked page view as the
    // preview.
    if (description && description->root()) {
        buildXMLTree(nullptr, description->root(), true, false);
        m_datasheet->showRegisters(dynamic_cast<XMLOutlineListViewItem*>(m_tree->firstChild()));
        m_preview = m_datasheet;
    }
    if (m_stack->visibleWidget() != m_tree)
        m_stack->raiseWidget(m_preview);
    syncStructure();
}

void OutlineWindow::buildDeviceTree()
{
    DeviceTreeOutline reader;
    if (!reader.readFile(m_document.toString()))
        return;
    // The elements come from the local reader, so the rows are made while it still exists.
    buildXMLTree(nullptr, reader.firstElement(), false, true);
    syncStructure();
}

void OutlineWindow::buildCodeOutline()
{
    ClangInterface* clang = languageClangInterface();
    if (!clang)
        return;
    // Waiting for the index would block the user interface, so the attempt is repeated from the
    // event loop. It goes through refresh and so serves whichever document is current by then.
    if (clang->isBusy() || !clang->tryLock()) {
        QTimer::singleShot(0, this, &OutlineWindow::refresh);
        return;
    }
    // Gives the lock back on each of the returns below.
    struct Unlock {
        ClangInterface* clang;
        ~Unlock() { clang->unlock(); }
    } unlock{clang};
    // updateOutline has just raised the counter. If it is 5 here and another request empties the
    // tree during the build, it becomes 6 and the next comparison ends this build. The path is
    // copied for the same reason, as m_document may change meanwhile.
    const uint64_t generation = m_generation;
    const Path document = m_document;
    CodeEdit* editor = documentEditor();
    if (!editor)
        return;
    // Macro definitions and inclusions are cursors only with the detailed
    // preprocessing record.
    CXTranslationUnit tu = editor->clangTranslationUnit(true, true, true);
    if (!tu)
        return;
    // Locals are destroyed in reverse order, so the translation unit is disposed of while the lock
    // is still held.
    struct Dispose {
        ClangInterface* clang;
        CXTranslationUnit tu;
        ~Dispose() { clang->disposeTranslationUnit(tu); }
    } dispose{clang, tu};
    // The index pumps events while it works: a newer request may have
    // emptied the tree since.
    if (generation != m_generation)
        return;
    EnvironmentSettings* settings = environmentSettings();
    CodeOutlineSettings grouping;
    if (settings) {
        grouping.groupDefines = settingOn(settings->windowsOutlineGroupDefines);
        grouping.groupIncludes = settingOn(settings->windowsOutlineGroupIncludes);
        grouping.groupTopLevelItems = settingOn(settings->windowsOutlineGroupTopLevelItems);
    }
    CodeOutlineBuilder builder(grouping);
    clang->visitFile(tu, false, true, document.toString());
    if (generation != m_generation)
        return;
    // nextSymbol hands out one record per call until it returns null. The generation is compared
    // for each record, so an overtaken build stops early.
    while (const CodeIndexRecord* record = clang->nextSymbol()) {
        if (generation != m_generation)
            return;
        builder.add(description(*record));
    }
    // The tree is touched only after this last comparison, so an overtaken build adds no rows to a
    // newer outline.
    if (generation != m_generation)
        return;
    addCodeOutlineRows(m_tree, builder.root());
    // The page is generated from the outline and belongs to no folder, so the directory is
    // emptied.
    m_htmlGuard->setAllowedDirectory(QString());
    m_htmlView->setHtml(codeOutlinePreviewHtml(builder.root()), QString(), QString());
    syncStructure();
}

// Only the marked row moves. The tree is not built again, so its line numbers can lag behind the
// text until the next rebuild.
void OutlineWindow::editingFinished()
{
    syncStructure();
}

// Reacts only to the outlined file, and rebuilds only in refresh mode 1. A null mode setting
// rebuilds nothing.
void OutlineWindow::editorSaved(Edit* editor)
{
    if (!editor || m_document.isEmpty() || editor->path().toString() != m_document.toString())
        return;
    EnvironmentSettings* settings = environmentSettings();
    if (settings && settings->windowsOutlinePreviewRefreshMode &&
        settings->windowsOutlinePreviewRefreshMode->intValue() == 1)
        updateOutline(m_document, true);
}

// Without an editor the path is empty, which makes updateOutline clear the tree.
void OutlineWindow::codeEditChanged(CodeDocument* editor)
{
    updateOutline(editor ? editor->path() : Path(), false);
}

void OutlineWindow::viewStructureToggled(bool on)
{
    if (!on)
        return;
    updateOutline(m_document, true);
    m_stack->raiseWidget(m_tree);
}

void OutlineWindow::viewPreviewToggled(bool on)
{
    if (!on)
        return;
    // The update comes first because it decides whether m_preview is the page view or the data
    // sheet.
    updateOutline(m_document, true);
    m_stack->raiseWidget(m_preview);
}

void OutlineWindow::refresh()
{
    updateOutline(m_document, true);
}

void OutlineWindow::syncStructure()
{
    RezovoWindow* window = mainWindow();
    if (m_document.isEmpty() || !window)
        return;
    CodeDocument* editor = window->findCodeEdit(m_document, CodeDocument::SourceEditor);
    if (!editor)
        return;
    // Editor lines count from 1 and row lines from 0; doubleClicked adds the 1 again.
    const int caret = editor->caretLine() - 1;
    OutlineListViewItem* onLine = nullptr;
    OutlineListViewItem* above = nullptr;
    // Pre-order over every row, open or not.
    std::vector<Q3ListViewItem*> pending;
    // Pushed from last to first so that the rows come off in document order, which the choice of
    // the first and last match relies on.
    for (int i = m_tree->topLevelItemCount() - 1; i >= 0; --i)
        pending.push_back(static_cast<Q3ListViewItem*>(m_tree->topLevelItem(i)));
    while (!pending.empty()) {
        Q3ListViewItem* row = pending.back();
        pending.pop_back();
        if (auto* outline = dynamic_cast<OutlineListViewItem*>(row)) {
            if (outline->isBold())
                outline->setBold(false);
            if (!onLine && outline->line == caret)
                onLine = outline;
            // Overwritten by each later match, so the last one in the walk remains. Rows with a
            // negative line are never chosen this way.
            if (outline->line >= 0 && outline->line <= caret - 1)
                above = outline;
        }
        for (int i = row->childCount() - 1; i >= 0; --i)
            pending.push_back(static_cast<Q3ListViewItem*>(row->child(i)));
    }
    OutlineListViewItem* chosen = onLine ? onLine : above;
    if (!chosen)
        chosen = dynamic_cast<OutlineListViewItem*>(m_tree->firstChild());
    if (!chosen)
        return;
    chosen->setBold(true);
    {
        // The selection follows the caret here and is no choice of the user, so the tree's
        // listeners are not told.
        const QSignalBlocker blocker(m_tree);
        m_tree->setSelected(chosen, true);
        m_tree->ensureItemVisible(chosen);
    }
    // Climbs from the chosen row to the Register element around it, so a caret on something inside
    // a register scrolls the sheet to that register. The cast ends the climb at the top and skips
    // it for rows of other outlines.
    for (auto* row = dynamic_cast<XMLOutlineListViewItem*>(chosen); row;
         row = dynamic_cast<XMLOutlineListViewItem*>(row->parent())) {
        if (row->elementName() == QLatin1String("Register")) {
            // Leaves a margin of 10 above the register. A position of 4 gives -6, which the scroll
            // bar limits to its minimum.
            m_datasheet->verticalScrollBar()->setValue(row->sheetPosition() - 10);
            break;
        }
    }
}

void OutlineWindow::doubleClicked(Q3ListViewItem* row)
{
    // The cast gives null for a null row as well, so callers need not test it.
    auto* outline = dynamic_cast<OutlineListViewItem*>(row);
    RezovoWindow* window = mainWindow();
    if (!outline || !window)
        return;
    const Bookmark location(m_document.toString(), outline->line + 1, -1, QString(), 0, 0, 0, QString(), 0);
    window->goToBookmark(location, outline->searchText());
}

// One press in the first column is enough to jump to the row's line; presses elsewhere only
// select.
void OutlineWindow::itemPressed(Q3ListViewItem* row, const QPoint&, int column)
{
    if (column == 0)
        doubleClicked(row);
}
