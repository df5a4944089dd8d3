#pragma once

// The rows of the outline window for documentation markup and for C and C++
// files: DocGenOutlineListViewItem2 (chapters, sections, subsections and
// tasks) and CodeOutlineListViewItem (a declaration, macro or inclusion with
// the code index's description of its cursor).

#include "windows/outline/OutlineListViewItem.h"
#include "windows/search/core/CodeOutline.h"

#include <vector>

class DocGenOutlineListViewItem2 : public OutlineListViewItem {
public:
    DocGenOutlineListViewItem2(Q3ListView* listView, int line);
    DocGenOutlineListViewItem2(Q3ListViewItem* parent, int line);

    const QPixmap* pixmap(int column) const override;

    // 4 chapter, 3 section, 2 subsection, 0 task.
    int kind = 0;
    QString reserved;
};

class CodeOutlineListViewItem : public OutlineListViewItem, public CodeCursorDescription {
public:
    CodeOutlineListViewItem(Q3ListView* listView, int type, int line);
    CodeOutlineListViewItem(Q3ListViewItem* parent, int type, int line);

    QString searchText() const override;
    // The icon of the outline type and C++ access.
    static const QPixmap* typePixmap(int type, int access);

    std::vector<CodeCursorDescription> parameters;
    int outlineType;
    QString outlineText;
};
