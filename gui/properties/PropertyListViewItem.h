#pragma once

// PropertyListViewItem: one row of the property grid. Column 0 shows the
// option's title, column 1 its value formatted by type with a state badge
// ("modified", "inherits"); the current row carries in-place editors chosen
// by the option's type, and every write goes through PropertyValue::setValue.

#include "gui/lists/ListViewItems.h"

#include <QString>

class PropertyValue;
class PropertyListView;

class PropertyListViewItem : public AdornedListViewItem {
    Q_OBJECT
public:
    enum { RTTI = 4096 };

    PropertyListViewItem(Q3ListView* parent, Q3ListViewItem* after, PropertyValue* value, bool showState);
    PropertyListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after, PropertyValue* value, bool showState);
    ~PropertyListViewItem() override;

    PropertyValue* propertyValue() const { return value; }
    // Rebinds the row to another value of the same option; repaints when the
    // text differs from the replaced value's text.
    void setPropertyValue(PropertyValue* newValue);
    bool showsState() const { return showState; }
    // True when the last painting showed only the first word of a state
    // badge of several ("modified" of "modified;inherits") for want of room.
    bool stateBadgeShortened() const { return badgeShortened; }

    // The value cell's text as painted, without badge: the value formatted by
    // type with the unit suffix, or the special-value text for 0. Empty when
    // the cell shows "None" (see showsNone).
    static QString valueText(const PropertyValue* value);
    // True when the value cell shows "None" in italics.
    static bool showsNone(const PropertyValue* value);
    // The state badge of a value: "modified", "inherits", "modified;inherits"
    // or empty.
    static QString stateBadge(const PropertyValue* value);

    void createEditors() override;
    void paintCell(QPainter* p, const QPalette& cg, int column, int width, int alignment) override;

    int rtti() const override;
    QString badgeText(int column, int index) const override;
    int width(const QFontMetrics& fm, const Q3ListView* lv, int column) const override;
    int compare(Q3ListViewItem* other, int column, bool ascending) const override;
    void setup() override;
    QString text(int column) const override;
    // Column 0 is the title and cannot be set.
    void setText(int column, const QString& text) override;

public slots:
    // Opens the choice list of a Boolean or Enumeration option, else the
    // editor dialog.
    void editProperty() override;
    void editPropertyUsingDialog();
    // Takes the entry chosen in an open popup.
    void setValue() override;
    // Stores text typed into the in-place line edit.
    void setValue(const QString& text) override;
    // Stores text into the given value object.
    void setValue(PropertyValue* target, const QString& text);

private:
    void initialize();
    PropertyListView* grid() const;
    bool isSpecial() const;
    void valueWritten();

    PropertyValue* value;
    bool showState;
    bool badgeShortened = false;
};
