#include "XMLOutlineListViewItem.h"

#include "base/Numbers.h"

XMLOutlineListViewItem::XMLOutlineListViewItem(Q3ListView* parent, Q3ListViewItem* after, const QString& elementName,
                                               int kind)
    : RezovoListViewItem(parent, after), element(elementName), itemKind(kind)
{
    setText(0, elementName);
}

XMLOutlineListViewItem::XMLOutlineListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after,
                                               const QString& elementName, int kind)
    : RezovoListViewItem(parent, after), element(elementName), itemKind(kind)
{
    setText(0, elementName);
}

void XMLOutlineListViewItem::setAttribute(const QString& attribute, const QString& value)
{
    const auto number = [&value] { return int(parseCNumber(value.toLatin1().constData())); };
    if (attribute == QLatin1String("name"))
        nameText = value;
    else if (attribute == QLatin1String("size"))
        sizeValue = number();
    else if (attribute == QLatin1String("start"))
        startValue = number();
    else if (attribute == QLatin1String("access"))
        accessText = value;
}

XMLOutlineListViewItem* XMLOutlineListViewItem::firstOutlineChild() const
{
    return dynamic_cast<XMLOutlineListViewItem*>(firstChild());
}

XMLOutlineListViewItem* XMLOutlineListViewItem::nextOutlineSibling() const
{
    return dynamic_cast<XMLOutlineListViewItem*>(nextSibling());
}
