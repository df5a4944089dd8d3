/*
 * Shows the symbols of the active object file, or of the files loaded in the debugger, as a
 * filtered and grouped list with optional field columns. update() collects the executables and
 * picks one; executableSelected() then reads its symbols and hands them to addSymbol(), which puts
 * each under the row its grouping calls for. Grouping and columns are kept in the environment
 * settings, and a changed setting comes back through settingChanged() to set the list up again. A
 * hidden window is marked out of date and filled when it is next shown. The commands work on the
 * current row.
 */
#include "SymbolsWindow.h"

#include "SymbolsListView.h"

#include "app/mainwindow/RezovoGlobals.h"
#include "app/mainwindow/RezovoWindow.h"
#include "app/mainwindow/WindowSettings.h"
#include "app/services/BusyCursor.h"
#include "app/services/CodeDocument.h"
#include "app/services/Services.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/commands/RezovoToolButton.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/lists/ListViewItems.h"
#include "gui/style/WidgetStrip.h"
#include "gui/widgets/RezovoComboBoxQt4.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"
#include "images/Icons.h"
#include "images/Pixmaps.h"
#include "objfile/ObjectFileInterface.h"
#include "project/options/PropertyValue.h"
#include "project/options/PropertyValueList.h"
#include "qtx/FindParameters.h"
#include "qtx/q3/Q3Action.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QShowEvent>

#include <memory>

// Set by the constructor and handed out by instance(); null while there is no window.
SymbolsWindow* g_symbolsWindow = nullptr;

namespace {

const char* const SymbolGroupingKey = "Environment/Symbol Browser/Grouping";
// The grouping key is compared whole, this one as a prefix, so a single test in settingChanged()
// covers the settings of several columns.
const char* const SymbolDisplayKeyPrefix = "Environment/Symbol Browser/Display";

// Per field: action text, menu text, object name, status tip.
struct SymbolColumnActionText {
    const char* text;
    const char* menuText;
    const char* name;
    const char* status;
};

// Indexed by field number, so the order has to match that of the settings in
// symbolDisplaySetting(). An entry out of place would give a menu item that switches another
// field's column.
const SymbolColumnActionText SymbolColumnActions[SymbolFieldCount] = {
    {"Value", "&Value", "SymbolBrowserValueColumn", "Displays the symbol value field."},
    {"Range", "&Range", "SymbolBrowserRangeColumn",
     "Displays the range of values of the data item addressed by the symbol"},
    {"Size", "Si&ze", "SymbolBrowserSizeColumn", "Displays the symbol size field."},
    {"Section", "&Section", "SymbolBrowserSectionColumn", "Displays the symbol section field."},
    {"Type", "&Type", "SymbolBrowserDataTypeColumn", "Displays the symbol data type field."},
    {"Frame Size", "&Frame Size", "SymbolBrowserStackColumn", "Displays the stack use of functions."},
    {"Code Size", "&Code Size", "SymbolBrowserCodeSizeColumn", "Displays the code size."},
    {"Data Size", "&Data Size", "SymbolBrowserDataSizeColumn", "Displays the data size."},
    {"Const Size", "&Const Size", "SymbolBrowserConstSizeColumn", "Displays the const size."},
};

// Per properties-sheet definition: name, title, description.
struct SymbolPropertyText {
    const char* name;
    const char* title;
    const char* description;
};

// Indexed by the property numbers that propertyValues() pairs with its values, and the constructor
// makes one PropertyClass from each entry. A new entry needs its number at the same position.
// Several entries share a name, so the title is what tells a Code Range from a Data Address.
const SymbolPropertyText SymbolPropertyTexts[] = {
    {"name", "(Name)", "The name of the symbol."},
    {"class", "Value", "The value of the symbol."},
    {"class", "Code Address", "The code address of the symbol."},
    {"class", "Code Range", "The range of the addresses covered by the function symbol."},
    {"class", "Data Address", "The data address of the symbol."},
    {"class", "Data Range", "The range of the addresses covered by the data symbol."},
    {"size", "Data Size", "The size in bytes of the data item."},
    {"size", "Code Size", "The size in bytes of the function code."},
    {"definedin", "File Name", "The file name of the source file the symbol is defined in."},
    {"datatype", "Type", "The source-level data type of this symbol."},
    {"section", "Section", "The section that the symbol is defined in."},
    {"stackuse", "Frame Size", "The stack used by the function."},
};

// The field isn't range-checked and has to lie between 0 and SymbolFieldCount - 1. Without a store
// the result is null, which the callers treat as a column that is not shown.
EnvironmentPropertyValue* symbolDisplaySetting(EnvironmentSettings* store, int field)
{
    if (!store)
        return nullptr;
    EnvironmentPropertyValue* const settings[SymbolFieldCount] = {
        store->environmentSymbolBrowserDisplayValue, store->environmentSymbolBrowserDisplayRange,
        store->environmentSymbolBrowserDisplaySize,  store->environmentSymbolBrowserDisplaySection,
        store->environmentSymbolBrowserDisplayType,  store->environmentSymbolBrowserDisplayFrameSize,
        store->environmentSymbolBrowserDisplayCode,  store->environmentSymbolBrowserDisplayData,
        store->environmentSymbolBrowserDisplayConst,
    };
    return settings[field];
}

EnvironmentPropertyValue* symbolGroupingSetting()
{
    EnvironmentSettings* store = environmentSettings();
    return store ? store->environmentSymbolBrowserGrouping : nullptr;
}

// A null image picks the constructor without an icon, and a null status leaves the status tip
// unset.
RezovoAction* makeSymbolAction(const char* text, const QPixmap* image, const char* menuText, const char* name,
                               QObject* parent, bool toggle, const char* status)
{
    auto* action = image ? new RezovoAction(QString::fromLatin1(text), *image, QString::fromLatin1(menuText),
                                            QKeySequence(), parent, name, toggle)
                         : new RezovoAction(QString::fromLatin1(text), QString::fromLatin1(menuText), QKeySequence(),
                                            parent, name, toggle);
    if (status)
        action->setStatusTip(QString::fromLatin1(status));
    return action;
}

Q3Action* symbolRegistryAction(const char* name)
{
    return g_actions ? g_actions->findAction(QString::fromLatin1(name)) : nullptr;
}

// A new row is placed by naming the row it comes after, so passing the last child appends it.
// Null, for a parent without children, makes the new row the first.
Q3ListViewItem* lastSymbolChild(Q3ListViewItem* parent)
{
    const int count = parent->childCount();
    return count ? static_cast<Q3ListViewItem*>(parent->child(count - 1)) : nullptr;
}

Q3ListViewItem* lastSymbolTopLevel(Q3ListView* list)
{
    const int count = list->topLevelItemCount();
    return count ? static_cast<Q3ListViewItem*>(list->topLevelItem(count - 1)) : nullptr;
}

} // namespace

SymbolsWindow::SymbolsWindow(const QString& caption, QWidget* parent, const char* name)
    : RezovoDockWindow(caption, QIcon(), QStringLiteral("SymbolsWindow"), parent, name)
{
    g_symbolsWindow = this;
    EnvironmentSettings* store = environmentSettings();
    // The settings are looked up once, so the column code further down works from these pointers
    // and has to allow for null ones.
    for (int field = 0; field < SymbolFieldCount; ++field)
        m_displaySettings[field] = symbolDisplaySetting(store, field);

    m_goToDefinitionAction =
        new RezovoAction(QStringLiteral("Go To Definition"), *goToDefinitionIcon(), QStringLiteral("Go To &Definition"),
                         QKeySequence(), this, "SymbolBrowserGoToDefinition");
    m_goToDefinitionAction->setStatusTip(QStringLiteral("Displays a symbol definition"));
    connect(m_goToDefinitionAction, SIGNAL(activated()), this, SLOT(goToDefinition()));
    m_goToDisassemblyAction = makeSymbolAction("Go To Disassembly", nullptr, "Go To Disassembly",
                                               "DebugLocateDisassembly", this, false, nullptr);
    connect(m_goToDisassemblyAction, SIGNAL(activated()), this, SLOT(locateDisassembly()));
    m_exportAsTextAction =
        makeSymbolAction("Export as Text", fileIcon(), "Export as Text", "SymbolBrowserExportAsText", this, false,
                         "Exports the contents of the Symbol Browser to a new text editor");
    connect(m_exportAsTextAction, SIGNAL(activated()), this, SLOT(exportAsText()));

    m_groupBySectionAction =
        makeSymbolAction("Group By Section", groupBySectionIcon(), "Group By &Section", "SymbolBrowserGroupBySection",
                         this, true, "Displays symbols grouped by the section they are defined in");
    connect(m_groupBySectionAction, SIGNAL(activated()), this, SLOT(groupBySection()));
    m_groupBySourceFileAction = makeSymbolAction("Group By Source File", groupBySourceFileIcon(),
                                                 "Group By Source &File", "SymbolBrowserGroupByFile", this, true,
                                                 "Displays symbols grouped by the file they are defined in");
    connect(m_groupBySourceFileAction, SIGNAL(activated()), this, SLOT(groupBySourceFile()));
    m_groupByTypeAction =
        makeSymbolAction("Group By Type", groupByTypeIcon(), "Group By &Type", "SymbolBrowserGroupByType", this, true,
                         "Displays symbols grouped by their type");
    connect(m_groupByTypeAction, SIGNAL(activated()), this, SLOT(groupByType()));
    m_sortAlphabeticallyAction =
        makeSymbolAction("Sort Alphabetically", sortAlphabeticallyIcon(), "Sort &Alphabetically",
                         "SymbolBrowserSortAlphabetically", this, true, "Displays symbols sorted on their name");
    connect(m_sortAlphabeticallyAction, SIGNAL(activated()), this, SLOT(groupByNone()));
    // The group is exclusive: switching one of the four on switches the others off.
    // setUpGrouping() relies on this and only sets the action of the new mode.
    m_groupActions = new Q3ActionGroup(this, "SymbolBrowserGrouping", true);
    for (RezovoAction* action :
         {m_groupBySourceFileAction, m_groupByTypeAction, m_groupBySectionAction, m_sortAlphabeticallyAction})
        m_groupActions->add(action);

    for (int field = 0; field < SymbolFieldCount; ++field) {
        const SymbolColumnActionText& text = SymbolColumnActions[field];
        m_columnActions[field] =
            makeSymbolAction(text.text, nullptr, text.menuText, text.name, this, true, text.status);
        // toggled() also fires when code sets an action, not just on a click. Code that sets
        // several actions therefore holds m_columnsLocked while it does so.
        connect(m_columnActions[field], SIGNAL(toggled(bool)), this, SLOT(columnDisplayChanged()));
    }
    m_allAction =
        makeSymbolAction("All", nullptr, "&All", "SymbolBrowserAllFields", this, false, "Displays all symbol fields.");
    connect(m_allAction, SIGNAL(activated()), this, SLOT(allColumns()));
    m_noneAction =
        makeSymbolAction("None", nullptr, "&None", "SymbolBrowserNoFields", this, false, "Displays no symbol fields.");
    connect(m_noneAction, SIGNAL(activated()), this, SLOT(noColumns()));
    m_findInProjectAction = new RezovoAction(QString(), QStringLiteral("Find in &Project"), QKeySequence(), this,
                                             "SymbolBrowserFindInProject");
    m_findInProjectAction->setToolTip(QStringLiteral("Search the project for references to the selected item"));
    // The two find actions stay off until a symbol row is current; selectionChanged() and
    // executableSelected() switch them.
    m_findInProjectAction->setEnabled(false);
    connect(m_findInProjectAction, SIGNAL(activated()), this, SLOT(findInProject()));
    m_findInSolutionAction = new RezovoAction(QString(), QStringLiteral("Find in &Solution"), QKeySequence(), this,
                                              "SymbolBrowserFindInSolution");
    m_findInSolutionAction->setToolTip(QStringLiteral("Search the solution for references to the selected item"));
    m_findInSolutionAction->setEnabled(false);
    connect(m_findInSolutionAction, SIGNAL(activated()), this, SLOT(findInSolution()));

    WidgetStrip* strip = dockToolbar();
    m_executableCombo = new RezovoComboBoxQt4(strip, "executables-combo-box:flat");
    strip->addWidget(m_executableCombo);

    m_groupButton = new RezovoToolButton(strip, "group");
    m_groupButton->setAutoRaise(true);
    m_groupButton->setToolTip(QStringLiteral("Cycle through the ways the symbols can be grouped"));
    auto* groupMenu = new RezovoPopupMenu(m_groupButton);
    for (RezovoAction* action : {m_groupBySourceFileAction, m_groupByTypeAction, m_groupBySectionAction})
        action->addTo(groupMenu);
    groupMenu->insertSeparator();
    m_sortAlphabeticallyAction->addTo(groupMenu);
    m_groupButton->setMenu(groupMenu);
    m_groupButton->setPopupMode(QToolButton::MenuButtonPopup);
    // A click on the button itself moves on to the next grouping, while its arrow opens the menu
    // to choose one directly.
    connect(m_groupButton, &QToolButton::clicked, this, &SymbolsWindow::cycleGroupByType);
    strip->addWidget(m_groupButton);
    m_goToDefinitionAction->addTo(strip);
    strip->addSeparator();

    m_columnsButton = new RezovoToolButton(strip, "columns");
    m_columnsButton->setAutoRaise(true);
    m_columnsButton->setIcon(QIcon(*symbolFieldsIcon()));
    m_columnsButton->setToolTip(QStringLiteral("Select which fields are displayed"));
    auto* columnsMenu = new RezovoPopupMenu(m_columnsButton);
    for (RezovoAction* action : m_columnActions)
        action->addTo(columnsMenu);
    columnsMenu->insertSeparator();
    m_allAction->addTo(columnsMenu);
    m_noneAction->addTo(columnsMenu);
    m_columnsButton->setMenu(columnsMenu);
    m_columnsButton->setPopupMode(QToolButton::DelayedPopup);
    // With DelayedPopup alone the menu would open only after the button is held down for a while.
    // Acting on the press opens it at once.
    connect(m_columnsButton, &QToolButton::pressed, this, &SymbolsWindow::popUpColumnsMenu);
    strip->addWidget(m_columnsButton);
    if (QBoxLayout* row = strip->currentRow())
        row->addStretch(100);
    m_exportAsTextAction->addTo(strip);
    strip->addSeparator();
    m_filterBox = new SearchBox(strip, "symbol-browser-filter:flat", 2);
    m_filterBox->setDescription(QStringLiteral("Search Symbols"));
    m_filterBox->setMinimumWidth(150);
    strip->addWidget(m_filterBox);

    m_symbolList = new SymbolsListView(this);
    // The list keeps the pointer and makes no copy, so the rows see what setUpColumns() writes
    // into the table without being told.
    m_symbolList->setFieldColumns(m_fieldColumn);
    m_symbolList->setEmptyText(QStringLiteral("No symbols"), 3873);
    m_symbolList->header()->setSortIndicatorShown(true);
    m_symbolList->addColumn(QStringLiteral("Name"));
    m_symbolList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_symbolList->header()->setStretchLastSection(false);
    boxLayout()->addWidget(m_symbolList, 10);
    connect(m_symbolList, SIGNAL(doubleClicked(Q3ListViewItem*)), this, SLOT(goToDefinition()));
    connect(m_symbolList, SIGNAL(returnPressed(Q3ListViewItem*)), this, SLOT(goToDefinition()));
    connect(m_symbolList, SIGNAL(contextMenuRequested(Q3ListViewItem*, QPoint, int)), this,
            SLOT(contextMenuRequested(Q3ListViewItem*, QPoint, int)));
    connect(m_symbolList, SIGNAL(selectionChanged(Q3ListViewItem*)), this, SLOT(selectionChanged(Q3ListViewItem*)));
    m_filterBox->setListView(m_symbolList, 1);
    // The filter is applied while rows are being made, in addSymbol(), so a changed text means
    // filling the list again.
    connect(m_filterBox->lineEdit(), SIGNAL(textChanged(QString)), this, SLOT(update()));
    setListView(m_symbolList);
    setFocusProxy(m_symbolList);

    connect(m_executableCombo, SIGNAL(activated(int)), this, SLOT(executableSelected(int)));

    for (int index = 0; index < PropertyDefinitionCount; ++index) {
        const SymbolPropertyText& text = SymbolPropertyTexts[index];
        // Made once and used by each properties sheet this window shows; the destructor deletes
        // them.
        m_propertyClasses[index] = new PropertyClass(
            QString::fromLatin1(text.name), PropertyClass::String, QString(), QStringLiteral("Symbol Properties"),
            QString::fromLatin1(text.title), QString::fromLatin1(text.description), QString(), index);
    }

    // columnDisplayChanged() stores the state of all the actions at once. Without the lock, with
    // Value and Size stored as shown, switching Value on would write Size back as hidden before
    // its setting has been read here.
    m_columnsLocked = true;
    for (int field = 0; field < SymbolFieldCount; ++field)
        m_columnActions[field]->setOn(m_displaySettings[field] && m_displaySettings[field]->boolValue());
    m_columnsLocked = false;

    if (store)
        connect(store, &EnvironmentSettings::settingChanged, this, &SymbolsWindow::settingChanged);
}

SymbolsWindow::~SymbolsWindow()
{
    // The rows own symbols of the programs; drop them first.
    m_symbolList->clear();
    for (PropertyClass* propertyClass : m_propertyClasses)
        delete propertyClass;
    // A window made later may have taken the pointer over, so it is cleared only while it still
    // names this one.
    if (g_symbolsWindow == this)
        g_symbolsWindow = nullptr;
}

SymbolsWindow* SymbolsWindow::instance()
{
    return g_symbolsWindow;
}

QString SymbolsWindow::defaultDockSite(const QString& perspective)
{
    return perspective == QLatin1String("Browse") ? QStringLiteral("*DockRightMiddle")
                                                  : QStringLiteral("DockRightMiddle");
}

// Null for a mode outside the four, which setUpGrouping() handles as a case of its own.
RezovoAction* SymbolsWindow::groupAction(int grouping) const
{
    switch (grouping) {
    case SymbolGroupBySection:
        return m_groupBySectionAction;
    case SymbolGroupBySourceFile:
        return m_groupBySourceFileAction;
    case SymbolGroupByType:
        return m_groupByTypeAction;
    case SymbolGroupByNone:
        return m_sortAlphabeticallyAction;
    default:
        return nullptr;
    }
}

int SymbolsWindow::grouping() const
{
    EnvironmentPropertyValue* setting = symbolGroupingSetting();
    // Groups by section when there is no store. A stored number is passed on unchecked, so callers
    // can receive a mode that has no action.
    return setting ? setting->intValue() : SymbolGroupBySection;
}

void SymbolsWindow::showEvent(QShowEvent* event)
{
    RezovoDockWindow::showEvent(event);
    if (!m_setUpDone) {
        m_setUpDone = true;
        // Both end by filling a visible window; the show fills it once.
        m_firstShow = true;
        setUpGrouping();
        setUpColumns();
        m_firstShow = false;
    }
    // A window that was invalidated while hidden is filled here, so any number of changes in the
    // meantime cost one fill.
    if (!m_upToDate) {
        update();
        m_upToDate = true;
    }
}

void SymbolsWindow::invalidate()
{
    m_upToDate = false;
    if (isVisible()) {
        update();
        m_upToDate = true;
    }
}

void SymbolsWindow::refreshAfterSetUp()
{
    // Clearing the mark is enough during the first show, because showEvent() tests it right after
    // both setups have run.
    if (m_firstShow)
        m_upToDate = false;
    else
        invalidate();
}

// On this class update() means filling the list again and not QWidget's request to repaint.
void SymbolsWindow::update()
{
    // Read before clear() empties the combo, so that the same executable can be chosen again by
    // its file name afterwards.
    const QString remembered = m_executableCombo->currentText();
    m_executableCombo->clear();
    // The combo's entries and this list are filled in step, because executableSelected() uses the
    // combo's index to find the object file.
    m_executables.clear();
    RezovoWindow* window = g_rezovoWindow;
    // Without a window the state is 0, which keeps the debugger branch below from using a null
    // window.
    const int state = window ? window->state() : 0;
    if (state != 2 && state != 3) {
        // With its debugging information: the source files and lines of the
        // symbols come from it.
        if (ObjectFileInterface* objectFile = window ? window->activeObjectFile(false) : nullptr) {
            m_executableCombo->addItem(objectFile->path().fileName());
            m_executables.append(objectFile);
        }
    } else if (SymbolicDebuggerInterface* debugger = window->debugger()) {
        for (const Path& path : debugger->loadedFiles()) {
            m_executableCombo->addItem(path.fileName());
            // Whatever the debugger returns takes its place in the list, null included, so that
            // the indices still match the combo.
            m_executables.append(debugger->objectFile(path));
        }
    }
    if (m_executableCombo->count() == 0) {
        m_symbolList->clear();
        m_topLevelRows.clear();
        m_executableCombo->hide();
        return;
    }
    // A single executable leaves nothing to choose, so the combo appears from two entries on.
    m_executableCombo->setVisible(m_executableCombo->count() >= 2);
    // If the remembered name is gone, the last entry is taken. With a.elf and b.elf listed and
    // c.elf remembered, findText() gives -1 and the index becomes 1, which is b.elf.
    int index = m_executableCombo->findText(remembered);
    if (index < 0)
        index = m_executableCombo->count() - 1;
    m_executableCombo->setCurrentIndex(index);
    // activated() is sent for a choice made by the user, not for setCurrentIndex(), so the fill
    // has to be called here.
    executableSelected(index);
}

void SymbolsWindow::executableSelected(int index)
{
    // Prepared once for the whole fill: " Main " becomes "main", and a text of blanks alone counts
    // as no filter.
    m_filterText = m_filterBox->text().trimmed().toLower();
    m_symbolList->clear();
    // Clearing the list deletes the rows this map points to, so the map has to be emptied along
    // with it.
    m_topLevelRows.clear();
    ++m_fillCount;
    BusyCursor busy;
    // Sorting rests while rows are added. That saves work on each insertion, and addSymbol() can
    // append by naming the last row.
    m_symbolList->suspendSorting();
    // Read once, so all symbols of this fill are placed by the same grouping.
    m_fillGrouping = grouping();
    // value() gives null for an index outside the list, so a bad index and a missing object file
    // both end in an empty list.
    if (ObjectFileInterface* objectFile = m_executables.value(index)) {
        objectFile->rewindSymbols();
        // Symbols come one at a time until a null ends the loop. release() hands each to
        // addSymbol(), which owns it from then on.
        while (std::unique_ptr<SymbolInformation> symbol = objectFile->nextSymbol())
            addSymbol(symbol.release());
    }
    // Under a filter a file's row holds only the matching symbols, and their sum would pass for
    // the size of the whole file. Totals are therefore made only without one.
    if (m_groupBySourceFileAction->isOn() && m_filterText.isEmpty())
        computeFileTotals();
    // The sort column is set before sorting resumes, so the finished list is put in order by name,
    // ascending.
    m_symbolList->setSorting(0, true);
    m_symbolList->resumeSorting();
    // The refill has replaced the rows, so the find actions are matched to the current row again.
    const bool symbolRow = dynamic_cast<SymbolsListViewItem*>(m_symbolList->currentItem()) != nullptr;
    m_findInProjectAction->setEnabled(symbolRow);
    m_findInSolutionAction->setEnabled(symbolRow);
}

Q3ListViewItem* SymbolsWindow::topLevelRow(const QString& text) const
{
    return m_topLevelRows.value(text);
}

void SymbolsWindow::rememberTopLevel(Q3ListViewItem* row, const QString& text)
{
    // The first row with a text keeps the entry. When two static symbols share a name in the
    // ungrouped list, both get rows but only the first can be found here.
    if (!m_topLevelRows.contains(text))
        m_topLevelRows.insert(text, row);
}

void SymbolsWindow::addSymbol(SymbolInformation* symbolRecord)
{
    // Takes ownership at once, so that each early return below frees the record.
    std::unique_ptr<SymbolInformation> symbol(symbolRecord);
    if (!symbol)
        return;
    // The placement decides everything about where the symbol goes; the switch below only carries
    // it out.
    const SymbolPlacement placement = placeSymbol(*symbol, m_fillGrouping, m_filterText);
    Q3ListViewItem* group = nullptr;
    switch (placement.target) {
    case SymbolPlacement::Rejected:
        return;
    case SymbolPlacement::TopLevel:
        break;
    case SymbolPlacement::SectionRow: {
        // A top-level row with the section's name may exist already, from an earlier record or as
        // a group made for a symbol. The new record is then dropped and freed.
        if (topLevelRow(placement.groupName))
            return;
        auto* row = new SymbolsListViewItem(m_symbolList, lastSymbolTopLevel(m_symbolList), symbol.release());
        rememberTopLevel(row, placement.groupName);
        return;
    }
    case SymbolPlacement::Group:
        // A data or file icon leads to a plain row with that picture, and no icon to a folder row.
        group = findOrCreateGroup(placement.groupName, placement.icon == SymbolPlacement::DataIcon   ? dataSymbolIcon()
                                                       : placement.icon == SymbolPlacement::FileIcon ? fileIcon()
                                                                                                     : nullptr);
        if (placement.openGroup)
            group->setOpen(true);
        break;
    case SymbolPlacement::SourceFileGroup:
        group = topLevelRow(placement.groupName);
        if (!group) {
            // A file's row is a symbol row without a symbol, unlike the other groups, because it
            // needs sizes of its own to show the totals that computeFileTotals() sets.
            auto* row = new SymbolsListViewItem(m_symbolList, lastSymbolTopLevel(m_symbolList), nullptr);
            row->groupName = placement.groupName;
            rememberTopLevel(row, placement.groupName);
            group = row;
        }
        break;
    }
    // Taken now because release() below gives the record to the row and leaves this pointer null.
    const int nameLength = symbol->name().size();
    SymbolsListViewItem* row =
        group ? new SymbolsListViewItem(group, lastSymbolChild(group), symbol.release())
              : new SymbolsListViewItem(m_symbolList, lastSymbolTopLevel(m_symbolList), symbol.release());
    // Must come after the row is made, since the text is read from it. Rows inside a group aren't
    // entered, as the map covers the top level only.
    if (!group)
        rememberTopLevel(row, row->text(0));
    // Marks the part that matched in red. With the filter "init" found at position 5 of
    // "uart_init", the range starts at 5 and is 4 characters long. An empty name has nothing to
    // mark.
    if (!m_filterText.isEmpty() && nameLength > 0)
        row->setMarkedRange(placement.matchPosition, m_filterText.size(), QColor(255, 0, 0));
}

Q3ListViewItem* SymbolsWindow::findOrCreateGroup(const QString& name, const QPixmap* icon)
{
    // Any top-level row with this text will do, whatever its kind, so the icon matters only when
    // the group is first made.
    if (Q3ListViewItem* row = topLevelRow(name))
        return row;
    Q3ListViewItem* row = nullptr;
    if (icon) {
        auto* plain = new RezovoListViewItem(m_symbolList, lastSymbolTopLevel(m_symbolList), name);
        plain->setPixmap(0, *icon);
        row = plain;
    } else {
        row = new FolderListViewItem(m_symbolList, lastSymbolTopLevel(m_symbolList), name);
    }
    rememberTopLevel(row, name);
    return row;
}

void SymbolsWindow::computeFileTotals()
{
    for (int index = 0; index < m_symbolList->topLevelItemCount(); ++index) {
        auto* row = dynamic_cast<SymbolsListViewItem*>(m_symbolList->topLevelItem(index));
        // Plain and folder rows have no sizes to set and are passed over, and the "(Unknown)" row
        // gets no totals.
        if (!row || row->text(0) == QLatin1String("(Unknown)"))
            continue;
        // Added up from the records of the direct children; rows that hold no symbol add nothing.
        SymbolSizes totals;
        for (int child = 0; child < row->childCount(); ++child)
            if (auto* symbolRow = dynamic_cast<SymbolsListViewItem*>(row->child(child)))
                if (SymbolInformation* symbol = symbolRow->symbol())
                    totals.add(*symbol);
        row->setSizes(totals);
    }
}

void SymbolsWindow::setUpColumns()
{
    if (m_columnsLocked)
        return;
    // Goes from the last field to the first because removing a column moves those to its right one
    // place left. With Value in column 1 and Size in 2, removing 1 first would leave Size in
    // column 1 while the table still says 2.
    for (int field = SymbolFieldCount - 1; field >= 0; --field) {
        if (m_fieldColumn[field] > 0)
            m_symbolList->removeColumn(m_fieldColumn[field]);
        m_fieldColumn[field] = 0;
    }
    for (int field = 0; field < SymbolFieldCount; ++field) {
        if (!m_displaySettings[field] || !m_displaySettings[field]->boolValue())
            continue;
        // Name holds column 0, so the index returned here is at least 1 and 0 stays free to mean a
        // hidden field. Columns are added in field order, which the removal loop above depends on.
        m_fieldColumn[field] = m_symbolList->addColumn(symbolFieldHeader(field));
        if (isRightAlignedSymbolField(field))
            m_symbolList->setColumnAlignment(m_fieldColumn[field], Qt::AlignRight);
    }
    // Beside other columns a stretching name would be squeezed to nothing:
    // it keeps the width of its longest text and the list scrolls sideways.
    const bool named = m_symbolList->columnCount() > 1;
    m_symbolList->header()->setSectionResizeMode(0, named ? QHeaderView::Interactive : QHeaderView::Stretch);
    if (named) {
        // Narrow at first, then as wide as the longest name shown.
        m_symbolList->setColumnWidth(0, 120);
        m_symbolList->setColumnWidthMode(0, Q3ListView::Maximum);
    }
    refreshAfterSetUp();
}

void SymbolsWindow::columnDisplayChanged()
{
    if (m_columnsLocked)
        return;
    // Setting a value announces it, and the announcement sets the columns up.
    m_columnsLocked = true;
    // Stores all the actions and not just the one toggled, so the slot doesn't need to know which
    // action sent the signal.
    for (int field = 0; field < SymbolFieldCount; ++field)
        if (m_displaySettings[field])
            m_displaySettings[field]->setBoolValue(m_columnActions[field]->isOn());
    m_columnsLocked = false;
    setUpColumns();
}

void SymbolsWindow::allColumns()
{
    // Held over both calls in the loop: setOn() fires toggled() and setBoolValue() announces the
    // change, and either would set the columns up again for each of the nine fields. One setup
    // follows at the end.
    m_columnsLocked = true;
    for (int field = 0; field < SymbolFieldCount; ++field) {
        m_columnActions[field]->setOn(true);
        if (m_displaySettings[field])
            m_displaySettings[field]->setBoolValue(true);
    }
    m_columnsLocked = false;
    setUpColumns();
}

void SymbolsWindow::noColumns()
{
    // Locked for the same reason as in allColumns(). With all fields off only Name remains, and
    // setUpColumns() lets it stretch again.
    m_columnsLocked = true;
    for (int field = 0; field < SymbolFieldCount; ++field) {
        m_columnActions[field]->setOn(false);
        if (m_displaySettings[field])
            m_displaySettings[field]->setBoolValue(false);
    }
    m_columnsLocked = false;
    setUpColumns();
}

void SymbolsWindow::popUpColumnsMenu()
{
    m_columnsButton->showMenu();
}

void SymbolsWindow::setGrouping(int mode)
{
    // setUpGrouping() counts its runs, so a count that hasn't moved after setValue() shows that no
    // announcement came, as when the same mode is chosen again or there is no store. Calling it
    // regardless would fill the list twice.
    const int setUps = m_groupingSetUps;
    if (EnvironmentPropertyValue* setting = symbolGroupingSetting())
        setting->setValue(mode);
    // The store announces a changed value, and the announcement sets the
    // grouping up; an unchanged one is set up here.
    if (m_groupingSetUps == setUps)
        setUpGrouping();
}

void SymbolsWindow::groupBySection()
{
    setGrouping(SymbolGroupBySection);
}

void SymbolsWindow::groupBySourceFile()
{
    setGrouping(SymbolGroupBySourceFile);
}

void SymbolsWindow::groupByType()
{
    setGrouping(SymbolGroupByType);
}

void SymbolsWindow::groupByNone()
{
    setGrouping(SymbolGroupByNone);
}

void SymbolsWindow::cycleGroupByType()
{
    // The cycle runs source file, type, section, alphabetical and back to source file. This
    // starting value serves the step from alphabetical and also the case where no action is on.
    int next = SymbolGroupBySourceFile;
    if (m_groupBySourceFileAction->isOn())
        next = SymbolGroupByType;
    else if (m_groupByTypeAction->isOn())
        next = SymbolGroupBySection;
    else if (m_groupBySectionAction->isOn())
        next = SymbolGroupByNone;
    setGrouping(next);
}

void SymbolsWindow::setUpGrouping()
{
    ++m_groupingSetUps;
    const int mode = grouping();
    m_fillGrouping = mode;
    // Switching one action on is enough, as the exclusive group switches the other three off.
    if (RezovoAction* action = groupAction(mode)) {
        m_groupButton->setIcon(action->iconSet());
        action->setOn(true);
    } else {
        // A stored mode outside the four has neither an action nor an icon, so the actions are
        // switched off and the button keeps its last icon.
        for (RezovoAction* each :
             {m_groupBySourceFileAction, m_groupByTypeAction, m_groupBySectionAction, m_sortAlphabeticallyAction})
            each->setOn(false);
    }
    // The marks for opening and closing top-level rows are shown for these two modes only.
    m_symbolList->setRootIsDecorated(mode == SymbolGroupBySection || mode == SymbolGroupBySourceFile);
    refreshAfterSetUp();
}

// Also answers changes made outside this window. While the window writes its own column values,
// the lock makes setUpColumns() return at once.
void SymbolsWindow::settingChanged(const QString& key)
{
    if (key == QLatin1String(SymbolGroupingKey))
        setUpGrouping();
    else if (key.startsWith(QLatin1String(SymbolDisplayKeyPrefix), Qt::CaseSensitive))
        setUpColumns();
}

// Null when nothing is current and also on a plain or folder group row, which is of another type.
SymbolsListViewItem* SymbolsWindow::currentSymbolRow() const
{
    return dynamic_cast<SymbolsListViewItem*>(m_symbolList->currentItem());
}

// Also null on a source-file row, which is a symbol row without a record. Commands that need the
// record have to test for this and not just for the row.
SymbolInformation* SymbolsWindow::currentSymbol() const
{
    SymbolsListViewItem* row = currentSymbolRow();
    return row ? row->symbol() : nullptr;
}

void SymbolsWindow::selectionChanged(Q3ListViewItem* item)
{
    auto* row = dynamic_cast<SymbolsListViewItem*>(item);
    // A search needs only the row's text, so a source-file row will do. Going to the definition
    // takes a record that names a source file.
    m_findInProjectAction->setEnabled(row != nullptr);
    m_findInSolutionAction->setEnabled(row != nullptr);
    m_goToDefinitionAction->setEnabled(row && row->symbol() && !row->symbol()->sourceFile().isEmpty());
}

void SymbolsWindow::goToDefinition()
{
    SymbolInformation* symbol = currentSymbol();
    // Tested again here because a double click and the Return key call this slot directly, whether
    // or not the action is enabled.
    if (!symbol || symbol->sourceFile().isEmpty())
        return;
    RezovoWindow* window = g_rezovoWindow;
    if (!window)
        return;
    if (CodeDocument* editor = window->openSourceLocation(Path(symbol->sourceFile()))) {
        window->focusEdit(editor);
        editor->gotoLine(symbol->line(), -1, QString());
    }
}

// The row's name serves as the expression. It is not tied to a place in the source, hence the
// empty path and the line -1.
void SymbolsWindow::setExpressionBreakpoint()
{
    if (SymbolsListViewItem* row = currentSymbolRow())
        services().debugViews()->setExpressionBreakpoint(Path(), -1, row->text(0));
}

void SymbolsWindow::addToWatch()
{
    SymbolsListViewItem* row = currentSymbolRow();
    if (!row || !row->symbol())
        return;
    // The name is passed twice, and the symbol's own file and line go with it; a symbol without a
    // source file is passed with an empty path.
    const QString text = row->text(0);
    const QString file = row->symbol()->sourceFile();
    services().debugViews()->addWatch(file.isEmpty() ? Path() : Path(file), row->symbol()->line(), text, text);
}

// The address goes out as text with 0x put in front and the size as a decimal number, so a symbol
// of 64 bytes is passed as "64".
void SymbolsWindow::locateMemory()
{
    SymbolInformation* symbol = currentSymbol();
    if (!symbol)
        return;
    // The memory window checks the range against the target's memory and
    // reports one outside it.
    services().debugViews()->locateMemory(QStringLiteral("0x") + symbol->addressText(),
                                          QString::number(symbol->size()));
}

void SymbolsWindow::locateDisassembly()
{
    SymbolInformation* symbol = currentSymbol();
    if (symbol && g_rezovoWindow)
        g_rezovoWindow->locateDisassembly(symbol->address());
}

// The callers pass 2 as the scope for the project and 3 for the solution. A row without a symbol
// is searched for by its group name.
void SymbolsWindow::findInFiles(int scope)
{
    SymbolsListViewItem* row = currentSymbolRow();
    if (!row)
        return;
    FindParameters parameters;
    parameters.searchText = row->text(0);
    // Matches whole words in the same case, so a search for "init" passes over "Init" and
    // "initAll".
    parameters.flags = FindWholeWord | FindMatchCase;
    if (windowBoolSetting(QStringLiteral("Find In Files/Search Dependencies"), false))
        parameters.flags |= FindSearchDependencies;
    parameters.fileTypes = QStringLiteral("*.*");
    parameters.scope = scope;
    services().search()->runFindInFiles(nullptr, parameters);
}

void SymbolsWindow::findInSolution()
{
    findInFiles(3);
}

void SymbolsWindow::findInProject()
{
    findInFiles(2);
}

void SymbolsWindow::exportAsText()
{
    // Does nothing without a chosen executable or without rows, so an empty list isn't exported.
    if (!m_executableCombo->currentText().isEmpty() && m_symbolList->topLevelItemCount() > 0)
        ListViewPrinter::exportAsText();
}

void SymbolsWindow::find()
{
    // Finding in this window means filtering: the focus moves to the filter box, and typing there
    // refills the list.
    m_filterBox->lineEdit()->setFocus(Qt::OtherFocusReason);
}

void SymbolsWindow::contextMenuRequested(Q3ListViewItem* item, const QPoint& pos, int column)
{
    (void)column;
    auto* row = dynamic_cast<SymbolsListViewItem*>(item);
    // Group and source-file rows get no menu, because most entries need a symbol record.
    if (!row || !row->symbol())
        return;
    auto* menu = new RezovoPopupMenu(this);
    m_goToDefinitionAction->addTo(menu);
    if (m_findInProjectAction->isEnabled()) {
        menu->insertSeparator();
        m_findInProjectAction->addTo(menu);
        m_findInSolutionAction->addTo(menu);
    }
    menu->insertSeparator();
    // These actions come from the shared registry and not from this window, so an entry is left
    // out when its action can't be found.
    for (const char* name : {"DebugAddToWatch", "DebugLocateMemory"})
        if (Q3Action* action = symbolRegistryAction(name))
            action->addTo(menu);
    m_goToDisassemblyAction->addTo(menu);
    if (auto* breakpoint = dynamic_cast<RezovoAction*>(symbolRegistryAction("SetExpressionBreakpoint"))) {
        escapeMenuText(breakpoint, QLatin1Char('"') + row->text(0) + QLatin1Char('"'));
        breakpoint->addTo(menu);
    }
    menu->insertSeparator();
    menu->insertItem(QIcon(*propertiesIcon()), QStringLiteral("Pr&operties"), this, SLOT(properties()));
    clearMenuShortcuts(menu);
    execPopupMenu(menu, pos, -1);
    // The menu serves this one call. The window's own actions have the window as their parent, so
    // they outlive it.
    delete menu;
}

// Picks the properties that fit the symbol's kind, in the order they are shown. A function of 64
// bytes gives name, section, code range, file name, code size, frame size and type; an equate
// gives name, value, file name and type. A row without a symbol gives an empty list.
QList<QPair<int, QString>> SymbolsWindow::propertyValues(const SymbolsListViewItem& row) const
{
    QList<QPair<int, QString>> values;
    const SymbolInformation* symbol = row.symbol();
    if (!symbol)
        return values;
    const int kind = symbol->kind();
    values.append({NameProperty, row.text(0)});
    if (kind == SymbolKindEquate) {
        values.append({ValueProperty, symbol->addressText()});
    } else {
        values.append({SectionProperty, symbol->sectionName()});
        const bool function = kind == SymbolKindFunction;
        // A size of 0 covers no range, so only the start is given, under the Address title instead
        // of the Range one.
        if (symbol->size() != 0)
            values.append({function ? CodeRangeProperty : DataRangeProperty, symbol->rangeText()});
        else
            values.append({function ? CodeAddressProperty : DataAddressProperty, symbol->startText()});
    }
    // A section row stands for a whole section and gets no file name.
    if (kind != SymbolKindSection)
        values.append({FileNameProperty, symbol->sourceFile()});
    if (kind == SymbolKindFunction) {
        values.append({CodeSizeProperty, symbol->sizeText()});
        values.append({FrameSizeProperty, symbol->frameSizeText()});
    } else if (kind != SymbolKindLabel && kind != SymbolKindEquate) {
        values.append({DataSizeProperty, symbol->sizeText()});
    }
    values.append({TypeProperty, symbol->dataType()});
    return values;
}

// Gives the values of the properties sheet as pairs of title and text without opening the dialog.
// The list is empty when the current row has no symbol.
QList<QPair<QString, QString>> SymbolsWindow::propertyRows() const
{
    QList<QPair<QString, QString>> rows;
    if (SymbolsListViewItem* row = currentSymbolRow())
        for (const auto& value : propertyValues(*row))
            rows.append({QString::fromLatin1(SymbolPropertyTexts[value.first].title), value.second});
    return rows;
}

void SymbolsWindow::properties()
{
    SymbolsListViewItem* row = currentSymbolRow();
    if (!row || !row->symbol())
        return;
    // The list owns its simple values and deletes them.
    PropertyValueList sheet;
    // Each value uses the PropertyClass the window holds under the same number, so the numbers,
    // the texts table and the classes have to stay in step.
    for (const auto& value : propertyValues(*row))
        sheet.appendUnique(new SimplePropertyValue(m_propertyClasses[value.first], value.second));
    services().dialogs()->runCaptionedPropertiesDialog(
        QStringLiteral("Set symbol properties"),
        QStringLiteral("Symbol Properties [") + row->text(0) + QLatin1Char(']'), &sheet);
}
