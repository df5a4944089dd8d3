#pragma once

// Rows that group and split list boxes: a bold title row on a colour field
// and an empty separator row with a line, both not selectable, and the title
// row of a QListWidget.

#include "qtx/q3/Q3ListBox.h"

#include <QListWidgetItem>

class ListBoxTitle : public Q3ListBoxText {
public:
    // Appends the row to the list box.
    ListBoxTitle(Q3ListBox* listbox, const QString& text);
    ~ListBoxTitle() override;

    // The text's width plus 20.
    int width(const Q3ListBox* lb) const override;

protected:
    void paint(QPainter* p) override;
};

class ListBoxSeparator : public Q3ListBoxText {
public:
    // Appends the row to the list box.
    explicit ListBoxSeparator(Q3ListBox* listbox);
    // A row for later insertion.
    ListBoxSeparator();
    ~ListBoxSeparator() override;

    int width(const Q3ListBox* lb) const override;

protected:
    void paint(QPainter* p) override;
};

class ListBoxTitleQt4 : public QListWidgetItem {
public:
    // Appends itself: centred, bold, in the list's foreground colour, neither
    // selectable nor enabled.
    ListBoxTitleQt4(QListWidget* listWidget, const QString& text);
    ~ListBoxTitleQt4() override;
};
