/*
 * Makes the rows of the symbol list and lets each one supply its own texts, icon and place in the
 * order. A row asks its list which optional field a column shows at the moment, so texts and
 * comparisons follow the column table that the list reads through a pointer. Sizes are taken when
 * a row is made, and the name's sort key on first use, so sorting doesn't work them out again for
 * each comparison.
 */
#include "SymbolsListView.h"

#include "images/Pixmaps.h"
#include "objfile/SymbolInformation.h"

#include <QHeaderView>

namespace {

int symbolOrderSign(int value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

} // namespace

SymbolsListView::SymbolsListView(QWidget* parent) : RezovoListView(parent, "SymbolsListView")
{
    header()->setSectionsMovable(false);
    setGridLines(VerticalGridLines);
    setAllColumnsShowFocus(true);
    // Column -1 turns sorting off, so rows stay in the order they were inserted until a sort
    // column is set.
    setSorting(-1, true);
}

SymbolsListView::~SymbolsListView() = default;

int SymbolsListView::fieldOfColumn(int column) const
{
    // A hidden field has 0 in the table, so without this test the name column would match the
    // first hidden field.
    if (!m_fieldColumns || column <= 0)
        return -1;
    for (int field = 0; field < SymbolFieldCount; ++field)
        if (m_fieldColumns[field] == column)
            return field;
    return -1;
}

SymbolsListViewItem::SymbolsListViewItem(Q3ListView* parent, Q3ListViewItem* after, SymbolInformation* symbol)
    : RezovoListViewItem(parent, after), m_symbol(symbol)
{
    if (symbol)
        m_sizes = SymbolSizes::of(*symbol);
}

SymbolsListViewItem::SymbolsListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after, SymbolInformation* symbol)
    : RezovoListViewItem(parent, after), m_symbol(symbol)
{
    if (symbol)
        m_sizes = SymbolSizes::of(*symbol);
}

SymbolsListViewItem::~SymbolsListViewItem() = default;

int SymbolsListViewItem::fieldOfColumn(int column) const
{
    auto* list = dynamic_cast<SymbolsListView*>(listView());
    return list ? list->fieldOfColumn(column) : -1;
}

QString SymbolsListViewItem::text(int column) const
{
    if (column == 0)
        return m_symbol ? m_symbol->name() : groupName;
    const int field = fieldOfColumn(column);
    // A row without a record still answers the fields that don't need one from its sizes, which is
    // how a file row shows totals.
    if (field < 0 || (isSymbolRecordField(field) && !m_symbol))
        return RezovoListViewItem::text(column);
    return symbolFieldText(field, m_symbol.get(), m_sizes);
}

const QPixmap* SymbolsListViewItem::pixmap(int column) const
{
    if (column != 0)
        return nullptr;
    if (!m_symbol)
        return fileIcon();
    const bool local = m_symbol->isLocal();
    switch (m_symbol->kind()) {
    case SymbolKindVariable:
        return local ? staticVariableSymbolIcon() : variableSymbolIcon();
    case SymbolKindSection:
        return dataSymbolIcon();
    case SymbolKindLabel:
        return local ? staticLabelSymbolIcon() : labelSymbolIcon();
    case SymbolKindEquate:
        return local ? staticEquateSymbolIcon() : equateSymbolIcon();
    case SymbolKindFunction:
        return local ? staticFunctionSymbolIcon() : functionSymbolIcon();
    default:
        return nullptr;
    }
}

const QString& SymbolsListViewItem::sortName() const
{
    // The key is kept once built, so groupName has to be set before the row is first compared.
    if (m_sortName.isNull())
        m_sortName = text(0).toUpper();
    return m_sortName;
}

int SymbolsListViewItem::compare(Q3ListViewItem* other, int column, bool ascending) const
{
    auto* row = dynamic_cast<SymbolsListViewItem*>(other);
    if (!row)
        return Q3ListViewItem::compare(other, column, ascending);
    if (column == 0)
        return symbolOrderSign(QString::compare(sortName(), row->sortName(), Qt::CaseSensitive));
    int result = 0;
    const int field = fieldOfColumn(column);
    // When the field can't be compared by value, the shown texts decide.
    if (field >= 0 && compareSymbolField(field, m_symbol.get(), m_sizes, row->m_symbol.get(), row->m_sizes, result))
        return result;
    return symbolOrderSign(QString::compare(text(column), row->text(column), Qt::CaseSensitive));
}
