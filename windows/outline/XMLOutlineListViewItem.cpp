#include "XMLOutlineListViewItem.h"

#include "base/Numbers.h"
#include "images/Pixmaps.h"

#include <QPalette>

XMLOutlineListViewItem::XMLOutlineListViewItem(Q3ListView* parent, int rowLine, int kind, const QString& name,
                                               bool isMarkup)
    : OutlineListViewItem(parent, rowLine), element(name), itemKind(kind), markup(isMarkup)
{
    markName();
}

XMLOutlineListViewItem::XMLOutlineListViewItem(Q3ListViewItem* parent, int rowLine, int kind, const QString& name,
                                               bool isMarkup)
    : OutlineListViewItem(parent, rowLine), element(name), itemKind(kind), markup(isMarkup)
{
    // An attribute row is made before the data sheet lays its element out.
    if (auto* up = dynamic_cast<XMLOutlineListViewItem*>(parent))
        datasheetTop = up->datasheetTop;
    markName();
}

XMLOutlineListViewItem::XMLOutlineListViewItem(Q3ListView* parent, Q3ListViewItem* after, const QString& elementName,
                                               int kind)
    : OutlineListViewItem(parent, after, 0), element(elementName), itemKind(kind)
{
    markName();
}

XMLOutlineListViewItem::XMLOutlineListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after,
                                               const QString& elementName, int kind)
    : OutlineListViewItem(parent, after, 0), element(elementName), itemKind(kind)
{
    markName();
}

void XMLOutlineListViewItem::markName()
{
    if (itemKind == Element) {
        setMarkedRange(0, element.size(), QColor(Qt::red));
    } else if (itemKind == Attribute) {
        const int equals = element.indexOf(QLatin1Char('='));
        setMarkedRange(0, equals < 0 ? element.size() : equals, QColor(0, 128, 0));
    }
}

QString XMLOutlineListViewItem::text(int) const
{
    if (isOpen() || itemKind != Element)
        return element;
    return element + QLatin1Char(' ') + summaryText;
}

const QPixmap* XMLOutlineListViewItem::pixmap(int) const
{
    switch (itemKind) {
    case Attribute:
        return nullptr;
    case Text:
        return alignLeftIcon();
    case Comment:
        return greenDotIcon();
    default:
        break;
    }
    struct NamedIcon {
        const char* name;
        QPixmap* (*icon)();
    };
    static const NamedIcon icons[] = {
        {"h1", blueSquareIcon},   {"h2", blueSquareIcon},   {"h3", blueSquareIcon}, {"h4", blueSquareIcon},
        {"h5", blueSquareIcon},   {"h6", blueSquareIcon},   {"h7", blueSquareIcon}, {"table", tableIcon},
        {"tr", tableRowIcon},     {"th", tableRowIcon},     {"td", tableCellIcon},  {"img", pictureIcon},
        {"p", pilcrowIcon},       {"a", linkIcon},          {"li", listItemIcon},   {"ul", bulletListIcon},
        {"ol", numberedListIcon}, {"b", boldIcon},          {"strong", boldIcon},   {"u", underlineIcon},
        {"i", italicIcon},        {"pre", serifLetterIcon},
    };
    for (const NamedIcon& entry : icons)
        if (element == QLatin1String(entry.name))
            return entry.icon();
    return markup ? markupIcon() : bracesIcon();
}

QColor XMLOutlineListViewItem::columnBrush(int column) const
{
    if (itemKind == Comment || itemKind == Attribute)
        return QColor(128, 128, 128);
    return RezovoListViewItem::columnBrush(column);
}

QString XMLOutlineListViewItem::searchText() const
{
    return element;
}

void XMLOutlineListViewItem::setAttribute(const QString& attribute, const QString& value)
{
    const auto number = [&value] { return uint32_t(parseCNumber(value.toLatin1().constData())); };
    if (attribute == QLatin1String("name"))
        nameText = value;
    else if (attribute == QLatin1String("size"))
        sizeValue = number();
    else if (attribute == QLatin1String("start"))
        startValue = number();
    else if (attribute == QLatin1String("address"))
        addressValue = number();
    else if (attribute == QLatin1String("access"))
        accessText = value;
}

void XMLOutlineListViewItem::setRegisterFields(const QString& name, const QString& access, uint32_t size,
                                               uint32_t start, uint32_t address)
{
    nameText = name;
    accessText = access;
    sizeValue = size;
    startValue = start;
    addressValue = address;
}

XMLOutlineListViewItem* XMLOutlineListViewItem::firstOutlineChild() const
{
    return dynamic_cast<XMLOutlineListViewItem*>(firstChild());
}

XMLOutlineListViewItem* XMLOutlineListViewItem::nextOutlineSibling() const
{
    return dynamic_cast<XMLOutlineListViewItem*>(nextSibling());
}
