#pragma once
// The symbol browser's list and its rows: a row shows one symbol record (or
// names a group), its optional columns follow the window's field columns,
// and it sorts by name without case and by number in the numeric columns.
#include "windows/search/core/SymbolPlacement.h"

#include "gui/lists/RezovoListView.h"
#include "gui/lists/RezovoListViewItem.h"

#include <memory>

class SymbolInformation;

class SymbolsListView : public RezovoListView {
    Q_OBJECT
public:
    explicit SymbolsListView(QWidget* parent);
    ~SymbolsListView() override;

    // The list-view column of each optional field, 0 when not shown; the
    // rows read it for their texts and their order. Not owned; null reads as
    // no optional column.
    void setFieldColumns(const int* columns) { m_fieldColumns = columns; }
    // The first field shown in the column, -1 for none.
    int fieldOfColumn(int column) const;

private:
    const int* m_fieldColumns = nullptr;
};

class SymbolsListViewItem : public RezovoListViewItem {
public:
    // The row owns the symbol, which may be null (a group row).
    SymbolsListViewItem(Q3ListView* parent, Q3ListViewItem* after, SymbolInformation* symbol);
    SymbolsListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after, SymbolInformation* symbol);
    ~SymbolsListViewItem() override;

    QString text(int column) const override;
    const QPixmap* pixmap(int column) const override;
    int compare(Q3ListViewItem* other, int column, bool ascending) const override;

    SymbolInformation* symbol() const { return m_symbol.get(); }
    // The sizes of a symbol row, or the totals of a source-file row.
    const SymbolSizes& sizes() const { return m_sizes; }
    void setSizes(const SymbolSizes& sizes) { m_sizes = sizes; }

    uint32_t codeSize() const { return m_sizes.code; }
    uint32_t dataSize() const { return m_sizes.data; }
    uint32_t constSize() const { return m_sizes.constant; }

    // Column 0 of a row without a symbol.
    QString groupName;

private:
    int fieldOfColumn(int column) const;
    const QString& sortName() const;

    SymbolSizes m_sizes;
    std::unique_ptr<SymbolInformation> m_symbol;
    mutable QString m_sortName;
};
