#pragma once

// XMLOutlineListViewItem: the outline row of one XML element, attribute,
// comment or text, with the element's name and the attributes its readers
// use ("name", "size", "start", "access") as parsed from the document.

#include "gui/lists/RezovoListViewItem.h"

class XMLOutlineListViewItem : public RezovoListViewItem {
public:
    enum Kind { Other = 0, Attribute = 1, Element = 2 };

    XMLOutlineListViewItem(Q3ListView* parent, Q3ListViewItem* after, const QString& elementName, int kind);
    XMLOutlineListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after, const QString& elementName, int kind);

    QString elementName() const { return element; }
    int kind() const { return itemKind; }
    QString name() const { return nameText; }
    int size() const { return sizeValue; }
    int start() const { return startValue; }
    QString access() const { return accessText; }
    // Sets an attribute the readers use; numbers are C literals, 0 when not
    // a number. Other attributes are ignored.
    void setAttribute(const QString& attribute, const QString& value);

    XMLOutlineListViewItem* firstOutlineChild() const;
    XMLOutlineListViewItem* nextOutlineSibling() const;

    // The top of the element's drawing in the data-sheet pane.
    int datasheetTop = 0;

private:
    QString element;
    int itemKind;
    QString nameText;
    int sizeValue = 0;
    int startValue = 0;
    QString accessText;
};
