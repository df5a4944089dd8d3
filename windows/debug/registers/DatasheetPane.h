#pragma once

// DatasheetPane: draws a register description the way a chip data sheet
// does: per register a title box, an access badge when it is not
// read/write, and a row of bit cells with each field's name in a box over
// its bits and reserved runs merged. textPixmap renders a text badge.

#include "qtx/q3/Q3ScrollView.h"

#include <QFont>
#include <QPixmap>
#include <QVector>

class XMLOutlineListViewItem;

// One register's laid-out row.
struct DatasheetRegister {
    int cellWidth = 30;
    int rowHeight = 30;
    int top = 0;
    int bitCount = 0;
    QString title;
    QString access;
    QString fieldNames[32];
    int spans[32];
    int textWidths[32];
};

class DatasheetPane : public Q3ScrollView {
public:
    explicit DatasheetPane(QWidget* parent);

    void setContents(XMLOutlineListViewItem* root);
    void clear();
    void scrollToItem(XMLOutlineListViewItem* item);
    const QVector<DatasheetRegister>& registerEntries() const { return registers; }

protected:
    void drawContents(QPainter* p, int clipX, int clipY, int clipWidth, int clipHeight) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutRegisters(XMLOutlineListViewItem* item, int& y);
    void layoutRegister(XMLOutlineListViewItem* item, int& y);

    QVector<DatasheetRegister> registers;
    QFont numberFont;
    QFont cellFont;
    QFont titleFont;

public:
    // Lays out the data sheet of a register-description outline from its
    // first row (null clears it), noting each register row's position.
    void showRegisters(XMLOutlineListViewItem* first);
};

// The text on a badge of the style's fill: margins mx and my around the
// text, corners of the given radius, transparent outside.
QPixmap textPixmap(int style, const QString& text, const QFont& font, int mx, int my, int radius);
