/*
 * Fills a two-column list with one row per option and keeps a hash from option class to row, so
 * that a refresh can rebind rows instead of rebuilding them. showPropertyValues and
 * populateByState both empty the list and fill it again through addRow, one under group headings,
 * the other under state headings. They leave a flag that tells updateValues which layout it is
 * refreshing. Mouse and keyboard signals lead to a row's inline editor or its dialog, and the
 * context menu's slots act on the current row.
 */
#include "PropertyListView.h"

#include "PropertyListViewItem.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/lists/RezovoListViewItem.h"
#include "images/Pixmaps.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/options/ProjectPropertyValue.h"
#include "project/options/PropertyValue.h"
#include "project/options/PropertyValueList.h"
#include "project/standard/PropertyValueGroupValue.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSet>

namespace {

// Headings in parentheses are made by the grid itself. groupItem finds headings by their text, so
// an option group with the same name would share the row.
const QString favoritesHeading = QStringLiteral("(Favorites)");
const QString informationHeading = QStringLiteral("(Information)");
const QString buildMacrosHeading = QStringLiteral("(Build Macro Values)");
const QString miscellaneousHeading = QStringLiteral("(Miscellaneous)");

// Null for no item and for heading rows. The rtti test has to come first, since the static_cast
// does no check of its own.
PropertyListViewItem* asPropertyRow(Q3ListViewItem* item)
{
    if (!item || item->rtti() != PropertyListViewItem::RTTI)
        return nullptr;
    return static_cast<PropertyListViewItem*>(item);
}

// Null for a null row, for a row without a value and for a value that is not a project value.
// Callers rely on this and test only the result, not the row.
ProjectPropertyValue* projectValueOf(const PropertyListViewItem* row)
{
    return row ? dynamic_cast<ProjectPropertyValue*>(row->propertyValue()) : nullptr;
}

// The rows below parent (top-level rows for null), in their present order:
// unlike firstChild and nextSibling this does not sort the list first.
Q3ListViewItem* listChild(Q3ListView* lv, Q3ListViewItem* parent, int index)
{
    QTreeWidgetItem* item = parent ? parent->child(index) : lv->topLevelItem(index);
    // Items of another type give null, because the cast is valid only for Q3ListViewItem objects.
    // Callers therefore test each result even when the index is in range.
    return item && item->type() == Q3ListViewItem::ItemType ? static_cast<Q3ListViewItem*>(item) : nullptr;
}

// Follows the convention of listChild: a null parent means the top level.
int listChildCount(Q3ListView* lv, Q3ListViewItem* parent)
{
    return parent ? parent->childCount() : lv->topLevelItemCount();
}

// Looks only at the top level and compares the text of column 0 exactly, case included. An item
// with the right text but another class is passed over and the search goes on.
RezovoListViewItem* topLevelRow(Q3ListView* lv, const QString& name)
{
    const int count = lv->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        Q3ListViewItem* item = listChild(lv, nullptr, i);
        if (item && item->text(0) == name) {
            if (auto* heading = dynamic_cast<RezovoListViewItem*>(item))
                return heading;
        }
    }
    return nullptr;
}

// The sort rank of a heading. The three special headings get distinct negative ranks, while every
// other group gets 0, so rank alone does not order ordinary groups among themselves.
int groupHeadingNumber(const QString& name)
{
    if (name == favoritesHeading)
        return -3;
    if (name == informationHeading)
        return -2;
    if (name == buildMacrosHeading)
        return -1;
    return 0;
}

} // namespace

// Walks the value's trail of sources and builds one line for each. For example, a value O2 set on
// a solution for Release yields "O2" from solution in Release configuration. The result is empty
// when no source other than the value itself is left.
QString propertySourcesTip(const PropertyListViewItem* item)
{
    const ProjectPropertyValue* value = projectValueOf(item);
    if (!value)
        return QString();
    QString tip;
    const PropertyTrail sources = value->valueSources();
    for (const PropertyTrailEntry& source : sources) {
        // An entry without an element has no origin to name.
        if (!source.element)
            continue;
        // Leaves out the value's own setting. Both parts must match: the same element in another
        // configuration is still a source worth showing.
        if (source.element == value->element() && source.configuration == value->configuration())
            continue;
        // Value and configuration are free text placed in an HTML tip, so they are escaped; a
        // value holding a less-than sign would otherwise be read as markup.
        tip += QLatin1Char('"') + source.value.toHtmlEscaped() + QStringLiteral("\" from ");
        switch (source.element->kind()) {
        case ProjectElement::SolutionKind:
            tip += QStringLiteral("solution ");
            break;
        case ProjectElement::ProjectKind:
            tip += QStringLiteral("project ");
            break;
        case ProjectElement::FolderKind:
            tip += QStringLiteral("folder ");
            break;
        default:
            break;
        }
        tip += QStringLiteral("in ") + source.configuration.toHtmlEscaped() + QStringLiteral(" configuration<br/>");
    }
    return tip;
}

PropertyListViewDynamicTip::PropertyListViewDynamicTip(PropertyListView* view)
    : QTx::ToolTip(view->viewport()), grid(view)
{
}

// Shows nothing for headings, for empty space, or when there is neither a source nor a shortened
// badge to explain.
void PropertyListViewDynamicTip::maybeTip(const QPoint& pos)
{
    auto* row = dynamic_cast<PropertyListViewItem*>(grid->itemAt(pos));
    if (!row || row->rtti() != PropertyListViewItem::RTTI)
        return;
    QString text = propertySourcesTip(row);
    // A badge cut short in the row is spelled out in full above the sources, with its semicolons
    // turned into commas. This also gives a tip to rows that have no sources.
    if (row->stateBadgeShortened())
        text.prepend(PropertyListViewItem::stateBadge(row->propertyValue()).replace(QLatin1Char(';'), ", ") +
                     QStringLiteral("<br/>"));
    if (!text.isEmpty())
        showText(grid->itemRect(row), text);
}

PropertyListView::PropertyListView(QWidget* parent, const char* name, int listOptions)
    : RezovoListView(parent, name, {}, listOptions)
{
    setUp();
}

PropertyListView::PropertyListView(QWidget* parent, PropertyValueList* values, const char* name, int listOptions)
    : RezovoListView(parent, name, {}, listOptions)
{
    setUp();
    // Inside a constructor virtual calls stop at this class, so favoritesEnabled answers false
    // here even if a subclass overrides it. A subclass with favorites has to fill the grid again
    // once it is constructed.
    showPropertyValues(values, QString(), QString(), false, QString(), false);
}

PropertyListView::~PropertyListView()
{
    // The rows go while the grid is whole: the base's clearing would signal
    // a current-row change into the parts already destroyed.
    blockSignals(true);
    // Resolves to this class's clear, which empties the map before the rows are deleted.
    clear();
    // Deleted while the viewport it was made for still exists; the base destructor takes that away
    // later.
    delete tip;
}

// Shared by both constructors. It must run before any row is added, because the columns, the sort
// column and the signal connections are set here.
void PropertyListView::setUp()
{
    grouped = false;
    headingStyleSwitch = true;
    showStateSwitch = true;
    setTreeStepSize(0);
    setRootIsDecorated(false);
    setEmptyText(QStringLiteral("No matches"), 0xf21, -1);
    header()->setSectionsMovable(false);
    header()->setSectionsClickable(true);
    addColumn(QStringLiteral("Option"), -1);
    addColumn(QStringLiteral("Value"), -1);
    tip = new PropertyListViewDynamicTip(this);
    setAllColumnsShowFocus(true);
    // A click on a column heading does not re-sort.
    header()->disconnect(SIGNAL(sectionClicked(int)), this);
    // Q3ListView overloads several of these signals, so qOverload picks the signature that matches
    // the slot.
    connect(this, qOverload<Q3ListViewItem*, const QPoint&, int>(&Q3ListView::pressed), this,
            &PropertyListView::itemPressed);
    connect(this, qOverload<Q3ListViewItem*, const QPoint&, int>(&Q3ListView::doubleClicked), this,
            &PropertyListView::itemDoubleClicked);
    connect(this, &Q3ListView::returnPressed, this, &PropertyListView::itemReturnPressed);
    connect(this, qOverload<Q3ListViewItem*>(&Q3ListView::currentChanged), this, &RezovoListView::updateAdornments);
    // Forwards one signal to another, so listeners to selectionChanged also hear of moves made by
    // keyboard or by code. itemPressed emits the signal too, so a listener must accept being told
    // of the same row twice.
    connect(this, qOverload<Q3ListViewItem*>(&Q3ListView::currentChanged), this,
            qOverload<Q3ListViewItem*>(&Q3ListView::selectionChanged));
    connect(this, &Q3ListView::contextMenuRequested, this, &PropertyListView::contextMenuRequested);
    connect(this, &Q3ListView::expanded, this, &PropertyListView::saveGroupSettings);
    connect(this, &Q3ListView::collapsed, this, &PropertyListView::saveGroupSettings);
    // Sorts ascending by the option column. This gives sortSiblings a column to work with; with a
    // negative sort column it does nothing.
    setSorting(0, true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setGridLines(0x100);
    update();
}

void PropertyListView::resizeEvent(QResizeEvent* e)
{
    RezovoListView::resizeEvent(e);
}

void PropertyListView::setCurrentItem(Q3ListViewItem* item)
{
    RezovoListView::setCurrentItem(item);
}

// Null when nothing is current and also when a heading is current, so the menu slots built on it
// do nothing in either case.
PropertyListViewItem* PropertyListView::currentPropertyItem() const
{
    return asPropertyRow(currentItem());
}

// Null both for an option that never had a row and for one whose row updateValues deleted, as that
// leaves a null entry in the map.
PropertyListViewItem* PropertyListView::row(const PropertyClass* propertyClass) const
{
    return rows.value(propertyClass, nullptr);
}

void PropertyListView::clear()
{
    // The map does not own the rows. It is emptied first so that it never holds pointers to rows
    // the base class has already deleted.
    rows.clear();
    RezovoListView::clear();
}

// Puts an item in its place after its rank changed. Only the children of its parent are sorted
// when it has one; a top-level item needs a sort of the list.
void PropertyListView::sortSiblings(Q3ListViewItem* item)
{
    if (sortColumn() < 0)
        return;
    if (Q3ListViewItem* parentRow = item->parent())
        parentRow->sortChildItems(sortColumn(), sortOrder() == Qt::AscendingOrder);
    else
        sort();
}

RezovoListViewItem* PropertyListView::groupItem(const QString& name)
{
    // Reusing an existing heading lets callers ask for it once per value without creating
    // duplicates.
    if (RezovoListViewItem* heading = topLevelRow(this, name))
        return heading;
    auto* heading = new RezovoListViewItem(this, lastTopLevelItem(this));
    heading->setBold(true);
    heading->setText(0, name);
    heading->setHeadingStyle(headingStyleSwitch ? 3 : 1);
    heading->setOpen(true);
    heading->setPixmap(0, *blueSquareIcon());
    const int number = groupHeadingNumber(name);
    // Most group names give rank 0, so the comparison saves a sort for a heading that already has
    // the right rank.
    if (number != heading->sortRank()) {
        heading->setSortRank(number);
        sortSiblings(heading);
    }
    return heading;
}

// The counterpart of groupItem for populateByState. The caller supplies the rank, because
// "(Information)" has rank 2 here but -2 among the groups.
RezovoListViewItem* PropertyListView::stateHeading(const QString& name, int number)
{
    if (RezovoListViewItem* heading = topLevelRow(this, name))
        return heading;
    auto* heading = new RezovoListViewItem(this, lastTopLevelItem(this));
    heading->setText(0, name);
    heading->setHeadingStyle(3);
    heading->setOpen(true);
    if (number != heading->sortRank()) {
        heading->setSortRank(number);
        sortSiblings(heading);
    }
    return heading;
}

// Appends a row below the heading, or at the top level when heading is null, and records it in the
// map. The value must have a class, since that is the key; both callers' loops filter out values
// without one.
PropertyListViewItem* PropertyListView::addRow(Q3ListViewItem* heading, PropertyValue* value)
{
    // The last sibling is passed as the item to insert after, which keeps rows in the order of the
    // value list until a sort moves them.
    const int count = listChildCount(this, heading);
    Q3ListViewItem* last = count ? listChild(this, heading, count - 1) : nullptr;
    PropertyListViewItem* row = heading ? new PropertyListViewItem(heading, last, value, showStateSwitch)
                                        : new PropertyListViewItem(this, last, value, showStateSwitch);
    // One row per option: inserting a second value of the same class replaces the map entry.
    rows.insert(value->propertyClass(), row);
    return row;
}

void PropertyListView::showPropertyValues(PropertyValueList* values, const QString& page, const QString& filter,
                                          bool noFavorites, const QString& group, bool modifiedOnly)
{
    // The editors are taken down while their row still exists, since clear deletes the rows.
    if (PropertyListViewItem* current = currentPropertyItem())
        current->removeEditors();
    clear();
    // Splits the filter into lower-case words, ignoring repeated spaces: "Out  Dir" becomes "out"
    // and "dir". The comparison below is case-sensitive, so searchText and lowerCaseValue have to
    // deliver lower-case text.
    const QStringList words = filter.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const bool useFavorites = !noFavorites && favoritesEnabled();
    bool resort = false;
    if (values) {
        for (PropertyValue* value : *values) {
            PropertyClass* propertyClass = value ? value->propertyClass() : nullptr;
            if (!propertyClass)
                continue;
            if (!page.isEmpty() && propertyClass->page() != page)
                continue;
            if (!group.isEmpty() && propertyClass->group() != group)
                continue;
            if (!words.isEmpty()) {
                const QString optionText = propertyClass->searchText();
                const QString valueText = value->lowerCaseValue();
                bool all = true;
                for (const QString& word : words) {
                    // Each word may match in either text. With "out release", "out" can be found
                    // in the option text and "release" in the value.
                    if (!optionText.contains(word) && !valueText.contains(word)) {
                        all = false;
                        break;
                    }
                }
                if (!all)
                    continue;
            }
            if (modifiedOnly) {
                const auto* projectValue = dynamic_cast<const ProjectPropertyValue*>(value);
                // Values that are not project values have no overridden state, so they stay
                // visible even when only modified ones are asked for.
                if (projectValue && !projectValue->isOverridden())
                    continue;
            }
            QString headingName = propertyClass->group().isEmpty() ? miscellaneousHeading : propertyClass->group();
            // A favorite moves to the favorites heading instead of appearing twice, which fits the
            // map's single row per option.
            if (useFavorites && isFavorite(propertyClass->name()))
                headingName = favoritesHeading;
            RezovoListViewItem* heading = groupItem(headingName);
            PropertyListViewItem* row = addRow(heading, value);
            // Setting a rank does not sort at once; the loop only notes that a sort is due.
            if (row->sortRank() != propertyClass->order()) {
                row->setSortRank(propertyClass->order());
                resort = true;
            }
        }
    }
    // One sort for every changed rank.
    if (resort && sortColumn() >= 0)
        sort();
    // Tells updateValues to maintain group headings.
    grouped = true;
}

// Here the filter is one piece of text, not a list of words: "out dir" matches only where those
// characters stand together, space included. Rows get no rank from the option's order.
void PropertyListView::populateByState(PropertyValueList* values, const QString& filter)
{
    if (PropertyListViewItem* current = currentPropertyItem())
        current->removeEditors();
    clear();
    const QString needle = filter.toLower();
    if (values) {
        for (PropertyValue* value : *values) {
            PropertyClass* propertyClass = value ? value->propertyClass() : nullptr;
            if (!propertyClass)
                continue;
            if (!needle.isEmpty() && !propertyClass->title().toLower().contains(needle) &&
                !value->lowerCaseValue().contains(needle))
                continue;
            const auto* projectValue = dynamic_cast<const ProjectPropertyValue*>(value);
            RezovoListViewItem* heading;
            // The null test comes first, as isOverridden exists only on project values.
            if (!projectValue)
                heading = stateHeading(informationHeading, 2);
            else if (projectValue->isOverridden())
                heading = stateHeading(QStringLiteral("Overridden Options"), 0);
            else
                heading = stateHeading(QStringLiteral("Default Options"), 1);
            addRow(heading, value);
        }
    }
    // Keeps updateValues from removing emptied headings and from creating group headings in this
    // layout.
    grouped = false;
}

// Works in a fixed order: rebind and collect, delete the stale rows, drop emptied headings, then
// add. Reused rows remain the same objects, so pointers to them stay valid.
void PropertyListView::updateValues(PropertyValueList* values)
{
    QSet<PropertyListViewItem*> kept;
    QList<PropertyValue*> added;
    if (values) {
        for (PropertyValue* value : *values) {
            if (!value || !value->propertyClass())
                continue;
            PropertyListViewItem* row = rows.value(value->propertyClass(), nullptr);
            if (row) {
                row->setPropertyValue(value);
                kept.insert(row);
            } else {
                // Held back until the stale rows and headings are gone.
                added.append(value);
            }
        }
    }
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        if (it.value() && !kept.contains(it.value())) {
            PropertyListViewItem* gone = it.value();
            // The entry is set to null rather than erased, which leaves the iteration undisturbed.
            // If the option returns later, the null entry counts as no row and addRow overwrites
            // it.
            it.value() = nullptr;
            delete gone;
        }
    }
    if (grouped) {
        // Runs backwards because deleting a top-level item shifts the indexes of those after it.
        for (int i = topLevelItemCount() - 1; i >= 0; --i) {
            Q3ListViewItem* item = listChild(this, nullptr, i);
            if (item && item->childCount() == 0)
                delete item;
        }
    }
    for (PropertyValue* value : added) {
        Q3ListViewItem* heading = nullptr;
        if (grouped) {
            const QString group = value->propertyClass()->group();
            // If the heading was just removed as empty, groupItem makes it again.
            heading = groupItem(group.isEmpty() ? miscellaneousHeading : group);
        }
        addRow(heading, value);
    }
    triggerUpdate();
}

// Selects the first item in tree order whose option column equals the title exactly; headings are
// compared as well. Without a match the current row stays.
void PropertyListView::selectProperty(const QString& title)
{
    Q3ListViewItem* current = currentItem();
    // Stays on the current row when it already fits, even if an earlier row has the same title.
    if (current && current->text(0) == title)
        return;
    QTreeWidgetItemIterator it(this);
    for (; *it; ++it) {
        auto* item = static_cast<Q3ListViewItem*>(*it);
        if (item->text(0) == title) {
            setCurrentItem(item);
            return;
        }
    }
}

// Favorites are off in this class. A subclass that wants them overrides this together with
// favorites and setFavorites, which hold no list here.
bool PropertyListView::favoritesEnabled() const
{
    return false;
}

// Favorites are kept by the option's name, not by its displayed title.
bool PropertyListView::isFavorite(const QString& name) const
{
    return favorites().contains(name, Qt::CaseSensitive);
}

QStringList PropertyListView::favorites() const
{
    return QStringList();
}

void PropertyListView::setFavorites(const QStringList& names)
{
    (void)names;
}

// A hook for subclasses; this class takes no action.
void PropertyListView::propertyValueChanged(PropertyValue* value)
{
    (void)value;
}

void PropertyListView::itemPressed(Q3ListViewItem* item, const QPoint& point, int column)
{
    // The point arrives in global coordinates and is mapped to the viewport first. A press in the
    // option column at x up to 19 toggles the item; at 20 it goes on to the row's editor.
    if (item && column == 0 && viewport()->mapFromGlobal(point).x() <= 19) {
        item->setOpen(!item->isOpen());
    } else if (PropertyListViewItem* row = asPropertyRow(item)) {
        row->focusEditor();
    }
    // Emitted for presses on headings and on empty space too, so receivers must accept a null
    // item.
    emit selectionChanged(item);
}

void PropertyListView::itemDoubleClicked(Q3ListViewItem* item, const QPoint& point, int column)
{
    (void)point;
    PropertyListViewItem* row = asPropertyRow(item);
    // Only the two columns, 0 and 1, open the dialog, and a value whose stateFlag is set is
    // refused.
    if (!row || column > 1 || !row->propertyValue() || row->propertyValue()->stateFlag())
        return;
    row->editPropertyUsingDialog();
}

void PropertyListView::itemReturnPressed(Q3ListViewItem* item)
{
    // Column 0 passes the column test and the point is ignored, so Return meets the same
    // conditions as a double click.
    itemDoubleClicked(item, QPoint(), 0);
}

// Builds a menu only for project values with a class. The entries' slots use the current row
// rather than the item given here, so that item should be current when the menu is run.
RezovoPopupMenu* PropertyListView::createContextMenu(Q3ListViewItem* item)
{
    PropertyListViewItem* row = asPropertyRow(item);
    ProjectPropertyValue* value = projectValueOf(row);
    if (!value || !value->propertyClass())
        return nullptr;
    const PropertyClass* propertyClass = value->propertyClass();
    auto* menu = new RezovoPopupMenu(this);
    if (!value->isInherited())
        menu->insertItem(QStringLiteral("&Use Inherited Value"), this, SLOT(useInheritedValue()));
    const unsigned type = propertyClass->type();
    if (type == PropertyClass::FileName || type == PropertyClass::ProjFileName) {
        menu->insertItem(QStringLiteral("&Open"), this, SLOT(openFileFromProperty()));
        const QString text = value->value();
        // Tests the unexpanded text, since the macro at its start is what shows where the file
        // belongs.
        if (text.startsWith(QLatin1String("$(PackagesDir)")) || text.startsWith(QLatin1String("$(RezovoDir)")))
            menu->insertItem(QStringLiteral("I&mport"), this, SLOT(importFileFromProperty()));
    }
    if (favoritesEnabled()) {
        const QIcon star(*favoriteIcon());
        if (isFavorite(propertyClass->name()))
            menu->insertItem(star, QStringLiteral("Forget &Favorite"), this, SLOT(toggleFavorite()));
        else
            menu->insertItem(star, QStringLiteral("Make &Favorite"), this, SLOT(toggleFavorite()));
    }
    menu->insertItem(QStringLiteral("&Copy Property Value"), this, SLOT(copyPropertyValue()));
    menu->insertItem(QStringLiteral("Copy Property &Name"), this, SLOT(copyPropertyName()));
    menu->insertItem(QStringLiteral("Copy Property &Save Name"), this, SLOT(copyPropertySaveName()));
    return menu;
}

void PropertyListView::contextMenuRequested(Q3ListViewItem* item, const QPoint& point, int column)
{
    (void)column;
    RezovoPopupMenu* menu = createContextMenu(item);
    if (!menu)
        return;
    // The row's commands run from here; the menu is deleted afterwards because createContextMenu
    // hands it to the caller.
    execPopupMenu(menu, point, 0);
    delete menu;
}

void PropertyListView::saveGroupSettings() {}

// Edits a copy of the list and passes the whole of it to setFavorites. The rows are not regrouped
// here.
void PropertyListView::toggleFavorite()
{
    ProjectPropertyValue* value = projectValueOf(currentPropertyItem());
    if (!value || !value->propertyClass())
        return;
    const QString name = value->propertyClass()->name();
    QStringList names = favorites();
    if (names.contains(name, Qt::CaseSensitive))
        names.removeAll(name);
    else
        names.append(name);
    setFavorites(names);
}

// Copies the text as value() gives it, without the macro expansion that openFileFromProperty does.
void PropertyListView::copyPropertyValue()
{
    ProjectPropertyValue* value = projectValueOf(currentPropertyItem());
    if (!value)
        return;
    QApplication::clipboard()->setText(value->value(), QClipboard::Clipboard);
}

// Copies the path to the option: page "Compiler", group "General" and title "Optimize" give
// "Compiler > General > Optimize". Without a page it starts at the group, and without either it is
// the title alone.
void PropertyListView::copyPropertyName()
{
    ProjectPropertyValue* value = projectValueOf(currentPropertyItem());
    if (!value || !value->propertyClass())
        return;
    const PropertyClass* propertyClass = value->propertyClass();
    QString text = propertyClass->page();
    if (!text.isEmpty())
        text += QStringLiteral(" > ");
    text += propertyClass->group();
    if (!text.isEmpty())
        text += QStringLiteral(" > ");
    text += propertyClass->title();
    QApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

// Copies the same name that identifies the option in the favorites list.
void PropertyListView::copyPropertySaveName()
{
    ProjectPropertyValue* value = projectValueOf(currentPropertyItem());
    if (!value || !value->propertyClass())
        return;
    QApplication::clipboard()->setText(value->propertyClass()->name(), QClipboard::Clipboard);
}

void PropertyListView::useInheritedValue()
{
    PropertyListViewItem* row = currentPropertyItem();
    ProjectPropertyValue* value = projectValueOf(row);
    if (!value)
        return;
    // A group value resets itself; other values are removed from the project system for their
    // element and configuration, so that the inherited one applies.
    if (auto* groupValue = dynamic_cast<PropertyValueGroupValue*>(value))
        groupValue->reset();
    else if (g_projectSystem)
        g_projectSystem->removePropertyValue(value->element(), value->propertyClass(), value->configuration());
    // An open editor would still show the old value, so it goes before the row is painted again.
    row->removeEditors();
    row->repaint();
}

void PropertyListView::importFileFromProperty()
{
    PropertyListViewItem* row = currentPropertyItem();
    // Also covers a missing row, as projectValueOf gives null for it.
    if (!projectValueOf(row))
        return;
    // Importing into the project is the project explorer's; the grid only
    // drops the row's editors.
    row->removeEditors();
    row->repaint();
}

void PropertyListView::openFileFromProperty()
{
    ProjectPropertyValue* value = projectValueOf(currentPropertyItem());
    MainWindowInterface* window = mainWindowInterface();
    if (!value || !window || !g_projectSystem || !value->element())
        return;
    ProjectElement* element = value->element();
    // Asks the project system for the value in effect at this element and configuration, then
    // expands its macros in the same context.
    const QString text =
        g_projectSystem->inheritedPropertyValue(element, value->propertyClass(), value->configuration());
    QString path = g_projectSystem->expandMacros(element, text, value->configuration());
    if (path.isEmpty())
        return;
    // A relative path is taken from the owning project's directory, not the working directory.
    // With "C:/work/app", "src/../inc/a.h" is opened as "C:/work/app/inc/a.h" once cleanPath has
    // folded it. If no directory is known, the path stays relative.
    if (QFileInfo(path).isRelative()) {
        const QString directory = g_projectSystem->owningProjectDirectory(element);
        if (!directory.isEmpty())
            path = directory + QLatin1Char('/') + path;
    }
    window->openFile(QDir::cleanPath(path));
}
