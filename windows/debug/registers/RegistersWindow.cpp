/*
 * Shows the target's registers as a tree of group, register and bit-field rows, and keeps one view
 * record per project name with the rows that are shown or open and their radix. switched() is the
 * hub: it records the tree into the outgoing record, picks or makes the new project's record,
 * clears the tree, rebuilds the groups popup and replays the record through showRegister().
 * Sliders, title buttons, register menus and search results all end in loadGroup(), removeGroup(),
 * showRegister() or hideRegister(), which report to setGroupState() so that a group's slider
 * follows its rows. current points into states, and fresh marks a record that still has to take
 * the target's defaults.
 */
#include "RegistersWindow.h"

#include "BitFieldListView.h"
#include "RegistersWindowRows.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/DebugViewsService.h"
#include "app/services/DialogService.h"
#include "app/services/Services.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "gui/commands/MenuTitle.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/commands/RezovoToolButton.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/lists/RezovoListView.h"
#include "gui/properties/BooleanPropertyAcceptors.h"
#include "gui/style/RezovoMenuSeparator.h"
#include "gui/style/WidgetStrip.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"
#include "images/Icons.h"
#include "images/Pixmaps.h"
#include "project/model/ProjectElement.h"
#include "project/options/PropertyClass.h"
#include "project/options/PropertyValue.h"
#include "project/options/PropertyValueList.h"
#include "qtx/q3/Q3Action.h"
#include "qtx/q3/Q3WidgetStack.h"
#include "qtx/widgets/SingleWidgetAction.h"

#include <QBoxLayout>
#include <QDomDocument>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

namespace {

constexpr int registerListOptions = RezovoListView::VerticalGridLines;

// The sheet's definitions, made with the first window and kept for the
// process.
struct RegisterPropertyClasses {
    PropertyClass* name;
    PropertyClass* description;
    PropertyClass* address;
    PropertyClass* size;
    PropertyClass* access;
    PropertyClass* fieldName;
    PropertyClass* fieldDescription;
    PropertyClass* bitOffset;
    PropertyClass* bitSize;
};

// Null until the first window's constructor has run createPropertyClasses(). properties() uses it
// without a test, which holds because it needs a constructed window.
RegisterPropertyClasses* g_propertyClasses = nullptr;

PropertyClass* makePropertyClass(const char* key, const char* group, const char* title, const char* description,
                                 int order)
{
    return new PropertyClass(QString::fromLatin1(key), PropertyClass::String, QString(), QString::fromLatin1(group),
                             QString::fromLatin1(title), QString::fromLatin1(description), QString(), order);
}

void createPropertyClasses()
{
    if (g_propertyClasses)
        return;
    const char* reg = "Register Properties";
    const char* field = "BitField Properties";
    // The initializers fill the struct by position, so they must stay in the order of its members.
    // The keys "name" and "description" occur twice and differ by their group; the order numbers
    // run on from 4 to 5 so that field entries follow register entries.
    g_propertyClasses = new RegisterPropertyClasses{
        makePropertyClass("name", reg, "(Name)", "The name of the register.", 0),
        makePropertyClass("description", reg, "Description", "The description of the register.", 1),
        makePropertyClass("address", reg, "Address", "The address of the register.", 2),
        makePropertyClass("size", reg, "Size", "The size of the register.", 3),
        makePropertyClass("access", reg, "Access", "Access the debugger has to the register.", 4),
        makePropertyClass("name", field, "(Name)", "The name of the bitfield.", 5),
        makePropertyClass("description", field, "Description", "The description of the bitfield.", 6),
        makePropertyClass("bitoffset", field, "Bit Offset", "The bit offset of the bitfield.", 7),
        makePropertyClass("bitsize", field, "Bit Size", "The number of bits in the bitfield.", 8),
    };
}

// A code outside 0 to 3 gives a null string; properties() still adds the Access entry then, with
// empty text.
QString accessName(int access)
{
    switch (access) {
    case 0:
        return QStringLiteral("Read/Write");
    case 1:
        return QStringLiteral("ReadOnly");
    case 2:
        return QStringLiteral("WriteOnly");
    case 3:
        return QStringLiteral("None");
    default:
        return QString();
    }
}

// Gives null for a null row as well as for a group or bit-field row, so callers can pass
// currentItem() or parent() without testing it first.
RegistersWindowListViewItem* registerRow(Q3ListViewItem* row)
{
    return dynamic_cast<RegistersWindowListViewItem*>(row);
}

// Guards the reads made when rows are added. Write-only and inaccessible registers are left unread
// there; forceRead() does not ask this.
bool isReadableAccess(int access)
{
    return access == RegisterDescription::ReadWrite || access == RegisterDescription::ReadOnly;
}

// Counts direct children, not the bit fields below them, and gives 0 for a null row.
// setGroupState() callers compare it with the number of described registers to tell a complete
// group from a partial one.
int childCount(Q3ListViewItem* row)
{
    int count = 0;
    for (Q3ListViewItem* child = row ? row->firstChild() : nullptr; child; child = child->nextSibling())
        ++count;
    return count;
}

// Looks at direct children and compares case-sensitively, returning the first match. The parent
// must not be null.
Q3ListViewItem* childNamed(Q3ListViewItem* parent, const QString& name)
{
    for (Q3ListViewItem* child = parent->firstChild(); child; child = child->nextSibling()) {
        if (child->text(0) == name)
            return child;
    }
    return nullptr;
}

// The list view re-sorts its rows when it sorts by a column.
void resortAround(Q3ListViewItem* row)
{
    Q3ListView* view = row->listView();
    // A negative sort column means the view keeps its rows in the order they were inserted, so
    // there is nothing to redo.
    if (!view || view->sortColumn() < 0)
        return;
    // A row below another needs just its siblings sorted; a top-level row has no parent, so the
    // whole view is sorted.
    if (Q3ListViewItem* parent = row->parent())
        parent->sortChildItems(view->sortColumn(), view->sortOrder() == Qt::AscendingOrder);
    else
        view->sort();
}

// Gives the group a sort rank of -1 and sorts again so that the rank takes effect. A group that
// has the rank already returns early, which matters because showRegister() comes here for each CPU
// register it adds.
void putCPUGroupFirst(Q3ListViewItem* row)
{
    auto* group = dynamic_cast<RezovoListViewItem*>(row);
    if (!group || group->sortRank() == -1)
        return;
    group->setSortRank(-1);
    resortAround(group);
}

} // namespace

// Builds a C expression that reads a register of the given byte size through a pointer. The result
// is empty when no type fits, and the caller must check for that before adding a watch.
QString registerWatchExpression(quint32 address, quint32 size, int defaultSize)
{
    QString cast;
    // The target's default size is tested first and so wins over the fixed sizes. Address
    // 0x40021000 with size 4 gives "*(unsigned *)0x40021000" when the default is 4, but
    // "*(unsigned long *)0x40021000" when the default is 2.
    if (int(size) == defaultSize)
        cast = QStringLiteral("*(unsigned *)0x");
    else if (size == 4)
        cast = QStringLiteral("*(unsigned long *)0x");
    else if (size == 2)
        cast = QStringLiteral("*(unsigned short *)0x");
    else if (size == 1)
        cast = QStringLiteral("*(unsigned char *)0x");
    else if (size == 8)
        cast = QStringLiteral("*(unsigned long long *)0x");
    else
        return QString();
    return cast + QString::number(address, 16);
}

// Builds the toolbar, actions, context menu and both lists. setGroupControlsEnabled() and
// selectionChanged() come last because they touch the button and the actions without null checks.
RegistersWindow::RegistersWindow(const QString& caption, QWidget* parent, const char* name)
    : DisplayWindow(caption, QIcon(), QStringLiteral("RegistersWindow"), parent, name, 0, true)
{
    WidgetStrip* strip = dockToolbar();
    groupsMenu = new RezovoPopupMenu(this, "RegisterGroupsMenu");
    groupsButton = new RezovoToolButton(strip, "RegisterGroupsButton");
    groupsButton->setAutoRaise(true);
    groupsButton->setIcon(QIcon(*chevronDownIcon()));
    groupsButton->setText(QStringLiteral("Groups"));
    groupsButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    groupsButton->setToolTip(QStringLiteral("Select the register groups to display"));
    connect(groupsButton, &QToolButton::pressed, this, &RegistersWindow::popUpRegisterGroupsMenu);
    strip->addWidget(groupsButton);

    // The first text is also what action() compares with, so changing it changes how callers must
    // look the action up. The menu text carries the "&" mnemonic and is not used for that.
    const auto make = [](const char* text, const char* menuText, const QIcon& icon, const char* tip, QObject* owner,
                         bool toggle) {
        auto* made = new RezovoAction(QString::fromLatin1(text), icon, QString::fromLatin1(menuText), QKeySequence(),
                                      owner, text, toggle);
        made->setStatusTip(QString::fromLatin1(tip));
        return made;
    };
    // No owner is passed for these two actions, so the destructor deletes them.
    showCPUAction = make("Show CPU Registers", "&Show CPU registers", QIcon(*cpuIcon()), "Show all CPU register groups",
                         nullptr, false);
    hideCPUAction = make("Hide CPU Registers", "&Hide CPU registers", QIcon(*hideCpuRegistersIcon()),
                         "Hide all CPU register groups", nullptr, false);
    // The group is exclusive: turning one format on turns the previous one off. Both changes
    // arrive as toggled(bool), and setRadixOfSelection() drops the off half.
    formatGroup = new Q3ActionGroup(this, "RegisterFormats", true);
    binaryAction = make("Binary", "&Binary", *binaryIcon(), "Show the selected item as binary.", formatGroup, true);
    octalAction = make("Octal", "&Octal", *octalIcon(), "Show the selected item as octal.", formatGroup, true);
    unsignedAction = make("Unsigned", "&Unsigned", *unsignedDecimalIcon(),
                          "Show as the selected item as unsigned decimal.", formatGroup, true);
    hexadecimalAction = make("Hexadecimal", "&Hexadecimal", *hexadecimalIcon(),
                             "Show the selected item as hexadecimal.", formatGroup, true);
    decimalAction =
        make("Decimal", "&Decimal", *signedDecimalIcon(), "Show the selected item as decimal.", formatGroup, true);
    characterAction = make("Character", "&Character", QIcon(*displayAsCharacterIcon()),
                           "Show the selected item as a character.", formatGroup, true);
    for (RezovoAction* format :
         {binaryAction, octalAction, unsignedAction, hexadecimalAction, decimalAction, characterAction})
        formatGroup->add(format);
    forceReadAction = make("Force Read", "Force &Read", QIcon(*goToSourceCodeIcon()),
                           "Read the register overriding the access property.", this, false);
    refreshAction = make("Refresh", "Re&fresh", *refreshIcon(), "Refresh the register group.", this, false);
    locateMemoryAction = make("Locate Memory", "Locate Memor&y", QIcon(*locateMemoryIcon()),
                              "Locate the memory window to selected register.", this, false);
    addToWatchAction = make("Add To Watch", "Add To &Watch", QIcon(*addToWatchIcon()),
                            "Add register to the active watch window.", this, false);
    propertiesAction = make("Properties", "Pr&operties", QIcon(*propertiesIcon()),
                            "Focus properties in Properties Window.", this, false);
    // The main window finds these two by name among its own children; a
    // window without a parent keeps them itself.
    QObject* commandsOwner = parent ? static_cast<QObject*>(parent) : this;
    exportAction = make("Export as Text", "Export as Text", QIcon(*blankDocumentIcon()),
                        "Exports the contents of the Registers window to a new text editor", commandsOwner, false);
    exportAction->setObjectName(QStringLiteral("RegistersExportAsText"));
    copyAction = make("Copy To Clipboard", "Copy To Clipboard", *copyIcon(),
                      "Copies the contents of the Registers window to the clipboard", commandsOwner, false);
    copyAction->setObjectName(QStringLiteral("RegistersCopyToClipboard"));
    for (RezovoAction* row : {forceReadAction, refreshAction, locateMemoryAction, addToWatchAction, propertiesAction})
        row->setEnabled(false);

    // These connections name signals and slots as text, so a renamed or misspelt slot still
    // compiles and shows up as a failed connect at run time. The functions must also remain
    // declared as slots.
    connect(showCPUAction, SIGNAL(activated()), this, SLOT(showCPURegistersGroup()));
    connect(hideCPUAction, SIGNAL(activated()), this, SLOT(hideCPURegistersGroup()));
    connect(binaryAction, SIGNAL(toggled(bool)), this, SLOT(showAsBinary(bool)));
    connect(octalAction, SIGNAL(toggled(bool)), this, SLOT(showAsOctal(bool)));
    connect(unsignedAction, SIGNAL(toggled(bool)), this, SLOT(showAsUnsigned(bool)));
    connect(hexadecimalAction, SIGNAL(toggled(bool)), this, SLOT(showAsHexadecimal(bool)));
    connect(decimalAction, SIGNAL(toggled(bool)), this, SLOT(showAsDecimal(bool)));
    connect(characterAction, SIGNAL(toggled(bool)), this, SLOT(showAsAscii(bool)));
    connect(forceReadAction, SIGNAL(activated()), this, SLOT(forceRead()));
    connect(refreshAction, SIGNAL(activated()), this, SLOT(refresh()));
    connect(locateMemoryAction, SIGNAL(activated()), this, SLOT(locateMemory()));
    connect(addToWatchAction, SIGNAL(activated()), this, SLOT(addToWatch()));
    connect(propertiesAction, SIGNAL(activated()), this, SLOT(properties()));
    connect(exportAction, SIGNAL(activated()), this, SLOT(exportAsText()));
    connect(copyAction, SIGNAL(activated()), this, SLOT(copyToClipboard()));

    const auto addButton = [strip](RezovoAction* action) { strip->addWidget(action->createToolButton(strip)); };
    addButton(showCPUAction);
    addButton(hideCPUAction);
    strip->addSeparator();
    addButton(forceReadAction);
    addButton(refreshAction);
    strip->addSeparator();
    addButton(locateMemoryAction);
    addButton(addToWatchAction);
    strip->addSeparator();
    addButton(propertiesAction);
    // The stretch takes up the free width of the row, which pushes the copy and export buttons and
    // the search box added after it to the far end.
    if (QBoxLayout* row = strip->currentRow())
        row->addStretch(100);
    addButton(copyAction);
    addButton(exportAction);
    strip->addSeparator();

    searchBox = new SearchBox(strip, "RegisterSearch", 2);
    searchBox->setDescription(QStringLiteral("Search Registers"));
    strip->addWidget(searchBox);
    // textChanged is also sent when the text is changed by code, so the clear() in switched()
    // passes through filterTextChanged() like typing does.
    connect(searchBox->lineEdit(), &QLineEdit::textChanged, this, &RegistersWindow::filterTextChanged);

    contextMenu = new RezovoPopupMenu(this, "RegistersContextMenu");
    // The menu holds the same action objects as the toolbar and the format group, so the enabling
    // and check marks set in selectionChanged() cover both places.
    for (RezovoAction* format :
         {binaryAction, octalAction, decimalAction, hexadecimalAction, unsignedAction, characterAction})
        format->addTo(contextMenu);
    contextMenu->insertSeparator();
    forceReadAction->addTo(contextMenu);
    refreshAction->addTo(contextMenu);
    contextMenu->insertSeparator();
    locateMemoryAction->addTo(contextMenu);
    addToWatchAction->addTo(contextMenu);
    contextMenu->insertSeparator();
    propertiesAction->addTo(contextMenu);

    // The stack shows either the register tree or the search results. Which one is visible doubles
    // as the search state: fillSearchResults() and updateSearchPins() do nothing while the tree is
    // on top.
    viewStack = new Q3WidgetStack(this, "RegistersViewStack");
    boxLayout()->addWidget(viewStack, 100);
    registerList = new RegistersWindowListView(viewStack);
    registerList->setObjectName(QStringLiteral("RegisterList"));
    registerList->setGridLines(registerListOptions);
    // -1 turns sorting off, so groups and registers start in the order in which they are added.
    registerList->setSorting(-1);
    viewStack->addWidget(registerList);
    searchResults = new RezovoListView(viewStack, "RegisterSearchResults");
    searchResults->addColumn(QStringLiteral("Register"));
    searchResults->addColumn(QStringLiteral("Group"));
    searchResults->header()->setStretchLastSection(false);
    searchResults->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    searchResults->setAllColumnsShowFocus(true);
    searchResults->setEmptyText(QStringLiteral("No results"));
    viewStack->addWidget(searchResults);
    viewStack->raiseWidget(registerList);
    setListView(registerList);
    connect(searchResults, qOverload<Q3ListViewItem*, const QPoint&, int>(&Q3ListView::pressed), this,
            [this](Q3ListViewItem* row, const QPoint&, int) { selectListViewItemPressed(row); });
    // Qt reports the second press of a quick pair as a double click instead of a press. With both
    // signals connected, two quick clicks toggle the register twice, as two slow ones do.
    connect(searchResults, qOverload<Q3ListViewItem*>(&Q3ListView::doubleClicked), this,
            &RegistersWindow::selectListViewItemPressed);

    setMessageView(registerList, QStringLiteral("No registers selected"));
    connect(registerList, qOverload<Q3ListViewItem*>(&Q3ListView::currentChanged), this,
            &RegistersWindow::selectionChanged);
    connect(registerList, qOverload<Q3ListViewItem*, const QPoint&, int>(&Q3ListView::contextMenuRequested), this,
            &RegistersWindow::contextMenuRequested);
    setFocusProxy(registerList);

    createPropertyClasses();
    setGroupControlsEnabled(false);
    // Brings the row actions into the state for "no row" before any row exists.
    selectionChanged(nullptr);
}

RegistersWindow::~RegistersWindow()
{
    delete showCPUAction;
    delete hideCPUAction;
}

// The space in the second test keeps other names that merely begin with the letters out: "CPU" and
// "CPU Core" match, "CPUID" does not.
bool RegistersWindow::isCPUGroupName(const QString& name)
{
    return name == QLatin1String("CPU") || name.startsWith(QLatin1String("CPU "));
}

// The answer follows the current window title, so a window that is retitled may get another site
// the next time it is asked.
QString RegistersWindow::defaultDockSite(const QString& perspective)
{
    if (windowTitle() == QLatin1String("Registers 1") && perspective == QLatin1String("Debug"))
        return QStringLiteral("^DockRightBottom");
    return QStringLiteral("DockRightBottom");
}

// Finds an action by its exact text without mnemonic, such as "Force Read". Returns null when
// nothing matches.
RezovoAction* RegistersWindow::action(const QString& text) const
{
    for (RezovoAction* candidate : {showCPUAction, hideCPUAction, binaryAction, octalAction, unsignedAction,
                                    hexadecimalAction, decimalAction, characterAction, forceReadAction, refreshAction,
                                    locateMemoryAction, addToWatchAction, propertiesAction, exportAction, copyAction}) {
        if (candidate && candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

// reset() turns these off together with clearing the tree, and buildGroupsPopup() turns them on
// again once the popup has been rebuilt.
void RegistersWindow::setGroupControlsEnabled(bool on)
{
    groupsButton->setEnabled(on);
    showCPUAction->setEnabled(on);
    hideCPUAction->setEnabled(on);
}

// ---------------------------------------------------------------------------
// Display-window operations

void RegistersWindow::updateDisplay()
{
    registerList->setMessage(QStringLiteral("No registers selected"));
    // With a target the rows stay and are refreshed in place. Without one, reset() saves the view
    // into its record before it removes the rows.
    if (targetConnected())
        registerList->refreshAll();
    else
        reset();
}

void RegistersWindow::reset()
{
    DisplayWindow::reset();
    // Recording has to come before clearing, since the record is read off the rows. current is
    // kept, so a later start() or switched() still has the record.
    recordTree();
    clearTree();
    setGroupControlsEnabled(false);
}

void RegistersWindow::clearTree()
{
    registerList->clear();
    // The rows the actions referred to are gone, so the actions are set to the state for no
    // selection here rather than relying on a signal from the list.
    selectionChanged(nullptr);
}

void RegistersWindow::recordTree()
{
    // An empty tree leaves the record as it is. Otherwise a second call after reset() had removed
    // the rows would wipe the paths saved by the first.
    if (!current || !registerList->firstChild())
        return;
    // collectViewState() appends, so the old lists must go first or each recording would double
    // the paths.
    current->clearLists();
    collectViewState(registerList->firstChild(), QString());
}

// ---------------------------------------------------------------------------
// Selection and row actions

void RegistersWindow::selectionChanged(Q3ListViewItem* row)
{
    RezovoAction* formats[] = {characterAction, binaryAction,   octalAction,
                               decimalAction,   unsignedAction, hexadecimalAction};
    // Runs parallel to formats: entry i is the radix code that formats[i] stands for. Reordering
    // one array without the other would check the wrong action.
    const int radixes[] = {1, 2, 8, 10, 11, 16};
    auto* radix = dynamic_cast<Radix*>(row);
    for (int i = 0; i < 6; ++i) {
        formats[i]->setEnabled(radix != nullptr);
        if (radix && radix->radix() == radixes[i]) {
            // The action is just following the selection here. Without the blocker, toggled()
            // would reach setRadixOfSelection() and set the radix of the current row again.
            const QSignalBlocker quiet(formats[i]);
            formats[i]->setOn(true);
        }
    }
    // A row whose radix has no action, for instance 7, leaves all six unchecked instead of showing
    // the format of the row selected before.
    if (radix && std::none_of(std::begin(radixes), std::end(radixes), [&](int r) { return r == radix->radix(); })) {
        for (RezovoAction* format : formats) {
            const QSignalBlocker quiet(format);
            format->setOn(false);
        }
    }
    RegistersWindowListViewItem* reg = registerRow(row);
    forceReadAction->setEnabled(reg != nullptr);
    refreshAction->setEnabled(dynamic_cast<RegisterGroupListItem*>(row) != nullptr);
    // Registers without a memory address cannot be located or watched; locateMemory() and
    // addToWatch() repeat this test because their slots can be reached in other ways.
    const bool addressed = reg && !reg->hasNoMemoryAddress();
    locateMemoryAction->setEnabled(addressed);
    addToWatchAction->setEnabled(addressed);
    propertiesAction->setEnabled(!dynamic_cast<RegisterGroupListItem*>(row));
}

void RegistersWindow::contextMenuRequested(Q3ListViewItem* row, const QPoint& point, int column)
{
    (void)column;
    // A click on the empty area below the rows arrives without a row, and no menu is opened for
    // it.
    if (!row)
        return;
    clearMenuShortcuts(contextMenu);
    execPopupMenu(contextMenu, point, 0);
}

// Going from hexadecimal to binary sends showAsHexadecimal(false) and showAsBinary(true). Ignoring
// the first leaves one change, to radix 2. A current row that is no Radix, such as a group row, is
// left alone.
void RegistersWindow::setRadixOfSelection(bool on, int radix)
{
    if (!on)
        return;
    if (auto* shown = dynamic_cast<Radix*>(registerList->currentItem()))
        shown->setRadix(radix);
}

void RegistersWindow::showAsBinary(bool on)
{
    setRadixOfSelection(on, 2);
}

void RegistersWindow::showAsOctal(bool on)
{
    setRadixOfSelection(on, 8);
}

void RegistersWindow::showAsDecimal(bool on)
{
    setRadixOfSelection(on, 10);
}

// 11 is a code rather than a number base: it stands for unsigned decimal, while 10 is the signed
// form. RegistersViewState::radixList() uses the same codes.
void RegistersWindow::showAsUnsigned(bool on)
{
    setRadixOfSelection(on, 11);
}

void RegistersWindow::showAsHexadecimal(bool on)
{
    setRadixOfSelection(on, 16);
}

// 1 is the code for showing characters, again matching radixList().
void RegistersWindow::showAsAscii(bool on)
{
    setRadixOfSelection(on, 1);
}

// Passes true to refresh(), unlike the reads made when rows are added, so that the register is
// read whatever its access says.
void RegistersWindow::forceRead()
{
    if (RegistersWindowListViewItem* reg = registerRow(registerList->currentItem()))
        reg->refresh(true);
}

void RegistersWindow::refresh()
{
    auto* group = dynamic_cast<RegisterGroupListItem*>(registerList->currentItem());
    // Without a current group row the whole list is refreshed. The action is enabled for group
    // rows, so this branch serves calls that do not come through it.
    if (!group) {
        registerList->refreshAll();
        return;
    }
    BitFieldListViewItem::refreshRegisters(group);
}

void RegistersWindow::locateMemory()
{
    // The memory windows answer through the debug views: they confirm the
    // range, show it and bring their window up. A CPU register has no
    // address to show.
    RegistersWindowListViewItem* reg = registerRow(registerList->currentItem());
    // For a register row lowBit() holds the address and fieldWidth() the size in bytes, as
    // addRegisterItem() passed them. The address went through int there; the cast to quint32
    // undoes that, so 0xE000E100 is written as "e000e100" and not as a negative number.
    if (reg && !reg->hasNoMemoryAddress())
        services().debugViews()->locateMemory(QStringLiteral("0x") + QString::number(quint32(reg->lowBit()), 16),
                                              QString::number(reg->fieldWidth()));
}

void RegistersWindow::addToWatch()
{
    RegistersWindowListViewItem* reg = registerRow(registerList->currentItem());
    if (!reg || reg->hasNoMemoryAddress())
        return;
    SymbolicDebuggerInterface* target = debugger();
    // 4 is assumed when no target is there to ask; it decides whether a 4-byte register is cast to
    // "unsigned" or "unsigned long".
    const int defaultSize = target ? target->defaultRegisterSize() : 4;
    const QString expression = registerWatchExpression(quint32(reg->lowBit()), quint32(reg->fieldWidth()), defaultSize);
    RezovoWindow* window = mainWindow();
    if (expression.isEmpty()) {
        // No C type has that size: a bare address would watch a constant.
        if (window)
            window->showError(
                QStringLiteral("Cannot watch %1: no type of %2 bytes").arg(reg->text(0)).arg(reg->fieldWidth()));
        return;
    }
    DebugViewsService* views = services().debugViews();
    views->addWatch(Path(), 0, reg->text(0), expression);
    // The watch window is asked for after addWatch(), and is brought up if there is one and a main
    // window to show it.
    if (QWidget* watch = views->currentWatchWindow()) {
        if (window)
            window->showWindow(watch);
    }
}

// A bit-field row lists its own values followed by those of the register it belongs to, a register
// row lists the register's alone, and a group row or no row gives an empty list.
void RegistersWindow::properties()
{
    Q3ListViewItem* row = registerList->currentItem();
    // The list deletes the values it holds.
    PropertyValueList values;
    const auto add = [&](PropertyClass* definition, const QString& text) {
        auto* value = new SimplePropertyValue(definition, text);
        value->setStateFlag(true);
        values.appendUnique(value);
    };
    Q3ListViewItem* registerPart = row;
    if (row && !registerRow(row) && !dynamic_cast<RegisterGroupListItem*>(row)) {
        if (auto* field = dynamic_cast<BitFieldListViewItemBase*>(row)) {
            add(g_propertyClasses->fieldName, row->text(0));
            if (!field->description().isEmpty())
                add(g_propertyClasses->fieldDescription, field->description());
            add(g_propertyClasses->bitOffset, QString::number(field->lowBit()));
            add(g_propertyClasses->bitSize, QString::number(field->fieldWidth()));
        }
        // Steps up from the field to its register, so that the block below serves both kinds of
        // row.
        registerPart = row->parent();
    }
    if (RegistersWindowListViewItem* reg = registerRow(registerPart)) {
        add(g_propertyClasses->name, reg->text(0));
        if (!reg->description().isEmpty())
            add(g_propertyClasses->description, reg->description());
        // A CPU register gets no Address entry, because its lowBit() is not a memory address.
        if (!reg->hasNoMemoryAddress())
            add(g_propertyClasses->address, QStringLiteral("0x") + QString::number(quint32(reg->lowBit()), 16));
        add(g_propertyClasses->size, QString::number(reg->fieldWidth()));
        add(g_propertyClasses->access, accessName(reg->access()));
    }
    // Reached with nothing in the list for a group row or when no row is current; no empty dialog
    // is opened then.
    if (values.isEmpty())
        return;
    services().dialogs()->runCaptionedPropertiesDialog(QStringLiteral("Set register properties"),
                                                       QStringLiteral("Register Properties"), &values);
}

void RegistersWindow::exportAsText()
{
    // With an empty tree nothing is exported, so no blank text is produced; copyToClipboard()
    // likewise leaves the clipboard as it was.
    if (registerList->firstChild())
        ListViewPrinter::exportAsText();
}

void RegistersWindow::copyToClipboard()
{
    if (registerList->firstChild())
        ListViewPrinter::copyToClipboard();
}

void RegistersWindow::popUpRegisterGroupsMenu()
{
    // The popup's corner goes to the button's lower left corner, in screen coordinates because the
    // menu is a window of its own.
    groupsMenu->popup(groupsButton->mapToGlobal(QPoint(0, groupsButton->height())));
}

// ---------------------------------------------------------------------------
// The register tree

Q3ListViewItem* RegistersWindow::findItem(const QString& path) const
{
    // Each name selects a row on one level. For "TIM1/CR1/CEN" the top rows are searched for TIM1,
    // its children for CR1 and the children of that for CEN.
    const QStringList names = splitRegisterPath(path);
    // The loop reads names.at(0) right away, so an empty path has to leave here.
    if (names.isEmpty())
        return nullptr;
    Q3ListViewItem* row = registerList->firstChild();
    for (int i = 0; row; ++i) {
        while (row && row->text(0) != names.at(i))
            row = row->nextSibling();
        // Returns null when the level has no such name, or the row when the last name has matched.
        // Leaving at the last name also keeps i inside the list.
        if (!row || i + 1 == names.size())
            return row;
        row = row->firstChild();
    }
    return nullptr;
}

bool RegistersWindow::isRegisterShown(const QString& group, const QString& name) const
{
    // joinRegisterPath() escapes both names, so a register called "CH1/2" is looked up as one name
    // and not as a row below "CH1".
    return findItem(joinRegisterPath({group, name})) != nullptr;
}

// Gives the title row of a group, making it if needed. A new row starts open and has its two title
// buttons connected; a row of another type with the same text is passed over.
RegisterGroupListItem* RegistersWindow::findOrCreateGroupItem(const QString& group)
{
    for (Q3ListViewItem* row = registerList->firstChild(); row; row = row->nextSibling()) {
        if (row->text(0) == group) {
            if (auto* existing = dynamic_cast<RegisterGroupListItem*>(row))
                return existing;
        }
    }
    RegisterGroupListItem* row = registerList->groupItem(group);
    row->setOpen(true);
    if (RezovoToolButton* hide = row->button(TitleItemWithButtons::ClearButton)) {
        // The button's text carries the group name, because hideGroup() and showGroup() learn the
        // group from their sender and from nothing else.
        hide->setText(group, true);
        hide->setToolTip(QStringLiteral("Hide Group"));
        // Qt::UniqueConnection lets this run again for the same button without making one click
        // call the slot twice.
        connect(hide, &QToolButton::clicked, this, &RegistersWindow::hideGroup, Qt::UniqueConnection);
    }
    if (RezovoToolButton* select = row->button(TitleItemWithButtons::PinnedButton)) {
        select->setText(group, true);
        select->setToolTip(QStringLiteral("Select Registers"));
        connect(select, &QToolButton::clicked, this, &RegistersWindow::showGroup, Qt::UniqueConnection);
    }
    return row;
}

// Adds one register with its bit fields below the group row. A name the group already has is
// ignored, so a group can be loaded repeatedly and keeps the rows, and the radixes, it has.
void RegistersWindow::addRegisterItem(Q3ListViewItem* groupRow, const RegisterDescription& description)
{
    if (!groupRow || childNamed(groupRow, description.name))
        return;
    // The list view takes C strings; these keep them alive during the call.
    std::vector<QByteArray> texts;
    // Sized once for all fields, and each inner vector is complete before its data() goes into
    // fields. Growing one later would leave the field with a stale pointer.
    std::vector<std::vector<BitFieldControllerListItem::Choice>> choices(description.bitFields.size());
    std::vector<BitFieldListView::FieldDescription> fields;
    // An estimate of two enumerators per field; the vector may still grow. That does no harm
    // because the first loop only fills it and the second takes the pointers.
    texts.reserve(description.bitFields.size() * 2);
    for (size_t i = 0; i < description.bitFields.size(); ++i) {
        for (const RegisterEnumerator& value : description.bitFields[i].enumerators)
            texts.push_back(value.name.toUtf8());
    }
    // Walks through texts in the order the loop above filled it, so both loops must visit fields
    // and enumerators alike. With two enumerators in the first field, those of the second start at
    // texts[2].
    size_t next = 0;
    for (size_t i = 0; i < description.bitFields.size(); ++i) {
        const RegisterBitField& field = description.bitFields[i];
        for (const RegisterEnumerator& value : field.enumerators)
            choices[i].push_back({texts[next++].constData(), int(value.value)});
    }
    std::vector<QByteArray> names;
    std::vector<QByteArray> descriptions;
    names.reserve(description.bitFields.size());
    descriptions.reserve(description.bitFields.size());
    for (const RegisterBitField& field : description.bitFields) {
        names.push_back(field.name.toUtf8());
        descriptions.push_back(field.description.toUtf8());
    }
    for (size_t i = 0; i < description.bitFields.size(); ++i) {
        const RegisterBitField& field = description.bitFields[i];
        // Widths and offsets out of any register become empty fields; the
        // rows clamp the rest to the register's bits.
        const int low = field.start > 63 ? 64 : int(field.start);
        // A start of 70 becomes 64, one past the highest bit, and a size of 100 becomes 64. The
        // comparison comes before the conversion to int, so a value int cannot hold is caught too.
        const int width = field.size > 64 ? 64 : int(field.size);
        const int secondLow = field.secondStart > 63 ? 64 : int(field.secondStart);
        const int secondWidth = field.secondSize > 64 ? 64 : int(field.secondSize);
        fields.push_back({names[i].constData(), descriptions[i].isEmpty() ? nullptr : descriptions[i].constData(), low,
                          width, secondLow, secondWidth, int(choices[i].size()),
                          choices[i].empty() ? nullptr : choices[i].data()});
    }
    BitFieldListViewItem* row =
        registerList->addRegister(groupRow, int(description.location), description.name, description.description,
                                  int(description.access), int(description.size), int(fields.size()), fields.data());
    if (!row)
        return;
    row->setRegisterKind(description.isRegisterNumber);
    row->setFloatingPoint(description.floatingPoint);
    // Pairs child rows with fields by position, relying on the rows being in the order in which
    // the fields were passed. The continue below still advances both.
    size_t index = 0;
    for (Q3ListViewItem* child = row->firstChild(); child && index < fields.size();
         child = child->nextSibling(), ++index) {
        // A second width of 0 marks a field that lies in one piece.
        if (fields[index].secondWidth == 0)
            continue;
        if (auto* field = dynamic_cast<BitFieldListViewItemBase*>(child))
            field->setSecondPart(fields[index].secondLowBit, fields[index].secondWidth);
    }
}

// Adds each described register and then reads the readable ones. A null list returns before the
// group row is made, which lets loadGroup() try both sources of registers without leaving an empty
// group behind.
RegisterGroupListItem* RegistersWindow::addGroupRegisters(const QString& group,
                                                          const std::vector<RegisterDescription>* registers)
{
    if (!registers)
        return nullptr;
    RegisterGroupListItem* row = findOrCreateGroupItem(group);
    for (const RegisterDescription& description : *registers)
        addRegisterItem(row, description);
    // As many rows as descriptions means the group is complete, state 1. With 11 rows for 12
    // descriptions it is partly shown, state 2.
    setGroupState(group, childCount(row) == int(registers->size()) ? 1 : 2);
    for (Q3ListViewItem* child = row->firstChild(); child; child = child->nextSibling()) {
        if (RegistersWindowListViewItem* reg = registerRow(child)) {
            // Rows that were there before are read again as well, so loading a group also brings
            // its values up to date.
            if (isReadableAccess(reg->access()))
                reg->refresh(false);
        }
    }
    return row;
}

// readRegisters() answers for the CPU groups and findRegister() for the memory-mapped ones, and a
// source without the group gives null and is skipped. Just a group found among the CPU registers
// is moved to the top.
void RegistersWindow::loadGroup(const QString& group)
{
    SymbolicDebuggerInterface* target = debugger();
    if (!target)
        return;
    if (RegisterGroupListItem* row = addGroupRegisters(group, target->readRegisters(group)))
        putCPUGroupFirst(row);
    addGroupRegisters(group, target->findRegister(group));
}

void RegistersWindow::removeGroup(const QString& group)
{
    for (Q3ListViewItem* row = registerList->firstChild(); row; row = row->nextSibling()) {
        if (row->text(0) == group) {
            setGroupState(group, 0);
            delete row;
            // The deleted row may have been the current one or its parent, so the actions are set
            // again from what is current now.
            selectionChanged(registerList->currentItem());
            // The row is gone, so the loop must not go on to ask it for its next sibling.
            return;
        }
    }
}

// Shows one register, creating its group row when needed. Without a target it does nothing. A
// register that is already shown keeps its row and is just read again.
void RegistersWindow::showRegister(const QString& group, const QString& name)
{
    SymbolicDebuggerInterface* target = debugger();
    if (!target)
        return;
    const std::vector<RegisterDescription>* cpu = target->readRegisters(group);
    const std::vector<RegisterDescription>* mapped = target->findRegister(group);
    const auto lists = [&](const std::vector<RegisterDescription>* registers) {
        return registers && std::any_of(registers->begin(), registers->end(),
                                        [&](const RegisterDescription& d) { return d.name == name; });
    };
    // A path whose register is in neither description adds nothing, not
    // even an empty group row: a session may name thousands of them.
    if (!lists(cpu) && !lists(mapped))
        return;
    RegisterGroupListItem* row = findOrCreateGroupItem(group);
    // Read at once, as a group switched on is.
    const auto readShown = [&] {
        RegistersWindowListViewItem* reg = registerRow(childNamed(row, name));
        if (reg && isReadableAccess(reg->access()))
            reg->refresh(false);
    };
    if (cpu) {
        for (const RegisterDescription& description : *cpu) {
            if (description.name != name)
                continue;
            putCPUGroupFirst(row);
            addRegisterItem(row, description);
            // Counted again after each addition: in a group of 16 the state is 2 up to the
            // fifteenth register and becomes 1 with the last.
            setGroupState(group, childCount(row) == int(cpu->size()) ? 1 : 2);
            readShown();
        }
    }
    if (mapped) {
        for (const RegisterDescription& description : *mapped) {
            if (description.name != name)
                continue;
            addRegisterItem(row, description);
            setGroupState(group, childCount(row) == int(mapped->size()) ? 1 : 2);
            readShown();
        }
    }
}

// Removes one register's row, and the group row too when that was its last register. A register
// that is not shown changes nothing.
void RegistersWindow::hideRegister(const QString& group, const QString& name)
{
    Q3ListViewItem* reg = findItem(joinRegisterPath({group, name}));
    if (!reg)
        return;
    // Fetched before the register row is deleted, because it cannot be asked for its parent
    // afterwards.
    Q3ListViewItem* row = reg->parent();
    delete reg;
    // One register fewer makes the group partial. If it was the last one, the block below corrects
    // the state to 0 after removing the empty group row.
    setGroupState(group, 2);
    if (row && !row->firstChild()) {
        delete row;
        setGroupState(group, 0);
    }
    selectionChanged(registerList->currentItem());
}

void RegistersWindow::setRegisterShown(const QString& group, const QString& name, bool shown)
{
    if (shown)
        showRegister(group, name);
    else
        hideRegister(group, name);
}

// The states are 0 for hidden, 1 for every register shown and 2 for some. This does not add or
// remove rows; callers change the tree and then report the result here. The slider is optional,
// since a group may have none.
void RegistersWindow::setGroupState(const QString& group, int state)
{
    if (CheckSlider* slider = groupSliders.value(group))
        slider->setState(state);
    RegisterGroupListItem* titled = nullptr;
    for (Q3ListViewItem* row = registerList->firstChild(); row; row = row->nextSibling()) {
        auto* groupRow = dynamic_cast<RegisterGroupListItem*>(row);
        if (!groupRow)
            continue;
        if (groupRow->text(0) == group)
            titled = groupRow;
        // The title buttons of every group are hidden, not just those of the group that changed.
        for (int kind = 0; kind < 5; ++kind) {
            if (groupRow->hasButton(kind))
                groupRow->button(kind)->hide();
        }
    }
    if ((state == 1 || state == 2) && titled)
        giveRegisterMenu(titled);
}

// Attaches the menu of single registers to the group's select button. setGroupState() calls this
// repeatedly, so a button that has its menu returns early.
void RegistersWindow::giveRegisterMenu(RegisterGroupListItem* row)
{
    RezovoToolButton* select = row->button(TitleItemWithButtons::PinnedButton);
    if (!select || select->menu())
        return;
    auto* menu = new RezovoPopupMenu(select, "RegisterMenu");
    // The window title is where registerPopupMenuAboutToShow() and registerToggled() find out
    // which group the menu belongs to.
    menu->setWindowTitle(select->text());
    menu->setCheckable(true);
    select->setMenu(menu);
    // A short click still sends clicked() and loads the whole group; holding the button down opens
    // the menu.
    select->setPopupMode(QToolButton::DelayedPopup);
    connect(menu, &QMenu::aboutToShow, this, &RegistersWindow::registerPopupMenuAboutToShow);
    connect(menu, SIGNAL(activated(int)), this, SLOT(registerToggled(int)));
}

void RegistersWindow::sliderClicked()
{
    auto* slider = qobject_cast<CheckSlider*>(sender());
    if (!slider)
        return;
    const QString group = slider->text();
    // A slider that is not registered for its group, as after the map was cleared, is ignored.
    if (!groupSliders.value(group))
        return;
    // State 1 hides the group. State 0 and state 2 both load it, so a click on a partly shown
    // group first completes it.
    if (slider->state() == 1)
        removeGroup(group);
    else
        loadGroup(group);
    updateSearchPins();
}

// The search pins need no update here or in showGroup(): the title buttons belong to the tree,
// which is not visible together with the results, and filterTextChanged() sets the pins when it
// brings the results up.
void RegistersWindow::hideGroup()
{
    if (auto* button = qobject_cast<QToolButton*>(sender()))
        removeGroup(button->text());
}

void RegistersWindow::showGroup()
{
    if (auto* button = qobject_cast<QToolButton*>(sender()))
        loadGroup(button->text());
}

void RegistersWindow::showCPURegistersGroup()
{
    // loadGroup() looks sliders up in the map but does not insert or remove any, so the iterators
    // stay valid throughout. Groups that are already complete are passed over.
    for (auto it = groupSliders.cbegin(); it != groupSliders.cend(); ++it) {
        if (isCPUGroupName(it.key()) && it.value() && it.value()->state() != 1)
            loadGroup(it.key());
    }
    updateSearchPins();
}

void RegistersWindow::hideCPURegistersGroup()
{
    for (auto it = groupSliders.cbegin(); it != groupSliders.cend(); ++it) {
        // Partly shown groups are removed as well; just those in state 0 are skipped.
        if (isCPUGroupName(it.key()) && it.value() && it.value()->state() != 0)
            removeGroup(it.key());
    }
    updateSearchPins();
}

// Fills the menu each time it opens, so its check marks match the tree at that moment and the
// register names come from the current target.
void RegistersWindow::registerPopupMenuAboutToShow()
{
    auto* menu = qobject_cast<RezovoPopupMenu*>(sender());
    if (!menu)
        return;
    menu->clear();
    const QString group = menu->windowTitle();
    SymbolicDebuggerInterface* target = debugger();
    const std::vector<RegisterDescription>* registers = target ? target->findRegister(group) : nullptr;
    // Single registers can be picked for groups that findRegister() knows. For others, and without
    // a target, the menu consists of this title alone.
    auto* title = new MenuTitle(registers ? group + QStringLiteral(" Registers") : QStringLiteral("Not Configurable"));
    title->setAutoFillBackground(true);
    title->setBackgroundRole(QPalette::Base);
    addWidgetItem(menu, title);
    if (!registers)
        return;
    QStringList names;
    for (const RegisterDescription& description : *registers)
        names.append(description.name);
    // Plain text order, unlike the group sliders: "CR10" comes before "CR2".
    std::sort(names.begin(), names.end());
    QIcon pin;
    // The icon has one picture for the checked and one for the unchecked state, so the pin follows
    // the entry's check mark by itself.
    pin.addPixmap(*pinnedIcon(), QIcon::Normal, QIcon::On);
    pin.addPixmap(*unpinnedIcon(), QIcon::Normal, QIcon::Off);
    for (const QString& name : names) {
        const int id = menu->insertItem(pin, name);
        menu->setItemChecked(id, isRegisterShown(group, name));
    }
    // activated(int) brings just an id, so registerToggled() needs to know which menu the id
    // belongs to.
    registerMenu = menu;
}

void RegistersWindow::registerToggled(int id)
{
    if (!registerMenu)
        return;
    const QString group = registerMenu->windowTitle();
    const QString name = registerMenu->text(id);
    // The entry's check mark has flipped already when activated is sent.
    if (registerMenu->isItemChecked(id))
        showRegister(group, name);
    else
        hideRegister(group, name);
    updateSearchPins();
}

// ---------------------------------------------------------------------------
// The groups popup

QWidget* RegistersWindow::groupsPanel() const
{
    return groupsScroll ? groupsScroll->widget() : nullptr;
}

// Takes its parent from the column's layout, so the layout must already be part of the panel; a
// detached layout has no parent widget. made collects the sliders in order for the width pass at
// the end.
void RegistersWindow::addSlider(const QString& group, QLayout* column, std::vector<CheckSlider*>& made)
{
    auto* slider = new CheckSlider(group, column->parentWidget());
    slider->setState(0);
    slider->setAutoRaise(true);
    connect(slider, &QToolButton::clicked, this, &RegistersWindow::sliderClicked);
    groupSliders.insert(group, slider);
    column->addWidget(slider);
    made.push_back(slider);
}

void RegistersWindow::buildGroupsPopup()
{
    groupsMenu->clear();
    // The map goes before the scroll area that holds the sliders is deleted, so it does not keep
    // pointers to dead widgets. Deleting a null groupsScroll on the first call has no effect.
    groupSliders.clear();
    registerMenu = nullptr;
    delete groupsScroll;
    groupsScroll = new QScrollArea(groupsMenu);
    groupsScroll->setObjectName(QStringLiteral("RegisterGroupsPanel"));
    groupsScroll->setFrameStyle(QFrame::NoFrame);
    groupsScroll->setWidgetResizable(true);
    // There is no vertical scrolling, so sizeGroupsPopup() has to make the area tall enough for
    // the longest column.
    groupsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* panel = new QWidget;
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Base);
    groupsRow = new QHBoxLayout(panel);
    groupsRow->setContentsMargins(0, 0, 0, 0);
    groupsRow->setSpacing(0);
    groupsRow->addSpacing(5);
    groupsRow->setSpacing(5);
    groupsScroll->setWidget(panel);
    addWidgetItem(groupsMenu, groupsScroll);

    SymbolicDebuggerInterface* target = debugger();
    QStringList cpuGroups;
    QStringList peripherals;
    // Writes the target's default visibility and opening of a group into the record. This happens
    // for a new record alone; one from a session or an earlier switch keeps what it holds.
    const auto takeDefaults = [this](const QString& group, bool visible, bool open,
                                     const std::vector<RegisterDescription>* registers) {
        if (!fresh || !current)
            return;
        if (visible && registers) {
            for (const RegisterDescription& description : *registers)
                current->visibleNodes.append(joinRegisterPath({group, description.name}));
        }
        if (open)
            current->openNodes.append(joinRegisterPath({group}));
    };
    if (target) {
        cpuGroups = target->readRegisterGroups();
        for (const QString& group : cpuGroups) {
            bool visible = false;
            bool open = false;
            target->registerGroupFlags(group, visible, open);
            takeDefaults(group, visible, open, fresh ? target->readRegisters(group) : nullptr);
        }
        peripherals = target->memoryMapRegisterGroups();
        for (const QString& group : peripherals) {
            bool visible = false;
            bool open = false;
            target->registerFlags(group, visible, open);
            // Descriptions are fetched just when the defaults will be taken and the group is
            // visible, which spares the lookup on later switches. With null, the open flag can
            // still be taken.
            takeDefaults(group, visible, open, fresh && visible ? target->findRegister(group) : nullptr);
        }
    }

    std::vector<CheckSlider*> made;
    // Peripheral groups are sorted first because clusters are runs of neighbours in sorted order.
    // CPU groups keep the order the target gives them.
    const std::vector<RegisterGroupColumn> columns =
        layoutRegisterGroups(cpuGroups, clusterRegisterGroups(sortRegisterGroups(peripherals)));
    for (const RegisterGroupColumn& column : columns) {
        if (column.separated)
            groupsRow->addWidget(new WidgetSeparator(3, panel, 0));
        auto* layout = new QVBoxLayout;
        layout->setContentsMargins(5, 5, 5, 5);
        layout->setSpacing(0);
        // Added to the row before it is filled, since addSlider() asks the layout for its parent
        // widget.
        groupsRow->addLayout(layout);
        for (const RegisterGroupEntry& entry : column.entries) {
            if (entry.separator)
                layout->addWidget(new WidgetSeparator(3, panel, 1));
            else
                addSlider(entry.group, layout, made);
        }
        // Takes up the spare height, so the sliders of a short column stay together at the top.
        layout->addStretch(100);
    }
    groupsRow->addSpacing(5);

    // Sliders in all columns get the width of the widest one, so they line up whatever the length
    // of their names.
    int widest = 0;
    for (CheckSlider* slider : made)
        widest = qMax(widest, slider->sizeHint().width());
    for (CheckSlider* slider : made)
        slider->setMinimumWidth(widest);
    setGroupControlsEnabled(true);
}

void RegistersWindow::sizeGroupsPopup()
{
    if (!groupsScroll || !groupsRow)
        return;
    const QSize hint = groupsRow->sizeHint();
    int height = hint.height() + 40;
    int width = hint.width() + 40;
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the limit is the wanted width itself, so the width stays as computed.
    const int available = screen ? screen->availableGeometry().width() - 20 : width;
    if (width > available) {
        // A content hint of 600 by 300 asks for 640 by 340. On a screen with 500 available the
        // width becomes 480, and the height grows by the horizontal scroll bar so that the bar
        // does not cover the lowest sliders.
        width = available;
        height += groupsScroll->horizontalScrollBar()->sizeHint().height();
    }
    groupsScroll->setMinimumSize(width, height);
}

// ---------------------------------------------------------------------------
// The search

bool RegistersWindow::isSearchActive() const
{
    // Text made up of white space alone does not count as a search.
    return !searchBox->lineEdit()->text().simplified().isEmpty();
}

void RegistersWindow::filterTextChanged(const QString& text)
{
    if (!isSearchActive()) {
        viewStack->raiseWidget(registerList);
        return;
    }
    if (viewStack->visibleWidget() != searchResults) {
        // The results must be raised before the next two calls, because both return at once while
        // the tree is on top. They run when a search begins; each later keystroke just filters.
        viewStack->raiseWidget(searchResults);
        fillSearchResults();
        updateSearchPins();
    }
    applySearchFilter(text);
}

void RegistersWindow::fillSearchResults()
{
    SymbolicDebuggerInterface* target = debugger();
    // The rows are built once and reused by later searches until switched() clears the list.
    // Without a target the list stays empty and is tried again at the next search.
    if (viewStack->visibleWidget() != searchResults || !target || searchResults->firstChild())
        return;
    Q3ListViewItem* last = nullptr;
    for (const QString& group : target->memoryMapRegisterGroups()) {
        const std::vector<RegisterDescription>* registers = target->findRegister(group);
        if (!registers)
            continue;
        for (const RegisterDescription& description : *registers) {
            // Passing the previous row links the new one behind it; each row would otherwise go in
            // at the head.
            auto* row = new RezovoListViewItem(searchResults, last);
            row->setText(0, description.name);
            row->setText(1, group);
            row->setAlternateFont(true);
            last = row;
        }
    }
}

// Matches the register name, not the group, ignoring case. "cr" is found in "APB1CR" at index 4,
// so two characters from there are marked. Rows are hidden rather than removed, so a shorter
// pattern can bring them back.
void RegistersWindow::applySearchFilter(const QString& pattern)
{
    const QString sought = pattern.toLower();
    for (Q3ListViewItem* row = searchResults->firstChild(); row; row = row->nextSibling()) {
        const int at = row->text(0).toLower().indexOf(sought);
        row->setVisible(at >= 0);
        if (at >= 0) {
            if (auto* marked = dynamic_cast<RezovoListViewItem*>(row))
                marked->setMarkedRange(at, sought.size(), QColor(Qt::red));
        }
    }
}

// Checks each result row against the tree, including hidden rows, so a row that a changed filter
// brings back has the right pin.
void RegistersWindow::updateSearchPins()
{
    if (viewStack->visibleWidget() != searchResults)
        return;
    for (Q3ListViewItem* row = searchResults->firstChild(); row; row = row->nextSibling())
        row->setPixmap(0, isRegisterShown(row->text(1), row->text(0)) ? *pinnedIcon() : *unpinnedIcon());
}

// Toggles the register of a result row. The group in column 1 and the name in column 0 are the
// texts fillSearchResults() put there.
void RegistersWindow::selectListViewItemPressed(Q3ListViewItem* row)
{
    if (!row)
        return;
    const QString group = row->text(1);
    const QString name = row->text(0);
    if (isRegisterShown(group, name)) {
        hideRegister(group, name);
        row->setPixmap(0, *unpinnedIcon());
    } else {
        showRegister(group, name);
        // Asked again instead of assumed, because showRegister() adds nothing when the target is
        // gone or no longer describes the register.
        row->setPixmap(0, isRegisterShown(group, name) ? *pinnedIcon() : *unpinnedIcon());
    }
}

// ---------------------------------------------------------------------------
// The view records

void RegistersWindow::collectViewState(Q3ListViewItem* row, const QString& prefix)
{
    if (!current)
        return;
    // Visits the siblings from this row on and, through the recursion, everything below them. Rows
    // under a closed parent are recorded as well, so their own state is not lost.
    for (; row; row = row->nextSibling()) {
        // The name is escaped before it is joined: "CH1/2" in group "TIM" gives "TIM/CH1\/2",
        // which splitRegisterPath() takes apart into the same two names.
        const QString name = escapePathComponent(row->text(0));
        const QString path = prefix.isEmpty() ? name : prefix + QLatin1Char('/') + name;
        if (row->isOpen())
            current->openNodes.append(path);
        if (auto* shown = dynamic_cast<Radix*>(row)) {
            // Radix 16 has no list and gives null, so a hexadecimal row leaves no path behind.
            if (QStringList* paths = current->radixList(shown->radix()))
                paths->append(path);
        }
        // Just register rows go in here, so these paths have two names, which is the form
        // applyViewState() accepts.
        if (dynamic_cast<BitFieldListViewItem*>(row) && row->isVisible())
            current->visibleNodes.append(path);
        collectViewState(row->firstChild(), path);
    }
}

void RegistersWindow::applyRadixToPaths(const QStringList& paths, int radix)
{
    for (const QString& path : paths) {
        // A path without a row, for instance of a register the target does not describe, casts to
        // null and is skipped.
        if (auto* shown = dynamic_cast<Radix*>(findItem(path)))
            shown->setRadix(radix);
    }
}

void RegistersWindow::start(ProjectElement* project, const QString& configuration)
{
    DisplayWindow::start(project, configuration);
    const QString name = project ? project->name() : QString();
    if (!current) {
        // The records are held by pointer, so current stays valid when the vector grows.
        states.push_back(std::make_unique<RegistersViewState>());
        current = states.back().get();
        current->name = name;
        // switched() finds this record by its name and does not make another, so fresh has to be
        // set here for the defaults to be taken.
        fresh = true;
    }
    // A record made while no project was known has an empty name. It takes the name of the first
    // project started, so switched() finds it and its contents carry over.
    if (current->name.isEmpty())
        current->name = name;
    switched(project, configuration);
}

void RegistersWindow::switched(ProjectElement* project, const QString& configuration)
{
    DisplayWindow::switched(project, configuration);
    searchBox->lineEdit()->clear();
    // Needed besides clear(), which sends no signal when the search box was empty already.
    viewStack->raiseWidget(registerList);
    // The rows still belong to the outgoing project, so they are recorded before current moves on.
    if (registerList->firstChild())
        recordTree();
    const QString name = project ? project->name() : QString();
    current = nullptr;
    for (const auto& state : states) {
        if (state->name == name) {
            current = state.get();
            break;
        }
    }
    if (!current) {
        states.push_back(std::make_unique<RegistersViewState>());
        current = states.back().get();
        current->name = name;
        fresh = true;
    }
    clearTree();
    searchResults->clear();
    // This comes before applyViewState() for two reasons: it fills a fresh record with the default
    // paths, and it makes the sliders whose state showRegister() then sets.
    buildGroupsPopup();
    applyViewState();
    // Cleared after the defaults have gone into the record, so a later rebuild does not append
    // them a second time.
    fresh = false;
    sizeGroupsPopup();
}

void RegistersWindow::applyViewState()
{
    const int sortColumn = registerList->sortColumn();
    const bool ascending = registerList->sortOrder() == Qt::AscendingOrder;
    // Sorting is put off while rows are added one by one; the column and direction read above are
    // set again once all rows exist.
    registerList->suspendSorting();
    // A copy, so that nothing running during the rebuild can change the lists being walked.
    const RegistersViewState state = *current;
    for (const QString& path : state.visibleNodes) {
        const QStringList names = splitRegisterPath(path);
        // Paths with another number of names do not denote a register and are skipped. Without a
        // target showRegister() adds no rows, but the record keeps its paths.
        if (names.size() == 2)
            showRegister(names.at(0), names.at(1));
    }
    // findOrCreateGroupItem() opens each new group, so the groups are closed first and then just
    // the recorded ones are opened.
    for (Q3ListViewItem* row = registerList->firstChild(); row; row = row->nextSibling())
        row->setOpen(false);
    for (const QString& path : state.openNodes) {
        if (Q3ListViewItem* row = findItem(path))
            row->setOpen(true);
    }
    registerList->resumeSorting();
    registerList->setSorting(sortColumn, ascending);
    // The radixes need the rows to exist, so they come last. A path found in several lists ends up
    // with the radix applied last, for instance characters over decimal.
    applyRadixToPaths(state.decimalNodes, 10);
    applyRadixToPaths(state.unsignedNodes, 11);
    applyRadixToPaths(state.octalNodes, 8);
    applyRadixToPaths(state.binaryNodes, 2);
    applyRadixToPaths(state.asciiNodes, 1);
}

void RegistersWindow::resetSession()
{
    fresh = true;
    // current points into states, so it is dropped along with the records. The next start() then
    // makes a new one.
    current = nullptr;
    states.clear();
}

void RegistersWindow::saveSession(QDomDocument& document, QDomElement& element, const QString& directory)
{
    (void)directory;
    for (const auto& state : states) {
        QDomElement record = document.createElement(QStringLiteral("RegisterWindow"));
        // The loop bound must equal the length of registerViewStateAttributes. The index pairs the
        // name with its value here and in restoreSession().
        for (int i = 0; i < 8; ++i)
            record.setAttribute(QString::fromLatin1(registerViewStateAttributes[i]),
                                registerViewStateAttribute(*state, i));
        element.appendChild(record);
    }
}

void RegistersWindow::restoreSession(QDomDocument& document, QDomElement& element, const QString& directory)
{
    (void)document;
    (void)directory;
    if (element.isNull())
        return;
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement())
            break;
        const QDomElement record = node.toElement();
        auto state = std::make_unique<RegistersViewState>();
        // An attribute the element lacks is read as an empty string, so a record with fewer
        // attributes can still be loaded.
        for (int i = 0; i < 8; ++i)
            setRegisterViewStateAttribute(*state, i,
                                          record.attribute(QString::fromLatin1(registerViewStateAttributes[i])));
        states.push_back(std::move(state));
    }
    if (!states.empty()) {
        // The first record is current just until switched() picks one by project name. Clearing
        // fresh keeps the target's defaults from being added to the restored paths; a project
        // without a record sets it again.
        current = states.front().get();
        fresh = false;
    }
}
