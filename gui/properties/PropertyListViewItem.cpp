/*
 * Turns an option's value into a painted grid row and carries edits back to it. createEditors
 * picks the in-place widgets from the option's type, and editProperty opens either a choice list
 * or a dialog. The setValue overloads store the outcome and then call valueWritten, which repaints
 * and tells the grid. Painting formats the text and the state badge afresh from the value, so no
 * formatted copy has to be kept in step. The row holds a plain pointer that it does not delete, so
 * the value must stay alive as long as the row uses it.
 */
#include "PropertyListViewItem.h"

#include "PropertyEditor.h"
#include "PropertyListView.h"
#include "base/Trace.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/style/RezovoLinearGradient.h"
#include "gui/widgets/RezovoListBox.h"
#include "gui/widgets/TargetSelectionWidget.h"
#include "images/Pixmaps.h"
#include "project/options/ProjectPropertyValue.h"
#include "project/options/PropertyValue.h"
#include "qtx/NumberText.h"

#include <QFont>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

const QColor propertyGridLineColour(0xe0, 0xe0, 0xe0);
const int propertyCellCharacterLimit = 1024;

// A null value, or one without a class, yields ~0u, so callers can compare the result with a type
// without testing for null first.
unsigned propertyTypeOf(const PropertyValue* value)
{
    const PropertyClass* propertyClass = value ? value->propertyClass() : nullptr;
    return propertyClass ? propertyClass->type() : ~0u;
}

bool isLocked(const PropertyValue* value)
{
    return value && value->stateFlag();
}

// A QFont carries its size either in points or in pixels and reports -1 for the other, so
// whichever is set gets scaled. The product is truncated: 9 points give 8.1 and so 8. The floor of
// 1 keeps a tiny list font from reaching size 0, which QFont rejects.
QFont propertyBadgeFont(const Q3ListView* lv)
{
    QFont font = lv->font();
    if (font.pointSize() > 0)
        font.setPointSize(qMax(1, int(font.pointSize() * 0.9)));
    else if (font.pixelSize() > 0)
        font.setPixelSize(qMax(1, int(font.pixelSize() * 0.9)));
    return font;
}

// "<family>, <size>pt" with ", Bold Italic", ", Bold" or ", Italic"; the
// text itself when it does not describe a font.
QString fontDescription(const QString& text)
{
    QFont font;
    if (!font.fromString(text))
        return text;
    const int size = font.pointSize() > 0 ? font.pointSize() : font.pixelSize();
    QString shown = QStringLiteral("%1, %2pt").arg(font.family()).arg(size);
    // Any weight above Normal counts as bold, so medium and semi-bold faces are described as Bold
    // too. An oblique face counts as italic in the same way.
    const bool boldFace = font.weight() > QFont::Normal;
    const bool slanted = font.style() != QFont::StyleNormal;
    if (boldFace && slanted)
        shown += QStringLiteral(", Bold Italic");
    else if (boldFace)
        shown += QStringLiteral(", Bold");
    else if (slanted)
        shown += QStringLiteral(", Italic");
    return shown;
}

} // namespace

PropertyListViewItem::PropertyListViewItem(Q3ListView* parent, Q3ListViewItem* after, PropertyValue* shown,
                                           bool withState)
    : AdornedListViewItem(parent, after), value(shown), showState(withState)
{
    initialize();
}

PropertyListViewItem::PropertyListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after, PropertyValue* shown,
                                           bool withState)
    : AdornedListViewItem(parent, after), value(shown), showState(withState)
{
    initialize();
}

PropertyListViewItem::~PropertyListViewItem() = default;

// Shared by both constructors. The argument -1 reports a change in all columns at once. By this
// point the object is already a PropertyListViewItem, so virtual calls reach the overrides in this
// class, which they would not do while the base constructor runs.
void PropertyListViewItem::initialize()
{
    widthChanged(-1);
}

// Null when the row sits in a list that is not a PropertyListView. Callers test for that and then
// treat values as shown and skip the change notice.
PropertyListView* PropertyListViewItem::grid() const
{
    return qobject_cast<PropertyListView*>(listView());
}

void PropertyListViewItem::setPropertyValue(PropertyValue* newValue)
{
    // The old text is read before the pointer is replaced, so the previous value must still exist
    // when this is called. Delete it only afterwards.
    const QString before = value ? value->value() : QString();
    value = newValue;
    const QString after = value ? value->value() : QString();
    if (before != after)
        repaint();
}

// An empty string list is left out, so its cell falls through to the stored column text in
// paintCell instead of reading "None". A null value is not "None" either; its cell stays blank.
bool PropertyListViewItem::showsNone(const PropertyValue* value)
{
    return value && value->value().isEmpty() && propertyTypeOf(value) != PropertyClass::StringList;
}

QString PropertyListViewItem::valueText(const PropertyValue* value)
{
    if (!value || !value->propertyClass())
        return QString();
    const PropertyClass* propertyClass = value->propertyClass();
    QString text = value->value();
    if (text.isEmpty())
        return QString();
    const unsigned type = propertyClass->type();
    switch (type) {
    case PropertyClass::Font:
    case PropertyClass::FixedPitchFont:
        return fontDescription(text);
    case PropertyClass::Integer:
    case PropertyClass::IntegerRange:
        // Only the displayed text is grouped. The editors are filled from value() instead, so
        // digit grouping never gets into what the user edits.
        text = formatGroupedNumber(long(value->intValue()), false);
        break;
    case PropertyClass::String:
        // The cell has a single line, so line breaks are dropped and the neighbouring lines join
        // without a space: "a", newline, "b" shows as "ab".
        text.remove(QLatin1Char('\n'));
        break;
    default:
        break;
    }
    if (!propertyClass->suffix().isEmpty())
        text += QLatin1Char(' ') + propertyClass->suffix();
    // The range test relies on the integer types being adjacent in the PropertyClass enumeration,
    // so a type inserted between them would be included. The special text replaces everything
    // built so far, suffix included: a 0 with suffix "KB" first becomes "0 KB" and then just the
    // special text.
    if (type >= PropertyClass::Integer && type <= PropertyClass::IntegerRange && value->intValue() == 0 &&
        !propertyClass->specialValueText().isEmpty())
        text = propertyClass->specialValueText();
    return text;
}

// Walks the trail of places that supply the value. An entry for the value's own element and
// configuration marks it "modified" and the walk goes on; the first entry from elsewhere ends it.
// A trail of own, parent gives "modified;inherits", while one that starts with the parent gives
// "inherits" even if an own entry follows. Entries without an element are skipped, and a value
// outside a project has no badge.
QString PropertyListViewItem::stateBadge(const PropertyValue* value)
{
    const auto* projectValue = dynamic_cast<const ProjectPropertyValue*>(value);
    if (!projectValue)
        return QString();
    QString badge;
    const PropertyTrail sources = projectValue->valueSources();
    for (const PropertyTrailEntry& source : sources) {
        if (!source.element)
            continue;
        if (source.element == projectValue->element() && source.configuration == projectValue->configuration()) {
            badge = QStringLiteral("modified");
            continue;
        }
        if (badge == QLatin1String("modified"))
            badge += QStringLiteral(";inherits");
        else
            badge = QStringLiteral("inherits");
        break;
    }
    return badge;
}

// Without a main window nothing is special, so the type alone decides how the option is edited.
bool PropertyListViewItem::isSpecial() const
{
    MainWindowInterface* window = mainWindowInterface();
    return window && value && window->isSpecialProperty(value->propertyClass());
}

void PropertyListViewItem::createEditors()
{
    // Locked values get no editors at all, which leaves the row readable but not editable in
    // place. The same goes for a grid that hides its values.
    if (!value || !value->propertyClass() || isLocked(value) || (grid() && !grid()->showValues()))
        return;
    if (isSpecial()) {
        addEditButton();
    } else {
        const PropertyClass* propertyClass = value->propertyClass();
        switch (propertyClass->type()) {
        case PropertyClass::IntegerHex:
        case PropertyClass::String:
        case PropertyClass::FileName:
        case PropertyClass::ProjFileName:
        case PropertyClass::DirPath:
        case PropertyClass::OutputFileName: {
            addLineEditWithButton();
            if (QLineEdit* line = lineEdit()) {
                // Filling the editor must not look like typing. With signals blocked, merely
                // creating the row's editors does not report a change. The raw value goes in,
                // without suffix or grouping.
                const QSignalBlocker blocker(line);
                line->setText(value->value());
            }
            break;
        }
        case PropertyClass::Boolean:
        case PropertyClass::Enumeration:
            // Choices that come with descriptions are edited in the dialog, the others in a
            // drop-down list. editProperty makes the same test, so the two must change together or
            // the button will not match what it opens.
            if (propertyClass->enumerationDescriptions().isEmpty())
                addDropDownButton();
            else
                addEditButton();
            break;
        default:
            addEditButton();
            break;
        }
    }
    placeEditors();
}

void PropertyListViewItem::editProperty()
{
    if (!value || !value->propertyClass())
        return;
    const PropertyClass* propertyClass = value->propertyClass();
    const unsigned type = propertyClass->type();
    // The choice list is used only for a Boolean or Enumeration that is neither special nor
    // described. Everything else goes to the dialog.
    if (isSpecial() || (type != PropertyClass::Boolean && type != PropertyClass::Enumeration) ||
        !propertyClass->enumerationDescriptions().isEmpty()) {
        editPropertyUsingDialog();
        return;
    }
    // The press that closed the list through the button never reaches here
    // (the row's filter takes it), so the flag only marks that press: the
    // next one opens the list again.
    buttonClosed = false;
    const QStringList names = propertyClass->choices();
    if (!names.isEmpty())
        showChoiceList(names, value->intValue());
}

void PropertyListViewItem::editPropertyUsingDialog()
{
    if (!value)
        return;
    // The dialog is handed a clone, with the row's own value as fallback when clone() returns
    // null. The text and the accepted flag come back through reference arguments, and nothing is
    // stored unless the flag is set.
    PropertyValue* copy = value->clone();
    PropertyValue* edited = copy ? copy : value;
    QString text;
    bool accepted = false;
    editPropertyValue(edited, text, accepted);
    if (accepted) {
        edited->setValue(text);
        repaint();
        if (PropertyListView* list = grid())
            list->propertyValueChanged(value);
        if (QLineEdit* line = lineEdit()) {
            // The in-place editor is refilled to match the accepted text, with signals blocked so
            // that this does not count as a second edit.
            const QSignalBlocker blocker(line);
            line->setText(edited->value());
        }
    }
    // The clone belongs to this function. The test guards against deleting the row's own value
    // should clone() return the same object; after a null clone the delete does nothing.
    if (copy != value)
        delete copy;
}

void PropertyListViewItem::valueWritten()
{
    repaint();
    if (PropertyListView* list = grid())
        list->propertyValueChanged(value);
}

// Looks for an open choice list first and for a target selector second. The chosen text is read
// and stored before closePopups, because it comes from the popup itself. A list without a current
// entry closes and leaves the value as it was.
void PropertyListViewItem::setValue()
{
    if (!value)
        return;
    if (RezovoListBox* list = choiceList()) {
        const int current = list->currentItem();
        if (current >= 0) {
            value->setValue(list->text(current));
            valueWritten();
        }
        closePopups();
        // The button is released by hand, since it would otherwise stay drawn as pressed after its
        // popup has gone.
        if (button)
            button->setDown(false);
        return;
    }
    if (auto* selector = qobject_cast<TargetSelectionWidget*>(selectionPopup())) {
        value->setValue(selector->selectedText());
        valueWritten();
        closePopups();
        if (button)
            button->setDown(false);
    }
}

void PropertyListViewItem::setValue(const QString& text)
{
    if (!value)
        return;
    value->setValue(text);
    valueWritten();
}

void PropertyListViewItem::setValue(PropertyValue* target, const QString& text)
{
    if (!target)
        return;
    target->setValue(text);
    valueWritten();
}

int PropertyListViewItem::rtti() const
{
    return RTTI;
}

// Only index 0 of the value column can have a badge, and only if the row was created to show
// state. The loop in paintCell asks for further indexes and gets empty strings.
QString PropertyListViewItem::badgeText(int column, int index) const
{
    if (index != 0 || column != 1 || !showState)
        return QString();
    return stateBadge(value);
}

int PropertyListViewItem::width(const QFontMetrics& fm, const Q3ListView* lv, int column) const
{
    int w = AdornedListViewItem::width(fm, lv, column);
    if (column == 0) {
        // The grey dot that paintCell draws in place of a missing pixmap.
        const QPixmap* icon = pixmap(0);
        if (!icon || icon->isNull())
            w += greyDotIcon()->width() + 4;
        // paintCell starts a nested row at x 15 instead of 4. The extra 20 pixels cover that
        // shift, so the title is not cut when the column is sized to its contents.
        if (parent())
            w += 20;
    }
    return w;
}

// Sorting by value really groups by state: values outside a project come first, then overridden
// project values, then the rest. Ties, and all other columns, are ordered by sort rank with the
// lower rank first, and finally by text. For column 1 that text is the title, so rows within a
// group stay alphabetical.
int PropertyListViewItem::compare(Q3ListViewItem* other, int column, bool ascending) const
{
    if (column == 1) {
        if (const auto* row = dynamic_cast<const PropertyListViewItem*>(other)) {
            const auto* mine = dynamic_cast<const ProjectPropertyValue*>(value);
            const auto* theirs = dynamic_cast<const ProjectPropertyValue*>(row->value);
            if (mine || theirs) {
                if (!mine)
                    return -1;
                if (!theirs)
                    return 1;
                const bool mineSet = mine->isOverridden();
                if (mineSet != theirs->isOverridden())
                    return mineSet ? -1 : 1;
            }
        }
    }
    if (const auto* framework = dynamic_cast<const RezovoListViewItem*>(other)) {
        if (framework->sortRank() != sortRank())
            return framework->sortRank() < sortRank() ? 1 : -1;
    }
    return Q3ListViewItem::compare(other, column == 1 ? 0 : column, ascending);
}

void PropertyListViewItem::setup()
{
    AdornedListViewItem::setup();
}

// The title is taken from the property class on each call and never stored in the item, which is
// why setText refuses column 0.
QString PropertyListViewItem::text(int column) const
{
    if (column <= 0)
        return value && value->propertyClass() ? value->propertyClass()->title() : QString();
    return AdornedListViewItem::text(column);
}

void PropertyListViewItem::setText(int column, const QString& text)
{
    if (column <= 0) {
        // The mask bit only decides whether the warning is traced. The text is dropped either way.
        if (messageMask & 2)
            trace("warning", 1, "Can't set text of column 0 in PropertyListViewItem::setText()");
        return;
    }
    AdornedListViewItem::setText(column, text);
}

void PropertyListViewItem::paintCell(QPainter* p, const QPalette& cg, int column, int width, int alignment)
{
    (void)alignment;
    Q3ListView* lv = listView();
    if (!lv || !p)
        return;
    // Editors are separate widgets lying over the cell, so they are placed again whenever the
    // value column is painted. This keeps them on the cell after a resize or scroll.
    if (column == valueColumn())
        placeEditors();
    const int h = height();
    int x = (column == 0 && parent()) ? 15 : 4;

    // Font and pen are changed several times below. The matching restore hands the painter back
    // unchanged for the next cell.
    p->save();
    if (lv->currentItem() == this)
        paintSelectionBackground(this, p, cg, QRect(0, 0, width, h));
    else
        p->fillRect(QRect(0, 0, width, h), cg.brush(QPalette::Base));

    const QFont font = cellFont(lv, column, isBold(), isUnderlined(), usesAlternateFont());
    p->setFont(font);

    const QPixmap* icon = pixmap(column);
    if ((!icon || icon->isNull()) && column == 0)
        icon = greyDotIcon();
    if (icon && !icon->isNull()) {
        p->drawPixmap(x, (h - icon->height()) / 2, *icon);
        x += icon->width() + 4;
    }

    const QRect textRect(x, 0, qMax(0, width - x), h);
    const int textAlign = Qt::AlignLeft | Qt::AlignVCenter;
    if (column == 0 || column >= 2) {
        // Cut with an ellipsis where the column is too narrow.
        QString shown = text(column);
        if (shown.size() > propertyCellCharacterLimit)
            shown.truncate(propertyCellCharacterLimit);
        p->setPen(cg.color(QPalette::Text));
        p->drawText(textRect, textAlign, p->fontMetrics().elidedText(shown, Qt::ElideRight, textRect.width() - 1));
    } else if (grid() && !grid()->showValues()) {
        // A chooser of options: titles only.
    } else {
        const bool locked = isLocked(value);
        QString shown;
        if (showsNone(value)) {
            QFont italic = p->font();
            italic.setItalic(true);
            p->setFont(italic);
            p->setPen(locked ? cg.color(QPalette::Mid) : lv->palette().color(QPalette::Text));
            shown = QStringLiteral("None");
        } else {
            p->setPen(locked ? cg.color(QPalette::Mid) : readableTextColor(cg.color(QPalette::Base), Qt::black));
            // Reached with an empty value only for a string list, since showsNone has taken the
            // other types. The text set on the item for column 1 is then shown.
            if (value && value->value().isEmpty())
                shown = text(1);
            else
                shown = valueText(value);
        }
        // No cell shows more than a screen's width of characters; a long
        // value is cut before it is laid out.
        if (shown.size() > propertyCellCharacterLimit)
            shown.truncate(propertyCellCharacterLimit);
        QString badge;
        int badgeIndex = 0;
        // The increment runs once more after a badge is found, so a badge from index 0 leaves
        // badgeIndex at 1. The test for the 8 pixel gap further down depends on this.
        for (; badgeIndex < 3 && badge.isEmpty(); ++badgeIndex)
            badge = badgeText(1, badgeIndex);
        // The value and its badge stay inside the cell: a badge of several
        // states that does not fit shows the first (the tool tip names them
        // all), and the value gives way to the badge, cut with an ellipsis.
        const QFontMetrics valueMetrics = p->fontMetrics();
        const QFont badgeFont = propertyBadgeFont(lv);
        const int room = qMax(0, width - 1 - x);
        // A badge needs its text width plus 5 pixels of padding on each side and the 8 pixel gap
        // before it, 18 in all. In a cell 200 wide without icon, room is 195: a value of 100 and a
        // full badge of 90 need 208, so the badge is shortened. If its first word is 45 wide it
        // takes 63, which leaves 132 and the value stays whole.
        const auto badgeRoom = [&](const QString& text) {
            return text.isEmpty() ? 0 : QFontMetrics(badgeFont).horizontalAdvance(text) + 2 * 5 + 8;
        };
        const QString fullBadge = badge;
        if (valueMetrics.horizontalAdvance(shown) + badgeRoom(badge) > room)
            badge = badge.section(QLatin1Char(';'), 0, 0);
        badgeShortened = badge != fullBadge;
        shown = valueMetrics.elidedText(shown, Qt::ElideRight, qMax(0, room - badgeRoom(badge)));
        p->drawText(textRect, textAlign, shown);
        const int textWidth = valueMetrics.horizontalAdvance(shown);
        x += textWidth;
        if (!badge.isEmpty()) {
            // The gap separates the badge from text before it. With no text, a first badge starts
            // right at the cell's left margin.
            if (badgeIndex > 1 || textWidth > 0)
                x += 8;
            const RezovoLinearGradient& style =
                RezovoLinearGradient::forFill(lv->hasFocus(), lv->currentItem() == this || isSelected(), isHovered());
            paintRoundedBadge(style, p, badge, badgeFont, QRect(QPoint(x, 0), QPoint(width - 1, h - 1)),
                              Qt::AlignLeft | Qt::AlignVCenter, -1, 5, 0, 7, 0);
        }
    }

    p->setPen(propertyGridLineColour);
    // Starting at -99 carries the line to the left of the cell's own origin, so the rule is not
    // limited to the cell itself. The vertical line is left out for column 0, which has no column
    // before it.
    p->drawLine(-99, h - 1, width - 1, h - 1);
    if (column > 0)
        p->drawLine(0, 0, 0, h - 1);
    p->restore();
}
