/*
 * Shows the tree made by CallGraphBuilder as list rows and lets the user open, collapse and narrow
 * it. An update builds the nodes, mirrors them as rows, ties each repeated function to the row of
 * its first occurrence and then drops the nodes. The children of a repeated function are copied
 * only when its row is opened, by the user, by Expand or by the deepest path toggle. Rebuilding is
 * put off while the window is hidden: invalidate clears a flag that the next show event checks.
 */
#include "CallGraphWindow.h"

#include "CallGraphBuilder.h"

#include "app/mainwindow/RezovoWindow.h"
#include "editor/CodeEdit.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/lists/RezovoListView.h"
#include "gui/style/WidgetStrip.h"
#include "images/Icons.h"
#include "images/Pixmaps.h"
#include "objfile/ObjectFileInterface.h"
#include "qtx/NumberText.h"
#include "windows/debug/DisplayWindow.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QMap>
#include <QToolButton>
#include <cstring>
#include <functional>

namespace {

// The window registers itself here on construction and clears the pointer on destruction, so it is
// null while no window exists.
CallGraphWindow* g_callGraphWindow = nullptr;

const char* const CycleSuffix = " (cycle detected)";

// The trailing blank keeps the digits off the edge of the right-aligned number columns.
QString numberText(long value)
{
    return formatGroupedNumber(value, false) + QLatin1Char(' ');
}

CallGraphListViewItem* graphRow(Q3ListViewItem* item)
{
    return dynamic_cast<CallGraphListViewItem*>(item);
}

// Walks the whole sibling chain, and gives null for a row without children, which copyChildren
// then uses as its starting position.
Q3ListViewItem* lastChild(Q3ListViewItem* parent)
{
    Q3ListViewItem* last = nullptr;
    for (Q3ListViewItem* item = parent->firstChild(); item; item = item->nextSibling())
        last = item;
    return last;
}

// Rows for the builder's nodes, in the same order; the references are tied
// once every row exists.
void addRows(CallGraphListViewItem* row, const CallGraphNode& node,
             QMap<const CallGraphNode*, CallGraphListViewItem*>& rows)
{
    // The map is keyed by node address, so the node tree must stay alive and unmoved until
    // tieReferences has run.
    rows.insert(&node, row);
    if (node.numbered)
        row->setNumbers(node.total);
    if (node.cycle)
        row->markCycle();
    // Each row is placed after the one before it, which keeps the order of the node's children.
    Q3ListViewItem* after = nullptr;
    for (const auto& child : node.children) {
        auto* childRow = new CallGraphListViewItem(row, after, child->symbol, 0);
        addRows(childRow, *child, rows);
        after = childRow;
    }
    row->setExpandable(node.expandable);
}

// Replaces node references by row references. It needs the complete map: a row looked up before
// addRows has entered it would come back as null.
void tieReferences(const CallGraphNode& node, const QMap<const CallGraphNode*, CallGraphListViewItem*>& rows)
{
    if (node.reference)
        rows.value(&node)->reference = rows.value(node.reference);
    for (const auto& child : node.children)
        tieReferences(*child, rows);
}

} // namespace

CallGraphListViewItem::CallGraphListViewItem(Q3ListView* list, Q3ListViewItem* after,
                                             std::shared_ptr<SymbolInformation> symbolInformation)
    : RezovoListViewItem(list, after), symbol(std::move(symbolInformation))
{
    setText(0, symbol ? symbol->name() : QString());
}

CallGraphListViewItem::CallGraphListViewItem(CallGraphListViewItem* parent, Q3ListViewItem* after,
                                             std::shared_ptr<SymbolInformation> symbolInformation, quint32 rowTotal)
    : RezovoListViewItem(parent, after), symbol(std::move(symbolInformation)), total(rowTotal)
{
    setText(0, symbol ? symbol->name() : QString());
}

// An unknown frame size, -1, leaves column 1 empty, while the total is shown in any case, because
// it still covers the calls below.
void CallGraphListViewItem::setNumbers(quint32 rowTotal)
{
    total = rowTotal;
    const int frameSize = symbol ? symbol->frameSize() : -1;
    if (frameSize != -1)
        setText(1, numberText(frameSize));
    setText(2, numberText(long(total)));
}

void CallGraphListViewItem::markCycle()
{
    const QString name = symbol ? symbol->name() : QString();
    setText(0, name + QLatin1String(CycleSuffix));
    // The marked range begins right after the name, so the name itself keeps its normal colour.
    setMarkedRange(name.length(), int(std::strlen(CycleSuffix)) + 1, QColor(Qt::red));
}

void CallGraphListViewItem::copyReference()
{
    if (!reference)
        return;
    // The reference is cleared before the copy, so a later call returns at the check above and
    // cannot add the same children twice.
    CallGraphListViewItem* source = reference;
    reference = nullptr;
    copyChildren(this, source);
    setExpandable(true);
}

// Copies a whole subtree, not one level. A child that is itself a pending reference is copied with
// the children of the row it refers to, so the copies hold no references and never need filling in
// later. The recursion ends because the builder never refers a row to one of its own ancestors: a
// function is entered in its table only after its walk.
void CallGraphListViewItem::copyChildren(CallGraphListViewItem* target, CallGraphListViewItem* source)
{
    Q3ListViewItem* after = lastChild(target);
    for (Q3ListViewItem* item = source->firstChild(); item; item = item->nextSibling()) {
        CallGraphListViewItem* child = graphRow(item);
        if (!child)
            continue;
        auto* copy = new CallGraphListViewItem(target, after, child->symbol, child->total);
        // The shown texts are copied instead of calling setNumbers, so a row that shows no numbers
        // stays without them.
        copy->setText(1, child->text(1));
        copy->setText(2, child->text(2));
        copyChildren(copy, child->reference ? child->reference : child);
        copy->setExpandable(child->isExpandable());
        after = copy;
    }
}

// The first column's icon depends on the level: a row without a parent gets the data symbol, and
// the rows below are told apart by whether their symbol is local. A row without a symbol falls
// back to the ordinary function icon.
const QPixmap* CallGraphListViewItem::pixmap(int column) const
{
    if (column != 0)
        return nullptr;
    if (!parent())
        return dataSymbolIcon();
    return symbol && symbol->isLocal() ? staticFunctionSymbolIcon() : functionSymbolIcon();
}

// The two number columns are compared by value, since as text 1024 would sort before 96. Unknown
// frame sizes count as -1 and so come before a size of 0. Other columns use the base class
// comparison, reduced to -1, 0 or 1.
int CallGraphListViewItem::compare(Q3ListViewItem* other, int column, bool ascending) const
{
    const CallGraphListViewItem* row = graphRow(other);
    if (row && column == 2)
        return total < row->total ? -1 : total > row->total ? 1 : 0;
    if (row && column == 1) {
        const int a = symbol ? symbol->frameSize() : -1;
        const int b = row->symbol ? row->symbol->frameSize() : -1;
        return a < b ? -1 : a > b ? 1 : 0;
    }
    const int result = RezovoListViewItem::compare(other, column, ascending);
    return result < 0 ? -1 : result > 0 ? 1 : 0;
}

CallGraphWindow::CallGraphWindow(const QString& caption, QWidget* parent, const char* name)
    : RezovoDockWindow(caption, QIcon(), QStringLiteral("CallGraphWindow"), parent, name)
{
    g_callGraphWindow = this;
    m_goToDefinitionAction =
        new RezovoAction(QStringLiteral("Go To Definition"), *goToDefinitionIcon(), QStringLiteral("Go To &Definition"),
                         QKeySequence(), this, "CallGraphWindowGoToDefinition");
    m_goToDefinitionAction->setStatusTip(QStringLiteral("Displays a symbol definition"));
    connect(m_goToDefinitionAction, SIGNAL(activated()), this, SLOT(goToDefinition()));
    m_collapseAction = new RezovoAction(QStringLiteral("Collapse"), QIcon(*collapseIcon()), QStringLiteral("Collapse"),
                                        QKeySequence(), this, "CallGraphWindowCollapse");
    m_collapseAction->setStatusTip(QStringLiteral("Collapse open calls"));
    // Collapse and Expand start disabled, and selectionChanged decides on them once a row is
    // selected.
    m_collapseAction->setEnabled(false);
    connect(m_collapseAction, SIGNAL(activated()), this, SLOT(collapse()));
    m_expandAction = new RezovoAction(QStringLiteral("Expand"), QIcon(*expandIcon()), QStringLiteral("Expand"),
                                      QKeySequence(), this, "CallGraphWindowExpand");
    m_expandAction->setStatusTip(QStringLiteral("Expand calls"));
    m_expandAction->setEnabled(false);
    connect(m_expandAction, SIGNAL(activated()), this, SLOT(expand()));

    WidgetStrip* strip = dockToolbar();
    m_deepestButton = new QToolButton(strip);
    m_deepestButton->setIcon(QIcon(*dependenciesIcon()));
    m_deepestButton->setCheckable(true);
    m_deepestButton->setAutoRaise(true);
    m_deepestButton->setChecked(false);
    m_deepestButton->setEnabled(false);
    m_deepestButton->setToolTip(QStringLiteral("Show Deepest Call Path."));
    connect(m_deepestButton, &QToolButton::toggled, this, &CallGraphWindow::showLargest);
    for (RezovoAction* action : {m_goToDefinitionAction, m_collapseAction, m_expandAction})
        action->addTo(strip);
    strip->addSeparator();
    strip->addWidget(m_deepestButton);

    m_list = new RezovoListView(this, "CallGraphList");
    m_list->setMessage(QStringLiteral("No symbols"));
    m_list->setRootIsDecorated(true);
    m_list->addColumn(QStringLiteral("Call Path"));
    m_list->addColumn(QStringLiteral("Frame Size"));
    m_list->addColumn(QStringLiteral("Frame Size"));
    if (QTreeWidgetItem* header = m_list->headerItem())
        header->setIcon(2, QIcon(*sumIcon()));
    m_list->setColumnAlignment(1, Qt::AlignRight);
    m_list->setColumnAlignment(2, Qt::AlignRight);
    m_list->header()->setSortIndicatorShown(false);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->header()->setStretchLastSection(false);
    boxLayout()->addWidget(m_list, 10);
    setListView(m_list);

    // These connections name signals and slots as text that Qt matches at run time, so a renamed
    // slot or changed parameter list still compiles but leaves the connection unmade.
    connect(m_list, SIGNAL(contextMenuRequested(Q3ListViewItem*, QPoint, int)), this,
            SLOT(contextMenuRequested(Q3ListViewItem*, QPoint, int)));
    connect(m_list, SIGNAL(expanded(Q3ListViewItem*)), this, SLOT(itemExpanded(Q3ListViewItem*)));
    connect(m_list, SIGNAL(selectionChanged(Q3ListViewItem*)), this, SLOT(selectionChanged(Q3ListViewItem*)));
}

CallGraphWindow::~CallGraphWindow()
{
    if (g_callGraphWindow == this)
        g_callGraphWindow = nullptr;
}

CallGraphWindow* CallGraphWindow::instance()
{
    return g_callGraphWindow;
}

QString CallGraphWindow::defaultDockSite(const QString& perspective)
{
    return perspective == QLatin1String("Browse") ? QStringLiteral("*DockRightMiddle")
                                                  : QStringLiteral("DockRightMiddle");
}

void CallGraphWindow::update()
{
    // The list is emptied before the checks below, so without a window or object file no rows of
    // an earlier program remain.
    m_list->clear();
    RezovoWindow* window = DisplayWindow::mainWindow();
    // The frame sizes come from the frame information: symbols alone give none.
    ObjectFileInterface* objectFile = window ? window->activeObjectFile(false) : nullptr;
    if (!objectFile)
        return;
    // Sorting stays off while the rows go in, so that each keeps the place it is given, and the
    // list is sorted by name once at the end.
    m_list->suspendSorting();
    // The nodes live only until the end of this method. The rows can outlast them because they
    // share ownership of the symbols and refer to other rows, not to nodes.
    const std::vector<std::unique_ptr<CallGraphNode>> roots = CallGraphBuilder::build(objectFile);
    QMap<const CallGraphNode*, CallGraphListViewItem*> rows;
    Q3ListViewItem* after = nullptr;
    for (const auto& root : roots) {
        auto* row = new CallGraphListViewItem(m_list, after, root->symbol);
        addRows(row, *root, rows);
        after = row;
    }
    // A second pass over all roots is needed because the builder's table spans them: a row under
    // one root may refer to a row under another.
    for (const auto& root : roots)
        tieReferences(*root, rows);
    m_list->setSorting(0, true);
    m_list->resumeSorting();
    m_list->header()->setSortIndicatorShown(false);
}

// Marks the graph as stale. A visible window is rebuilt at once, while a hidden one waits for
// showEvent, so the walk over the program is not paid for until someone looks.
void CallGraphWindow::invalidate()
{
    m_upToDate = false;
    if (isVisible()) {
        update();
        m_upToDate = true;
    }
}

void CallGraphWindow::showEvent(QShowEvent* event)
{
    RezovoDockWindow::showEvent(event);
    if (!m_upToDate) {
        update();
        m_upToDate = true;
    }
}

CallGraphListViewItem* CallGraphWindow::currentRow() const
{
    return graphRow(m_list->currentItem());
}

// Fills in a repeated function at the moment its row is opened. Rows without a pending reference
// are left alone.
void CallGraphWindow::itemExpanded(Q3ListViewItem* item)
{
    if (CallGraphListViewItem* row = graphRow(item))
        row->copyReference();
}

void CallGraphWindow::selectionChanged(Q3ListViewItem* item)
{
    Q3ListViewItem* first = item ? item->firstChild() : nullptr;
    m_collapseAction->setEnabled(first && first->isOpen());
    m_expandAction->setEnabled(first && !first->isOpen());
    // Only top-level rows offer the deepest path, since showLargest hides every other top-level
    // row and keeps the current one.
    m_deepestButton->setEnabled(item && !item->parent());
}

// When opening, the reference is resolved first so that the loop also reaches the copied children.
// Closing skips this step, as there is no need to create rows just to close them. Children are
// handled before the row itself.
void CallGraphWindow::setOpenRecursive(Q3ListViewItem* item, bool open)
{
    if (open)
        if (CallGraphListViewItem* row = graphRow(item))
            row->copyReference();
    for (Q3ListViewItem* child = item->firstChild(); child; child = child->nextSibling())
        setOpenRecursive(child, open);
    item->setOpen(open);
}

void CallGraphWindow::collapse()
{
    Q3ListViewItem* item = m_list->currentItem();
    if (!item)
        return;
    setOpenRecursive(item, false);
    // The selection has not moved, so no signal arrives. The call is made by hand because the
    // action states depend on which rows are open.
    selectionChanged(item);
}

void CallGraphWindow::expand()
{
    Q3ListViewItem* item = m_list->currentItem();
    if (!item)
        return;
    setOpenRecursive(item, true);
    selectionChanged(item);
}

void CallGraphWindow::goToDefinition()
{
    CallGraphListViewItem* row = currentRow();
    if (!row || !row->symbol)
        return;
    // A symbol without a source file has no definition to open, so the command does nothing.
    const QString file = row->symbol->fileName();
    if (file.isEmpty())
        return;
    // The cast limits the jump to code editors; if another kind of editor or none comes back, the
    // cursor is left alone.
    if (RezovoWindow* window = DisplayWindow::mainWindow())
        if (auto* editor = dynamic_cast<CodeEdit*>(window->locateTextEditor(Path(file), 0, row->symbol->line())))
            editor->gotoLine(row->symbol->line(), -1);
}

void CallGraphWindow::locateDisassembly()
{
    CallGraphListViewItem* row = currentRow();
    if (!row || !row->symbol)
        return;
    if (RezovoWindow* window = DisplayWindow::mainWindow())
        window->locateDisassembly(row->symbol->address());
}

// Switching on hides the other top-level rows and follows the largest total down from the current
// row, leaving one visible child per level. Switching off shows the top-level rows again, makes
// the current row's whole subtree visible and closes that row.
void CallGraphWindow::showLargest(bool on)
{
    CallGraphListViewItem* current = currentRow();
    // Without a current row there is no path to narrow to.
    if (!current)
        return;
    for (Q3ListViewItem* item = m_list->firstChild(); item; item = item->nextSibling())
        item->setVisible(!on || item == current);
    if (on) {
        Q3ListViewItem* row = current;
        for (;;) {
            // A repeated function must get its children before the test below, or the path would
            // stop at it too early.
            if (CallGraphListViewItem* graph = graphRow(row))
                graph->copyReference();
            if (!row->firstChild())
                break;
            CallGraphListViewItem* largest = nullptr;
            for (Q3ListViewItem* child = row->firstChild(); child; child = child->nextSibling()) {
                CallGraphListViewItem* candidate = graphRow(child);
                // The comparison is strict, so the first of several equal totals wins: with 120,
                // 300 and 300 the second child is followed.
                if (candidate && (!largest || candidate->total > largest->total))
                    largest = candidate;
                // Every child is hidden here, and the chosen one is shown again after the loop,
                // when the largest is known.
                child->setVisible(false);
            }
            if (!largest)
                break;
            largest->setVisible(true);
            largest->setOpen(true);
            row = largest;
        }
        current->setOpen(true);
    } else {
        // A std::function is used because the lambda calls itself. It has to visit all levels,
        // since each level of the path had its own hidden siblings.
        std::function<void(Q3ListViewItem*)> show = [&](Q3ListViewItem* item) {
            item->setVisible(true);
            for (Q3ListViewItem* child = item->firstChild(); child; child = child->nextSibling())
                show(child);
        };
        show(current);
        current->setOpen(false);
    }
}

void CallGraphWindow::contextMenuRequested(Q3ListViewItem* item, const QPoint& point, int column)
{
    (void)column;
    // A click on empty space gives no row, and the menu's commands all work on a row.
    if (!graphRow(item))
        return;
    auto* menu = new RezovoPopupMenu(this);
    for (RezovoAction* action : {m_goToDefinitionAction, m_collapseAction, m_expandAction})
        action->addTo(menu);
    menu->insertItem(QStringLiteral("Go To Disassembly"), this, SLOT(locateDisassembly()));
    execPopupMenu(menu, point, -1);
    delete menu;
}
