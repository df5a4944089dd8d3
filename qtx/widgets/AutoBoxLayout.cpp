/*
 * Chooses between row and column whenever it is given a rectangle, before the base class places
 * the items.
 */
#include "AutoBoxLayout.h"

namespace QTx {

AutoBoxLayout::AutoBoxLayout(QWidget* parent) : QBoxLayout(QBoxLayout::LeftToRight, parent) {}

void AutoBoxLayout::setGeometry(const QRect& rect)
{
    int threshold = switchWidth;
    if (threshold == -1) {
        threshold = 0;
        for (int i = 0; i < count(); ++i)
            if (QLayoutItem* item = itemAt(i))
                threshold += item->minimumSize().width();
    }
    // Items of minimum width 100 and 150 give the threshold 250: a rectangle 249 wide makes a
    // column, 250 a row.
    const Direction wanted = rect.width() < threshold ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    if (direction() != wanted)
        setDirection(wanted);
    QBoxLayout::setGeometry(rect);
}

} // namespace QTx
