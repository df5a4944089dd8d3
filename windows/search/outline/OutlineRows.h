#pragma once

// The outline window's rows made from a widget-free outline, in document
// order; the walks keep their own stacks.

class Q3ListView;
class Q3ListViewItem;
struct CodeOutlineRow;
struct OutlineNode;

// XML, device-tree or (docMarkup) documentation-markup rows under parent,
// or at the top level of the list when it is null.
void addOutlineRows(Q3ListView* listView, Q3ListViewItem* parent, const OutlineNode& root, bool docMarkup);
// Code rows at the top level; rows marked open are expanded.
void addCodeOutlineRows(Q3ListView* listView, const CodeOutlineRow& root);
