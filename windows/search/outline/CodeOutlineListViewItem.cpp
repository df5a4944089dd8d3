/*
 * Supplies the icons and the search text of outline rows. A documentation row picks its pixmap
 * from kind each time the list asks, while a code row's icon is chosen once through the static
 * typePixmap by whoever builds the row and is then stored in it.
 */
#include "CodeOutlineListViewItem.h"

#include "images/Pixmaps.h"

DocGenOutlineListViewItem2::DocGenOutlineListViewItem2(Q3ListView* listView, int rowLine)
    : OutlineListViewItem(listView, rowLine)
{
}

DocGenOutlineListViewItem2::DocGenOutlineListViewItem2(Q3ListViewItem* parent, int rowLine)
    : OutlineListViewItem(parent, rowLine)
{
}

// Reads kind on each call, so kind may be set after the row is constructed.
const QPixmap* DocGenOutlineListViewItem2::pixmap(int) const
{
    switch (kind) {
    case 0:
        return listItemIcon();
    case 1:
    case 3:
    case 4:
        return largeNavySquareIcon();
    case 2:
        return navyTriangleIcon();
    case 5:
        return redExclamationIcon();
    default:
        return nullptr;
    }
}

CodeOutlineListViewItem::CodeOutlineListViewItem(Q3ListView* listView, int type, int rowLine)
    : OutlineListViewItem(listView, rowLine), outlineType(type)
{
}

CodeOutlineListViewItem::CodeOutlineListViewItem(Q3ListViewItem* parent, int type, int rowLine)
    : OutlineListViewItem(parent, rowLine), outlineType(type)
{
}

QString CodeOutlineListViewItem::searchText() const
{
    return outlineText;
}

const QPixmap* CodeOutlineListViewItem::typePixmap(int type, int access)
{
    switch (type) {
    case 0:
        return namespaceIcon();
    case 1:
    case 4:
    case 5:
    case 6:
        return typeIcon();
    case 2:
        // Access 3 is private and 2 is protected; other values, such as that of a plain C
        // function, get the unmarked icon.
        return access == 3 ? privateFunctionIcon() : access == 2 ? protectedFunctionIcon() : functionIcon();
    case 3:
        return access == 3 ? privateVariableIcon() : access == 2 ? protectedVariableIcon() : variableIcon();
    case 8:
    case 9:
    case 10:
        return macroIcon();
    case 11:
        return redExclamationIcon();
    // Callers must test for null before they use the pixmap, as addCodeOutlineRows does.
    default:
        return nullptr;
    }
}
