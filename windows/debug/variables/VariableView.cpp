/*
 * Shows debugger values as a tree of editable rows and keeps the rows across steps of the debugged
 * program. The view is the builder that the debugger fills: each reported value reaches
 * addOrUpdateItem, which looks for a row with the same expression below m_currentRow and updates
 * it or appends one. A refresh marks rows stale, lets the reports revive them and then deletes
 * what is still stale, so beginRefresh and endRefresh belong together. charArrayDisplayMode and
 * limitArrayElements leave pending flags that the next addOrUpdateItem applies to its row.
 */
#include "VariableView.h"

#include "VariableValueText.h"

#include "app/mainwindow/RezovoGlobals.h"
#include "app/mainwindow/RezovoWindow.h"
#include "app/mainwindow/WindowSettings.h"
#include "base/HException.h"
#include "base/XMLElement.h"
#include "base/XMLNode.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "dwarf/expression/ParserException.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/lists/RezovoListViewItem.h"
#include "gui/style/WidgetStrip.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "images/Icons.h"
#include "images/Pixmaps.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "qtx/q3/Q3Action.h"
#include "windows/debug/DisplayWindow.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QInputDialog>
#include <QLineEdit>
#include <QScrollBar>

namespace {

// The hook is made on first use and stays empty until setPromptHook fills it; the reference lets
// that method replace it.
VariableView::PromptHook& promptHook()
{
    static VariableView::PromptHook hook;
    return hook;
}

// The answer carries the suggested text in and the reply out. Without a hook the result is false,
// as if cancelled.
bool prompt(const QString& title, const QString& label, QString& answer)
{
    if (promptHook())
        return promptHook()(title, label, answer);
    return false;
}

} // namespace

// Writes count on success alone, so a caller's value survives a cancelled prompt. A hook's reply
// must be a whole number of at least 1: "25" is taken, "0" and "abc" are refused.
bool VariableView::askElementCount(int initial, int& count)
{
    const QString title = QStringLiteral("Array display");
    const QString label = QStringLiteral("Number of elements");
    if (promptHook()) {
        QString answer = QString::number(initial);
        if (!prompt(title, label, answer))
            return false;
        bool ok = false;
        const int number = answer.toInt(&ok);
        if (!ok || number < 1)
            return false;
        count = number;
        return true;
    }
    bool ok = false;
    // The dialog's range starts at 1, so an initial 0 is raised to it.
    const int number = QInputDialog::getInt(nullptr, title, label, qMax(initial, 1), 1, 2147483647, 1, &ok);
    if (ok)
        count = number;
    return ok;
}

// Whatever the caller had in name is replaced by the suggestion "next". Cancelling the dialog
// empties it, so use it only when the result is true.
bool VariableView::askNextField(QString& name)
{
    const QString title = QStringLiteral("List display");
    const QString label = QStringLiteral("Name of next field");
    name = QStringLiteral("next");
    if (promptHook())
        return prompt(title, label, name);
    bool ok = false;
    name = QInputDialog::getText(nullptr, title, label, QLineEdit::Normal, name, &ok);
    return ok;
}

namespace {

// Null for a null item as well as for a row of another class, so callers need one test.
VariableViewItem* variableItem(Q3ListViewItem* item)
{
    return dynamic_cast<VariableViewItem*>(item);
}

// In this and the next two helpers a null parent stands for the top level of the view.
int rowCount(const Q3ListView* view, const VariableViewItem* parent)
{
    return parent ? parent->childCount() : view->topLevelItemCount();
}

// Rows by index: the sibling walks of the list cost a search per step.
Q3ListViewItem* rowAt(const Q3ListView* view, const VariableViewItem* parent, int index)
{
    QTreeWidgetItem* item = parent ? parent->child(index) : view->topLevelItem(index);
    return dynamic_cast<Q3ListViewItem*>(item);
}

// New rows are inserted after this one, which appends them; null means that there are no rows yet.
Q3ListViewItem* lastRow(const Q3ListView* view, const VariableViewItem* parent)
{
    const int count = rowCount(view, parent);
    return count ? rowAt(view, parent, count - 1) : nullptr;
}

// The order is that of the targets and receivers in setWindowKind, which walks all three with one
// index.
const char* const columnSettings[] = {"Show Address Column", "Show Size Column", "Show Type Column",
                                      "Show Member Functions"};
// The position is the index given to setWindowKind: 0 is the locals window, 3 the first watch
// window.
const char* const windowKinds[] = {"LocalsWindow", "GlobalsWindow", "AutosWindow", "Watch1Window",
                                   "Watch2Window", "Watch3Window",  "Watch4Window"};

} // namespace

// Rows.

VariableViewItem::VariableViewItem(VariableView* owner, Q3ListViewItem* after) : RezovoListViewItem(owner, after)
{
    // Top-level rows are numbered as they are made, which lets compare restore the order of
    // creation.
    sequence = owner->nextSequence();
    reset();
    setAlternateFont(true);
}

// The parent row is remembered for the walks up the tree in markChanged and del.
VariableViewItem::VariableViewItem(VariableViewItem* parent, Q3ListViewItem* after)
    : RezovoListViewItem(parent, after), parentItem(parent)
{
    reset();
    setAlternateFont(true);
}

// Makes a row for an expression that has not been evaluated yet. It is New, so its first value
// will not count as a change.
VariableViewItem::VariableViewItem(VariableView* owner, Q3ListViewItem* after, const Path& givenFile, int givenLine,
                                   const QString& name, const QString& givenExpression, const QString& valueText,
                                   int givenRadix)
    : RezovoListViewItem(owner, after)
{
    sequence = owner->nextSequence();
    // Must come before the fields are filled, as it would clear them again.
    reset();
    setText(0, name);
    setText(1, valueText);
    state = New;
    file = givenFile;
    line = givenLine;
    expression = givenExpression;
    radix = givenRadix;
    setAlternateFont(true);
}

// The view may be in the middle of filling this row; its pointer is cleared so that later reports
// do not go to a deleted row.
VariableViewItem::~VariableViewItem()
{
    if (VariableView* owner = variableView()) {
        if (owner->currentRow() == this)
            owner->setCurrentRow(nullptr);
    }
}

VariableView* VariableViewItem::variableView() const
{
    // Null when the row is in no list or in a list of another class.
    return qobject_cast<VariableView*>(listView());
}

void VariableViewItem::clearColumns()
{
    for (int column = 1; column <= 4; ++column)
        setText(column, QString());
}

// Returns the row to its unfilled state for reuse. The name in column 0, the sequence number, the
// parent and any child rows are kept.
void VariableViewItem::reset()
{
    clearColumns();
    state = Current;
    value = ExpressionValue();
    previousValue = ExpressionValue();
    // This code follows the default display mode.
    radix = -1;
    file = Path();
    line = 0;
    expression.clear();
    type.clear();
    size = 0;
    flags = 0;
    listDescription.reset();
    listNextField.clear();
    elementCount = 0;
    modeChosen = false;
    displayChosen = false;
    isPointer = false;
    isArray = false;
    displayMode = 0;
    setOpen(false);
    setExpandable(false);
}

// Marks the row and all rows below it. Nothing is deleted yet: a row reported again leaves this
// state, and deleteUnusedVariableItems removes the others.
void VariableViewItem::markUnused()
{
    state = Stale;
    for (int i = 0; i < childCount(); ++i)
        if (auto* row = dynamic_cast<VariableViewItem*>(child(i)))
            row->markUnused();
}

// Goes up to the top-level row, so that a change deep inside a closed structure shows on the
// visible row too. Ancestors without value text are not coloured red.
void VariableViewItem::markChanged()
{
    for (VariableViewItem* row = this; row; row = row->parentItem) {
        row->state = Changed;
        row->setColumnColour(1, row->text(1).isEmpty() ? QColor() : QColor(Qt::red));
    }
}

void VariableViewItem::refreshValueText()
{
    // The row for typing a new expression has no name and must not show a value.
    if (!text(0).isEmpty())
        setText(1, formatVariableValue(value, radix));
}

// The field and the column text must change together: addOrUpdateItem compares the field, while
// compare sorts by the text.
void VariableViewItem::setSize(quint32 newSize)
{
    size = newSize;
    setText(3, QString::number(newSize));
}

void VariableViewItem::setRadix(int newRadix)
{
    // Open cell editors are cancelled first, since the text under them is about to be rewritten.
    cancelRename(0);
    cancelRename(1);
    radix = newRadix;
    refreshValueText();
    for (int i = 0; i < childCount(); ++i)
        if (auto* row = dynamic_cast<VariableViewItem*>(child(i)))
            row->setRadix(newRadix);
}

// Describes how to follow a linked list, for findValue to hand to the debugger. An empty name
// removes the description. For "next" the step reads "(*($(T))CURRENT).next", 21 bytes.
bool VariableViewItem::setListNextField(const QString& name)
{
    if (name.isEmpty()) {
        listNextField.clear();
        listDescription.reset();
        return true;
    }
    const QByteArray next = QByteArrayLiteral("(*($(T))CURRENT).") + name.toUtf8();
    // The limit counts UTF-8 bytes, so a name with other than ASCII letters reaches it sooner. On
    // failure the earlier description stays in force.
    if (next.size() > VariableView::MaxListNextText)
        return false;
    listNextField = name;
    auto element = std::make_unique<XMLElement>(duplicateString("List", 4));
    const auto set = [&element](const char* attribute, const QByteArray& text) {
        // Duplicates are handed over because the byte arrays end with this function at the latest.
        element->setAttribute(duplicateString(attribute, strlen(attribute)),
                              duplicateString(text.constData(), size_t(text.size())));
    };
    set("Head", QByteArrayLiteral("*($(T)*)HEAD"));
    set("Data", QByteArrayLiteral("*($(T))CURRENT"));
    set("Next", next);
    listDescription = std::move(element);
    return true;
}

int VariableViewItem::compare(Q3ListViewItem* other, int column, bool ascending) const
{
    const QString name = text(0);
    const QString otherName = other->text(0);
    // Exactly one name is empty. The sign of the result depends on the sort direction here, unlike
    // in the numeric comparisons below.
    if (name.isEmpty() != otherName.isEmpty()) {
        const int after = ascending ? 1 : -1;
        return name.isEmpty() ? after : -after;
    }
    bool numeric = false;
    bool otherNumeric = false;
    const uint number = name.toUInt(&numeric, 10);
    const uint otherNumber = otherName.toUInt(&otherNumeric, 10);
    // Array elements are named by their index; as numbers 2 comes before 10, which a text
    // comparison would reverse. This applies whichever column is sorted.
    if (numeric && otherNumeric && number != otherNumber)
        return number < otherNumber ? -1 : 1;
    auto* row = dynamic_cast<VariableViewItem*>(other);
    // Column 5 lies past the five visible ones, 0 to 4, and stands for the order of creation.
    if (column == 5 && row)
        return sequence < row->sequence ? -1 : sequence > row->sequence ? 1 : 0;
    // Sizes compare as numbers, so 8 sorts before 12. If either text is not a number, the general
    // comparison decides.
    if (column == 3) {
        const uint bytes = text(3).toUInt(&numeric, 10);
        const uint otherBytes = other->text(3).toUInt(&otherNumeric, 10);
        if (numeric && otherNumeric)
            return bytes < otherBytes ? -1 : bytes > otherBytes ? 1 : 0;
    }
    return RezovoListViewItem::compare(other, column, ascending);
}

// The tip.

VariableViewDynamicTip::VariableViewDynamicTip(QWidget* viewport) : QTx::ToolTip(viewport) {}

QString VariableViewDynamicTip::tipText(const QPoint& point, QRect* rect) const
{
    // The tip sits on the viewport, whose parent is the view itself.
    auto* view = qobject_cast<VariableView*>(widget() ? widget()->parentWidget() : nullptr);
    if (!view)
        return QString();
    VariableViewItem* row = variableItem(view->itemAt(point));
    if (!row)
        return QString();
    const int formats = valueTipFormats();
    VariableTipRow tip;
    tip.expression = row->expression;
    tip.isNew = row->state == VariableViewItem::New;
    tip.value = row->value;
    tip.address = row->text(2);
    tip.size = row->text(3);
    tip.type = row->type;
    // The rectangle is set as soon as a row is found, even if the text then turns out empty.
    if (rect)
        *rect = view->itemRect(row);
    return variableTipText(tip, formats, floatFormatSetting());
}

void VariableViewDynamicTip::maybeTip(const QPoint& point)
{
    QRect rect;
    const QString text = tipText(point, &rect);
    if (!text.isEmpty())
        showText(rect, text);
}

// The view.

void VariableView::setPromptHook(PromptHook hook)
{
    promptHook() = std::move(hook);
}

VariableView::VariableView(QWidget* parent, int flags) : RezovoListView(parent), m_watchMode(flags & WatchMode)
{
    setResizeMode(NoColumn);
    for (const char* title : {"Expression", "Value", "Address", "Size", "Type"}) {
        const int column = addColumn(QString::fromLatin1(title), 1);
        setColumnWidthMode(column, Manual);
    }
    setItemMargin(1);
    setRootIsDecorated(true);
    // Counts every change in the set or order of rows. findItem compares it with the count its
    // indexes were built at, which keeps it from following pointers to deleted rows.
    const auto changed = [this] { ++m_generation; };
    connect(model(), &QAbstractItemModel::rowsInserted, this, changed);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, changed);
    connect(model(), &QAbstractItemModel::rowsMoved, this, changed);
    connect(model(), &QAbstractItemModel::layoutChanged, this, changed);
    connect(model(), &QAbstractItemModel::modelReset, this, changed);
    setGridLines(HorizontalGridLines | VerticalGridLines);
    setAllColumnsShowFocus(true);
    header()->setStretchLastSection(false);
    // Hidden columns are 0 wide.
    header()->setMinimumSectionSize(0);
    // Rows keep the order in which the debugger reports them until a header is clicked.
    setSorting(-1);

    const QFont font = RezovoListViewItem::cellFont(this, 0, false, false, true);
    // Column widths are multiples of this unit, so they follow the font.
    m_columnUnit = QFontMetrics(font).horizontalAdvance(QLatin1Char(' ')) + 1;

    createActions();
    m_tip = new VariableViewDynamicTip(viewport());

    connect(this, SIGNAL(contextMenuRequested(Q3ListViewItem*, QPoint, int)), this,
            SLOT(contextMenuRequested(Q3ListViewItem*, QPoint, int)));
    connect(this, SIGNAL(itemRenamed(Q3ListViewItem*, int, QString)), this,
            SLOT(renamedItem(Q3ListViewItem*, int, QString)));
    connect(this, SIGNAL(clicked(Q3ListViewItem*, QPoint, int)), this, SLOT(clickedItem(Q3ListViewItem*, QPoint, int)));
    connect(this, SIGNAL(selectionChanged(Q3ListViewItem*)), this, SLOT(selectionChanged(Q3ListViewItem*)));
    connect(this, SIGNAL(currentChanged(Q3ListViewItem*)), this, SLOT(selectionChanged(Q3ListViewItem*)));
    connect(this, SIGNAL(expanded(Q3ListViewItem*)), this, SLOT(itemExpanded(Q3ListViewItem*)));
    connect(header(), &QHeaderView::sectionClicked, this, &VariableView::changeSortColumn);
    // A changed default must reach the rows that follow it. The setting may not exist, and then
    // there is nothing to connect.
    if (EnvironmentPropertyValue* mode =
            windowSetting(QStringLiteral("Environment/Debugger/Default Variable Display Mode")))
        connect(mode, SIGNAL(changed(EnvironmentPropertyValue*)), this,
                SLOT(displayModeChanged(EnvironmentPropertyValue*)));
    initialiseColumnWidths();
}

VariableView::~VariableView()
{
    // The tip was made on the viewport, which the base destructor takes down after this body, so
    // it goes first.
    delete m_tip;
    m_currentRow = nullptr;
    reusableRow = nullptr;
}

// Builds the actions, their connections and the context menu. The constructor calls it once.
void VariableView::createActions()
{
    m_formatGroup = new Q3ActionGroup(this, "format", true);
    m_pointerGroup = new Q3ActionGroup(this, "pointer", true);
    // A null icon means no picture and a null group makes the view the parent. The icon is copied
    // into the action, so a pointer to a local one is enough.
    const auto make = [this](const char* text, const char* menuText, QIcon* icon, const char* tip,
                             Q3ActionGroup* group) {
        auto* action =
            new RezovoAction(QString::fromLatin1(text), icon ? *icon : QIcon(), QString::fromLatin1(menuText),
                             QKeySequence(), group ? static_cast<QObject*>(group) : this, text, true);
        action->setStatusTip(QString::fromLatin1(tip));
        if (group)
            group->add(action);
        return action;
    };
    m_binaryAction = make("Binary", "&Binary", binaryIcon(), "Show the selected item as binary.", m_formatGroup);
    m_octalAction = make("Octal", "&Octal", octalIcon(), "Show the selected item as octal.", m_formatGroup);
    m_decimalAction =
        make("Decimal", "&Decimal", signedDecimalIcon(), "Show the selected item as decimal.", m_formatGroup);
    m_unsignedAction = make("Unsigned", "&Unsigned", unsignedDecimalIcon(),
                            "Show as the selected item as unsigned decimal.", m_formatGroup);
    m_hexadecimalAction =
        make("Hexadecimal", "&Hexadecimal", hexadecimalIcon(), "Show the selected item as hexadecimal.", m_formatGroup);
    // The pointer and character pictures exist as pixmaps only.
    QIcon character(*characterIcon()), string(*stringIcon()), array(*arrayIcon()), value(*valueIcon());
    m_characterAction =
        make("Character", "&Character", &character, "Show the selected item as a character.", m_formatGroup);
    m_stringAction = make("String", "&String", &string, "Show the selected pointer item as a null terminated string.",
                          m_pointerGroup);
    m_arrayAction = make("Array", "A&rray", &array, "Show the selected pointer item as an array.", m_pointerGroup);
    m_valueAction = make("Value", "Va&lue", &value, "Show the value of the selected pointer item.", m_pointerGroup);
    m_listAction = make("List", "L&ist", &value, "Show the selected pointer item as a list.", m_pointerGroup);
    m_deleteAllAction =
        new RezovoAction(QStringLiteral("Delete All Watches"), QIcon(*deleteAllIcon()),
                         QStringLiteral("Delete &All Watches"), QKeySequence(), this, "Delete All Watches", false);
    // The format actions start disabled, as there is no row yet to apply them to.
    for (RezovoAction* action :
         {m_binaryAction, m_octalAction, m_decimalAction, m_unsignedAction, m_hexadecimalAction, m_characterAction})
        action->setEnabled(false);
    // Formats react to a change of state, while the pointer actions below react to being chosen,
    // so an array can be asked for again with another count.
    connect(m_binaryAction, SIGNAL(toggled(bool)), this, SLOT(showAsBinary(bool)));
    connect(m_octalAction, SIGNAL(toggled(bool)), this, SLOT(showAsOctal(bool)));
    connect(m_decimalAction, SIGNAL(toggled(bool)), this, SLOT(showAsDecimal(bool)));
    connect(m_unsignedAction, SIGNAL(toggled(bool)), this, SLOT(showAsUnsigned(bool)));
    connect(m_hexadecimalAction, SIGNAL(toggled(bool)), this, SLOT(showAsHexadecimal(bool)));
    connect(m_characterAction, SIGNAL(toggled(bool)), this, SLOT(showAsAscii(bool)));
    connect(m_stringAction, SIGNAL(activated()), this, SLOT(showAsString()));
    connect(m_arrayAction, SIGNAL(activated()), this, SLOT(showAsArray()));
    connect(m_valueAction, SIGNAL(activated()), this, SLOT(showAsValue()));
    connect(m_listAction, SIGNAL(activated()), this, SLOT(showAsList()));
    connect(m_deleteAllAction, SIGNAL(activated()), this, SLOT(deleteAllWatches()));

    m_menu = new RezovoPopupMenu(this);
    for (RezovoAction* action :
         {m_binaryAction, m_octalAction, m_decimalAction, m_hexadecimalAction, m_unsignedAction, m_characterAction})
        action->addTo(m_menu);
    m_menu->insertSeparator();
    for (RezovoAction* action : {m_stringAction, m_arrayAction, m_valueAction, m_listAction})
        action->addTo(m_menu);
    m_menu->insertSeparator();
    // Commands shared with the rest of the program come from the registry; if it or the command is
    // absent, the menu entry is left out.
    const auto addRegistryAction = [this](const char* name) {
        if (g_actions)
            if (Q3Action* action = g_actions->findAction(QString::fromLatin1(name)))
                action->addTo(m_menu);
    };
    for (const char* name :
         {"DebugSetToZero", "DebugSetToOne", "DebugIncrement", "DebugDecrement", "DebugInvert", "DebugNegate"})
        addRegistryAction(name);
    m_menu->insertSeparator();
    addRegistryAction("DebugLocateMemory");
    // Deleting makes sense for watches alone, as the user put them there.
    if (m_watchMode) {
        m_menu->insertSeparator();
        m_deleteAllAction->addTo(m_menu);
        addRegistryAction("DebugDeleteWatch");
    }
    m_menu->insertSeparator();
    m_menu->insertItem(QIcon(*propertiesIcon()), QStringLiteral("Pr&operties"), this, SLOT(properties()));
}

// Maps a radix code to its action. The default code -1 has none and gives null, so a caller has to
// resolve it or test the result.
Q3Action* VariableView::formatAction(int radix) const
{
    switch (radix) {
    case 1:
        return m_characterAction;
    case 2:
        return m_binaryAction;
    case 8:
        return m_octalAction;
    case 10:
        return m_decimalAction;
    case 11:
        return m_unsignedAction;
    case 16:
        return m_hexadecimalAction;
    default:
        return nullptr;
    }
}

void VariableView::addToolbarActions(QWidget* widget)
{
    for (RezovoAction* action :
         {m_binaryAction, m_octalAction, m_unsignedAction, m_hexadecimalAction, m_decimalAction, m_characterAction})
        action->addTo(widget);
    // Separators exist on a widget strip; on another widget the actions simply follow each other.
    if (auto* strip = qobject_cast<WidgetStrip*>(widget))
        strip->addSeparator();
    if (g_actions)
        if (Q3Action* locate = g_actions->findAction(QStringLiteral("DebugLocateMemory")))
            locate->addTo(widget);
    if (m_watchMode)
        m_deleteAllAction->addTo(widget);
}

// Ties the view to one window's own column settings. An index outside the table changes nothing.
void VariableView::setWindowKind(int index)
{
    if (index < 0 || index >= int(sizeof windowKinds / sizeof windowKinds[0]))
        return;
    EnvironmentPropertyValue** targets[] = {&m_showAddress, &m_showSize, &m_showType, &m_showMemberFunctions};
    const char* const receivers[] = {SLOT(updateAddressColumn()), SLOT(updateSizeColumn()), SLOT(updateTypeColumn()),
                                     SLOT(showMemberFunctionsChanged(EnvironmentPropertyValue*))};
    // One step handles one setting: its key, the member that keeps it and the slot that reacts to
    // it. A missing setting leaves a null member, which settingOn reads as off.
    for (int i = 0; i < 4; ++i) {
        const QString key = QStringLiteral("Environment/") + QLatin1String(windowKinds[index]) + QLatin1Char('/') +
                            QLatin1String(columnSettings[i]);
        *targets[i] = windowSetting(key);
        if (*targets[i])
            connect(*targets[i], SIGNAL(changed(EnvironmentPropertyValue*)), this, receivers[i]);
    }
    // The settings are known now, so the optional columns can take their widths.
    initialiseColumnWidths();
}

bool VariableView::settingOn(EnvironmentPropertyValue* setting) const
{
    return setting && setting->boolValue();
}

// Column widths.

void VariableView::initialiseColumnWidths()
{
    // A width of 0 hides a column. With a unit of 6, the address column is 60 wide, size 42 and
    // type 90.
    const int u = m_columnUnit;
    updateColumnWidths(settingOn(m_showAddress) ? 10 * u : 0, settingOn(m_showSize) ? 7 * u : 0,
                       settingOn(m_showType) ? 15 * u : 0);
}

// Name and value share what the optional columns leave. With a unit of 6, a viewport of 400 and 60
// for the address, 340 is left and each gets 170. If 100 is left, the minimums apply: 72 for the
// value and 60 for the name, wider together than the viewport.
void VariableView::updateColumnWidths(int address, int size, int type)
{
    const int u = m_columnUnit;
    const int free = viewport()->width() - address - size - type;
    const int valueWidth = qMax(free / 2, 12 * u);
    const int nameWidth = qMax(free - valueWidth, 10 * u);
    const int widths[] = {nameWidth, valueWidth, address, size, type};
    for (int column = 0; column < 5; ++column)
        setColumnWidth(column, widths[column]);
    // A hidden column is fixed so that the user cannot drag it open against its setting.
    for (int column = 2; column <= 4; ++column)
        header()->setSectionResizeMode(column, widths[column] > 0 ? QHeaderView::Interactive : QHeaderView::Fixed);
}

// Keeps the present widths of address, size and type, including those the user dragged, and
// divides the rest anew.
void VariableView::updateColumnWidths()
{
    updateColumnWidths(columnWidth(2), columnWidth(3), columnWidth(4));
}

void VariableView::updateColumn(int column, int units, EnvironmentPropertyValue* setting)
{
    // The one column is set first, because the call after it reads the widths back from the
    // header.
    setColumnWidth(column, settingOn(setting) ? units * m_columnUnit : 0);
    updateColumnWidths();
}

void VariableView::updateAddressColumn()
{
    updateColumn(2, 10, m_showAddress);
}

void VariableView::updateSizeColumn()
{
    updateColumn(3, 7, m_showSize);
}

void VariableView::updateTypeColumn()
{
    updateColumn(4, 15, m_showType);
}

void VariableView::viewportResizeEvent(QResizeEvent* event)
{
    RezovoListView::viewportResizeEvent(event);
    updateColumnWidths();
}

// Evaluation.

DebuggerCallFrame* VariableView::currentFrame()
{
    // There is a frame just while the program is stopped; otherwise the result is null, and so it
    // is without a debugger. A negative index is taken as frame 0.
    RezovoWindow* window = DisplayWindow::mainWindow();
    if (!window || window->state() != RezovoWindow::Stopped)
        return nullptr;
    SymbolicDebuggerInterface* debugger = window->debugger();
    return debugger ? debugger->frame(qMax(0, window->currentFrameIndex())) : nullptr;
}

// Runs one evaluation with this view as the builder, so rows are filled in before it returns. It
// throws ParserException, with an empty message, when there is no debugger; callers have to catch.
void VariableView::evaluateExpression(const EvaluationContext& context, const QString& name, const QString& expression)
{
    RezovoWindow* window = DisplayWindow::mainWindow();
    SymbolicDebuggerInterface* debugger = window ? window->debugger() : nullptr;
    if (!debugger)
        throw ParserException(QString());
    // An evaluation cut short by an exception can leave these set, and they would then mark the
    // first row of this one as a pointer or array.
    pointerPending = false;
    arrayPending = false;
    EvaluationContext own = context;
    // The debugger is given the file name that its debug information uses; an empty path means no
    // file scope and is left alone.
    if (!own.file.isEmpty())
        own.file = Path(window->debugFileNameForPath(own.file.toString()));
    debugger->evaluate(own, name, expression, this);
}

// Evaluates one row again in its own file and line after its display mode, count or list field has
// changed. Rows below it are marked stale first, so elements the new display lacks disappear.
void VariableView::reevaluateItem(VariableViewItem* row, int mode, int count, const QString& nextField)
{
    if (!row)
        return;
    row->markUnused();
    if (row->isPointer)
        row->displayMode = mode;
    // A count selects the array mode 2, whatever mode was passed; 0 means that no count was
    // chosen.
    if (count != 0) {
        row->elementCount = count;
        row->displayMode = 2;
    }
    if (!row->setListNextField(nextField)) {
        showError(QStringLiteral("The name of the next field is too long."));
        row->setListNextField(QString());
    }
    // From here on the two display mode callbacks answer with the row's stored choice instead of
    // the defaults.
    row->modeChosen = true;
    // findItem tests the current row itself first, which is how the report for this expression
    // lands in this row and not in a new one.
    m_currentRow = row;
    EvaluationContext context;
    context.frame = currentFrame();
    context.file = row->file;
    context.line = row->line;
    // On failure the message takes the place of the value. The current row is reset on each way
    // out, or later reports would be filed below this row.
    try {
        evaluateExpression(context, row->text(0), row->expression);
    } catch (const ParserException& error) {
        m_currentRow = nullptr;
        row->setText(1, error.message());
        return;
    } catch (const HException& error) {
        m_currentRow = nullptr;
        row->setText(1, QString::fromStdString(error.message));
        return;
    }
    m_currentRow = nullptr;
    // The debugger reported nothing for the row. Going on would delete the row itself in the
    // sweep.
    if (row->state == VariableViewItem::Stale)
        return;
    deleteUnusedVariableItems(this, firstChild());
    updateDataActions(selectedVariableItem());
    setOpen(row, true);
}

// The walk ends at the first row that is not a variable row.
void VariableView::markAllUnused()
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        VariableViewItem* row = variableItem(rowAt(this, nullptr, i));
        if (!row)
            break;
        row->markUnused();
    }
}

// Clears what a broken-off evaluation may have left, then marks the rows. Reports made from here
// until endRefresh decide which rows survive.
void VariableView::beginRefresh()
{
    m_currentRow = nullptr;
    pointerPending = false;
    arrayPending = false;
    markAllUnused();
}

// Rows that no report has touched since beginRefresh are out of scope now and are removed.
void VariableView::endRefresh()
{
    deleteUnusedVariableItems(this, firstChild());
    m_currentRow = nullptr;
    updateDataActions(selectedVariableItem());
    viewport()->update();
}

// Sweeps first, its later siblings and everything below them. The first row just tells where to
// start, and its parent is read at once because the row may be deleted.
void VariableView::deleteUnusedVariableItems(Q3ListView* view, Q3ListViewItem* first)
{
    if (!first)
        return;
    auto* parent = dynamic_cast<VariableViewItem*>(first->parent());
    int index = parent ? parent->indexOfChild(first) : view->indexOfTopLevelItem(first);
    if (index < 0)
        return;
    // Walks by index from the first row; deleting a row moves the later ones
    // up.
    while (index < rowCount(view, parent)) {
        Q3ListViewItem* item = rowAt(view, parent, index);
        auto* row = dynamic_cast<VariableViewItem*>(item);
        // Rows below are swept first, since a row that stays can have stale members. After a
        // deletion the index stays: with rows A, B, C and A deleted, B is now at 0.
        if (row && row->childCount())
            deleteUnusedVariableItems(view, rowAt(view, row, 0));
        if (row && row->state == VariableViewItem::Stale)
            delete row;
        else
            ++index;
    }
}

void VariableView::clear()
{
    // Numbering starts again with the empty tree, and the row pointers are dropped before the rows
    // they point to are deleted.
    rowCounter = 0;
    m_currentRow = nullptr;
    reusableRow = nullptr;
    RezovoListView::clear();
}

// Makes sure there is an unnamed row whose name can be edited, for typing a new expression. An
// existing one is used again, so repeated calls do not pile up empty rows.
void VariableView::addPlaceholderRow()
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        Q3ListViewItem* item = rowAt(this, nullptr, i);
        if (item && item->text(0).isEmpty()) {
            item->setRenameEnabled(0, true);
            return;
        }
    }
    auto* row = new VariableViewItem(this, lastRow(this, nullptr));
    row->setRenameEnabled(0, true);
}

// The builder.

bool VariableView::rowsIndexed() const
{
    // Equal counts mean that no row was inserted, removed or moved since the indexes were built.
    return m_indexGeneration == m_generation;
}

void VariableView::indexRow(VariableViewItem* row, bool wasIndexed)
{
    // A row made or reused joins its parent's index; any other change of
    // rows drops every index.
    if (!wasIndexed || !row)
        return;
    // Inserting the row raised m_generation, say from 7 to 8, and the index must follow or it
    // would be thrown away for each new row.
    m_indexGeneration = m_generation;
    // Top-level rows have no parent and are filed under null, the same key that findItem uses
    // without a current row. On duplicate expressions the first row stays.
    const auto index = m_indexes.find(dynamic_cast<VariableViewItem*>(row->QTreeWidgetItem::parent()));
    if (index != m_indexes.end() && !index->contains(row->expression))
        index->insert(row->expression, row);
}

// Looks at the current row, then at its direct children, or at the top level when there is no
// current row. The first match counts, and null means none. Deeper rows are not searched, so the
// same expression may occur in different branches.
VariableViewItem* VariableView::findItem(const QString& expression) const
{
    if (m_currentRow && m_currentRow->expression == expression)
        return m_currentRow;
    const int rows = rowCount(this, m_currentRow);
    // Long lists are looked up through a hash, built once per parent and kept until the rows
    // change, as a linear search for each reported element would grow with the square of the
    // count.
    if (rows >= MinIndexedRows) {
        if (!rowsIndexed()) {
            m_indexes.clear();
            m_indexGeneration = m_generation;
        }
        auto index = m_indexes.find(m_currentRow);
        if (index == m_indexes.end()) {
            index = m_indexes.insert(m_currentRow, QHash<QString, VariableViewItem*>());
            index->reserve(rows);
            for (int i = 0; i < rows; ++i) {
                VariableViewItem* row = variableItem(rowAt(this, m_currentRow, i));
                if (row && !index->contains(row->expression))
                    index->insert(row->expression, row);
            }
        }
        VariableViewItem* row = index->value(expression);
        // A miss in the index is final. A hit is checked against the row, since expressions can
        // change without any row being inserted or removed.
        if (!row || row->expression == expression)
            return row;
        // A row whose expression changed in place: search as below.
        m_indexGeneration = ~quint64(0);
    }
    const int count = rowCount(this, m_currentRow);
    // Reports tend to come in row order, so the search starts at the last match and wraps around:
    // with 8 rows and a hint of 5 it tries 5, 6, 7, then 0 to 4.
    const int start = m_hintParent == m_currentRow && m_hintIndex < count ? m_hintIndex : 0;
    for (int n = 0; n < count; ++n) {
        const int index = (start + n) % count;
        VariableViewItem* row = variableItem(rowAt(this, m_currentRow, index));
        if (row && row->expression == expression) {
            m_hintParent = m_currentRow;
            m_hintIndex = index;
            return row;
        }
    }
    return nullptr;
}

void VariableView::setContext(const EvaluationContext& context)
{
    // New rows take their file and line from this.
    m_context = context;
}

// Chooses how a pointer is shown. A row with a choice made by the user returns its own mode and
// count; an invalid pointer gives 0, so it is not followed.
int VariableView::charArrayDisplayMode(const QString& expression, const QString& typeText, quint32 pointer, int& count)
{
    VariableViewItem* row = findItem(expression);
    if (row && row->modeChosen) {
        count = row->elementCount;
        row->isPointer = true;
        RezovoWindow* window = DisplayWindow::mainWindow();
        SymbolicDebuggerInterface* debugger = window ? window->debugger() : nullptr;
        return debugger && debugger->isValidPointer(pointer) ? row->displayMode : 0;
    }
    // The row may not exist yet, so the facts wait in members until addOrUpdateItem has it. The
    // count is left as it was.
    pointerPending = true;
    const bool isChar = typeText == QLatin1String("const char") || typeText == QLatin1String("char");
    charAsString = isChar && windowBoolSetting(QStringLiteral("Environment/Debugger/Display Char Ptr As String"), true);
    return charAsString ? 3 : 0;
}

// For a chosen display the count is lowered to the user's number: 10 out of 100 gives 10, while
// 200 leaves 100.
int VariableView::limitArrayElements(const QString& expression, const QString&, int& count)
{
    VariableViewItem* row = findItem(expression);
    if (row && row->modeChosen) {
        // A count chosen for the array never reaches past its elements.
        if (row->elementCount >= 0 && row->elementCount < count)
            count = row->elementCount;
        pendingCount = count;
        row->isArray = true;
        return row->displayMode;
    }
    // An array without a choice returns 0 and its full length is remembered, so that itemExpanded
    // can ask for the elements when the user opens the row.
    arrayPending = true;
    pendingCount = count;
    return 0;
}

// Files one report and never returns null. A row with the same name, type, location and size is
// compared by value; one that differs in any of these is overwritten and counts as changed;
// without a match a row is made or reused.
VariableViewItem* VariableView::addOrUpdateItem(const QString& name, const QString& expression,
                                                const ExpressionValue& newValue, const QString& type,
                                                const QString& location, quint32 size, int flags)
{
    VariableViewItem* row = findItem(expression);
    if (row) {
        const bool sameIdentity =
            row->text(0) == name && row->type == type && row->text(2) == location && row->size == size;
        if (sameIdentity) {
            // An unchanged value makes the row Current, which saves it from the sweep and takes
            // away the red of the last step.
            if (row->state == VariableViewItem::New || newValue.equals(row->value)) {
                // A row first filled now (a watch shown before any value) is
                // not a change either.
                if (row->state == VariableViewItem::New) {
                    row->value = newValue;
                    row->refreshValueText();
                }
                row->state = VariableViewItem::Current;
                row->setColumnColour(1, QColor());
            } else {
                row->previousValue = row->value;
                row->value = newValue;
                row->refreshValueText();
                row->markChanged();
                row->age = 0;
            }
        } else {
            // Has to be worked out before the type is overwritten below.
            const bool typeChanged = row->type != type;
            row->setText(0, name);
            row->expression = expression;
            row->previousValue = row->value;
            row->value = newValue;
            row->type = type;
            row->setText(4, type);
            row->setText(2, location);
            row->setSize(size);
            row->flags = flags;
            row->setRenameEnabled(1, true);
            row->refreshValueText();
            row->markChanged();
            row->age = 0;
            // Members of the former type do not belong to the new one, so they go at once, before
            // new members are reported.
            if (typeChanged && row->childCount()) {
                for (int i = 0; i < row->childCount(); ++i)
                    if (VariableViewItem* child = variableItem(rowAt(this, row, i)))
                        child->markUnused();
                deleteUnusedVariableItems(this, rowAt(this, row, 0));
            }
        }
    } else {
        // Read before a row is made, because the insertion itself changes the generation.
        const bool indexed = rowsIndexed();
        if (m_currentRow) {
            row = new VariableViewItem(m_currentRow, lastRow(this, m_currentRow));
            // A new member follows its parent's radix, so opening a structure shown in hexadecimal
            // gives hexadecimal members.
            row->radix = m_currentRow->radix;
        } else if (reusableRow) {
            // A row set aside for reuse serves one new top-level value, so the pointer is cleared
            // as it is taken. The reset removes what it showed before.
            row = reusableRow;
            reusableRow = nullptr;
            row->reset();
            row->radix = m_defaultRadix;
        } else {
            row = new VariableViewItem(this, lastRow(this, nullptr));
            row->radix = m_defaultRadix;
        }
        // Kept so that reevaluateItem can later evaluate the expression in the scope it came from.
        row->file = m_context.file;
        row->line = m_context.line;
        row->setText(0, name);
        row->expression = expression;
        row->value = newValue;
        row->type = type;
        row->setText(4, type);
        row->setText(2, location);
        row->setSize(size);
        row->flags = flags;
        // Needs both name and value in place, as a row without a name shows no value.
        row->refreshValueText();
        row->setRenameEnabled(1, true);
        row->age = 0;
        indexRow(row, indexed);
    }
    // Applies what the display mode callbacks noted before the row was there. Each flag is cleared
    // here so that it marks a single row.
    if (pointerPending) {
        row->displayMode = charAsString ? 3 : 0;
        row->isPointer = true;
        pointerPending = false;
    }
    if (arrayPending) {
        row->displayMode = 0;
        row->elementCount = pendingCount;
        row->isArray = true;
        arrayPending = false;
    }
    return row;
}

void VariableView::addValue(const QString& name, const QString& expression, const ExpressionValue& value,
                            const QString& typeText, const QString& location)
{
    // A negative size is stored as 0.
    VariableViewItem* row =
        addOrUpdateItem(name, expression, value, typeText, location, quint32(qMax(value.size(), 0)), 0);
    if (row->isPointer) {
        // A pointer shown as a string has nothing to open, and its text is not a value that could
        // be edited.
        if (row->displayMode == 3) {
            row->setExpandable(false);
            row->setRenameEnabled(1, false);
        } else {
            RezovoWindow* window = DisplayWindow::mainWindow();
            SymbolicDebuggerInterface* debugger = window ? window->debugger() : nullptr;
            // A pointer can be opened if its address is valid in the debugged program; without a
            // debugger it cannot.
            row->setExpandable(debugger && debugger->isValidPointer(quint32(value.rawBits())));
        }
    } else if (row->isArray) {
        row->setExpandable(true);
    }
}

// Members reported next are filed below this row. The previous current row travels in the handle
// and endStructure puts it back, so nested structures work like a stack without the view keeping
// one.
VariableListBuilder::Handle VariableView::beginStructure(const QString& name, const QString& expression,
                                                         const ExpressionValue& value, const QString& typeText,
                                                         const QString& location, quint32 size)
{
    VariableViewItem* row = addOrUpdateItem(name, expression, value, typeText, location, size, 0);
    VariableViewItem* previous = m_currentRow;
    m_currentRow = row;
    return previous;
}

void VariableView::endStructure(Handle handle)
{
    m_currentRow = static_cast<VariableViewItem*>(handle);
}

VariableListBuilder::Handle VariableView::beginArray(const QString& name, const QString& expression,
                                                     const ExpressionValue& value, const QString& typeText,
                                                     const QString& location, quint32 size)
{
    VariableViewItem* row = addOrUpdateItem(name, expression, value, typeText, location, size, 0);
    // An array has no single value to edit.
    row->setRenameEnabled(1, false);
    // With size 0 the old elements are marked here, and endArray removes those that were not
    // reported again.
    if (size == 0)
        for (int i = 0; i < row->childCount(); ++i)
            if (VariableViewItem* child = variableItem(rowAt(this, row, i)))
                child->markUnused();
    VariableViewItem* previous = m_currentRow;
    m_currentRow = row;
    return previous;
}

void VariableView::endArray(Handle handle)
{
    // The current row can have become null if it was deleted meanwhile. The elements left are
    // sorted by name, where compare puts index names in number order.
    if (m_currentRow && m_currentRow->size == 0 && m_currentRow->childCount()) {
        deleteUnusedVariableItems(this, rowAt(this, m_currentRow, 0));
        m_currentRow->sortChildItems(0, true);
    }
    m_currentRow = static_cast<VariableViewItem*>(handle);
}

// The row still owns the description, so the pointer is good just until the list field changes or
// the row goes. Null means that no list display was chosen.
XMLElement* VariableView::findValue(const QString& expression)
{
    VariableViewItem* row = findItem(expression);
    return row && row->expression == expression ? row->listDescription.get() : nullptr;
}

bool VariableView::displayOption(const QString&)
{
    // The option's name is not looked at; the member function setting answers for all of them.
    return settingOn(m_showMemberFunctions);
}

// Settings.

void VariableView::displayModeChanged(EnvironmentPropertyValue*)
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        VariableViewItem* row = variableItem(rowAt(this, nullptr, i));
        if (!row)
            break;
        // Passing -1 again keeps the code but rewrites the text with the new default. Rows with a
        // radix of their own are left as they are.
        if (row->radix == -1)
            row->setRadix(-1);
    }
}

void VariableView::showMemberFunctionsChanged(EnvironmentPropertyValue*)
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        VariableViewItem* row = variableItem(rowAt(this, nullptr, i));
        if (!row)
            break;
        // The unnamed row and rows not evaluated yet stay unmarked, so that a sweep does not take
        // them away.
        if (!row->text(0).isEmpty() && row->state != VariableViewItem::New)
            row->markUnused();
    }
    refresh(currentFrame());
}

// Other slots.

VariableViewItem* VariableView::selectedVariableItem() const
{
    // With nothing selected the current row counts. The result is null for no row or one of
    // another class.
    Q3ListViewItem* item = selectedItem();
    if (!item)
        item = currentItem();
    return variableItem(item);
}

void VariableView::selectionChanged(Q3ListViewItem* item)
{
    updateDataActions(variableItem(item));
}

// Fetches elements when a row is first opened; a row that has children already needs nothing. A
// row that is neither a pointer nor has an element count has nothing to fetch.
void VariableView::itemExpanded(Q3ListViewItem* item)
{
    VariableViewItem* row = variableItem(item);
    if (!row || row->childCount())
        return;
    const int mode = row->displayMode;
    int count = row->elementCount;
    if (!row->isPointer && count == 0)
        return;
    // A missing setting means 1024 and a negative one counts as 0.
    const int promptSize =
        qMax(0, windowSetting(QStringLiteral("Environment/Debugger/Array Elements Prompt Size"))
                    ? windowSetting(QStringLiteral("Environment/Debugger/Array Elements Prompt Size"))->intValue()
                    : 1024);
    // At a limit of 1024 an array of 1024 opens straight away, while one of 5000 asks first.
    // Cancelling closes the row again and changes nothing else.
    if (quint32(count) > quint32(promptSize)) {
        int answer = count;
        if (!askElementCount(count, answer)) {
            setOpen(row, false);
            return;
        }
        // An array shows at most its own elements.
        count = row->isArray ? qMin(answer, count) : answer;
        row->displayChosen = true;
    }
    // Mode 0 fetches no contents, so opening turns it into 1; a mode that was chosen before is
    // kept.
    reevaluateItem(row, mode == 0 ? 1 : mode, count, QString());
    // Nothing came back, so the row is closed and the user can try to open it again.
    if (!row->childCount())
        setOpen(row, false);
}

void VariableView::clickedItem(Q3ListViewItem* item, const QPoint&, int column)
{
    // A single click starts editing where the cell allows it; a click outside the columns may come
    // with -1.
    if (item && column >= 0 && item->renameEnabled(column))
        item->startRename(column);
}

void VariableView::changeSortColumn(int section)
{
    // Acts just while the list is unsorted; once a sort column is set, clicks change nothing here.
    if (sortColumn() < 0)
        setSorting(header()->logicalIndex(section), true);
}

void VariableView::contextMenuRequested(Q3ListViewItem* item, const QPoint& point, int)
{
    // There is no menu over empty space, as its commands work on a row.
    if (!variableItem(item))
        return;
    clearMenuShortcuts(m_menu);
    execPopupMenu(m_menu, point, -1);
}

// Removes the whole watch that the selected row belongs to, even when a member is selected. The
// unnamed row for new expressions cannot be removed.
void VariableView::del()
{
    if (!m_watchMode)
        return;
    VariableViewItem* row = selectedVariableItem();
    while (row && row->parentItem)
        row = row->parentItem;
    if (row && !row->text(0).isEmpty()) {
        const int index = indexOfTopLevelItem(row);
        // The row to select afterwards is found before the deletion: deleting row 2 selects row 1,
        // and deleting row 0 selects the one that followed it.
        Q3ListViewItem* kept = index > 0 ? rowAt(this, nullptr, index - 1) : nullptr;
        if (!kept) {
            row->setOpen(false);
            kept = rowAt(this, nullptr, index + 1);
        }
        // The deletion uses the same sweep as a refresh, so row must not be used after it.
        row->markUnused();
        deleteUnusedVariableItems(this, firstChild());
        m_currentRow = nullptr;
        updateDataActions(nullptr);
        if (kept)
            setSelected(kept, true);
    }
    updateDataActions(selectedVariableItem());
}

void VariableView::deleteWatch()
{
    del();
}

void VariableView::deleteAllWatches()
{
    if (!m_watchMode)
        return;
    clear();
    // An empty watch window still needs a row in which to type the next expression.
    addPlaceholderRow();
    updateDataActions(selectedVariableItem());
}

void VariableView::showError(const QString& message)
{
    showRezovoMessageBox(RezovoMessageBox::Error, this, QStringLiteral("Debugger"), QString(), message, 1);
}
