#include "BitFieldListView.h"

#include "base/Numbers.h"
#include "gui/commands/RezovoToolButton.h"
#include "gui/widgets/RezovoListBox.h"
#include "images/Pixmaps.h"

#include <QHeaderView>
#include <QToolButton>

#include <cstring>

namespace {

quint32 lowMask(int width)
{
    return width >= 32 ? 0xFFFFFFFFu : (width <= 0 ? 0u : (1u << width) - 1u);
}

// The low bit within 0..31 and a width that ends at bit 31 at most; a field
// that starts outside the register has no bits.
void clampField(int& lowBit, int& width)
{
    if (lowBit < 0 || lowBit > 31) {
        lowBit = 0;
        width = 0;
        return;
    }
    width = qBound(0, width, 32 - lowBit);
}

} // namespace

quint32 extractBitField(quint64 value, int lowBit, int width, int secondLowBit, int secondWidth)
{
    // The bits insertBitField writes, so that writing back the value shown
    // changes nothing: the first part cut at bit 31, the second placed at
    // the field's own width.
    const int originalWidth = width;
    clampField(lowBit, width);
    quint32 field = quint32(value >> lowBit) & lowMask(width);
    if (secondWidth != 0 && originalWidth < 32) {
        clampField(secondLowBit, secondWidth);
        const quint32 second = quint32(value >> secondLowBit) & lowMask(secondWidth);
        field |= second << qMax(0, originalWidth);
    }
    return field;
}

quint32 insertBitField(quint64 value, quint32 field, int lowBit, int width, int secondLowBit, int secondWidth)
{
    if (width == 32 && lowBit == 0)
        return field;
    const int originalWidth = width;
    clampField(lowBit, width);
    const quint32 mask = lowMask(width);
    quint32 result = (quint32(value) & ~(mask << lowBit)) | ((field & mask) << lowBit);
    if (secondWidth != 0 && originalWidth < 32) {
        clampField(secondLowBit, secondWidth);
        const int shift = qMax(0, originalWidth);
        // Only the second part's bits that the 32-bit field value holds.
        const quint32 secondMask = lowMask(qMin(secondWidth, 32 - shift));
        result = (result & ~(secondMask << secondLowBit)) | (((field >> shift) & secondMask) << secondLowBit);
    }
    return result;
}

Q3ListViewItem* lastChildOf(Q3ListViewItem* parent)
{
    Q3ListViewItem* last = nullptr;
    for (Q3ListViewItem* child = parent ? parent->firstChild() : nullptr; child; child = child->nextSibling())
        last = child;
    return last;
}

// ---------------------------------------------------------------------------
// BitFieldListViewItemBase

BitFieldListViewItemBase::BitFieldListViewItemBase(int lowBit, int width, int access)
    : low(lowBit), bits(width), mode(access)
{
}

BitFieldListViewItemBase::~BitFieldListViewItemBase() = default;

void BitFieldListViewItemBase::setFieldValue(quint64 value)
{
    (void)value;
}

void BitFieldListViewItemBase::writeFieldValue(quint64 value)
{
    (void)value;
}

QString BitFieldListViewItemBase::name() const
{
    return QString();
}

void BitFieldListViewItemBase::setSecondPart(int lowBit, int width)
{
    low2 = lowBit;
    bits2 = width;
}

void BitFieldListViewItemBase::markReading(RezovoListViewItem* row, quint64 value)
{
    if (shown && value != current) {
        row->setPixmap(0, *redSquareIcon());
        row->setColumnColour(1, QColor(Qt::red));
    } else {
        row->setPixmap(0, *greySquareIcon());
        row->setColumnColour(1, QColor());
    }
    current = value;
    shown = true;
}

namespace {

void initializeRow(RezovoListViewItem* row, const QString& name, int access)
{
    row->setText(0, name);
    row->setAlternateFont(true);
    row->setPixmap(0, *greySquareIcon());
    row->setRenameEnabled(1, access != BitFieldListViewItemBase::ReadOnly);
}

} // namespace

// ---------------------------------------------------------------------------
// BitFieldListViewItem

BitFieldListViewItem::BitFieldListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after, int identifier, int size,
                                           const QString& name, int access)
    : RezovoListViewItem(parent, after), BitFieldListViewItemBase(identifier, size, access)
{
    initialize(name);
}

BitFieldListViewItem::BitFieldListViewItem(Q3ListView* parent, Q3ListViewItem* after, int identifier, int size,
                                           const QString& name, int access)
    : RezovoListViewItem(parent, after), BitFieldListViewItemBase(identifier, size, access)
{
    initialize(name);
}

void BitFieldListViewItem::initialize(const QString& name)
{
    initializeRow(this, name, mode);
}

void BitFieldListViewItem::setFieldValue(quint64 value)
{
    markReading(this, value);
    setText(1, valueText());
}

QString BitFieldListViewItem::valueText() const
{
    return QString::asprintf("0x%08X", unsigned(quint32(current)));
}

quint64 BitFieldListViewItem::parseValue(const QString& text) const
{
    return quint64(parseCNumber(text.toLatin1().constData()));
}

void BitFieldListViewItem::writeFieldValue(quint64 value)
{
    if (mode == ReadOnly) {
        refresh(false);
        return;
    }
    writeValue(low, bits, value);
    if (mode == WriteOnly || mode == ReadSensitive)
        setFieldValue(value);
    else
        refresh(false);
}

void BitFieldListViewItem::refresh(bool force)
{
    if (!force && !isReadable())
        return;
    quint64 value = 0;
    if (!readValue(low, bits, value))
        return;
    setFieldValue(value);
    propagateToFields();
}

void BitFieldListViewItem::propagateToFields()
{
    for (Q3ListViewItem* child = firstChild(); child; child = child->nextSibling()) {
        auto* field = dynamic_cast<BitFieldListViewItemBase*>(child);
        if (!field)
            continue;
        field->setFieldValue(extractBitField(current, field->lowBit(), field->fieldWidth(), field->secondLowBit(),
                                             field->secondWidth()));
    }
}

void BitFieldListViewItem::writeField(int lowBit, int width, quint64 value, int secondLowBit, int secondWidth)
{
    writeFieldValue(insertBitField(current, quint32(value), lowBit, width, secondLowBit, secondWidth));
}

QString BitFieldListViewItem::accessText() const
{
    switch (mode) {
    case ReadWrite:
        return QStringLiteral("Read/Write");
    case ReadOnly:
        return QStringLiteral("ReadOnly");
    case WriteOnly:
        return QStringLiteral("WriteOnly");
    case ReadSensitive:
        return QStringLiteral("None");
    default:
        return QString();
    }
}

void BitFieldListViewItem::clearValueText()
{
    setText(1, QString());
}

QString BitFieldListViewItem::badgeText(int column, int index) const
{
    if (column != 0 || index != 0)
        return QString();
    switch (mode) {
    case ReadOnly:
        return QStringLiteral("Read-Only");
    case WriteOnly:
        return QStringLiteral("Write-Only");
    case ReadSensitive:
        return QStringLiteral("Read-Sensitive");
    default:
        return QString();
    }
}

int BitFieldListViewItem::compare(Q3ListViewItem* other, int column, bool ascending) const
{
    auto* row = dynamic_cast<BitFieldListViewItem*>(other);
    if (row && parent()) {
        const unsigned mine = unsigned(low), theirs = unsigned(row->low);
        return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
    }
    return RezovoListViewItem::compare(other, column, ascending);
}

void BitFieldListViewItem::refreshRegisters(Q3ListViewItem* parent)
{
    for (Q3ListViewItem* child = parent ? parent->firstChild() : nullptr; child; child = child->nextSibling()) {
        auto* row = dynamic_cast<BitFieldListViewItem*>(child);
        if (!row)
            break;
        if (row->isReadable())
            row->refresh(false);
    }
}

// ---------------------------------------------------------------------------
// BitFieldListItem

BitFieldListItem::BitFieldListItem(Q3ListViewItem* parent, Q3ListViewItem* after, int lowBit, int width,
                                   const QString& name, int access)
    : RezovoListViewItem(parent, after), BitFieldListViewItemBase(lowBit, width, access)
{
    initializeRow(this, name, access);
}

BitFieldListViewItem* BitFieldListItem::registerRow() const
{
    return dynamic_cast<BitFieldListViewItem*>(parent());
}

void BitFieldListItem::setFieldValue(quint64 value)
{
    markReading(this, value);
    setText(1, valueText());
}

QString BitFieldListItem::valueText() const
{
    const int digits = qBound(1, (bits + 3) / 4, 8);
    return QString::asprintf("0x%0*X", digits, unsigned(quint32(current)));
}

void BitFieldListItem::writeFieldValue(quint64 value)
{
    // A field in two parts holds the second part's bits above the first's.
    const int total = bits2 != 0 ? qMax(0, bits) + qMax(0, bits2) : bits;
    if (total <= 31)
        value &= lowMask(total);
    if (BitFieldListViewItem* reg = registerRow())
        reg->writeFieldValue(insertBitField(reg->value(), quint32(value), low, bits, low2, bits2));
    setFieldValue(value);
}

const QPixmap* BitFieldListItem::pixmap(int column) const
{
    return column == 2 ? nullptr : RezovoListViewItem::pixmap(column);
}

// ---------------------------------------------------------------------------
// BitFieldControllerListItem

BitFieldControllerListItem::BitFieldControllerListItem(Q3ListViewItem* parent, Q3ListViewItem* after, int lowBit,
                                                       int width, const QString& name, int access, int choiceCount,
                                                       const Choice* choiceTable)
    : AdornedListViewItem(parent, after), BitFieldListViewItemBase(lowBit, width, access)
{
    initializeRow(this, name, access);
    for (int i = 0; choiceTable && i < choiceCount; ++i) {
        names << QString::fromUtf8(choiceTable[i].name ? choiceTable[i].name : "");
        values << choiceTable[i].value;
    }
}

void BitFieldControllerListItem::createEditors()
{
    if (mode == ReadOnly)
        return;
    if (!button) {
        button = createEditButton();
        if (button)
            QObject::connect(button.data(), &QToolButton::pressed, this, [this] { editProperty(); });
    }
    if (button) {
        placeEditors();
        button->show();
    }
}

void BitFieldControllerListItem::setFieldValue(quint64 value)
{
    markReading(this, value);
    setText(1, QString::number(quint32(value)));
}

void BitFieldControllerListItem::writeFieldValue(quint64 value)
{
    if (auto* reg = dynamic_cast<BitFieldListViewItem*>(parent()))
        reg->writeFieldValue(insertBitField(reg->value(), quint32(value), low, bits, low2, bits2));
}

const QPixmap* BitFieldControllerListItem::pixmap(int column) const
{
    return column == 2 ? nullptr : RezovoListViewItem::pixmap(column);
}

QString BitFieldControllerListItem::badgeText(int column, int index) const
{
    // The name of the current value, the first one when several share it.
    if (column != 1 || index != 0)
        return QString();
    for (int i = 0; i < values.size(); ++i)
        if (quint32(values.at(i)) == quint32(current))
            return names.at(i);
    return QString();
}

void BitFieldControllerListItem::editProperty()
{
    if (buttonClosed) {
        buttonClosed = false;
        return;
    }
    int index = -1;
    for (int i = 0; i < values.size(); ++i)
        if (quint64(quint32(values.at(i))) == quint64(quint32(current)))
            index = i;
    showChoiceList(names, index);
}

void BitFieldControllerListItem::setValue()
{
    auto* box = choiceList();
    const QString chosen = box ? box->currentText() : QString();
    for (int i = 0; box && i < names.size(); ++i)
        if (names.at(i) == chosen)
            writeFieldValue(quint64(quint32(values.at(i))));
    cancelChoice();
}

void BitFieldControllerListItem::cancelChoice()
{
    closePopups();
    if (button)
        button->setDown(false);
}

// ---------------------------------------------------------------------------
// RegisterGroupListItem

RegisterGroupListItem::RegisterGroupListItem(Q3ListView* list, const QString& name) : TitleItemWithButtons(list, name)
{
    setHeadingStyle(1);
    setOpen(true);
    if (RezovoToolButton* hide = button(ClearButton))
        hide->setToolTip(QStringLiteral("Hide"));
}

// ---------------------------------------------------------------------------
// BitFieldListViewDynamicTip

BitFieldListViewDynamicTip::BitFieldListViewDynamicTip(BitFieldListView* list)
    : QTx::ToolTip(list->viewport()), view(list)
{
}

QString BitFieldListViewDynamicTip::tipFor(Q3ListViewItem* row)
{
    auto* field = dynamic_cast<BitFieldListViewItemBase*>(row);
    if (!field)
        return QString();
    QString right;
    auto* reg = dynamic_cast<BitFieldListViewItem*>(row);
    if (reg) {
        if (reg->isRegisterKind())
            right = QStringLiteral("0x") + QString::number(quint32(reg->lowBit()), 16);
    } else if (row->parent()) {
        const int high = field->lowBit() + field->fieldWidth() - 1;
        right = row->parent()->text(0) + QStringLiteral(" [%1:%2]").arg(high).arg(field->lowBit());
    }
    QString tip = QStringLiteral("<table width=\"100%\"><tr><td><b><u>%1</u></b></td><td align=\"right\">%2</td></tr>")
                      .arg(row->text(0).toHtmlEscaped(), right.toHtmlEscaped());
    if (field->hasValue()) {
        QString value = row->text(1);
        if (reg && reg->isFloatingPoint()) {
            const quint64 pattern = field->value();
            if (reg->fieldWidth() == 4) {
                const quint32 word = quint32(pattern);
                float f;
                memcpy(&f, &word, sizeof f);
                value = QString::number(double(f));
            } else {
                double d;
                memcpy(&d, &pattern, sizeof d);
                value = QString::number(d);
            }
        }
        tip += QStringLiteral("<tr><td colspan=\"2\">%1</td></tr>").arg(value.toHtmlEscaped());
    }
    if (!field->description().isEmpty())
        tip += QStringLiteral("<tr><td colspan=\"2\">%1</td></tr>").arg(field->description().toHtmlEscaped());
    return tip + QStringLiteral("</table>");
}

void BitFieldListViewDynamicTip::maybeTip(const QPoint& pos)
{
    Q3ListViewItem* row = view->itemAt(pos);
    const QString tip = tipFor(row);
    if (!tip.isEmpty())
        showText(view->itemRect(row), tip);
}

// ---------------------------------------------------------------------------
// BitFieldListView

BitFieldListView::BitFieldListView(QWidget* parent) : RezovoListView(parent)
{
    setSorting(-1);
    addColumn(QStringLiteral("Name"));
    addColumn(QStringLiteral("Value"));
    header()->setStretchLastSection(true);
    tip = new BitFieldListViewDynamicTip(this);
    setAllColumnsShowFocus(true);
    connect(this, qOverload<Q3ListViewItem*, int, const QString&>(&Q3ListView::itemRenamed), this,
            &BitFieldListView::onItemRenamed);
    connect(this, qOverload<Q3ListViewItem*, const QPoint&, int>(&Q3ListView::pressed), this,
            &BitFieldListView::itemPressed);
    connect(this, qOverload<Q3ListViewItem*>(&Q3ListView::currentChanged), this, &RezovoListView::updateAdornments);
}

BitFieldListView::~BitFieldListView()
{
    disconnect(this, nullptr, this, nullptr);
}

BitFieldControllerListItem* BitFieldListView::createEnumeratedFieldItem(
    Q3ListViewItem* parent, int lowBit, int width, const QString& name, int access, int choiceCount,
    const BitFieldControllerListItem::Choice* choices, int secondLowBit, int secondWidth)
{
    (void)secondLowBit;
    (void)secondWidth;
    return new BitFieldControllerListItem(parent, lastChildOf(parent), lowBit, width, name, access, choiceCount,
                                          choices);
}

BitFieldListItem* BitFieldListView::createFieldItem(Q3ListViewItem* parent, int lowBit, int width, const QString& name,
                                                    int access)
{
    return new BitFieldListItem(parent, lastChildOf(parent), lowBit, width, name, access);
}

RegisterGroupListItem* BitFieldListView::groupItem(const QString& name)
{
    for (Q3ListViewItem* row = firstChild(); row; row = row->nextSibling()) {
        auto* group = dynamic_cast<RegisterGroupListItem*>(row);
        if (!group)
            break;
        if (group->text(0) == name)
            return group;
    }
    return new RegisterGroupListItem(this, name);
}

BitFieldListViewItem* BitFieldListView::addRegister(Q3ListViewItem* parent, int identifier, const QString& name,
                                                    const QString& description, int access, int size, int fieldCount,
                                                    const FieldDescription* fields)
{
    static const BitFieldControllerListItem::Choice booleans[] = {{"False", 0}, {"True", 1}};
    BitFieldListViewItem* reg = createRegisterItem(parent, identifier, size, name, access);
    if (!reg)
        return nullptr;
    reg->setDescription(description);
    for (int i = 0; fields && i < fieldCount; ++i) {
        const FieldDescription& f = fields[i];
        const QString fieldName = QString::fromUtf8(f.name ? f.name : "");
        BitFieldListViewItemBase* row = nullptr;
        if (f.choiceCount != 0)
            row = createEnumeratedFieldItem(reg, f.lowBit, f.width, fieldName, access, f.choiceCount, f.choices,
                                            f.secondLowBit, f.secondWidth);
        else if (f.width == 1)
            row = createEnumeratedFieldItem(reg, f.lowBit, f.width, fieldName, access, 2, booleans, 0, 0);
        else
            row = createFieldItem(reg, f.lowBit, f.width, fieldName, access);
        if (row && f.description)
            row->setDescription(QString::fromUtf8(f.description));
    }
    return reg;
}

void BitFieldListView::refreshAll()
{
    for (Q3ListViewItem* top = firstChild(); top; top = top->nextSibling()) {
        if (!dynamic_cast<RegisterGroupListItem*>(top))
            break;
        BitFieldListViewItem::refreshRegisters(top);
    }
    setCurrentItem(nullptr);
}

void BitFieldListView::onItemRenamed(Q3ListViewItem* row, int column, const QString& text)
{
    (void)column;
    auto* field = dynamic_cast<BitFieldListViewItemBase*>(row);
    if (!field)
        return;
    if (auto* reg = dynamic_cast<BitFieldListViewItem*>(row))
        field->writeFieldValue(reg->parseValue(text));
    else
        field->writeFieldValue(quint64(parseCNumber(text.toLatin1().constData())));
}

void BitFieldListView::itemPressed(Q3ListViewItem* row, const QPoint& point, int column)
{
    (void)point;
    if (column == 1 && dynamic_cast<BitFieldListViewItem*>(row))
        row->startRename(1);
}
