/*
 * Shows and edits a block of target memory in a dockable window. The address and size fields are
 * expressions: evaluate turns them into m_start and m_size, validateRange checks them, and
 * readMemory passes the window itself to the debugger's dumpMemory, while setRange and setEntry
 * forward the block and its values to the view. Edits come back through entryChanged, which writes
 * to the target and reads the cell again. The options live in action groups whose buttons mirror
 * the current choice. Fields and options are kept in one record per project, which the session
 * saves and restores.
 */
#include "MemoryWindow.h"

#include "EntryDumper.h"
#include "MemoryImageFiles.h"
#include "MemoryWindowView.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/DocumentFactories.h"
#include "base/HException.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "dwarf/VariableListBuilder.h"
#include "dwarf/expression/ExpressionValue.h"
#include "dwarf/expression/ParserException.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/commands/RezovoToolButton.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/style/WidgetStrip.h"
#include "gui/widgets/RezovoComboBoxQt4.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "images/Icons.h"
#include "project/model/ProjectElement.h"
#include "windows/binary/BinaryEdit.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDomElement>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

// Set by update() while the target is connected. The QPointer turns null when that window is
// destroyed, so currentMemoryWindow does not return a dangling pointer.
QPointer<MemoryWindow> g_currentMemoryWindow;

// Periods in milliseconds, 0 for none. RefreshTexts and the refresh menu use the same index, so a
// new period needs its text at the same place.
const int RefreshPeriods[] = {0, 500, 1000, 2000, 3000, 4000, 5000, 10000, 60000};
const char* const RefreshTexts[] = {"No Auto Refresh",
                                    "Refresh Twice a Second",
                                    "Refresh Every Second",
                                    "Refresh Every Two Seconds",
                                    "Refresh Every Three Seconds",
                                    "Refresh Every Four Seconds",
                                    "Refresh Every Five Seconds",
                                    "Refresh Every Ten Seconds",
                                    "Refresh Every Minute"};

// True for the two orders in which the address typed is the highest one displayed: descending from
// it, or ascending up to it. blockStart then places the block below the address instead of above
// it.
bool blockEndsAtAddress(int order)
{
    return order == DecrementFromAddress || order == IncrementToAddress;
}

// A missing or malformed attribute gives 0. applySettings relies on that: 0 is no radix and no
// width on offer, so the current choice stays.
int intAttribute(const QDomElement& element, const char* name)
{
    bool ok = false;
    const int value = element.attribute(QLatin1String(name)).toInt(&ok);
    return ok ? value : 0;
}

} // namespace

// Builds the toolbar first, then the view and the timer, then the actions. buildActions attaches
// menus to the buttons made here, and the selections at the end need its groups, so this order
// must hold.
MemoryWindow::MemoryWindow(const QString& caption, QWidget* parent, const char* name)
    : DisplayWindow(caption, QIcon(), caption, parent, name, 0, true)
{
    QFont alternate = monospaceFont();
    const int space = QFontMetrics(alternate).horizontalAdvance(QLatin1Char(' '));
    WidgetStrip* strip = dockToolbar();
    auto* row = new QWidget(strip);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->setSpacing(0);
    // Makes one labelled field and adds it to the toolbar row. The hint is the text for an empty
    // field, such as Auto where an empty field means an automatic value.
    auto field = [&](const char* label, const char* objectName, const char* tip, int chars, const char* hint) {
        auto* text = new QLabel(QLatin1String(label), row);
        auto* edit = new RezovoLineEdit(row, objectName);
        edit->setHintShownWithFocus(false);
        edit->setDescription(QLatin1String(hint));
        edit->setFont(alternate);
        edit->setToolTip(QLatin1String(tip));
        edit->setMinimumWidth(chars * space);
        text->setBuddy(edit);
        layout->addWidget(text);
        layout->addWidget(edit);
        layout->addSpacing(5);
        return edit;
    };
    m_spaceContainer = new QWidget(row);
    auto* spaceLayout = new QHBoxLayout(m_spaceContainer);
    spaceLayout->setContentsMargins(0, 0, 0, 0);
    spaceLayout->addWidget(new QLabel(QStringLiteral("Memory: "), m_spaceContainer));
    m_spaceBox = new RezovoComboBoxQt4(m_spaceContainer, "MemorySpaceCombo:flat");
    m_spaceBox->setToolTip(QStringLiteral("The memory space to view"));
    m_spaceBox->setFocusPolicy(Qt::NoFocus);
    m_spaceBox->setFont(alternate);
    m_spaceBox->setFixedWidth(12 * space + 24);
    spaceLayout->addWidget(m_spaceBox);
    layout->addWidget(m_spaceContainer);
    layout->addSpacing(5);
    // Stays hidden until switched() finds that the debugger has named address spaces;
    // addressSpace() takes the hidden state to mean that there is no choice.
    m_spaceContainer->hide();
    m_addressField = field("Address: ", "memory-address-line-edit:flat", "The address to view", 11, "");
    m_sizeField = field("Size: ", "memory-size-line-edit:flat", "The number of bytes to view (optional)", 11, "Auto");
    m_columnsField =
        field("Columns: ", "memory-columns-line-edit:flat", "The number of columns to view (optional)", 11, "Auto");
    m_columnsField->setValidator(new ColumnValidator(m_columnsField));
    auto button = [&]() {
        auto* b = new RezovoToolButton(row);
        b->setAutoRaise(true);
        layout->addWidget(b);
        layout->addSpacing(5);
        return b;
    };
    m_baseButton = button();
    m_widthButton = button();
    m_modeButton = button();
    m_orderButton = button();
    layout->addStretch();
    m_refreshButton = new RezovoToolButton(row);
    m_refreshButton->setAutoRaise(true);
    m_refreshButton->setText(QStringLiteral("Refresh"));
    m_refreshButton->setIcon(*reloadIcon());
    layout->addWidget(m_refreshButton);
    strip->addWidget(row);

    m_view = new MemoryWindowView(this);
    boxLayout()->addWidget(m_view, 100);
    m_refreshTimer = new QTimer(this);

    buildActions();

    connect(m_addressField, &QLineEdit::returnPressed, this, &MemoryWindow::addressUpdated);
    // editingFinished also comes when the field merely loses the focus. textEdited is sent for
    // typing but not for setText, so the pair lets sizeUpdated tell a real edit from a passing
    // focus.
    connect(m_sizeField, &QLineEdit::editingFinished, this, &MemoryWindow::sizeUpdated);
    connect(m_sizeField, &QLineEdit::textEdited, this, &MemoryWindow::sizeChanged);
    connect(m_columnsField, &QLineEdit::editingFinished, this, &MemoryWindow::columnsUpdated);
    connect(m_refreshButton, &RezovoToolButton::pressed, this, &MemoryWindow::evaluate);
    connect(m_view, &MemoryWindowView::entryChanged, this, &MemoryWindow::entryChanged);
    connect(m_view, &MemoryWindowView::adjustStartAddress, this, &MemoryWindow::adjustAddress);
    connect(m_view, &MemoryWindowView::delayedRefreshRequired, this, &MemoryWindow::delayedRefresh);
    connect(m_spaceBox, QOverload<int>::of(&QComboBox::activated), this, &MemoryWindow::addressSpaceChanged);
    // The timer serves both the periodic refresh and the single delayed one of delayedRefresh, and
    // both end in a full evaluation of the fields.
    connect(m_refreshTimer, &QTimer::timeout, this, &MemoryWindow::evaluate);
    if (RezovoWindow* window = mainWindow())
        connect(window, &RezovoWindow::invalidateMemoryWindows, this, &DisplayWindow::invalidate);

    m_view->setDisplayMode(DataAndText);
    // These calls give the four buttons their first icon and text, which makeGroup leaves unset.
    selectWidthAction(1);
    selectBaseAction(m_view->radix());
    selectDisplayModeAction(DataAndText);
    selectAddressOrderAction(m_view->addressOrder());
}

MemoryWindow::~MemoryWindow() = default;

MemoryWindow* MemoryWindow::currentMemoryWindow()
{
    return g_currentMemoryWindow;
}

// Builds an exclusive group with its menu and ties it to a button. The value goes into the
// action's data, where selectGroupValue looks for it, and the object name keeps the plain text
// that the button displays.
QActionGroup* MemoryWindow::makeGroup(const QList<OptionEntry>& entries, RezovoToolButton* button,
                                      void (MemoryWindow::*display)())
{
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    auto* menu = new RezovoPopupMenu(this);
    for (const OptionEntry& entry : entries) {
        auto* action = new RezovoAction(QLatin1String(entry.text), *entry.icon(), QLatin1String(entry.menuText),
                                        QKeySequence(), group, nullptr, true);
        action->setObjectName(QLatin1String(entry.text));
        action->setToolTip(QLatin1String(entry.text));
        action->setData(entry.value);
        menu->addAction(action);
        connect(action, &QAction::toggled, this, entry.toggled);
    }
    button->setMenu(menu);
    connect(button, &RezovoToolButton::clicked, this, display);
    return group;
}

// Brings a group and its button in line with a value. A value that no action carries changes
// nothing.
void MemoryWindow::selectGroupValue(QActionGroup* group, RezovoToolButton* button, int value)
{
    for (QAction* action : group->actions()) {
        if (action->data().toInt() != value)
            continue;
        // The group must see the change, or it keeps its former choice
        // checked as well and that choice can no longer be made again.
        if (!action->isChecked()) {
            // setChecked emits toggled at once and so runs the option slots. The flag is raised
            // for that time, and its former state is put back instead of false so that a nested
            // selection does not lower it too early.
            const bool selecting = m_selectingGroupValue;
            m_selectingGroupValue = true;
            action->setChecked(true);
            m_selectingGroupValue = selecting;
        }
        button->setIcon(action->icon());
        button->setText(action->objectName());
        button->setToolTip(action->objectName());
        return;
    }
}

void MemoryWindow::selectBaseAction(int code)
{
    selectGroupValue(m_baseGroup, m_baseButton, code);
}

void MemoryWindow::selectWidthAction(int bytes)
{
    selectGroupValue(m_widthGroup, m_widthButton, bytes);
}

void MemoryWindow::selectDisplayModeAction(int mode)
{
    selectGroupValue(m_modeGroup, m_modeButton, mode);
}

void MemoryWindow::selectAddressOrderAction(int order)
{
    selectGroupValue(m_orderGroup, m_orderButton, order);
}

void MemoryWindow::buildActions()
{
    // The values are the radix codes that MemoryViewModel::setRadix splits: an even code is
    // unsigned, and 11 is 10 with the sign bit set.
    m_baseGroup =
        makeGroup({{"Binary", "&Binary", binaryIcon, 2, &MemoryWindow::viewBase2Toggled},
                   {"Octal", "&Octal", octalIcon, 8, &MemoryWindow::viewBase8Toggled},
                   {"Unsigned Decimal", "&Unsigned Decimal", unsignedDecimalIcon, 10, &MemoryWindow::viewBase10Toggled},
                   {"Signed Decimal", "&Signed Decimal", signedDecimalIcon, 11, &MemoryWindow::viewSignedBase10Toggled},
                   {"Hexadecimal", "&Hexadecimal", hexadecimalIcon, 16, &MemoryWindow::viewBase16Toggled}},
                  m_baseButton, &MemoryWindow::displayBaseMenu);
    m_widthGroup = makeGroup({{"8 Bits", "&8 Bits", bits8Icon, 1, &MemoryWindow::viewWidth8Toggled},
                              {"16 Bits", "1&6 Bits", bits16Icon, 2, &MemoryWindow::viewWidth16Toggled},
                              {"32 Bits", "&32 Bits", bits32Icon, 4, &MemoryWindow::viewWidth32Toggled}},
                             m_widthButton, &MemoryWindow::displayWidthMenu);
    m_modeGroup = makeGroup(
        {{"View Data and Text", "View Data &and Text", viewDataAndTextIcon, 0, &MemoryWindow::viewDataAndTextToggled},
         {"View Data Only", "View &Data Only", viewDataOnlyIcon, 1, &MemoryWindow::viewDataOnlyToggled},
         {"View Text Only", "View &Text Only", viewTextOnlyIcon, 2, &MemoryWindow::viewTextOnlyToggled}},
        m_modeButton, &MemoryWindow::displayDataTextMenu);
    // The values follow MemoryViewAddressOrder, not the menu position: the third entry is 3 and
    // the fourth is 2.
    m_orderGroup = makeGroup({{"Addresses Increment From Address", "Addresses &Increment From Address",
                               addressesIncrementFromIcon, 0, &MemoryWindow::viewFromAddressAscendingToggled},
                              {"Addresses Decrement From Address", "Addresses &Decrement From Address",
                               addressesDecrementFromIcon, 1, &MemoryWindow::viewFromAddressDescendingToggled},
                              {"Addresses Increment To Address", "Addresses I&ncrement To Address",
                               addressesIncrementToIcon, 3, &MemoryWindow::viewToAddressAscendingToggled},
                              {"Addresses Decrement To Address", "Addresses D&ecrement To Address",
                               addressesDecrementToIcon, 2, &MemoryWindow::viewToAddressDescendingToggled}},
                             m_orderButton, &MemoryWindow::displayAddressOrderMenu);
    m_autoEvaluate = new RezovoAction(QStringLiteral("Auto Evaluate"), QStringLiteral("Auto &Evaluate"), QKeySequence(),
                                      this, nullptr, true);
    m_autoEvaluate->setObjectName(QStringLiteral("Auto Evaluate"));
    m_accessByWidth =
        new RezovoAction(QStringLiteral("Access Memory By Display Width"),
                         QStringLiteral("Access Memory By Display &Width"), QKeySequence(), this, nullptr, true);
    m_accessByWidth->setObjectName(QStringLiteral("Access Memory By Display Width"));
    connect(m_accessByWidth, &QAction::toggled, this, &MemoryWindow::accessByDisplaySizeToggled);

    m_refreshMenu = new RezovoPopupMenu(this);
    m_refreshMenu->setTitle(QStringLiteral("Auto &Refresh"));
    for (size_t i = 0; i < sizeof RefreshPeriods / sizeof RefreshPeriods[0]; ++i) {
        QAction* action = m_refreshMenu->addAction(QLatin1String(RefreshTexts[i]));
        action->setCheckable(true);
        action->setChecked(RefreshPeriods[i] == 0);
        // A copy for the lambda, which runs long after the loop has ended.
        const int period = RefreshPeriods[i];
        connect(action, &QAction::triggered, this, [this, period] { setRefreshPeriod(period); });
    }
    m_refreshButton->setMenu(m_refreshMenu);
    // The button's main part refreshes at once, while its arrow opens the period menu.
    m_refreshButton->setPopupMode(QToolButton::MenuButtonPopup);
}

QString MemoryWindow::defaultDockSite(const QString& perspective)
{
    if (windowTitle() == QLatin1String("Memory 1") && perspective == QLatin1String("Debug"))
        return QStringLiteral("*DockBottom");
    return QStringLiteral("DockBottom");
}

// Options.

void MemoryWindow::baseToggled(bool on, int code)
{
    // A new choice in an exclusive group toggles two actions, the former one off and the new one
    // on. The test keeps the first of these from acting.
    if (!chosen(on))
        return;
    selectBaseAction(code);
    m_view->setRadix(code);
}

void MemoryWindow::viewBase2Toggled(bool on)
{
    baseToggled(on, 2);
}

void MemoryWindow::viewBase8Toggled(bool on)
{
    baseToggled(on, 8);
}

void MemoryWindow::viewBase10Toggled(bool on)
{
    baseToggled(on, 10);
}

void MemoryWindow::viewSignedBase10Toggled(bool on)
{
    baseToggled(on, 11);
}

void MemoryWindow::viewBase16Toggled(bool on)
{
    baseToggled(on, 16);
}

void MemoryWindow::setRadix(int code)
{
    // Only the menu's bases: the view has no digits for another.
    const QList<QAction*> bases = m_baseGroup->actions();
    if (std::none_of(bases.begin(), bases.end(), [code](QAction* a) { return a->data().toInt() == code; }))
        return;
    selectBaseAction(code);
    m_view->setRadix(code);
}

int MemoryWindow::radix() const
{
    return m_view->radix();
}

void MemoryWindow::viewWidth8Toggled(bool on)
{
    if (chosen(on))
        sizeInBytesSelected(1);
}

void MemoryWindow::viewWidth16Toggled(bool on)
{
    if (chosen(on))
        sizeInBytesSelected(2);
}

void MemoryWindow::viewWidth32Toggled(bool on)
{
    if (chosen(on))
        sizeInBytesSelected(4);
}

// Checks the action instead of setting the width itself, so a change runs through the toggled slot
// to sizeInBytesSelected, just as a choice from the menu does. A width without an action, or the
// one already checked, does nothing.
void MemoryWindow::setWidth(int bytes)
{
    for (QAction* action : m_widthGroup->actions())
        if (action->data().toInt() == bytes)
            action->setChecked(true);
}

void MemoryWindow::sizeInBytesSelected(int bytes)
{
    if (bytes == m_width)
        return;
    // Keeps the bytes per row: 16 columns of 1 byte become 1 * 16 / 4 = 4 columns of 4 bytes. At
    // least one column remains, as 2 columns of 1 byte would give 0. An empty field stays
    // automatic. This must come before m_width is replaced, and before the read, because setRange
    // takes the columns from the field.
    bool ok = false;
    const int n = m_columnsField->text().toInt(&ok);
    if (ok && n > 0)
        m_columnsField->setText(QString::number(qMax(1, m_width * n / bytes)));
    m_width = bytes;
    selectWidthAction(bytes);
    readMemory();
}

void MemoryWindow::displayModeToggled(bool on, int mode)
{
    if (!chosen(on))
        return;
    selectDisplayModeAction(mode);
    m_view->setDisplayMode(mode);
}

void MemoryWindow::viewDataAndTextToggled(bool on)
{
    displayModeToggled(on, 0);
}

void MemoryWindow::viewDataOnlyToggled(bool on)
{
    displayModeToggled(on, 1);
}

void MemoryWindow::viewTextOnlyToggled(bool on)
{
    displayModeToggled(on, 2);
}

void MemoryWindow::setDisplayMode(int mode)
{
    selectDisplayModeAction(mode);
    m_view->setDisplayMode(mode);
}

// Unlike a new base or display mode, a new order may need other bytes from the target, which
// applyAddressOrder decides.
void MemoryWindow::addressOrderToggled(bool on, int order)
{
    if (!chosen(on))
        return;
    selectAddressOrderAction(order);
    applyAddressOrder(order);
}

void MemoryWindow::viewFromAddressAscendingToggled(bool on)
{
    addressOrderToggled(on, 0);
}

void MemoryWindow::viewFromAddressDescendingToggled(bool on)
{
    addressOrderToggled(on, 1);
}

void MemoryWindow::viewToAddressAscendingToggled(bool on)
{
    addressOrderToggled(on, 3);
}

void MemoryWindow::viewToAddressDescendingToggled(bool on)
{
    addressOrderToggled(on, 2);
}

// Reads again only when the block moves to the other side of the address. Going from order 0 to 2
// shows the same bytes in reverse, whereas going from 0 to 1 needs the bytes below the address.
// The old order must be asked for before the view takes the new one.
void MemoryWindow::applyAddressOrder(int order)
{
    const bool before = blockEndsAtAddress(m_view->addressOrder());
    m_view->setAddressOrder(order);
    if (before != blockEndsAtAddress(order))
        evaluate();
}

void MemoryWindow::setAddressOrder(int order)
{
    selectAddressOrderAction(order);
    applyAddressOrder(order);
}

// The same bytes can be fetched with another access size, so they are read again. The address and
// size expressions are not evaluated for this.
void MemoryWindow::accessByDisplaySizeToggled(bool)
{
    readMemory();
}

void MemoryWindow::popUpMenu(RezovoToolButton* button)
{
    if (auto* menu = qobject_cast<Q3PopupMenu*>(button->menu()))
        clearMenuShortcuts(menu);
    button->showMenu();
}

void MemoryWindow::displayBaseMenu()
{
    popUpMenu(m_baseButton);
}

void MemoryWindow::displayWidthMenu()
{
    popUpMenu(m_widthButton);
}

void MemoryWindow::displayDataTextMenu()
{
    popUpMenu(m_modeButton);
}

void MemoryWindow::displayAddressOrderMenu()
{
    popUpMenu(m_orderButton);
}

bool MemoryWindow::autoEvaluate() const
{
    return m_autoEvaluate->isChecked();
}

void MemoryWindow::setAutoEvaluate(bool on)
{
    m_autoEvaluate->setChecked(on);
}

bool MemoryWindow::accessByWidth() const
{
    return m_accessByWidth->isChecked();
}

void MemoryWindow::setAccessByWidth(bool on)
{
    m_accessByWidth->setChecked(on);
}

void MemoryWindow::setRefreshPeriod(int ms)
{
    // Only the menu's periods: a session's 1 ms would read the target
    // without a pause.
    if (std::find(std::begin(RefreshPeriods), std::end(RefreshPeriods), ms) == std::end(RefreshPeriods))
        ms = 0;
    QString text = QStringLiteral("Refresh");
    for (size_t i = 0; i < sizeof RefreshPeriods / sizeof RefreshPeriods[0]; ++i) {
        // buildActions added the menu entries in the order of RefreshPeriods, so the index
        // matches. The actions are in no exclusive group: this loop clears the former mark, and
        // sets the mark again when the chosen entry was clicked a second time and unchecked
        // itself.
        QAction* action = static_cast<QMenu*>(m_refreshMenu)->actions().value(int(i));
        if (action)
            action->setChecked(RefreshPeriods[i] == ms);
        if (RefreshPeriods[i] == ms && ms > 0)
            text = QLatin1String(RefreshTexts[i]);
    }
    m_refreshPeriod = ms;
    if (ms == 0) {
        // This also drops a delayed refresh that is still waiting, since it uses the same timer.
        m_refreshTimer->stop();
    } else {
        // delayedRefresh may have left the timer in single-shot mode, in which the periodic
        // refresh would stop after one tick.
        m_refreshTimer->setSingleShot(false);
        m_refreshTimer->start(ms);
    }
    m_refreshButton->setIcon(ms > 0 ? *autoRefreshIcon() : *reloadIcon());
    m_refreshButton->setToolTip(text);
}

void MemoryWindow::columnsUpdated()
{
    bool ok = false;
    int n = int(m_columnsField->text().toUInt(&ok));
    if (!ok)
        n = 0;
    // Text that is 0 or no number means automatic columns. The field is cleared so that it shows
    // its hint instead of a count that is not in use.
    if (n == 0 && !m_columnsField->text().isEmpty())
        m_columnsField->clear();
    m_view->setColumns(n);
}

// A typed size calls for a new evaluation and for a new question if it is large. Neither happens
// until editing ends, so half-typed numbers are not read.
void MemoryWindow::sizeChanged()
{
    m_evaluatePending = true;
    m_confirmSizePending = true;
}

void MemoryWindow::sizeUpdated()
{
    if (m_evaluatePending)
        evaluate();
}

// Reads nothing by itself: the next update() evaluates the fields even when automatic evaluation
// is off.
void MemoryWindow::requestEvaluate()
{
    m_evaluatePending = true;
}

void MemoryWindow::addressUpdated()
{
    m_addressField->end(false);
    evaluate();
}

void MemoryWindow::addressSpaceChanged(int)
{
    evaluate();
}

void MemoryWindow::selectAll()
{
    m_view->selectAll();
}

void MemoryWindow::copy()
{
    if (m_view->hasSelection())
        m_view->copySelection();
    else
        m_view->copyRows(false);
}

// Fields.

QString MemoryWindow::addressText() const
{
    return m_addressField->text();
}

void MemoryWindow::setAddressText(const QString& text)
{
    m_addressField->setText(text);
}

QString MemoryWindow::sizeText() const
{
    return m_sizeField->text();
}

void MemoryWindow::setSizeText(const QString& text)
{
    m_sizeField->setText(text);
}

QString MemoryWindow::columnsText() const
{
    return m_columnsField->text();
}

// setText does not emit editingFinished, so the view has to be told here.
void MemoryWindow::setColumnsText(const QString& text)
{
    m_columnsField->setText(text);
    columnsUpdated();
}

// isHidden tells whether the box itself was hidden, not whether it can be seen. The chosen space
// therefore stays in force while the whole window is closed or behind another tab.
QString MemoryWindow::addressSpace() const
{
    return m_spaceContainer->isHidden() ? QString() : m_spaceBox->currentText();
}

// A name the box does not have keeps the current space. setCurrentIndex does not emit activated,
// so the caller has to evaluate if it wants the new space read.
void MemoryWindow::selectAddressSpace(const QString& name)
{
    const int index = m_spaceBox->findText(name);
    if (index >= 0)
        m_spaceBox->setCurrentIndex(index);
}

// Reading.

quint32 MemoryWindow::evaluateExpression(const QString& text)
{
    SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
    // Empty text, a missing debugger and a failed evaluation all give 0. For the size field that
    // means an automatic size; for the address it means address 0, which validateRange then checks
    // like another address.
    if (text.isEmpty() || !debugger)
        return 0;
    EvaluationContext context;
    RezovoWindow* window = mainWindow();
    // The selected stack frame lets the expression name local variables. An index below 0, when no
    // frame is selected, falls back to frame 0.
    if (window)
        context.frame = debugger->frame(qMax(0, window->currentFrameIndex()));
    try {
        ExpressionValue value;
        if (!debugger->evaluateValue(context, text, value))
            return 0;
        return quint32(value.rawBits());
    } catch (const ParserException&) {
        return 0;
    } catch (const HException&) {
        return 0;
    }
}

// Checks an address and, after the size was typed, asks about a large size. On false the callers
// leave m_start and m_size as they were, so the former block remains the current one.
bool MemoryWindow::validateRange(quint32 address, quint32 size)
{
    SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
    if (debugger && debugger->readableBytes(addressSpace(), address) == 0) {
        showRezovoMessageBox(RezovoMessageBox::Error, this, QStringLiteral("Target System"),
                             windowTitle() + QStringLiteral(" address error"),
                             QString::asprintf("Address 0x%08x not in a valid memory range", address), 1);
        return false;
    }
    // The question comes once per edited size. Without the flag, a periodic refresh of a block of
    // 8192 bytes would ask at every tick.
    if (m_confirmSizePending) {
        m_confirmSizePending = false;
        if (size > 4096) {
            EnvironmentSettings* settings = environmentSettings();
            EnvironmentPropertyValue* confirm =
                settings ? settings->setting(QStringLiteral("Environment/Memory Window/Confirm Size")) : nullptr;
            const int answer = showRezovoMessageBox(
                RezovoMessageBox::Warning, this, QStringLiteral("Target System"),
                QStringLiteral("Excessive size in ") + windowTitle(),
                QStringLiteral("You have requested a display of %1 bytes in %2.  Are you sure you want to go ahead?")
                    .arg(size)
                    .arg(windowTitle()),
                3 | RezovoMessageBox::answerWhenFalse, 4 | RezovoDialog::DefaultButton | RezovoDialog::EscapeButton, 0,
                confirm);
            if (answer != 3) {
                // Refused, so the same size must be asked about again at the next attempt.
                m_confirmSizePending = true;
                return false;
            }
        }
    }
    return true;
}

// The length in bytes. With no size given, it is what the view can show: 16 columns by 20 rows of
// 2-byte cells make 640 bytes.
quint32 MemoryWindow::blockLength() const
{
    if (m_size > 0)
        return m_size;
    return quint32(m_view->columns()) * quint32(m_view->visibleRows()) * quint32(m_width);
}

// Where the address is the highest cell, the block is placed so that its last cell begins there.
// With address 0x1000, 4-byte cells and 0x40 bytes, the start is 0xFC4 and the last cell lies at
// 0xFC4 + 0x3C = 0x1000.
quint32 MemoryWindow::blockStart() const
{
    if (blockEndsAtAddress(m_view->addressOrder()))
        return m_start + quint32(m_width) - blockLength();
    return m_start;
}

// Reads the block of the last evaluation again, without looking at the address and size fields.
// Every way of showing new bytes ends here.
void MemoryWindow::readMemory()
{
    SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
    if (!targetConnected() || !debugger) {
        reset();
        return;
    }
    try {
        // Clears the view without a message box, unlike validateRange, because this also runs on
        // option changes and plain updates.
        if (debugger->readableBytes(addressSpace(), m_start) == 0) {
            reset();
            return;
        }
        // The size is passed as it is, 0 included: setRange then hands the count on by reference,
        // and the view model raises a 0 to the cells that fill the visible rows. An exception on
        // the way must not leave this method, which also runs from slots.
        debugger->dumpMemory(addressSpace(), blockStart(), m_size, m_width, accessByWidth(), this);
    } catch (const MemoryAccessException&) {
        m_view->clear();
        m_view->setMessage(QStringLiteral("Memory secured or not readable"), true);
    } catch (const HException& error) {
        m_view->clear();
        m_view->setMessage(QStringLiteral("Memory secured or not readable"), true);
        showError(QString::fromStdString(error.message));
    }
}

void MemoryWindow::setRange(quint32 start, int addressDigits, int unitBytes, quint32& count)
{
    // Empty column text converts to 0, which the model takes as automatic columns.
    m_view->setRange(start, addressDigits, unitBytes, count, m_columnsField->text().toInt());
}

void MemoryWindow::setEntry(quint32 address, quint32 value)
{
    m_view->setEntry(address, value);
}

// Reads the block the fields describe now. Without a connected and idle target, or without an
// address, the view is cleared instead.
void MemoryWindow::evaluate()
{
    m_evaluatePending = false;
    RezovoWindow* window = mainWindow();
    if (!targetConnected() || (window && window->targetBusy()) || m_addressField->text().isEmpty()) {
        reset();
        return;
    }
    // Both expressions are evaluated before either member changes, so a refused range does not
    // leave a new address beside an old size.
    const quint32 address = evaluateExpression(m_addressField->text());
    const quint32 size = evaluateExpression(m_sizeField->text());
    if (validateRange(address, size)) {
        m_start = address;
        m_size = size;
        readMemory();
    }
}

void MemoryWindow::update()
{
    if (!targetConnected()) {
        m_view->setMessage(QStringLiteral("Target not connected"), false);
        reset();
        updateMessage();
        return;
    }
    // The text is set before the read, so that an error message from readMemory replaces it and
    // not the other way round.
    m_view->setMessage(m_addressField->text().isEmpty() ? QStringLiteral("No address range selected")
                                                        : QStringLiteral("Program running"),
                       false);
    // Without automatic evaluation the window stays on the block last evaluated: an address given
    // as a pointer variable is not followed when the pointer changes, but the bytes are read
    // afresh.
    if (autoEvaluate() || m_evaluatePending)
        evaluate();
    else
        readMemory();
    g_currentMemoryWindow = this;
}

// Drops the cells only. The fields, m_start and m_size stay, so the next read can show the same
// block.
void MemoryWindow::reset()
{
    m_view->clear();
}

// Moves the window to an address and keeps the size. The field gets the number as hexadecimal
// text, so a later evaluation leads to the same place.
void MemoryWindow::update(uint address)
{
    if (!validateRange(address, m_size))
        return;
    m_addressField->setText(QStringLiteral("0x") + QString::number(address, 16).toUpper());
    m_start = address;
    readMemory();
}

void MemoryWindow::update(uint address, uint size)
{
    if (!validateRange(address, size))
        return;
    m_addressField->setText(QStringLiteral("0x") + QString::number(address, 16).toUpper());
    m_sizeField->setText(QString::number(size));
    m_start = address;
    m_size = size;
    readMemory();
}

// The address may name its space after the first colon: buffer:DATA puts buffer in the field and
// selects DATA. The space is chosen before evaluate, because the range check and the read both use
// it.
void MemoryWindow::update(const QString& address, const QString& size)
{
    const int colon = address.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        m_addressField->setText(address.left(colon));
        selectAddressSpace(address.mid(colon + 1));
    } else {
        m_addressField->setText(address);
    }
    m_sizeField->setText(size);
    evaluate();
}

void MemoryWindow::adjustAddress(int bytes)
{
    // A negative step works through unsigned wrap-around: 0x1000 plus quint32(-16) is 0xFF0.
    const quint32 address = m_start + quint32(bytes);
    if (!validateRange(address, m_size))
        return;
    m_addressField->setText(QStringLiteral("0x") + QString::number(address, 16).toUpper());
    m_start = address;
    readMemory();
}

void MemoryWindow::delayedRefresh()
{
    // A running timer, periodic or already delayed, will refresh soon enough. Starting it again
    // would push that refresh back and turn a periodic one into a single shot.
    if (m_refreshTimer->isActive())
        return;
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->start(1000);
}

// value goes in as typed and comes back as what the target holds afterwards, since the view passes
// it by reference.
void MemoryWindow::entryChanged(uint address, uint& value)
{
    SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
    if (!debugger)
        return;
    // A failed write must not leave the slot: the view keeps the typed value.
    try {
        debugger->writeValue(addressSpace(), address, value, m_width, accessByWidth());
        // The cell is read back because a location need not keep what was written, as with a
        // register that has read-only bits. If the dump delivers no value, the typed one stays.
        EntryDumper dumper;
        debugger->dumpMemory(addressSpace(), address, quint32(m_width), m_width, accessByWidth(), &dumper);
        if (dumper.valid)
            value = dumper.value;
    } catch (const HException& error) {
        showError(QString::fromStdString(error.message));
    }
}

// Without a main window the text is dropped, so callers must not count on the user having seen it.
void MemoryWindow::showError(const QString& text)
{
    if (RezovoWindow* window = mainWindow())
        window->showError(text);
}

// Settings per project and session.

void MemoryWindow::storeSettings()
{
    // With no current record, as after resetSession, there is nowhere to store to.
    if (m_currentRecord < 0 || m_currentRecord >= m_records.size())
        return;
    MemoryWindowSettings& record = m_records[m_currentRecord];
    record.addressText = m_addressField->text();
    record.sizeText = m_sizeField->text();
    record.columnsText = m_columnsField->text();
    record.addressSpace = addressSpace();
    record.radix = m_view->radix();
    record.dataSize = m_width;
    record.autoEvaluate = autoEvaluate() ? 1 : 0;
    record.refreshPeriod = m_refreshPeriod;
    record.viewMode = m_view->displayMode();
    record.addressOrder = m_view->addressOrder();
}

// Puts the current record into the fields and options. The order of the steps matters, because
// changing the width rewrites the columns field and some setters read memory on the way.
void MemoryWindow::applySettings()
{
    if (m_currentRecord < 0 || m_currentRecord >= m_records.size())
        return;
    const MemoryWindowSettings record = m_records[m_currentRecord];
    m_view->beginUpdate();
    m_addressField->setText(record.addressText);
    m_sizeField->setText(record.sizeText);
    selectAddressSpace(record.addressSpace);
    // A value outside its choices (a hand-edited session) keeps the current one.
    const auto offered = [](QActionGroup* group, int value) {
        const QList<QAction*> actions = group->actions();
        return std::any_of(actions.begin(), actions.end(),
                           [value](QAction* action) { return action->data().toInt() == value; });
    };
    if (offered(m_baseGroup, record.radix))
        setRadix(record.radix);
    setWidth(record.dataSize);
    // The record's column count belongs to its own width: set after the
    // width, or the width change would rescale it a second time.
    m_columnsField->setText(record.columnsText);
    setAutoEvaluate(record.autoEvaluate != 0);
    setRefreshPeriod(record.refreshPeriod);
    if (offered(m_modeGroup, record.viewMode))
        setDisplayMode(record.viewMode);
    if (offered(m_orderGroup, record.addressOrder))
        setAddressOrder(record.addressOrder);
    m_view->endUpdate(0);
    // The columns field was filled by setText, which does not notify the view.
    columnsUpdated();
}

// Makes sure that there is a record for the project and leaves the rest to switched().
void MemoryWindow::start(ProjectElement* project, const QString& configuration)
{
    DisplayWindow::start(project, configuration);
    const QString name = project ? project->name() : QString();
    if (m_currentRecord < 0) {
        MemoryWindowSettings record;
        record.projectName = name;
        m_records.append(record);
        // The new record is made current at once, so storeSettings inside switched() fills it with
        // what the window shows now before it is found by name and applied.
        m_currentRecord = m_records.size() - 1;
    } else if (m_records[m_currentRecord].projectName.isEmpty()) {
        // Settings made while no project had a name go over to the first project that starts.
        m_records[m_currentRecord].projectName = name;
    }
    switched(project, configuration);
}

void MemoryWindow::switched(ProjectElement* project, const QString& configuration)
{
    DisplayWindow::switched(project, configuration);
    // This must come before m_currentRecord changes, or the fields of the former project would be
    // stored under the new one.
    storeSettings();
    const QString name = project ? project->name() : QString();
    int found = -1;
    for (int i = 0; i < m_records.size() && found < 0; ++i)
        if (m_records[i].projectName == name)
            found = i;
    if (found >= 0) {
        m_currentRecord = found;
        applySettings();
    } else {
        // A project seen for the first time keeps the fields and options on display. Its record
        // holds defaults until the next storeSettings fills it.
        MemoryWindowSettings record;
        record.projectName = name;
        m_records.append(record);
        m_currentRecord = m_records.size() - 1;
    }
    SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
    const QStringList names = debugger ? debugger->addressSpaceNames() : QStringList();
    if (names.isEmpty()) {
        m_spaceContainer->hide();
    } else {
        // Filling the box again loses the choice, so it is remembered by name. If the new list
        // lacks that name, the box stays on its first entry.
        const QString previous = m_spaceBox->currentText();
        m_spaceBox->clear();
        m_spaceBox->addItems(names);
        selectAddressSpace(previous);
        m_spaceContainer->show();
    }
    m_view->clear();
    // The former block means nothing for the new project. The pending mark makes the next update()
    // work out address and size from the fields again.
    m_size = 0;
    m_evaluatePending = true;
}

void MemoryWindow::resetSession()
{
    m_records.clear();
    // An index of -1 turns storeSettings and applySettings into no-ops until a record exists
    // again.
    m_currentRecord = -1;
}

void MemoryWindow::saveSession(QDomDocument& document, QDomElement& element, const QString&)
{
    // The current record is brought up to date only on a switch or here, so without this call the
    // latest changes would be missing from the session.
    storeSettings();
    for (const MemoryWindowSettings& record : m_records) {
        QDomElement child = document.createElement(QStringLiteral("MemoryWindow"));
        child.setAttribute(QStringLiteral("name"), record.projectName);
        child.setAttribute(QStringLiteral("addressText"), record.addressText);
        child.setAttribute(QStringLiteral("sizeText"), record.sizeText);
        child.setAttribute(QStringLiteral("columnsText"), record.columnsText);
        child.setAttribute(QStringLiteral("addressSpace"), record.addressSpace);
        child.setAttribute(QStringLiteral("radix"), QString::number(record.radix));
        child.setAttribute(QStringLiteral("dataSize"), QString::number(record.dataSize));
        child.setAttribute(QStringLiteral("autoEvaluate"), QString::number(record.autoEvaluate));
        child.setAttribute(QStringLiteral("refreshPeriod"), QString::number(record.refreshPeriod));
        child.setAttribute(QStringLiteral("viewMode"), QString::number(record.viewMode));
        child.setAttribute(QStringLiteral("addressOrder"), QString::number(record.addressOrder));
        element.appendChild(child);
    }
}

// Appends the saved records to those present, so the caller has to use resetSession first for a
// fresh list. Numbers are not checked here; applySettings sorts out values that are not on offer.
void MemoryWindow::restoreSession(QDomDocument&, QDomElement& element, const QString&)
{
    if (element.isNull())
        return;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        MemoryWindowSettings record;
        record.projectName = child.attribute(QStringLiteral("name"));
        record.addressText = child.attribute(QStringLiteral("addressText"));
        record.sizeText = child.attribute(QStringLiteral("sizeText"));
        record.columnsText = child.attribute(QStringLiteral("columnsText"));
        record.addressSpace = child.attribute(QStringLiteral("addressSpace"));
        record.radix = intAttribute(child, "radix");
        record.dataSize = intAttribute(child, "dataSize");
        record.autoEvaluate = intAttribute(child, "autoEvaluate");
        record.refreshPeriod = intAttribute(child, "refreshPeriod");
        record.viewMode = intAttribute(child, "viewMode");
        record.addressOrder = intAttribute(child, "addressOrder");
        m_records.append(record);
    }
    if (!m_records.isEmpty()) {
        // The first record serves until start() or switched() finds the one with the project's
        // name.
        m_currentRecord = 0;
        applySettings();
    }
}

// Context menu and file commands.

void MemoryWindow::contextMenuEvent(QContextMenuEvent* event)
{
    const bool connected = targetConnected();
    // The menu lives on the stack and exec blocks until it closes. The option actions and the
    // refresh menu belong to the window and are merely shown here, so they outlast it.
    RezovoPopupMenu menu(this);
    menu.addActions(m_baseGroup->actions());
    menu.addSeparator();
    menu.addActions(m_widthGroup->actions());
    menu.addSeparator();
    menu.addActions(m_modeGroup->actions());
    menu.addSeparator();
    menu.addAction(m_accessByWidth);
    QMenu* order = menu.addMenu(QStringLiteral("Add&ress Order"));
    order->addActions(m_orderGroup->actions());
    menu.addAction(m_autoEvaluate);
    menu.addMenu(m_refreshMenu);
    menu.addSeparator();
    menu.addAction(QStringLiteral("E&xport To Binary Editor"), this, &MemoryWindow::exportToBinary)
        ->setEnabled(connected);
    // The texts are matched by position with MemoryImageFiles::formatNames. A format added there
    // needs a text here, or the loop below would read past the array.
    const char* const entries[] = {"&Binary File", "&Motorola S-Record File", "&Intel Hex File (.hex)",
                                   "&TI Hex File (.txt)", "&Hex File (.lst)"};
    const QStringList formats = MemoryImageFiles::formatNames();
    QMenu* saveAs = menu.addMenu(QStringLiteral("Sa&ve As"));
    QMenu* saveSelectionAs = menu.addMenu(QStringLiteral("Save Se&lection As"));
    QMenu* loadFrom = menu.addMenu(QStringLiteral("&Load From"));
    for (int i = 0; i < formats.size(); ++i) {
        const QString format = formats[i];
        saveAs->addAction(QLatin1String(entries[i]), this, [this, format] { saveBlock(format); })
            ->setEnabled(connected);
        saveSelectionAs->addAction(QLatin1String(entries[i]), this, [this, format] { saveSelection(format); })
            ->setEnabled(connected && m_view->hasSelection());
        loadFrom->addAction(QLatin1String(entries[i]), this, [this, format] { load(format); })->setEnabled(connected);
    }
    menu.addSeparator();
    // The environment's actions reach selectAll() and copy() through the
    // focus; a window without them gets its own entries.
    Actions* actions = Actions::instance();
    if (Q3Action* action = actions ? actions->findAction(QStringLiteral("EditSelectAll")) : nullptr)
        menu.addAction(action);
    else
        menu.addAction(QStringLiteral("Select &All"), this, &MemoryWindow::selectAll);
    if (Q3Action* action = actions ? actions->findAction(QStringLiteral("EditCopy")) : nullptr)
        menu.addAction(action);
    else
        menu.addAction(QStringLiteral("&Copy"), this, &MemoryWindow::copy);
    clearMenuShortcuts(&menu);
    menu.exec(event->globalPos());
    event->accept();
}

// Reads the block on display afresh from the target, not from the view's cells, so unread or
// edited cells play no part.
QByteArray MemoryWindow::readBlock()
{
    return readTargetBytes(blockStart(), blockLength());
}

QByteArray MemoryWindow::readTargetBytes(quint32 address, quint32 length)
{
    SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
    if (!debugger || length == 0)
        return QByteArray();
    // The size is an evaluated expression: only the memory readable at the
    // start is asked for, and no more than one image may hold.
    const quint32 readable = debugger->readableBytes(addressSpace(), address);
    // Thrown instead of returning no bytes, so that the callers report the address and write no
    // empty file.
    if (readable == 0)
        throw MemoryAccessException(
            QString::asprintf("Address 0x%08x not in a valid memory range", address).toStdString());
    // The limit is tested after the cut to readable memory, so a huge size near the end of a small
    // region still works.
    length = qMin(length, readable);
    if (length > maxImageBytes)
        throw HException(QStringLiteral("A block of %1 bytes is too large: at most %2 bytes are read at once")
                             .arg(length)
                             .arg(maxImageBytes)
                             .toStdString());
    QByteArray bytes(int(length), '\0');
    const quint32 read =
        debugger->readMemory(addressSpace(), address, length, reinterpret_cast<uint8_t*>(bytes.data()));
    // The debugger may deliver fewer bytes than asked for; the zeros left in the buffer must not
    // pass for memory. The smaller of the two counts also covers a report larger than the buffer.
    bytes.truncate(int(qMin(read, length)));
    return bytes;
}

bool MemoryWindow::saveTo(const QString& format, const QString& fileName, quint32 address, quint32 length)
{
    SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
    if (!debugger)
        return false;
    try {
        // The bytes are an argument and so are read before writeImage starts. If the read fails,
        // an existing file is left as it was.
        MemoryImageFiles::writeImage(format, fileName, address, readTargetBytes(address, length));
        return true;
    } catch (const HException& error) {
        showError(QString::fromStdString(error.message));
        return false;
    }
}

bool MemoryWindow::saveBlockTo(const QString& format, const QString& fileName)
{
    return saveTo(format, fileName, blockStart(), blockLength());
}

bool MemoryWindow::saveSelectionTo(const QString& format, const QString& fileName)
{
    if (!m_view->hasSelection())
        return false;
    // selectionEnd is the last selected byte, not one past it. Two 4-byte cells at 0x100 and 0x104
    // end at 0x107, which gives a length of 8.
    return saveTo(format, fileName, m_view->selectionStart(), m_view->selectionEnd() + 1 - m_view->selectionStart());
}

bool MemoryWindow::loadFrom(const QString& format, const QString& fileName)
{
    SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
    if (!debugger)
        return false;
    bool loaded = false;
    try {
        // m_start is the place for an image that carries no addresses of its own.
        MemoryImageFiles::loadImage(format, fileName, debugger, addressSpace(), m_start);
        loaded = true;
    } catch (const HException& error) {
        showError(QString::fromStdString(error.message));
    }
    // This runs after a failure too, because a write that fails midway may already have changed
    // part of the memory on display.
    evaluate();
    return loaded;
}

// Returns the name with its extension, or an empty string when the user cancelled or the file
// cannot be written.
QString MemoryWindow::chooseSaveName(const QString& format)
{
    const QString chosen =
        QFileDialog::getSaveFileName(this, QStringLiteral("Choose a file"), QString(), QStringLiteral("*.") + format);
    const QString fileName = MemoryImageFiles::withExtension(chosen, format);
    const QFileInfo info(fileName);
    if (info.exists() && !info.isWritable()) {
        showRezovoMessageBox(
            RezovoMessageBox::Warning, this, QString(), info.fileName() + QStringLiteral(" read-only"),
            fileName + QStringLiteral("\n\nThis file exists and is not writable. Please use a different filename."), 1);
        return QString();
    }
    // A cancelled dialog gives an empty name, which withExtension has turned into the bare
    // extension, such as .bin.
    if (fileName == QStringLiteral(".") + format)
        return QString();
    return fileName;
}

void MemoryWindow::saveBlock(const QString& format)
{
    const QString fileName = chooseSaveName(format);
    if (!fileName.isEmpty())
        saveBlockTo(format, fileName);
}

void MemoryWindow::saveSelection(const QString& format)
{
    // Tested before the dialog, so the user is not asked for a name that would lead to no file.
    if (!m_view->hasSelection())
        return;
    const QString fileName = chooseSaveName(format);
    if (!fileName.isEmpty())
        saveSelectionTo(format, fileName);
}

void MemoryWindow::load(const QString& format)
{
    const QString fileName =
        QFileDialog::getOpenFileName(this, QStringLiteral("Choose a file"), QString(), QStringLiteral("*.") + format);
    if (!fileName.isEmpty())
        loadFrom(format, fileName);
}

void MemoryWindow::exportToBinary()
{
    QByteArray bytes;
    try {
        // The bytes are read before the editor is made, so a failed read does not leave an empty
        // editor open.
        bytes = readBlock();
    } catch (const HException& error) {
        showError(QString::fromStdString(error.message));
        return;
    }
    RezovoWindow* window = mainWindow();
    Edit* edit = window ? window->newBinaryEditor() : nullptr;
    // The editor takes the bytes as its contents, its cursor at offset 0;
    // they are on no disk, so closing asks before dropping them.
    if (auto* binary = dynamic_cast<BinaryEdit*>(edit)) {
        binary->setData(&bytes);
        binary->markModified();
    }
}
