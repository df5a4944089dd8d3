/*
 * Turns two kinds of outline trees into list rows. Both functions walk the tree with an explicit
 * stack, so deep nesting costs no call depth, and both attach the finished rows in one step. The
 * root node is only a container and gets no row of its own.
 */
#include "OutlineRows.h"

#include "CodeOutlineListViewItem.h"

#include "windows/outline/XMLOutlineListViewItem.h"
#include "windows/search/core/OutlineTree.h"

#include <vector>

namespace {

// Moves the holder's rows to the end of the parent row or of the list.
void hand(Q3ListView* listView, Q3ListViewItem* parent, Q3ListViewItem* holder)
{
    // Taking the children leaves the holder empty, so its destruction does not delete the rows.
    const QList<QTreeWidgetItem*> rows = holder->takeChildren();
    if (parent)
        parent->addChildren(rows);
    else if (listView)
        listView->addTopLevelItems(rows);
}

} // namespace

void addOutlineRows(Q3ListView* listView, Q3ListViewItem* parent, const OutlineNode& root, bool docMarkup)
{
    // Rows are appended, so creating them in pre-order keeps document order;
    // the walk keeps its own stack. The top rows are made outside the list,
    // their rows below them, and then handed over at once, which spares the
    // list a notice per row.
    QList<QTreeWidgetItem*> top;
    top.reserve(int(root.children.size()));
    std::vector<std::pair<const OutlineNode*, Q3ListViewItem*>> pending;
    // Pushed in reverse because the last entry is popped first: A, B go on as B, A and come off as
    // A, B. The null marks a row without a parent row.
    for (auto child = root.children.rbegin(); child != root.children.rend(); ++child)
        pending.emplace_back(child->get(), nullptr);
    while (!pending.empty()) {
        const OutlineNode* node = pending.back().first;
        Q3ListViewItem* under = pending.back().second;
        pending.pop_back();
        OutlineListViewItem* row = nullptr;
        if (docMarkup) {
            // The cast selects the list-view constructor with a null list, which makes a row that
            // belongs to no widget yet.
            auto* chapter = under ? new DocGenOutlineListViewItem2(under, node->line)
                                  : new DocGenOutlineListViewItem2(static_cast<Q3ListView*>(nullptr), node->line);
            chapter->kind = node->kind;
            chapter->setText(0, node->name);
            row = chapter;
        } else {
            auto* item = under ? new XMLOutlineListViewItem(under, node->line, node->kind, node->name, node->markup)
                               : new XMLOutlineListViewItem(static_cast<Q3ListView*>(nullptr), node->line, node->kind,
                                                            node->name, node->markup);
            // A new row's fields are empty: only what is set is copied.
            if (!node->summary.isNull())
                item->setSummary(node->summary);
            // One set text or nonzero number is enough to pass all five fields on; nodes that are
            // not elements never get them.
            if (node->kind == OutlineNode::Element &&
                (!node->registerName.isNull() || !node->access.isNull() || node->size || node->start || node->address))
                item->setRegisterFields(node->registerName, node->access, node->size, node->start, node->address);
            row = item;
        }
        if (!under)
            top.append(row);
        // The children land above the siblings still waiting, so a row's whole subtree is made
        // before its next sibling.
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
            pending.emplace_back(child->get(), row);
    }
    // The new rows need an owner. With neither a parent nor a list they are deleted, and each
    // takes the rows below it along.
    if (parent)
        parent->addChildren(top);
    else if (listView)
        listView->addTopLevelItems(top);
    else
        qDeleteAll(top);
}

void addCodeOutlineRows(Q3ListView* listView, const CodeOutlineRow& root)
{
    // A temporary parent on the stack, so that top rows are made the same way as all others.
    // hand() empties it before it is destroyed.
    Q3ListViewItem holder(static_cast<Q3ListView*>(nullptr));
    std::vector<std::pair<const CodeOutlineRow*, Q3ListViewItem*>> pending;
    std::vector<Q3ListViewItem*> opened;
    for (auto child = root.children.rbegin(); child != root.children.rend(); ++child)
        pending.emplace_back(child->get(), &holder);
    while (!pending.empty()) {
        const CodeOutlineRow* node = pending.back().first;
        Q3ListViewItem* under = pending.back().second;
        pending.pop_back();
        auto* row = new CodeOutlineListViewItem(under, node->type, node->line);
        // Assigned through the base class, so only the cursor description is replaced and the
        // row's tree links stay as they are.
        static_cast<CodeCursorDescription&>(*row) = *node;
        row->parameters = node->parameters;
        row->outlineText = node->text;
        row->setText(0, node->text);
        if (const QPixmap* icon = CodeOutlineListViewItem::typePixmap(node->type, node->access))
            row->setPixmap(0, *icon);
        // The expanded state of a tree item is kept by its view, so rows are noted here and opened
        // after they are in the list.
        if (node->open)
            opened.push_back(row);
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
            pending.emplace_back(child->get(), row);
    }
    hand(listView, nullptr, &holder);
    for (Q3ListViewItem* row : opened)
        row->setOpen(true);
}
