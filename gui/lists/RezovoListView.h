#pragma once

// RezovoListView: the environment's list view. It keeps the grid-line and
// alternating-row word that the item painter reads, draws an empty-list
// badge while no top-level row is visible, remembers the row under the mouse
// for hyperlink rows, nests sorting suspensions and keeps the header state in
// the settings store.

#include "qtx/widgets/ListView.h"

#include <QColor>
#include <QPointer>
#include <QRect>

class RezovoListView : public QTx::ListView {
    Q_OBJECT
public:
    enum Option {
        KeepHeaderState = 0x1, // "Environment/<dialog>/Headers/<list>"
        PlainBoxFrame = 0x2,   // a one-pixel plain box frame
    };
    enum GridLine {
        HorizontalGridLines = 0x400,
        VerticalGridLines = 0x800,
        AlternatingRows = 0x1000,
    };

    explicit RezovoListView(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags f = {},
                            int options = 0);
    ~RezovoListView() override;

    int options() const { return optionBits; }

    // The style word (GridLine bits); 1 after construction. A change repaints.
    void setGridLines(int flags);
    int gridLines() const { return styleWord; }

    // The two process-wide alternating row colours (index 0 and 1).
    static QColor alternateRowColor(int index);
    static void setAlternateRowColor(int index, const QColor& color);

    // The message drawn in a badge while no top-level row is visible: style
    // is a RezovoLinearGradient code, a fraction in 0..1 draws a progress
    // badge, any other value a plain one. Repaints only on a change.
    void setEmptyText(const QString& text, int style = 0xF21, double fraction = -1);
    void setMessage(const QString& text, int style = 0xF21, double fraction = -1)
    {
        setEmptyText(text, style, fraction);
    }
    void setEmptyMessage(const QString& text, int style = 0xF21, double fraction = -1)
    {
        setEmptyText(text, style, fraction);
    }
    void setOverlayMessage(const QString& text) { setEmptyText(text, 0xF21, -1); }
    QString emptyText() const { return messageText; }
    int emptyTextStyle() const { return messageStyle; }
    double emptyTextFraction() const { return messageFraction; }
    // True while the list has a top-level row that is not hidden.
    bool hasVisibleRow() const;
    // The badge's rectangle in viewport coordinates; null while none is drawn.
    QRect emptyBadgeRect() const;

    // The row under the mouse (hyperlink rows); null over the empty area.
    Q3ListViewItem* hoveredItem() const { return hovered; }
    // A row the owner keeps (for example the last one acted on).
    Q3ListViewItem* rememberedItem() const { return remembered; }
    void setRememberedItem(Q3ListViewItem* item) { remembered = item; }

    // Remembered column and order; -1 keeps insertion order. While sorting is
    // suspended the request is only recorded.
    void setSorting(int column, bool ascending = true) override;
    int requestedSortColumn() const { return requestedColumn; }
    bool requestedAscending() const { return requestedOrder; }
    // Nest: the first suspension sorts by -1, the outermost resume applies the
    // last recorded request.
    void suspendSorting();
    void resumeSorting();
    bool isSortingSuspended() const { return suspensions > 0; }

    // "Environment/<dialog object name>/Headers/<list name>"; empty without
    // option bit 0 or a name.
    QString headerSettingKey() const;
    // Re-fits the stretching columns after a viewport resize unless off.
    void setAdjustHeaderSizeOnResize(bool on) { adjustOnResize = on; }

public slots:
    // Forgets the hovered and remembered rows, then deletes all rows.
    void clear() override;
    QList<QTreeWidgetItem*> takeAllItems() override;
    void expandAll();
    void collapseAll();
    // Removes every adorned row's editors, then makes those of item.
    void updateAdornments(Q3ListViewItem* item);
    void hyperlinkOnItem(Q3ListViewItem* item);
    void hyperlinkOnViewport();

signals:
    void checkboxClicked(Q3ListViewItem* item);

protected:
    void viewportResizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void contentsMousePressEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    friend class RezovoListViewItem;
    void forget(Q3ListViewItem* item);
    void saveHeaderState();
    void applyHeaderState();
    void applySorting(int column, bool ascending);

    int optionBits = 0;
    int styleWord = 1;
    QString messageText;
    int messageStyle = 0;
    double messageFraction = -1;
    Q3ListViewItem* hovered = nullptr;
    Q3ListViewItem* remembered = nullptr;
    int requestedColumn = 0;
    bool requestedOrder = true;
    int suspensions = 0;
    bool adjustOnResize = true;
    bool applyingHeader = false;
};
