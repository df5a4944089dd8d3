// Building definitions of the GUI definition into menus, menu bars, tool bars,
// widget strips and ribbon panels.

#include "gui/core/GUIBuilder.h"

#include "GUIBuilderWidgets.h"
#include "gui/commands/DropdownAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/commands/RezovoToolBar.h"
#include "gui/commands/RezovoToolButton.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/core/NamedObjects.h"
#include "gui/style/FluentRibbon.h"
#include "gui/style/WidgetStrip.h"
#include "gui/widgets/TextIconLabel.h"

#include "base/Trace.h"
#include "images/Icons.h"
#include "images/Pixmaps.h"
#include "qtx/q3/Q3Action.h"
#include "qtx/q3/Q3PopupMenu.h"
#include "qtx/widgets/SingleWidgetAction.h"

#include <QBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMenuBar>
#include <QSet>
#include <QToolBar>

#include <algorithm>

#include <vector>

// Finds a named definition in the DOM and walks its children, turning elements into actions,
// submenus, widgets or layout steps on the target widget. populate() fetches the definition and
// hands its lookup cache to iterateAndPopulate(), which dispatches on the tag name and recurses
// through the build functions for nested content. Items refer to objects by name, so those must be
// registered before the build. Nested builds share one depth counter and one element counter,
// which stop definitions that run away. While populatingMenuBar is set, the item and menu code
// records parents, and menuPath() later climbs that record.
bool populatingMenuBar = false;

namespace {

// Definitions may name each other; deeper nesting than this is a cycle.
constexpr int guiMaxPopulateDepth = 32;
// Elements one top-level build may visit: definitions that name others
// several times over grow without bound otherwise.
constexpr int guiMaxPopulateElements = 10000;

// Not owned and not watched. While it is null, <panel> elements are skipped together with all
// their children.
FluentRibbon* guiRibbon = nullptr;
QPointer<RezovoPopupMenu> guiSourceControlMenu;

// Object to the popup menu or menu bar it went into while a menu bar was
// built. Objects and parents are watched: an entry whose object is gone
// reads as unrecorded (a later object at the same address starts afresh),
// and a parent that is gone ends the path. Parents are few, so each is
// watched once.
class MenuParentTable {
public:
    // Recording an object again replaces its parent, so an object sitting in several menus reports
    // the last one it was added to.
    void record(QObject* object, QObject* parent)
    {
        Entry& entry = entries[object];
        // A new entry and one whose earlier object has died both hold a null pointer here, so
        // either way the watch is set on the object now at this address.
        if (entry.object != object)
            entry.object = object;
        entry.parent = parent;
        // Items come in runs with one parent.
        if (parent == lastParent && lastWatched == parent)
            return;
        // Reached when the parent differs from the last one, or when the last one died and its
        // watch went null. In the second case the address may belong to a new object, and the
        // watch has to be renewed.
        QPointer<QObject>& watched = parents[parent];
        if (watched != parent)
            watched = parent;
        lastParent = parent;
        lastWatched = parent;
    }
    QObject* parentOf(const QObject* object) const
    {
        const auto found = entries.constFind(object);
        if (found == entries.constEnd() || found->object != object)
            return nullptr;
        // The stored parent serves only as a hash key here and is never dereferenced, because it
        // may point to a deleted object. The watched pointer under that key gives null once the
        // parent is gone.
        return parents.value(found->parent).data();
    }
    bool contains(const QObject* object) const
    {
        const auto found = entries.constFind(object);
        return found != entries.constEnd() && found->object == object;
    }

private:
    // The hash key is a bare address; the watched object tells whether the entry still belongs to
    // what lives there. The parent is a bare address too and must go through the parents table
    // before use.
    struct Entry {
        QPointer<QObject> object;
        const QObject* parent = nullptr;
    };
    QHash<const QObject*, Entry> entries;
    QHash<const QObject*, QPointer<QObject>> parents;
    const QObject* lastParent = nullptr;
    QPointer<QObject> lastWatched;
};

MenuParentTable& menuParentTable()
{
    // Allocated once and never deleted, so the table can still be asked while static objects are
    // being destroyed.
    static MenuParentTable* table = new MenuParentTable;
    return *table;
}

// Bit 1 of messageMask lets the "error" channel through, bit 2 any other channel. The text goes in
// as an argument to "%s" rather than as the format, since names from the definition may contain
// percent signs.
void guiReport(const char* channel, const QString& text)
{
    const int bit = qstrcmp(channel, "error") == 0 ? 1 : 2;
    if (messageMask & bit)
        trace(channel, 1, "%s", text.toUtf8().constData());
}

void guiError(const QString& text)
{
    guiReport("error", QStringLiteral("GUIBuilder::iterateAndPopulate(): ") + text);
}

// Unlike guiError(), this adds no function name; callers that want one put it into the text.
void guiWarning(const QString& text)
{
    guiReport("warning", text);
}

// A missing attribute counts as no. "YES" and "yes" are accepted, but "true" or "1" are not.
bool guiYes(const QDomElement& element, const QString& attribute)
{
    return element.attribute(attribute).compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

// Any other object, a menu bar for example, has an empty text; menuPath() relies on this to leave
// the bar out at the head of a path.
QString guiObjectText(const QObject* object)
{
    if (auto* action = qobject_cast<const Q3Action*>(object))
        return action->menuText();
    if (auto* menu = qobject_cast<const Q3PopupMenu*>(object))
        return menu->windowTitle();
    return QString();
}

// Re-parents a named widget into a bar or strip, keeping its size and the
// rest of its flags.
void guiAdoptWidget(QWidget* widget, QWidget* parent)
{
    const QSize size = widget->size();
    // Clearing the window type bits turns a former top-level window into a plain child. Changing
    // the parent also hides the widget, which is why show() has to follow, and the saved size is
    // put back after the move.
    widget->setParent(parent, widget->windowFlags() & ~Qt::WindowType_Mask);
    widget->move(0, 0);
    widget->resize(size);
    widget->show();
}

// Counts nested populate() calls only. Inline children that recurse straight through
// iterateAndPopulate() don't raise it; they are held back by the element count.
thread_local int guiPopulateDepth = 0;
thread_local int guiPopulateElements = 0;

// Lowers the depth on every way out of the scope, so an early return can't leave the counter
// raised for later builds.
class DepthGuard {
public:
    DepthGuard() { ++guiPopulateDepth; }
    ~DepthGuard() { --guiPopulateDepth; }
};

} // namespace

FluentRibbon* guiBuilderRibbon()
{
    return guiRibbon;
}

void setGUIBuilderRibbon(FluentRibbon* ribbon)
{
    guiRibbon = ribbon;
}

// The pointer is watched, so this gives null both before the menu is built and after it is
// deleted, for instance when buildMenu() drops it for having no entries.
RezovoPopupMenu* sourceControlFileMenu()
{
    return guiSourceControlMenu;
}

// Searches start itself and everything below it, but not its siblings. Any tag beginning with
// "define" qualifies, and the first match in document order wins, so a later definition of the
// same name is never reached. The result is a null element when nothing matches.
QDomElement GUIBuilder::findDefinition(const QDomNode& start, const QString& name) const
{
    if (start.isNull())
        return QDomElement();
    QDomNode node = start;
    while (!node.isNull()) {
        if (node.isElement()) {
            const QDomElement element = node.toElement();
            if (element.tagName().startsWith(QLatin1String("define")) &&
                element.attribute(QStringLiteral("name")) == name)
                return element;
        }
        // Depth first, without recursion.
        QDomNode next = node.firstChild();
        // Climbs until an ancestor has a next sibling. Stopping at start keeps the search inside
        // its subtree: once the climb gets there, next is still null and the outer loop ends.
        while (next.isNull() && !node.isNull() && node != start) {
            next = node.nextSibling();
            if (next.isNull())
                node = node.parentNode();
        }
        node = next;
    }
    return QDomElement();
}

// Takes the exact tag, unlike the prefix match in findDefinition(). Elements without a name are
// left out, and a name defined twice is listed twice.
QStringList GUIBuilder::definitionNames(const QString& tag) const
{
    QStringList names;
    const QDomNodeList elements = m_preprocessor.document().elementsByTagName(tag);
    for (int i = 0; i < elements.count(); ++i) {
        const QString name = elements.at(i).toElement().attribute(QStringLiteral("name"));
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

// The flag is a global that nested builds read as well, so items deep inside submenus are recorded
// too. It isn't reset on return; a later populate() runs under whatever value it then holds.
bool GUIBuilder::populateMenuBarAware(QWidget* widget, const QString& name)
{
    populatingMenuBar = qobject_cast<QMenuBar*>(widget) != nullptr;
    return populate(widget, name);
}

bool GUIBuilder::populate(QWidget* widget, const QString& name)
{
    if (!widget)
        return false;
    const QDomElement definition = findDefinition(name);
    if (definition.hasAttribute(QStringLiteral("caption")))
        widget->setWindowTitle(definition.attribute(QStringLiteral("caption")));
    if (qobject_cast<RezovoToolBar*>(widget) && definition.hasAttribute(QStringLiteral("ovl_perspectives")))
        setToolBarPerspectives(widget, definition.attribute(QStringLiteral("ovl_perspectives")));
    // Only an outermost call resets the element budget; definitions reached from within it draw on
    // the same one.
    if (guiPopulateDepth == 0)
        guiPopulateElements = 0;
    if (!definition.isNull()) {
        if (guiPopulateDepth >= guiMaxPopulateDepth) {
            guiError(QStringLiteral("definition ") + name + QStringLiteral(" is nested too deeply."));
        } else {
            DepthGuard guard;
            // A one-time handover: iterateAndPopulate() takes the pointer and clears it at once,
            // so only this definition's own children use the cache and inline submenus run without
            // one.
            m_pendingLookups = &m_itemLookups[name];
            iterateAndPopulate(widget, definition.firstChild());
        }
    }
    // Added after the items so that it comes last on the bar, and also when no definition was
    // found.
    if (auto* bar = qobject_cast<RezovoToolBar*>(widget))
        bar->addWidget(new ToolBarDecoration(bar));
    // Tells whether the definition exists, not whether it was built: one refused for its depth
    // still gives true.
    return !definition.isNull();
}

// Anything but a RezovoToolBar is ignored. Empty parts are skipped, so "a,,b" names two
// perspectives; spaces around a name are kept as part of it.
void GUIBuilder::setToolBarPerspectives(QWidget* toolBar, const QString& perspectives)
{
    auto* bar = qobject_cast<RezovoToolBar*>(toolBar);
    if (!bar)
        return;
    // The label of a Qt 5 tool bar is its window title.
    for (const QString& perspective : perspectives.split(QLatin1Char(','), Qt::SkipEmptyParts))
        bar->perspectiveShowValue(perspective, true);
}

void GUIBuilder::iterateAndPopulate(QWidget* widget, const QDomNode& first)
{
    // A menu's runs of plain items and separators are looked up first and
    // added after, in order: each half then stays warm in the caches.
    ItemLookups* lookups = m_pendingLookups;
    m_pendingLookups = nullptr;
    size_t lookedUp = 0;
    auto* popup = qobject_cast<Q3PopupMenu*>(widget);
    // Null stands for a separator. The run only fills when the widget is a popup menu, which is
    // what lets addRun use popup unchecked.
    std::vector<Q3Action*> run;
    const auto addRun = [&] {
        for (Q3Action* action : run) {
            if (!action) {
                popup->insertSeparator();
                continue;
            }
            action->addTo(popup);
            if (populatingMenuBar)
                menuParentTable().record(action, popup);
        }
        run.clear();
    };
    for (QDomNode node = first; !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement())
            continue;
        // The equality test reports the limit once, and the following test ends this level and
        // every outer one. With a limit of 10000, elements 1 to 9999 are built and number 10000
        // raises the error; an outer loop then counts 10001 and returns silently. The run is added
        // first so that items already accepted aren't lost.
        if (++guiPopulateElements == guiMaxPopulateElements) {
            addRun();
            guiError(QStringLiteral("definitions too large, the rest is left out."));
        }
        if (guiPopulateElements >= guiMaxPopulateElements) {
            addRun();
            return;
        }
        const QDomElement element = node.toElement();
        const QString tag = element.tagName();
        if (popup) {
            if (tag == QLatin1String("item")) {
                // Null sends the item on to buildItem(), which also reports names that aren't
                // registered.
                if (Q3Action* action = plainMenuAction(element, lookups, lookedUp)) {
                    run.push_back(action);
                    continue;
                }
            } else if (tag == QLatin1String("separator")) {
                run.push_back(nullptr);
                continue;
            }
            // Whatever comes next adds itself to the menu directly, so the waiting run must go in
            // first or its items would end up behind it.
            addRun();
        }
        if (tag == QLatin1String("item")) {
            buildItem(widget, element);
        } else if (tag == QLatin1String("option")) {
            buildOption(widget, element);
        } else if (tag == QLatin1String("property")) {
            if (EnvironmentSettings* settings = environmentSettings()) {
                if (EnvironmentPropertyValue* value = settings->setting(element.attribute(QStringLiteral("key"))))
                    addPropertyMenuItem(qobject_cast<QMenu*>(widget), value,
                                        element.attribute(QStringLiteral("title")));
            }
        } else if (tag == QLatin1String("panel")) {
            if (guiRibbon) {
                // The panel belongs to the ribbon, whatever widget is being filled.
                auto* panel = new FluentPanel(element.attribute(QStringLiteral("caption")), guiRibbon);
                iterateAndPopulate(panel, element.firstChild());
            }
        } else if (tag == QLatin1String("menu")) {
            buildMenu(widget, element);
        } else if (tag == QLatin1String("dropdown")) {
            buildDropdown(widget, element);
        } else if (tag == QLatin1String("stretch")) {
            if (auto* strip = qobject_cast<WidgetStrip*>(widget)) {
                if (!strip->currentRow())
                    strip->createLayout();
                strip->currentRow()->addStretch(100);
            } else
                guiError(QStringLiteral("bad widget for stretch"));
        } else if (tag == QLatin1String("space")) {
            buildSpace(widget, element);
        } else if (tag == QLatin1String("split")) {
            if (auto* strip = qobject_cast<WidgetStrip*>(widget))
                strip->createLayout();
        } else if (tag == QLatin1String("strip")) {
            if (auto* menu = qobject_cast<Q3PopupMenu*>(widget)) {
                auto* strip = new WidgetStrip(menu);
                menu->addAction(new QTx::SingleWidgetAction(strip, menu));
                iterateAndPopulate(strip, element.firstChild());
            }
        } else if (tag == QLatin1String("stack")) {
            // A stack or group makes no widget of its own. It opens a new column or row on the
            // same panel, and its children then go into that panel.
            if (auto* panel = qobject_cast<FluentPanel*>(widget)) {
                panel->newColumn();
                iterateAndPopulate(panel, element.firstChild());
            }
        } else if (tag == QLatin1String("group")) {
            if (auto* panel = qobject_cast<FluentPanel*>(widget)) {
                panel->newRow();
                iterateAndPopulate(panel, element.firstChild());
            }
        } else if (tag == QLatin1String("separator")) {
            buildSeparator(widget);
        } else if (tag == QLatin1String("tip")) {
            if (auto* menu = qobject_cast<RezovoPopupMenu*>(widget)) {
                auto* label = new TextIconLabel(menu);
                label->setText(0, element.attribute(QStringLiteral("text")));
                label->setPixmap(0, *documentInformationIcon());
                label->setBackgroundRole(QPalette::Base);
                label->setAutoFillBackground(true);
                menu->addAction(new QTx::SingleWidgetAction(label, menu));
            }
        } else if (tag == QLatin1String("title")) {
            if (auto* menu = qobject_cast<RezovoPopupMenu*>(widget))
                menu->addSeparator();
        } else if (tag == QLatin1String("placeholder")) {
            if (auto* menu = qobject_cast<RezovoPopupMenu*>(widget))
                menu->insertItem(element.attribute(QStringLiteral("caption")));
        } else if (tag == QLatin1String("template")) {
            // A tag starting with "x" is passed over with its children and without a message:
            // <xitem> is ignored, while a misspelt <itme> is reported.
            buildTemplate(widget, element);
        } else if (!tag.startsWith(QLatin1Char('x'))) {
            guiError(QStringLiteral("bad tag name <") + tag + QLatin1Char('>'));
        }
    }
    // Adds the run that reaches up to the end of the definition, with no other element behind it
    // to trigger this.
    addRun();
}

// Returns the action when it can simply be added to a menu, else null. ordinal counts the items
// with a single name in this definition and is the index of their cache slot. It advances even
// when null is returned for an unsuitable object, so that later items keep meeting their own slots
// on the next build.
Q3Action* GUIBuilder::plainMenuAction(const QDomElement& element, ItemLookups* lookups, size_t& ordinal)
{
    // One name, a Q3Action or RezovoAction itself (no addTo of its own), no
    // tool button; any other item takes the general path.
    const QDomAttr nameAttribute = QDomElement(element).attributeNode(QStringLiteral("name"));
    if (nameAttribute.isNull())
        return nullptr;
    const QString name = nameAttribute.value();
    if (name.contains(QLatin1Char(',')))
        return nullptr;
    QObject* object = nullptr;
    const quint64 generation = namedObjectGeneration();
    if (lookups && ordinal < lookups->size()) {
        ItemLookup& lookup = (*lookups)[ordinal];
        // A slot counts only if the registry generation is unchanged and the name shares its
        // storage with the recorded one, which is cheaper than comparing characters. The slot's
        // own copy keeps that storage alive, so another string can't turn up at the same address.
        // A name from a newly read document fails the test and is looked up again.
        if (lookup.generation == generation && lookup.name.isSharedWith(name))
            object = lookup.object.data();
        if (!object) {
            object = findNamedObject(name);
            lookup = ItemLookup{name, object, generation};
        }
    } else {
        object = findNamedObject(name);
        if (lookups)
            lookups->push_back(ItemLookup{name, object, generation});
    }
    ++ordinal;
    auto* action = qobject_cast<Q3Action*>(object);
    if (!action)
        return nullptr;
    // Compares the exact class, since a subclass may add itself in its own way. A RezovoAction
    // with only a name passes without a look at its attributes; <item name="a" label="yes"> has
    // two, asks for a tool button and gets null.
    const QMetaObject* type = action->metaObject();
    if (type == &Q3Action::staticMetaObject)
        return action;
    // Only an item with more than its name can ask for a tool button.
    if (type == &RezovoAction::staticMetaObject &&
        (element.attributes().length() < 2 || !guiYes(element, QStringLiteral("label"))))
        return action;
    return nullptr;
}

// Each option element makes a new popup and drop-down. The popup is filled after the drop-down is
// on the widget; both refer to the same menu object, so the items still show up.
void GUIBuilder::buildOption(QWidget* widget, const QDomElement& element)
{
    auto* menu = new RezovoPopupMenu(widget);
    // Owned by the widget it is added to rather than living for the process.
    auto* dropdown = new DropdownAction(widget, menu, "", false, true, 1);
    dropdown->setText(QStringLiteral("Options"));
    dropdown->setIconSet(*optionsIcon());
    dropdown->addTo(widget);
    iterateAndPopulate(menu, element.firstChild());
}

// There are three sources. A registered name gives the existing menu, extended by the element's
// children; an unregistered name gives a new popup filled from the definition of that name, and
// the element's own children are not read; without a name, a new popup is filled from the
// children.
void GUIBuilder::buildMenu(QWidget* widget, const QDomElement& element)
{
    Q3PopupMenu* menu = nullptr;
    bool created = false;
    if (element.hasAttribute(QStringLiteral("name"))) {
        const QString name = element.attribute(QStringLiteral("name"));
        if (QObject* found = findNamedObject(name)) {
            menu = qobject_cast<Q3PopupMenu*>(found);
            if (!menu) {
                guiError(name + QStringLiteral(" used in <menu>, but isn't a menu."));
                return;
            }
            iterateAndPopulate(menu, element.firstChild());
        } else {
            auto* popup = new RezovoPopupMenu(widget, name.toUtf8().constData());
            if (name == QLatin1String("FileVCSMenu"))
                guiSourceControlMenu = popup;
            menu = popup;
            created = true;
            populate(menu, name);
        }
    } else {
        menu = new RezovoPopupMenu(widget);
        created = true;
        iterateAndPopulate(menu, element.firstChild());
    }
    // A menu of nothing but separators (its items exist in another window
    // only) is left out like an empty one.
    const QList<QAction*> entries = menu->QWidget::actions();
    // all_of is true for an empty list as well, so one test covers both cases. Only a popup made
    // here may be deleted; a registered menu belongs to others and stays even when empty.
    if (created && std::all_of(entries.begin(), entries.end(), [](QAction* a) { return a->isSeparator(); })) {
        delete menu;
        return;
    }
    // Has to come after the menu is filled, because populate() may have set the window title from
    // the definition's own caption. A caption on the <menu> element takes precedence over that
    // title.
    const QString caption = element.hasAttribute(QStringLiteral("caption"))
                                ? element.attribute(QStringLiteral("caption"))
                                : menu->windowTitle();
    if (created)
        menu->setWindowTitle(caption);
    if (caption.isEmpty()) {
        guiWarning(QStringLiteral("Empty menu caption"));
        return;
    }
    if (auto* popup = qobject_cast<Q3PopupMenu*>(widget)) {
        // A registered menu can be named inside its own content; it is extended above but must not
        // become its own submenu.
        if (popup == menu)
            return;
        popup->insertItem(caption, menu);
    } else if (auto* bar = qobject_cast<QMenuBar*>(widget)) {
        menu->setTitle(caption);
        bar->addMenu(menu);
    } else {
        guiError(QStringLiteral("adding a menu to widget '%1' which isn't a popup menu nor menu bar ")
                     .arg(widget->objectName()));
        return;
    }
    if (populatingMenuBar)
        menuParentTable().record(menu, widget);
}

// Needs a registered action for the icon and the click, plus a menu that is either registered or
// built from the definition of that name. Every requirement is checked before the drop-down is
// created, so a faulty element adds nothing to the bar.
void GUIBuilder::buildDropdown(QWidget* widget, const QDomElement& element)
{
    if (!element.hasAttribute(QStringLiteral("action"))) {
        guiWarning(QStringLiteral("GUIBuilder::iterateAndPopulate(): dropdown without action name."));
        return;
    }
    if (!element.hasAttribute(QStringLiteral("menu"))) {
        guiWarning(QStringLiteral("GUIBuilder::iterateAndPopulate(): dropdown without menu name."));
        return;
    }
    if (!qobject_cast<QToolBar*>(widget) && !qobject_cast<WidgetStrip*>(widget)) {
        guiWarning(QStringLiteral("GUIBuilder::iterateAndPopulate(): dropdown not on toolbar or widget strip."));
        return;
    }
    const QString actionName = element.attribute(QStringLiteral("action"));
    auto* action = qobject_cast<Q3Action*>(findNamedObject(actionName));
    if (!action) {
        guiError(QStringLiteral("dropdown action ") + actionName +
                 QStringLiteral(" isn't an action or doesn't exist."));
        return;
    }
    const QString menuName = element.attribute(QStringLiteral("menu"));
    QMenu* menu = nullptr;
    if (QObject* found = findNamedObject(menuName)) {
        menu = qobject_cast<Q3PopupMenu*>(found);
        if (!menu) {
            guiError(QStringLiteral("dropdown menu ") + menuName + QStringLiteral(" isn't a menu."));
            return;
        }
    } else {
        auto* popup = new RezovoPopupMenu(widget);
        populate(popup, menuName);
        menu = popup;
    }
    auto* dropdown = new DropdownAction(element.attribute(QStringLiteral("text")), action->iconSet(),
                                        element.attribute(QStringLiteral("menutext")), QKeySequence(), widget, menu,
                                        element.attribute(QStringLiteral("name")).toUtf8().constData(), false, 0);
    if (element.hasAttribute(QStringLiteral("statustip")))
        dropdown->setStatusTip(element.attribute(QStringLiteral("statustip")));
    if (element.hasAttribute(QStringLiteral("whatsthis")))
        dropdown->setWhatsThis(element.attribute(QStringLiteral("whatsthis")));
    dropdown->addTo(widget);
    // Connects signal to signal: activating the drop-down emits the action's own signal, so its
    // existing receivers respond without knowing about the drop-down.
    connect(dropdown, &Q3Action::activated, action, &Q3Action::activated);
}

// A single name is looked up directly, and two or more names are combined into one MultiAction.
// The resulting object is then added as an action or, failing that, as a widget; an object that is
// neither is passed over silently.
void GUIBuilder::buildItem(QWidget* widget, const QDomElement& element)
{
    const QDomAttr nameAttribute = QDomElement(element).attributeNode(QStringLiteral("name"));
    if (nameAttribute.isNull())
        guiWarning(QStringLiteral("GUIBuilder::iterateAndPopulate(): object without attribute name."));
    const QString attribute = nameAttribute.value();
    const QStringList names =
        attribute.contains(QLatin1Char(',')) ? attribute.split(QLatin1Char(','), Qt::SkipEmptyParts) : QStringList();
    QObject* object = nullptr;
    if (names.size() < 2) {
        object = findNamedObject(attribute);
        if (!object) {
            guiError(QStringLiteral("object ") + attribute + QStringLiteral(" isn't in the dictionary."));
            return;
        }
    } else {
        // The main widget is preferred as owner so that the combined action doesn't depend on the
        // lifetime of the bar or menu being filled.
        QObject* owner = mainWindowInterface() && mainWindowInterface()->mainWidget()
                             ? static_cast<QObject*>(mainWindowInterface()->mainWidget())
                             : widget;
        auto* multi = new MultiAction(owner);
        for (const QString& listed : names) {
            // A leading "*" marks the selected action: "a,*b" adds both and selects b. A name that
            // isn't a RezovoAction is reported and the others still go in; if it carried the star,
            // the selection is set to null.
            const bool selected = listed.startsWith(QLatin1Char('*'));
            const QString name = selected ? listed.mid(1) : listed;
            auto* action = qobject_cast<RezovoAction*>(findNamedObject(name));
            if (action) {
                multi->addAction(action);
                if (selected)
                    multi->setSelectedAction(action);
            } else {
                guiError(QStringLiteral("rezovo action ") + listed + QStringLiteral(" isn't in the dictionary."));
                if (selected)
                    multi->setSelectedAction(nullptr);
            }
        }
        object = multi;
    }

    if (auto* action = qobject_cast<Q3Action*>(object)) {
        auto* rezovoAction = qobject_cast<RezovoAction*>(action);
        if (rezovoAction && guiYes(element, QStringLiteral("label"))) {
            QToolButton* button = rezovoAction->createToolButton(widget, guiYes(element, QStringLiteral("big")));
            if (button) {
                if (auto* strip = qobject_cast<WidgetStrip*>(widget))
                    strip->addWidget(button);
                else if (auto* bar = qobject_cast<QToolBar*>(widget))
                    bar->addWidget(button);
                else if (auto* panel = qobject_cast<FluentPanel*>(widget))
                    panel->addToolWidget(button);
            }
            auto* toolButton = qobject_cast<RezovoToolButton*>(button);
            // Children of a labelled item become the button's menu. A menu the button already has
            // is extended; otherwise a new one is set, with MenuButtonPopup so that the arrow
            // opens it while the button itself still triggers the action.
            if (toolButton && element.hasChildNodes()) {
                QMenu* menu = toolButton->menu();
                if (!menu) {
                    menu = new RezovoPopupMenu(toolButton);
                    toolButton->setMenu(menu);
                    toolButton->setPopupMode(QToolButton::MenuButtonPopup);
                }
                if (auto* popup = qobject_cast<RezovoPopupMenu*>(menu))
                    popup->setKeepAccels(false);
                iterateAndPopulate(menu, element.firstChild());
            }
        } else {
            action->addTo(widget);
        }
        if (populatingMenuBar && (qobject_cast<Q3PopupMenu*>(widget) || qobject_cast<QMenuBar*>(widget)))
            menuParentTable().record(action, widget);
        return;
    }
    if (auto* child = qobject_cast<QWidget*>(object))
        buildWidgetItem(widget, child, element);
}

void GUIBuilder::buildWidgetItem(QWidget* widget, QWidget* object, const QDomElement& element)
{
    // Putting a widget into itself or into one of its own descendants would close a loop in the
    // parent chain.
    if (object == widget || object->isAncestorOf(widget)) {
        guiError(QStringLiteral("adding a widget to an object which isn't a popup menu, menu bar, nor toolbar."));
        return;
    }
    if (auto* menu = qobject_cast<Q3PopupMenu*>(widget)) {
        menu->addAction(new QTx::SingleWidgetAction(object, menu));
    } else if (auto* bar = qobject_cast<QMenuBar*>(widget)) {
        addToMenuBarCorner(bar, object);
        object->show();
    } else if (auto* toolBar = qobject_cast<QToolBar*>(widget)) {
        guiAdoptWidget(object, toolBar);
        const QString stretchable = element.attribute(QStringLiteral("stretchable"));
        // Only these two lower-case spellings count, unlike guiYes(), which ignores case. The
        // vertical policy is left as it was.
        if (stretchable == QLatin1String("true") || stretchable == QLatin1String("yes"))
            object->setSizePolicy(QSizePolicy::Expanding, object->sizePolicy().verticalPolicy());
        object->setBackgroundRole(toolBar->backgroundRole());
        toolBar->addWidget(object);
    } else if (auto* strip = qobject_cast<WidgetStrip*>(widget)) {
        guiAdoptWidget(object, strip);
        bool ok = false;
        const uint stretch = element.attribute(QStringLiteral("stretch")).toUInt(&ok);
        // Missing, negative or non-numeric values fail to parse and give 0. The limit is applied
        // before the conversion to int, so 5000 becomes 1000 and a value beyond the int range
        // can't turn negative.
        strip->addWidget(object, ok ? int(qMin(stretch, 1000u)) : 0);
    } else {
        guiError(QStringLiteral("adding a widget to an object which isn't a popup menu, menu bar, nor toolbar."));
    }
}

void GUIBuilder::buildSpace(QWidget* widget, const QDomElement& element)
{
    bool ok = false;
    const int width = element.attribute(QStringLiteral("width")).toInt(&ok);
    // Widths from 1 to 100 count; 0, 101 or a missing width adds nothing and gives no message.
    const bool valid = ok && width >= 1 && width <= 100;
    if (auto* strip = qobject_cast<WidgetStrip*>(widget)) {
        if (valid) {
            if (!strip->currentRow())
                strip->createLayout();
            strip->currentRow()->addSpacing(width);
        }
    } else if (auto* bar = qobject_cast<QMenuBar*>(widget)) {
        if (valid) {
            // An empty label of fixed width stands in for the gap on a menu bar.
            auto* label = new QLabel(bar);
            label->setIndent(0);
            label->setMargin(0);
            label->setFixedWidth(width);
            addToMenuBarCorner(bar, label);
            label->show();
        }
    } else {
        guiError(QStringLiteral("bad widget for space"));
    }
}

// On a ribbon panel a separator starts a new row instead of drawing a line. iterateAndPopulate()
// queues the separators of popup menus itself, so from there only other widgets arrive here.
void GUIBuilder::buildSeparator(QWidget* widget)
{
    if (auto* panel = qobject_cast<FluentPanel*>(widget)) {
        panel->newRow();
    } else if (auto* menu = qobject_cast<Q3PopupMenu*>(widget)) {
        menu->insertSeparator();
    } else if (auto* bar = qobject_cast<QToolBar*>(widget)) {
        bar->addSeparator();
    } else if (auto* strip = qobject_cast<WidgetStrip*>(widget)) {
        strip->addSeparator();
    } else if (auto* menuBar = qobject_cast<QMenuBar*>(widget)) {
        menuBar->addAction(new QTx::SingleWidgetAction(new WidgetStripSeparator(menuBar), menuBar));
    } else {
        guiError(QStringLiteral("bad widget for separator"));
    }
}

void GUIBuilder::buildTemplate(QWidget* widget, const QDomElement& element)
{
    auto* menu = qobject_cast<RezovoPopupMenu*>(widget);
    QString name = element.attribute(QStringLiteral("name"));
    const QDomElement expansionElement = element.lastChildElement(QStringLiteral("expansion"));
    const QDomNode expansionNode = expansionElement.firstChild();
    const QString expansion = expansionNode.isCharacterData() ? expansionNode.toCharacterData().data() : QString();
    const QString key = element.lastChildElement(QStringLiteral("key")).text().simplified();
    // A template without a name is named after its expansion: the two characters \n become a space
    // and "|" an ellipsis, so "if (|)\n{" gives "if (…) {". The expansion kept below gets a real
    // line break instead and retains its "|".
    if (name.isEmpty()) {
        name = expansion;
        name.replace(QLatin1String("\\n"), QLatin1String(" "));
        name.replace(QLatin1Char('|'), QChar(0x2026));
        name = name.simplified();
    }
    QString expanded = expansion;
    expanded.replace(QLatin1String("\\n"), QLatin1String("\n"));
    if (menu) {
        QString text = name;
        // A single "&" in a menu text marks the shortcut letter, so it is doubled to show as
        // itself. The name stored in the template list stays unescaped.
        text.replace(QLatin1Char('&'), QLatin1String("&&"));
        if (!key.isEmpty())
            text += QChar(0x21E5) + key;
        const int id = menu->insertItem(text);
        // The id is captured by value and is also the key under which the expansion is stored,
        // which ties the triggered item to its text.
        if (QAction* item = menu->findItem(id))
            connect(item, &QAction::triggered, this, [this, id] { templateSelected(id); });
        templateExpansions.insert(id, expanded);
    }
    // Templates are listed even when the widget is no RezovoPopupMenu and no item was made.
    templates.append(CodeTemplate(key, name, expanded));
}

// Climbs from the object to the outermost recorded parent and joins the texts without "&" and
// "...". For a menu bar holding "&File" with "&Open...", the bar's empty text adds nothing and the
// result is "File > Open". An object without a record gives just its own text.
QString GUIBuilder::menuPath(const QObject* object) const
{
    // A cycle of recorded parents (menus that hold each other) stops at the
    // first repeat.
    QList<const QObject*> chain;
    for (const QObject* current = object; current && !chain.contains(current);
         current = menuParentTable().parentOf(current))
        chain.prepend(current);
    QString path;
    for (const QObject* current : qAsConst(chain)) {
        QString text = guiObjectText(current);
        text.remove(QLatin1Char('&'));
        text.remove(QLatin1String("..."));
        if (!path.isEmpty())
            path += QLatin1String(" > ");
        path += text;
    }
    return path;
}

// Tells an unrecorded object from a recorded one: menuPath() would return the bare text for the
// former, this returns an empty string.
QString GUIBuilder::menuPathIfRecorded(const QObject* object) const
{
    return menuParentTable().contains(object) ? menuPath(object) : QString();
}
