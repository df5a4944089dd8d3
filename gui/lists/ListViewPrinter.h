#pragma once

// ListViewPrinter: prints a list view as fixed-pitch text lines, or exports
// the same lines to a new text editor or the clipboard. Every row is written,
// those under closed rows included; column 0 is indented by the row's level.

#include "gui/core/ToolkitInterfaces.h"

#include <QFont>
#include <QPointer>
#include <QStringList>

class Q3ListView;
class Q3ListViewItem;
class QWidget;

class ListViewPrinter : public PrintInterface {
public:
    // Columns measured and written; later columns are left out.
    static constexpr int maxColumns = 10;

    // An 8-point fixed-pitch font, no list bound.
    ListViewPrinter();
    ~ListViewPrinter() override;

    void setListView(Q3ListView* lv);
    Q3ListView* listView() const;
    const QFont& font() const { return printFont; }

    // The deepest level (top level 0) and, per column, the longest text in
    // characters, over every row.
    void measure();
    int deepestLevel() const { return deepest; }
    int columnWidth(int column) const;
    // The line of a row at a level, from the last measure(): column 0 after
    // 4 blanks per level; each column padded to its width and followed by 4
    // blanks; column 0 also by 4 blanks per level missing to the deepest.
    QString rowText(Q3ListViewItem* item, int level) const;
    // Measures, then one line per row in tree order.
    QStringList lines();

    // A new untitled text editor "dd-MMM-yy hh-mm-ss.txt" holding the lines;
    // null without a main window.
    QWidget* exportAsText();
    // The lines, each followed by "\n", on the clipboard.
    void copyToClipboard();

    void beginPrint(PrintContext* context) override;
    void paginate(PrintContext* context) override;
    int pageCount() override;
    void printPage(int page) override;
    void endPrint() override;

private:
    int columnCount() const;

    QPointer<Q3ListView> list;
    QFont printFont;
    int widths[maxColumns] = {};
    int deepest = 0;
    PrintContext* printing = nullptr;
    QStringList printLines;
    int linesPerPage = 1;
    int pages = 0;
};
