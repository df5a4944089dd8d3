#pragma once

// XMLOutlineListViewItem: the outline row of one XML or device-tree element,
// attribute, comment or text. An element row shows its name and, while
// closed, one blank and a summary of its attributes and text; other rows show
// their name; register descriptions also
// keep the attributes the data sheet reads ("name", "size", "start",
// "access", "address").

#include "OutlineListViewItem.h"

#include <cstdint>

class XMLOutlineListViewItem : public OutlineListViewItem {
public:
    enum Kind { Comment = 0, Text = 1, Element = 2, Attribute = 3 };

    // A row of the kind at the end of its siblings; name is the element's
    // name, "name=value", or the cleaned comment or text.
    XMLOutlineListViewItem(Q3ListView* parent, int line, int kind, const QString& name, bool markup = true);
    XMLOutlineListViewItem(Q3ListViewItem* parent, int line, int kind, const QString& name, bool markup = true);
    // A row after the given sibling, named elementName.
    XMLOutlineListViewItem(Q3ListView* parent, Q3ListViewItem* after, const QString& elementName, int kind);
    XMLOutlineListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after, const QString& elementName, int kind);

    QString text(int column) const override;
    const QPixmap* pixmap(int column) const override;
    QColor columnBrush(int column) const override;
    QString searchText() const override;

    QString elementName() const { return element; }
    int kind() const { return itemKind; }
    bool isMarkup() const { return markup; }
    QString summary() const { return summaryText; }
    void setSummary(const QString& summary) { summaryText = summary; }
    // The register's "name" attribute.
    QString name() const { return nameText; }
    QString registerName() const { return nameText; }
    uint32_t size() const { return sizeValue; }
    uint32_t start() const { return startValue; }
    uint32_t address() const { return addressValue; }
    QString access() const { return accessText; }
    // Sets an attribute the readers use; numbers are C literals, 0 when not
    // a number. Other attributes are ignored.
    void setAttribute(const QString& attribute, const QString& value);
    void setRegisterFields(const QString& name, const QString& access, uint32_t size, uint32_t start, uint32_t address);

    XMLOutlineListViewItem* firstOutlineChild() const;
    XMLOutlineListViewItem* nextOutlineSibling() const;

    // The top of the element's drawing in the data-sheet pane; -1 until the
    // pane lays the row out.
    int datasheetTop = -1;
    int sheetPosition() const { return datasheetTop; }

private:
    void markName();

    QString element;
    int itemKind;
    bool markup = true;
    QString summaryText;
    QString nameText;
    uint32_t sizeValue = 0;
    uint32_t startValue = 0;
    uint32_t addressValue = 0;
    QString accessText;
};
