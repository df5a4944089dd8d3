#pragma once

// RezovoListViewItem: the row base of every framework list. It keeps the
// font flags, heading style, word wrap, marked range, check box, per-column
// colours and fill styles and the sort rank that its one cell painter
// (paintCell) reads, and computes the framework row heights.

#include "qtx/widgets/ListView.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QVector>

class QFontMetrics;
class QPainter;
class QPalette;
class RezovoListView;

class RezovoListViewItem : public QTx::ListViewItem {
public:
    // The row goes after `after`; first when after is null or not a sibling.
    explicit RezovoListViewItem(Q3ListView* parent, Q3ListViewItem* after = nullptr);
    explicit RezovoListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after = nullptr);
    RezovoListViewItem(Q3ListView* parent, Q3ListViewItem* after, const QString& l1, const QString& l2 = QString(),
                       const QString& l3 = QString(), const QString& l4 = QString(), const QString& l5 = QString(),
                       const QString& l6 = QString(), const QString& l7 = QString(), const QString& l8 = QString());
    RezovoListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after, const QString& l1, const QString& l2 = QString(),
                       const QString& l3 = QString(), const QString& l4 = QString(), const QString& l5 = QString(),
                       const QString& l6 = QString(), const QString& l7 = QString(), const QString& l8 = QString());
    ~RezovoListViewItem() override;

    // Own virtuals.
    virtual void setDecorationPixmap(const QPixmap& pixmap);
    virtual QPixmap decorationPixmap() const;
    // The column's text colour; else the list's current text colour.
    virtual QColor columnBrush(int column) const;
    // The column's fill style code; 0 = none.
    virtual int clearColumnBrush(int column) const;
    // On a change: recompute the column widths and repaint; the font flags
    // and the heading style also recompute the row's height (setup()).
    virtual void setBold(bool bold);
    virtual void setUnderline(bool underline);
    virtual void setAlternateFont(bool alternate);
    // 4 resolves to 1 at top level, 2 under a top-level row, 0 deeper; 1 to 4
    // are not selectable.
    virtual void setHeadingStyle(int style);
    // The framework row height (heading styles, font flags, word wrap).
    virtual void updateHeight();
    // The badge texts after a cell's text (index 0 to 2); empty here. Row
    // kinds override this one; tipText is its other name.
    virtual QString badgeText(int column, int index) const;
    QString tipText(int column, int index) const { return badgeText(column, index); }

    bool isBold() const { return bold; }
    bool isUnderlined() const { return underline; }
    bool usesAlternateFont() const { return altFont; }
    int headingStyle() const { return heading; }
    // On a change: store, updateHeight, recompute the column widths.
    void setWordWrap(bool wrap);
    bool wordWrap() const { return wrapping; }
    // The row is its list's row under the mouse.
    bool isHovered() const;

    // Column-0 text part [start, start + length) drawn in colour; start -1
    // marks nothing. Repaints only on a change.
    void setMarkedRange(int start, int length, const QColor& colour = QColor(Qt::red));
    int markedStart() const { return markStart; }
    int markedLength() const { return markLength; }
    QColor markedColour() const { return markColour; }

    void setCheckable(bool checkable);
    bool isCheckable() const { return checkable; }
    void setChecked(bool checked);
    bool isChecked() const { return ticked; }

    // An invalid colour returns the column to the list's text colour.
    void setColumnColour(int column, const QColor& colour);
    // Fill style code per column (-1 = every column); repaints on a change.
    void setColumnBrush(int column, int code);
    void setColumnStyle(int column, int style) { setColumnBrush(column, style); }
    // The style of the box behind a column's text; 0 = none.
    void setColumnHighlight(int column, int style);
    int columnHighlight(int column) const;
    // Plain layout: -1 or this column takes the list's text colour.
    void setPlainPenColumn(int column) { plainPen = column; }
    int plainPenColumn() const { return plainPen; }

    void setSortRank(int rank) { sortRankValue = rank; }
    int sortRank() const { return sortRankValue; }
    int number() const { return sortRankValue; }
    int sortPriority() const { return sortRankValue; }
    // The sort group: compared before the key text, lower first.
    void setSortGroup(int group) { sortRankValue = group; }
    int sortGroup() const { return sortRankValue; }

    // The font of a cell: column <= 0 or the alternate font takes the
    // alternate (fixed) font or the list font, at weight 75 or 50 and
    // underlined on request; other columns take the list font unchanged.
    static QFont cellFont(const Q3ListView* lv, int column, bool bold, bool underline, bool alternate);
    // The side of a row's check box: the style's indicator size, at most the
    // row's height.
    static int checkBoxSize(const Q3ListView* lv, int rowHeight);
    // The fixed font of alternate-font rows.
    static QFont fixedFont(const Q3ListView* lv);

    // The background of an unselected cell: the alternating row colour when
    // the list alternates rows, else the list's base colour.
    QColor backgroundColor(int column) const;
    // The row's index among the visible rows of its list, from the top.
    int visibleRowIndex() const;

    // A lower rank first when both are framework rows with different ranks,
    // else the Qt 3 text compare.
    int compare(Q3ListViewItem* other, int column, bool ascending) const override;
    int width(const QFontMetrics& fm, const Q3ListView* lv, int column) const override;
    void setup() override;
    void invalidateHeight() override;
    void paintCell(QPainter* p, const QPalette& cg, int column, int width, int alignment) override;

    // The next row's height is recomputed before it is painted.
    void markHeightStale() { heightStale = true; }
    bool isHeightStale() const { return heightStale; }

    // The list as a RezovoListView; null in another kind of list.
    RezovoListView* rezovoListView() const;

private:
    void initialize();
    void paintHeadingRow(QPainter* p, int column, int width);
    void paintGroupHeaderRow(QPainter* p, const QPalette& cg, int column, int width);
    void paintPlainCell(QPainter* p, const QPalette& cg, int column, int width, int alignment);
    void paintDetailedCell(QPainter* p, const QPalette& cg, int column, int width, int alignment);
    void paintGridLines(QPainter* p, int column, int width, bool horizontal);
    void paintBadge(QPainter* p, const QString& text, int x, int top, int right, int bottom);

    QPixmap decoration;
    QVector<QColor> colours;
    QVector<int> fills;
    QVector<int> highlights;
    QColor markColour = QColor(Qt::red);
    int markStart = -1;
    int markLength = 0;
    int heading = 0;
    int plainPen = -1;
    int sortRankValue = 0;
    bool bold = false;
    bool underline = false;
    bool altFont = false;
    bool wrapping = false;
    bool checkable = false;
    bool ticked = false;
    bool heightStale = false;
};

// Fills rect with a selected cell's background: the palette's highlight
// under flatStyle, else style 40 while the item's list has the focus and 41
// when it has not.
void paintSelectionBackground(const Q3ListViewItem* item, QPainter* painter, const QPalette& palette,
                              const QRect& rect);

// The last top-level row of lv, or null.
RezovoListViewItem* lastTopLevelItem(Q3ListView* lv);
