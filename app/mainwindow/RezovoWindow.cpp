/*
 * Builds the application's main window and carries its state from start to exit. The constructor
 * makes the actions, then the splitters and window groups, then menus, toolbar widgets and status
 * bar fields, because later steps use what earlier ones made. createBuildSlots and restoreSettings
 * are separate steps that the constructor does not run. Move and resize events keep
 * m_normalGeometry current, and saving, restoring and full screen all rely on it. On the way out
 * closeEvent may still refuse; once the solution is unloaded it stores the settings, and the
 * destructor then takes the parts down in a fixed order.
 */
#include "RezovoWindow.h"

#include "MemoryUsage.h"
#include "app/services/ToolWindowRoles.h"
#include "gui/output/BuildLog.h"
#include "gui/output/OutputWindow.h"

#include "DeferredAction.h"
#include "MainWindowFileTypes.h"
#include "RezovoGlobals.h"
#include "WindowSettings.h"
#include "app/script/ScriptHostBridge.h"
#include "app/services/FileDialog.h"
#include "app/services/HistoryManager.h"
#include "app/services/Services.h"
#include "base/BuildIdentity.h"
#include "gui/commands/Actions.h"
#include "gui/commands/DropdownAction.h"
#include "gui/commands/ProxyAction.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/commands/RezovoToolButton.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"
#include "gui/core/NamedObjects.h"
#include "gui/docking/HUD.h"
#include "gui/docking/WindowGroup.h"
#include "gui/docking/WindowsWindow.h"
#include "gui/options/EnvironmentOptionsDialog.h"
#include "gui/output/BuildLog.h"
#include "gui/output/BuildTools.h"
#include "gui/output/RezovoBuilder.h"
#include "gui/output/Tool.h"
#include "gui/style/FluentRibbon.h"
#include "gui/style/RezovoSplitter.h"
#include "gui/widgets/RezovoComboAction.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/RezovoComboBoxQt4.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoListBox.h"
#include "gui/widgets/RezovoStatusBar.h"
#include "gui/widgets/TextIconLabel.h"
#include "images/Icons.h"
#include "images/Pixmaps.h"
#include "project/options/PropertyClass.h"
#include "project/options/PropertyValue.h"
#include "qtx/Settings.h"
#include "script/engine/ESClass.h"
#include "script/host/BinaryFileESClass.h"
#include "script/host/BuildESClass.h"
#include "script/host/BuiltinScript.h"
#include "script/host/DebugScriptObjectClass.h"
#include "script/host/HSSysESClass.h"
#include "target/RezovoCancelException.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QSignalMapper>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Set by the constructor to the newest window. The destructor clears it only if it still points to
// the window that is going.
RezovoWindow* g_rezovoWindow = nullptr;

namespace {

// Replaces the system time when set through setClock. It is shared by all windows, and null means
// the system's local time.
RezovoWindow::Clock windowClock = nullptr;

QDateTime clockNow()
{
    return windowClock ? windowClock() : QDateTime::currentDateTime();
}

// The rectangle text "top,left,height,width": exactly four decimal numbers.
QRect rectangleFromText(const QString& text)
{
    // "50,60,440,650" gives top 50, left 60, height 440 and width 650, so the QRect is built as
    // (60, 50, 650, 440). Any other number of parts yields a null rectangle, which restoreSettings
    // takes as nothing stored.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return QRect();
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const QString part = parts[i].trimmed();
        // Base 10 is given so that forms such as 0x32 are refused. A single bad part discards the
        // whole text, so a half-read rectangle never gets out.
        numbers[i] = part.toInt(&ok, 10);
        if (!ok || part.isEmpty())
            return QRect();
    }
    return QRect(numbers[1], numbers[0], numbers[3], numbers[2]);
}

// Writes the order that rectangleFromText reads, height before width. The two have to change
// together, or stored geometries come back with their sides swapped.
QString rectangleText(const QRect& rect)
{
    return QStringLiteral("%1,%2,%3,%4").arg(rect.top()).arg(rect.left()).arg(rect.height()).arg(rect.width());
}

} // namespace

namespace {

// The class of the script-visible "Rezovo" object: the window's own
// operations.
class RezovoScriptClass : public ESClass {
public:
    // Holds a plain pointer to the window. The window owns this object through m_scriptClass, so
    // the pointer stays good for as long as the object exists.
    explicit RezovoScriptClass(RezovoWindow* window) : ESClass("Rezovo"), m_window(window) {}
    // Installing and calling both go straight to the window, so the script functions themselves
    // are kept there and this class has no state of its own.
    ESObject* install(ESContext* context) override { return m_window->install(context); }
    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
              ESValue* arguments) override
    {
        m_window->call(context, function, thisObject, argumentCount, arguments);
    }

private:
    RezovoWindow* m_window;
};

} // namespace

// The order of the steps matters. The actions come before the toolbar widgets, which switch some
// of them off, and createPopupMenus makes the status bar that createStatusBarFields fills. The
// event filter goes in last, so it sees no events from the widgets while they are being built.
RezovoWindow::RezovoWindow()
    : QMainWindow(nullptr, Qt::Window), m_fileTypes(this), m_scriptClass(std::make_unique<RezovoScriptClass>(this))
{
    setObjectName(QStringLiteral("Main Window"));
    g_rezovoWindow = this;
    setMainWindowInterface(this);
    m_scriptHost = std::make_unique<ScriptHostBridge>(this);

    // The remembered answer of the missing-source question: a Boolean of no
    // settings file.
    m_missingSourceClass = std::make_unique<PropertyClass>(QString(), PropertyClass::Boolean, 0);
    // The value is handed a pointer to the class made just before, so that class has to exist
    // first. The answer starts as false.
    m_missingSourceAnswer = std::make_unique<SimplePropertyValue>(m_missingSourceClass.get());
    m_missingSourceAnswer->setBoolValue(false);

    createHistoryStores();

    m_guiUpdateTimer = new QTimer(this);
    m_guiUpdateTimer->setObjectName(QStringLiteral("gui-update-timer"));
    // Single shot means one start leads to one updateGUI call. Starting the timer again while it
    // runs puts the call off, so a burst of requests ends in a single update.
    m_guiUpdateTimer->setSingleShot(true);
    connect(m_guiUpdateTimer, &QTimer::timeout, this, qOverload<>(&RezovoWindow::updateGUI));

    // Tool windows dock in the window groups; the toolkit's dock areas hold
    // nothing, so switching them off has no counterpart here.
    setAcceptDrops(true);

    // Needed before the layout and toolbar steps: createToolBarWidgets uses g_actions without
    // testing it, whereas updateBrowserActions does nothing while it is null.
    g_actions = new Actions(this);
    createEditorListActions();
    updateBrowserActions();
    m_fullScreenExitItem = 0x12345678;
    registerBuiltinFileTypes();
    createBuiltinTools();
    createLayout();
    createPopupMenus();
    createToolBarWidgets();
    createStatusBarFields();
    applyStatusBarSetting();
    connect(this, &RezovoWindow::message, this, &RezovoWindow::showMessage);
    createFileDialog();
    // Ticks about three times a second. The id is kept because timerEvent compares it to tell this
    // timer from others on the window.
    m_clockTimer = startTimer(333);
    m_findFilesDialog = services().search()->createFindFilesDialog(this);

    // With no recording under way, starting and playing are offered, while pausing, stopping and
    // cancelling are not.
    g_actions->macroStartRecording->setEnabled(true);
    g_actions->macroPauseRecording->setEnabled(false);
    g_actions->macroStopRecording->setEnabled(false);
    g_actions->macroPlayRecording->setEnabled(true);
    g_actions->macroCancelRecording->setEnabled(false);

    settingChanged(QStringLiteral("Environment/Browser/Text Size"));
    updateBrowserActions();
    // When the setting does not exist the code editor service keeps the depth it already has.
    if (EnvironmentPropertyValue* depth = windowSetting(QStringLiteral("Text Editor/Backup File Depth")))
        services().codeEditor()->setBackupFileDepth(depth->intValue());
    if (QWidget* output = toolWindow(QStringLiteral("Output")))
        m_locateTarget = output;
    createScriptObjects();
    connect(this, &RezovoWindow::installedPackagesChanged, this, &RezovoWindow::refreshPackageDocs);

    m_displayEnabled = false;
    m_state = NotSet;
    setBuildErrorCounts(0, 0, 0);
    // The input filter sees the events of every widget of the application.
    qApp->installEventFilter(this);
}

// The parts are deleted here and not left to the base class. QObject would delete the children
// only after this class's members are gone, and their last signals would then reach a window that
// no longer has its state.
RezovoWindow::~RezovoWindow()
{
    // Signals that arrive while the widgets below go find the window's own
    // slots closed: editors, tool windows and splitters announce their ends.
    m_destroying = true;
    qApp->removeEventFilter(this);
    // The script host was given a pointer to the window, so it goes while the window still has all
    // its parts.
    m_scriptHost.reset();
    if (EnvironmentSettings* settings = environmentSettings())
        disconnect(settings, nullptr, this, nullptr);
    // Editors may outlive this point or be deleted with the container below. Cutting their
    // connections first keeps their closing signals away from the window. Entries whose editor has
    // already gone are null and are skipped.
    for (const QList<QPointer<QWidget>>* list : {&m_codeEditors, &m_otherEditors}) {
        for (const QPointer<QWidget>& editor : *list) {
            if (editor)
                disconnect(editor, nullptr, this, nullptr);
        }
    }
    // Floating HUDs hand their tool windows back to the window groups when
    // they go, so they go while the groups still exist.
    const QList<HUD*> huds = HUD::huds();
    // Walks up the parents of the HUD to find out whether it belongs to this window; those of
    // another window are left alone. The loop runs over a local copy of the list, so deleting a
    // HUD does not disturb it.
    for (HUD* hud : huds) {
        for (QWidget* parent = hud->parentWidget(); parent; parent = parent->parentWidget()) {
            if (parent == this) {
                delete hud;
                break;
            }
        }
    }
    // Takes the ribbon, the splitters and the window groups with it, since they are all
    // descendants of the container.
    delete m_container;
    m_container = nullptr;
    // Builders go before the idler because createBuildSlots gave each of them a pointer to it.
    for (RezovoBuilder*& builder : m_builders) {
        delete builder;
        builder = nullptr;
    }
    delete m_idler;
    m_idler = nullptr;
    // The shared pointers are compared before they are cleared, so that closing one window does
    // not cut off another that has taken its place.
    if (mainWindowInterface() == this)
        setMainWindowInterface(nullptr);
    if (g_rezovoWindow == this)
        g_rezovoWindow = nullptr;
    if (g_actions && g_actions->parent() == this)
        g_actions = nullptr;
    if (g_ribbon == m_ribbon)
        g_ribbon = nullptr;
    g_showWindowActions = {};
    g_noOpenEditorsAction = nullptr;
}

void RezovoWindow::createHistoryStores()
{
    // A second window uses the stores of the first.
    if (g_fileHistory)
        return;
    // Reached only by the window that finds no stores yet. In a later window m_historyStores stays
    // as it was, so the stores belong to the first.
    m_historyStores = ::createHistoryStores();
}

void RezovoWindow::createEditorListActions()
{
    // A fixed pool of actions is made once and hidden, to be shown as editors need them. The name
    // counts from one and the index from zero: the first is "(ShowWindow1)" with index 0. Anyone
    // looking an action up by name has to allow for that shift.
    for (int i = 0; i < WindowActionCount; ++i) {
        const QByteArray name = QStringLiteral("(ShowWindow%1)").arg(i + 1).toLatin1();
        auto* action = new RezovoAction(this, name.constData(), true);
        action->setVisible(false);
        action->setIndex(i);
        connect(action, &Q3Action::activated, this, &RezovoWindow::selectEditorByIndex);
        m_windowActions[i] = action;
        g_showWindowActions[i] = action;
    }
    m_noOpenEditorsAction = new RezovoAction(QStringLiteral("(No Open Editors)"), QStringLiteral("(No Open Editors)"),
                                             QKeySequence(), this, "WindowNoOpenEditors");
    m_noOpenEditorsAction->setEnabled(false);
    m_noOpenEditorsAction->setVisible(false);
    g_noOpenEditorsAction = m_noOpenEditorsAction;

    // A two-stroke sequence: listed, never installed as the accelerator.
    auto* hardTab = new RezovoAction(QStringLiteral("Insert Hard Tab"), QStringLiteral("Insert Hard &Tab"),
                                     QKeySequence(Qt::CTRL + Qt::Key_Q, Qt::Key_Tab), this, "EditInsertHardTab");
    hardTab->setStatusTip(QStringLiteral("Insert a hard tab at the cursor position."));
    // The target is named in text, so the compiler does not check it. Renaming the function it
    // names has to be followed here by hand.
    auto* proxy = new ProxyAction(this, "insertHardTab()");
    connect(hardTab, &Q3Action::activated, proxy, &ProxyAction::activated);
}

void RezovoWindow::registerBuiltinFileTypes()
{
    registerMainWindowFileTypes(this);
}

void RezovoWindow::createBuiltinTools()
{
    // The icon functions return pointers that are dereferenced at once, so the icons must be
    // available before a window is constructed.
    m_builtinTools.append(new DisassemblerTool(*disassemblerIcon(), this, "Tool.Disassembler"));
    m_builtinTools.append(new BinaryEditorTool(*binaryEditorIcon(), this, "Tool.BinaryEditor"));
    m_builtinTools.append(new ExternalEditorTool(*externalEditorIcon(), this, "Tool.ExternalEditor"));
    m_builtinTools.append(new DefaultBrowserTool(*systemWebBrowserIcon(), this, "Tool.SystemWebBrowser"));
    m_builtinTools.append(new CodeAnalyzerTool(this, "Tool.CodeAnalyzer"));
    m_builtinTools.append(new PreprocessorTool(this, "Tool.Preprocessor"));
    m_builtinTools.append(new CodeFormatterTool(this, "Tool.CodeFormatter"));
}

// Makes six nested splitters holding ten window groups. The main splitter has left, central and
// right columns, and the central one is split into editors above and a bottom row. A splitter
// places new children after those it has, so the order of creation is the order on screen.
void RezovoWindow::createLayout()
{
    m_container = new QWidget(this);
    auto* layout = new QVBoxLayout(m_container);
    layout->setContentsMargins(2, 2, 2, 2);

    m_ribbon = new FluentRibbon(m_container);
    g_ribbon = m_ribbon;
    setGUIBuilderRibbon(m_ribbon);
    m_ribbon->hide();
    // Stretch 0 here against 100 for the main splitter: the ribbon takes the height it asks for
    // and the splitter gets the rest.
    layout->addWidget(m_ribbon, 0);

    auto makeSplitter = [](const QList<float>& fractions, Qt::Orientation orientation, QWidget* parent,
                           const char* name) {
        // Splitters start hidden, and setChildrenCollapsible(false) stops the user from dragging a
        // pane down to nothing.
        auto* splitter = new RezovoSplitter(fractions, orientation, parent, name);
        splitter->setOpaqueResize(true);
        splitter->setChildrenCollapsible(false);
        splitter->hide();
        return splitter;
    };
    const QList<float> thirds = {0.33f, 0.33f, 0.33f};
    const QList<float> halves = {0.5f, 0.5f};
    // The fractions are shares of the length, in the order of the children. A width of 1000 gives
    // the side columns about 200 each and the centre 600, before the handles are taken off.
    m_mainSplitter = makeSplitter({0.2f, 0.6f, 0.2f}, Qt::Horizontal, m_container, "Main Splitter");
    layout->addWidget(m_mainSplitter, 100);
    layout->setSpacing(3);

    auto makeGroup = [this](GroupIndex index, QWidget* splitter, const char* name, const char* title) {
        m_groups[index] = new WindowGroup(splitter, name, QString::fromLatin1(title));
    };
    m_leftSplitter = makeSplitter(thirds, Qt::Vertical, m_mainSplitter, "Left Splitter");
    makeGroup(LeftTop, m_leftSplitter, "DockLeftTop", "Left Top");
    makeGroup(LeftMiddle, m_leftSplitter, "DockLeftMiddle", "Left Middle");
    makeGroup(LeftBottom, m_leftSplitter, "DockLeftBottom", "Left Bottom");

    // Four fifths of the height go to the editors. At a height of 800 that is about 640 for them
    // and 160 for the bottom row.
    m_centralSplitter = makeSplitter({0.8f, 0.2f}, Qt::Vertical, m_mainSplitter, "Central Splitter");
    m_editSplitter = makeSplitter(halves, Qt::Horizontal, m_centralSplitter, "Edit Splitter");
    makeGroup(EditLeft, m_editSplitter, "DockEditLeft", "Edit Left");
    // Auto-hide is switched off for this group alone; the other nine keep the default of their
    // class.
    m_groups[EditLeft]->setAutoHide(false);
    makeGroup(EditRight, m_editSplitter, "DockEditRight", "Edit Right");
    m_bottomSplitter = makeSplitter(halves, Qt::Horizontal, m_centralSplitter, "Bottom Splitter");
    // The object name has no "Left" in it although the index and the title do, so a search by name
    // must use "DockBottom".
    makeGroup(BottomLeft, m_bottomSplitter, "DockBottom", "Bottom Left");
    makeGroup(BottomRight, m_bottomSplitter, "DockBottomRight", "Bottom Right");

    m_rightSplitter = makeSplitter(thirds, Qt::Vertical, m_mainSplitter, "Right Splitter");
    makeGroup(RightTop, m_rightSplitter, "DockRightTop", "Right Top");
    makeGroup(RightMiddle, m_rightSplitter, "DockRightMiddle", "Right Middle");
    makeGroup(RightBottom, m_rightSplitter, "DockRightBottom", "Right Bottom");

    setCentralWidget(m_container);
    // All groups begin hidden, including the left editor group whose auto-hide is off. Something
    // has to show them later.
    for (WindowGroup* group : WindowGroup::groups())
        group->hide();
}

void RezovoWindow::createPopupMenus()
{
    // Makes a menu owned by the window and stores it under its name for popupMenu. A null
    // aboutToShow is allowed and leaves the menu without a handler that fills it on opening.
    auto makeMenu = [this](const char* name, bool registered, void (RezovoWindow::*aboutToShow)()) {
        auto* menu = new RezovoPopupMenu(this, name);
        if (registered)
            registerNamedObject(menu);
        if (aboutToShow)
            connect(menu, &QMenu::aboutToShow, this, aboutToShow);
        m_popupMenus.insert(QString::fromLatin1(name), menu);
        return menu;
    };
    // Menus with a handler are filled each time they are about to open, so their entries follow
    // the state of that moment.
    makeMenu("OpenWithMenu", true, &RezovoWindow::openWithMenuAboutToShow);
    makeMenu("SearchWithMenu", true, nullptr)->setTitle(QStringLiteral("On the &Web"));
    makeMenu("LogMenu", true, &RezovoWindow::logMenuAboutToShow);
    makeMenu("ToolbarMenu", true, &RezovoWindow::toolbarMenuAboutToShow);

    // The status bar is made in this step, ahead of createStatusBarFields and
    // applyStatusBarSetting, which both use m_statusBar without testing it.
    m_statusBar = new RezovoStatusBar(this, "RezovoStatusBar");
    setStatusBar(m_statusBar);
    connect(m_statusBar, &RezovoStatusBar::contextMenuRequested, this, &RezovoWindow::showStatusBarMenu);

    // Has no parent, because it is placed into a bar elsewhere. The connection to the window's
    // destroyed signal below takes care of deleting it; without that it would leak if nobody had
    // adopted it.
    auto* toggle = new RezovoToolButton(nullptr, "ToggleRibbonButton");
    toggle->setAutoRaise(true);
    toggle->setIcon(QIcon(*expandRibbonIcon()));
    connect(toggle, &QToolButton::clicked, this, &RezovoWindow::toggleRibbon);
    connect(this, &QObject::destroyed, toggle, &QObject::deleteLater);
    registerNamedObject(toggle);
    m_ribbonToggle = toggle;
}

void RezovoWindow::createToolBarWidgets()
{
    // Makes an action with a drop-down part and stores it under its name for dropdownAction. What
    // a click on the main part does is connected by the caller, and an empty status tip leaves the
    // default alone.
    auto makeDropdown = [this](const char* name, const QString& text, const QIcon& icon, const QString& menuText,
                               const QString& statusTip) {
        auto* action = new DropdownAction(text, icon, menuText, QKeySequence(), this, nullptr, name);
        if (!statusTip.isEmpty())
            action->setStatusTip(statusTip);
        m_dropdowns.insert(QString::fromLatin1(name), action);
        return action;
    };
    auto* newFile = makeDropdown("FileNewFileDropdown", QStringLiteral("New"), *newIcon(), QStringLiteral("New..."),
                                 QStringLiteral("Creates a new file from a template."));
    connect(newFile, &Q3Action::activated, this, &RezovoWindow::addNewFileToActiveProject);
    auto* paste = makeDropdown("EditPasteDropdown", QStringLiteral("Paste"), *pasteIcon(), QStringLiteral("Paste"),
                               QStringLiteral("Pastes the clipboard into the document."));
    connect(paste, &Q3Action::activated, new ProxyAction(this, "paste()"), &ProxyAction::activated);
    // The activation of this action is not connected here, unlike that of the New, Paste and Open
    // actions around it.
    makeDropdown("DebugDropdown", QStringLiteral("Breakpoints"), *breakpointsIcon(), QStringLiteral("Breakpoints"),
                 QStringLiteral("Displays the Breakpoints window."));
    auto* open = makeDropdown("FileOpenFileDropdown", QStringLiteral("Open"), *openIcon(), QStringLiteral("Open..."),
                              QStringLiteral("Opens an existing file."));
    connect(open, &Q3Action::activated, this, &RezovoWindow::fileOpenFileClicked);
    auto* textSize = makeDropdown("BrowserTextSizeDropdown", QStringLiteral("Increase Text Size"),
                                  QIcon(*textSizeIcon()), QStringLiteral("Increase Text Size"),
                                  QStringLiteral("Increases the size of the text in the browser."));
    connect(textSize, &Q3Action::activated, this, &RezovoWindow::browseIncreaseTextSize);

    // Made without a parent, like the ribbon toggle, so it too is tied to the window's destroyed
    // signal.
    m_findLineEdit = new RezovoLineEdit(nullptr, "FindLineEdit:flat");
    m_findLineEdit->setFixedWidth(200);
    connect(this, &QObject::destroyed, m_findLineEdit, &QObject::deleteLater);
    registerNamedObject(m_findLineEdit);

    auto makeHistoryButton = [this](const char* name, const QString& text, const QIcon& icon) {
        // A split button: a click on the face runs one undo or redo through its proxy, and the
        // arrow opens the menu set further down. It stays hidden until a toolbar shows it.
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setAutoRaise(true);
        button->setText(text);
        button->setToolTip(text);
        button->setIcon(icon);
        button->hide();
        registerNamedObject(button);
        return button;
    };
    m_undoButton = makeHistoryButton("EditUndoMultiple", QStringLiteral("Undo"), *undoIcon());
    connect(m_undoButton, &QToolButton::clicked, new ProxyAction(this, "undo()"), &ProxyAction::activated);
    m_redoButton = makeHistoryButton("EditRedoMultiple", QStringLiteral("Redo"), *redoIcon());
    connect(m_redoButton, &QToolButton::clicked, new ProxyAction(this, "redo()"), &ProxyAction::activated);

    auto* windows = makeDropdown("WindowListDropdown", QStringLiteral("Windows"), *windowsIcon(),
                                 QStringLiteral("&Windows"), QString());
    connect(windows, &Q3Action::activated, this, &RezovoWindow::focusWindowsWindow);
    makeDropdown("RezovoWindowDropdown", QStringLiteral("Rezovo Windows"), QIcon(*projectExplorerIcon()),
                 QStringLiteral("Rezovo Windows"), QString());

    // Unlike the helper of the same name in createPopupMenus, this one connects aboutToShow
    // without a test, so callers must pass a handler.
    auto makeMenu = [this](const char* name, bool registered, void (RezovoWindow::*aboutToShow)()) {
        auto* menu = new RezovoPopupMenu(this, name);
        if (registered)
            registerNamedObject(menu);
        connect(menu, &QMenu::aboutToShow, this, aboutToShow);
        m_popupMenus.insert(QString::fromLatin1(name), menu);
        return menu;
    };
    makeMenu("ActiveProjectMenu", true, &RezovoWindow::activeProjectMenuAboutToShow);
    makeMenu("BuildConfigurationMenu", true, &RezovoWindow::activeConfigurationMenuAboutToShow);
    makeMenu("ActivePerspectiveMenu", true, &RezovoWindow::activePerspectiveMenuAboutToShow);
    // The undo and redo menus are not registered as named objects, because they are reached
    // through their buttons. A tool button does not take ownership of its menu; the window is the
    // parent and deletes it.
    m_undoButton->setMenu(makeMenu("UndoMenu", false, &RezovoWindow::undoMenuAboutToShow));
    m_redoButton->setMenu(makeMenu("RedoMenu", false, &RezovoWindow::redoMenuAboutToShow));

    m_activeProjectBox = new RezovoComboBox(false, this, "build-active-project-combo:flat");
    m_activeProjectBox->setFixedWidth(150);
    // No duplicates and no insertion: the entries come from code, and the user can only choose
    // among them. With focus switched off, choosing from the box does not take the keyboard away
    // from the editor.
    m_activeProjectBox->setDuplicatesEnabled(false);
    m_activeProjectBox->setInsertPolicy(QComboBox::NoInsert);
    m_activeProjectBox->setFocusPolicy(Qt::NoFocus);
    m_activeProjectBox->setMaxVisibleItems(25);
    m_activeProjectBox->setListBox(new RezovoListBox(true, m_activeProjectBox));
    m_activeProjectBox->setToolTip(QStringLiteral("Selects the active project."));
    m_activeProjectBox->hide();
    // The registered name differs from the object name given in the constructor. Lookups among the
    // named objects have to use this one.
    registerNamedObject(m_activeProjectBox, QStringLiteral("BuildActiveProjectComboBox"));

    m_buildConfigurationBox = new RezovoComboBox(false, this, "build-configuration-combo:flat");
    m_buildConfigurationBox->setFixedWidth(180);
    m_buildConfigurationBox->setDuplicatesEnabled(false);
    m_buildConfigurationBox->setInsertPolicy(QComboBox::NoInsert);
    m_buildConfigurationBox->setBadgeText(QStringLiteral("No Configurations"));
    m_buildConfigurationBox->setFocusPolicy(Qt::NoFocus);
    m_buildConfigurationBox->setListBox(
        new RezovoListBox(true, m_buildConfigurationBox, "build-configuration-combo-list-box"));
    m_buildConfigurationBox->setToolTip(QStringLiteral("Selects the configuration used to build projects."));
    m_buildConfigurationBox->hide();
    registerNamedObject(m_buildConfigurationBox, QStringLiteral("BuildConfigurationComboBox"));
    // The activated signal comes from a choice by the user and not from changes made in code.
    // Refilling the box or setting its current entry therefore does not call setBuildConfiguration
    // back.
    connect(m_buildConfigurationBox, QOverload<int>::of(&QComboBox::activated), this,
            QOverload<int>::of(&RezovoWindow::setBuildConfiguration));
    connect(m_activeProjectBox, &QComboBox::textActivated, this, &RezovoWindow::setActiveProject);

    m_perspectiveBox = new RezovoComboBoxQt4(this, "active-perspective-combo::gradient");
    m_perspectiveBox->setDuplicatesEnabled(false);
    m_perspectiveBox->setInsertPolicy(QComboBox::NoInsert);
    m_perspectiveBox->setFocusPolicy(Qt::NoFocus);
    m_perspectiveBox->hide();
    // The list is read once, at creation. A perspective that is added later has to be put into the
    // box separately.
    for (const QString& name : perspectives())
        m_perspectiveBox->addItem(QIcon(*perspectiveIcon()), name);
    m_perspectiveBox->setToolTip(QStringLiteral("Selects the active perspective."));
    registerNamedObject(m_perspectiveBox, QStringLiteral("ActivePerspectiveComboBox"));

    m_searchBox = new RezovoComboBoxQt4(true, nullptr, "SearchRezovoLineEdit:flat");
    // The combo box takes ownership of the line edit set here and deletes the one it had before.
    m_searchBox->setLineEdit(new RezovoLineEdit(m_searchBox));
    m_searchBox->setMinimumWidth(220);
    connect(m_searchBox, &QComboBox::textActivated, this, &RezovoWindow::searchRezovo);
    connect(this, &QObject::destroyed, m_searchBox, &QObject::deleteLater);
    registerNamedObject(m_searchBox, QStringLiteral("SearchRezovo"));

    m_callFrameBox = new RezovoComboAction(this, "DebugCallFrame");
    m_callFrameBox->setIconSet(QIcon(*functionSymbolIcon()));
    m_callFrameBox->setToolTip(QStringLiteral("Select Active Call Frame"));
    connect(m_callFrameBox, &RezovoComboAction::activated, this, &RezovoWindow::callFrameSelected);

    // Nothing can be undone or stopped while no editor is open and no script runs. The two buttons
    // are separate widgets from the actions, so they are switched off on their own below.
    g_actions->javaScriptStopScript->setEnabled(false);
    g_actions->editUndo->setEnabled(false);
    g_actions->editRedo->setEnabled(false);
    g_actions->editUndoAll->setEnabled(false);
    g_actions->editRedoAll->setEnabled(false);
    m_undoButton->setEnabled(false);
    m_redoButton->setEnabled(false);
}

void RezovoWindow::createStatusBarFields()
{
    // Field widths come from the font, so they fit whatever size the user has. Permanent widgets
    // line up in the order they are added, which makes the order of the blocks below the order on
    // screen.
    const QFontMetrics metrics(font());
    const int digit = metrics.horizontalAdvance(QLatin1Char('0'));
    auto add = [this](QWidget* field) { m_statusBar->addPermanentWidget(field, 0); };

    m_targetStateLabel = new TextIconLabel(m_statusBar, "state-indicator");
    m_targetStateLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_targetStateLabel->setPixmap(0, *targetRunningBlinkIcon());
    add(m_targetStateLabel);

    m_targetLabel = new TextIconLabel(m_statusBar, "target-label");
    m_targetLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_targetLabel->setPixmap(0, *targetStatusIcon());
    add(m_targetLabel);
    // Hidden after being added, so that it stays out of sight when the bar itself is shown.
    m_targetLabel->hide();

    m_buildStatusLabel = new TextIconLabel(m_statusBar, "build-status-label");
    m_buildStatusLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setBuildErrorCounts(0, 0, 0);
    add(m_buildStatusLabel);

    m_insertModeLabel = new QLabel(QStringLiteral("INS"), m_statusBar);
    m_insertModeLabel->setObjectName(QStringLiteral("insert-mode-label"));
    m_insertModeLabel->setAlignment(Qt::AlignCenter);
    // Measured for OVR although the label starts with INS. The field keeps one width when the mode
    // changes, and its neighbours do not jump.
    m_insertModeLabel->setFixedWidth(metrics.horizontalAdvance(QStringLiteral(" OVR ")));
    add(m_insertModeLabel);

    m_readOnlyLabel = new QLabel(m_statusBar);
    m_readOnlyLabel->setObjectName(QStringLiteral("read-only-label"));
    m_readOnlyLabel->setAlignment(Qt::AlignCenter);
    m_readOnlyLabel->setFixedWidth(metrics.horizontalAdvance(QStringLiteral(" R+W ")));
    add(m_readOnlyLabel);

    m_editorStatusLabel = new TextIconLabel(m_statusBar, "editor-status-label");
    m_editorStatusLabel->setFixedWidth(17 * digit);
    add(m_editorStatusLabel);

    m_clockLabel = new QLabel(QStringLiteral("00:00"), m_statusBar);
    m_clockLabel->setObjectName(QStringLiteral("clock-label"));
    m_clockLabel->setAlignment(Qt::AlignCenter);
    // The time has five characters, and the width of six digits leaves a little space around it.
    // With digits 8 pixels wide the field is 48.
    m_clockLabel->setFixedWidth(6 * digit);
    add(m_clockLabel);
}

void RezovoWindow::applyStatusBarSetting()
{
    const bool shown = windowBoolSetting(QStringLiteral("Environment/Status Bar"), true);
    // The menu action and the bar are set from the same value, so the check mark agrees with what
    // is on screen. The bar is shown when the setting is missing.
    g_actions->toggleStatusBar->setOn(shown);
    m_statusBar->setVisible(shown);
}

void RezovoWindow::setUpdateIndicators(QWidget* releaseIndicator, QWidget* packageIndicator)
{
    // Either indicator may be null and is then skipped, though the member is still set to null
    // below. Setting the parent hands the widget to the status bar, which deletes it with its
    // other children.
    for (QWidget* indicator : {releaseIndicator, packageIndicator}) {
        if (!indicator)
            continue;
        indicator->setParent(m_statusBar);
        m_statusBar->addPermanentWidget(indicator, 0);
        indicator->hide();
    }
    m_releaseIndicator = releaseIndicator;
    m_packageIndicator = packageIndicator;
}

void RezovoWindow::createFileDialog()
{
    m_fileDialog = new FileDialog(this, "file-dialog");
    const QStringList& filters = fileFilterList.filters;
    for (const QString& entry : filters)
        addFileDialogFilter(entry);
    // Selection goes by the patterns, not by the description. Their separator must be the ";" that
    // addFileDialogFilter puts between them, or nothing matches.
    if (!filters.isEmpty())
        m_fileDialog->selectFilter(filterPatterns(filters.first(), QStringLiteral(";")));
}

void RezovoWindow::addFileDialogFilter(const QString& filter)
{
    // An entry has the form description, bar, extensions. "C Files|c;h" gives the description "C
    // Files" and the patterns "*.c;*.h": the leading "*." covers the first extension, and
    // replacing each ";" covers the others.
    const int bar = filter.indexOf(QLatin1Char('|'));
    const QString description = bar < 0 ? filter : filter.left(bar);
    const QString extensions = bar < 0 ? QString() : filter.mid(bar + 1);
    const QString patterns = QStringLiteral("*.") + QString(extensions).replace(QLatin1Char(';'), QLatin1String(";*."));
    m_fileDialog->addFilter(patterns, description);
}

void RezovoWindow::createScriptObjects()
{
    m_builtinScript = std::make_unique<BuiltinScript>();
    m_debugScriptObject = std::make_unique<DebugScriptObjectClass>();
    m_hssysObject = std::make_unique<HSSysESClass>();
    m_binaryFileObject = std::make_unique<BinaryFileESClass>();
    m_buildObject = std::make_unique<BuildESClass>();
}

// Each part is made only if it is missing, so a further call fills gaps and leaves the existing
// parts as they are.
void RezovoWindow::createBuildSlots()
{
    // The output window first: the build log becomes its pane when made.
    const QString output = QString::fromLatin1(ToolWindowRoles::Output);
    if (!toolWindow(output))
        registerToolWindow(output, new OutputWindow(QStringLiteral("Output"), QIcon(), QStringLiteral("Output"), this,
                                                    "OutputWindow"));
    // The cast gives null if the main build log is of another class. That null is then passed on
    // to the idler and the builders.
    BuildLog* log = dynamic_cast<BuildLog*>(mainBuildLog());
    if (!m_idler)
        m_idler = new RezovoIdler(log);
    for (int place = 0; place < BuilderPlaces; ++place) {
        // Builders are numbered from one while their places count from zero: place 0 holds builder
        // 1. They share one log and one idler, and each gets its own diagnostic parser.
        if (!m_builders[place])
            m_builders[place] = new RezovoBuilder(place + 1, createDiagnosticParser(), log, m_idler, 0);
    }
    const QString usage = QString::fromLatin1(ToolWindowRoles::MemoryUsage);
    if (!toolWindow(usage))
        registerToolWindow(usage, new MemoryUsageWindow(this));
    if (!m_windowsWindow)
        m_windowsWindow = new WindowsWindow(QStringLiteral("&Windows"), QIcon(*windowsIcon()),
                                            QStringLiteral("Windows"), this, "WindowsWindow");
}

RezovoBuilder* RezovoWindow::builder(int place) const
{
    // Null for a place out of range, and also for a valid place before createBuildSlots has run,
    // so callers must test the result.
    return place >= 0 && place < BuilderPlaces ? m_builders[place] : nullptr;
}

QList<WindowGroup*> RezovoWindow::windowGroups() const
{
    return QList<WindowGroup*>(m_groups.begin(), m_groups.end());
}

RezovoPopupMenu* RezovoWindow::popupMenu(const QString& name) const
{
    // An unknown name gives null, since value returns a default for a missing key. The same holds
    // for dropdownAction.
    return m_popupMenus.value(name);
}

DropdownAction* RezovoWindow::dropdownAction(const QString& name) const
{
    return m_dropdowns.value(name);
}

void RezovoWindow::registerFileType(const QString& extension, FileType* fileType)
{
    ::registerFileType(m_fileTypes, extension, fileType);
}

FileType* RezovoWindow::lookupFileType(const Path& path) const
{
    return ::lookupFileType(m_fileTypes, path);
}

FileType* RezovoWindow::fileTypeFor(const QString& path)
{
    return lookupFileType(Path(path));
}

void RezovoWindow::registerToolWindow(const QString& role, QWidget* window)
{
    // A second window for the same role replaces the first in the table, but the earlier one is
    // not deleted here.
    m_toolWindows.insert(role, window);
    // A tool window that comes after the actions were connected would otherwise miss its
    // connections, so its rows are made now. Before that point nothing is connected here.
    if (m_actionsConnected)
        connectRowsOfReceiver(role);
}

QWidget* RezovoWindow::toolWindow(const QString& role) const
{
    return m_toolWindows.value(role);
}

void RezovoWindow::registerSessionObject(const QString& name, SessionObject* object)
{
    // Passing null removes the name. An object that is going away has to do this, or the table
    // keeps a dangling pointer.
    if (object)
        m_sessionObjects.insert(name, object);
    else
        m_sessionObjects.remove(name);
}

// Settings and window state.

void RezovoWindow::setClock(Clock clock)
{
    windowClock = clock;
}

bool RezovoWindow::usesBigPixmaps() const
{
    // Tells the two sizes set by restoreSettings apart: 16 gives false and 32 gives true.
    return iconSize().width() > 16;
}

// Applies the stored settings in an order that matters: icon size and toolbars first, then the
// plain geometry, and the maximized or full-screen state last. That way the window has a normal
// size to return to.
void RezovoWindow::restoreSettings()
{
    const bool large = windowBoolSetting(QStringLiteral("Environment/General/Large Icons"), false);
    setIconSize(large ? QSize(32, 32) : QSize(16, 16));

    if (EnvironmentPropertyValue* toolbars = windowSetting(QStringLiteral("Environment/Main Window/Toolbar State"))) {
        // A text of another form restores nothing and is replaced at the next save.
        const QByteArray state = QByteArray::fromBase64(toolbars->propertyValue().toLatin1());
        if (!state.isEmpty())
            restoreState(state);
    }

    // Values already loaded send no change signal, so these are applied by hand once. From the
    // connection below on, later changes arrive by themselves.
    settingChanged(QStringLiteral("Environment/General/Status Bar"));
    settingChanged(QStringLiteral("Environment/General/Ribbon/Show"));
    settingChanged(QStringLiteral("Environment/General/Show Contents While Sizing"));
    if (EnvironmentSettings* settings = environmentSettings())
        connect(settings, &EnvironmentSettings::settingChanged, this, &RezovoWindow::settingChanged,
                Qt::UniqueConnection);

    QRect geometry;
    if (EnvironmentPropertyValue* stored = windowSetting(QStringLiteral("Environment/Main Window/Geometry")))
        geometry = rectangleFromText(stored->propertyValue());
    // Covers a missing setting, an unreadable text and an empty size alike. The default is 440
    // wide and 650 high.
    if (geometry.width() <= 0 || geometry.height() <= 0)
        geometry = QRect(50, 50, 440, 650);
    // Cuts off what lies outside the usable part of the primary screen. On an area of 1366 by 600
    // starting at 0,0 the default rectangle keeps its width but shrinks from 650 to 550 in height.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        geometry = geometry.intersected(screen->availableGeometry());
    // Set directly, because a window that starts maximized or in full screen may get no move or
    // resize event that would record it.
    m_normalGeometry = geometry;
    setGeometry(geometry);

    const QString state = windowSetting(QStringLiteral("Environment/Main Window/State"))
                              ? windowSetting(QStringLiteral("Environment/Main Window/State"))->propertyValue()
                              : QStringLiteral("Maximized");
    // "Fulled" is the exact word saveSettings writes, so both places must keep this spelling. Any
    // text other than the two known ones means a normal window.
    if (state == QLatin1String("Fulled"))
        viewFullScreenToggled(true);
    else if (state == QLatin1String("Maximized"))
        setWindowState(windowState() | Qt::WindowMaximized);
    else
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
}

void RezovoWindow::saveSettings()
{
    // The toolbar state is binary and the settings hold text, hence base64, which restoreSettings
    // decodes again.
    if (EnvironmentPropertyValue* toolbars = windowSetting(QStringLiteral("Environment/Main Window/Toolbar State")))
        toolbars->setValue(QString::fromLatin1(saveState().toBase64()));
    // Stores the remembered normal rectangle and not the current one, which for a maximized window
    // would be about the size of the screen.
    if (EnvironmentPropertyValue* geometry = windowSetting(QStringLiteral("Environment/Main Window/Geometry")))
        geometry->setValue(rectangleText(m_normalGeometry));
    if (EnvironmentPropertyValue* state = windowSetting(QStringLiteral("Environment/Main Window/State"))) {
        QString text = QStringLiteral("Normal");
        // Full screen is tested first and by its action, which viewFullScreenToggled keeps in
        // step. Otherwise the order of the tests would let a maximized window win.
        if (g_actions && g_actions->viewFullScreen->isOn())
            text = QStringLiteral("Fulled");
        else if (isMaximized())
            text = QStringLiteral("Maximized");
        state->setValue(text);
        // Kept in the file also when it is the default, so that the file
        // says how the window was left.
        if (EnvironmentSettings* settings = environmentSettings())
            settings->store(state->store())->setValue(QStringLiteral("Environment/Main Window/State"), text);
    }
    if (EnvironmentSettings* settings = environmentSettings())
        settings->saveSettings();
}

void RezovoWindow::saveSplitterSizes()
{
    // Sizes are kept per perspective, under the one active now. A switch of perspective has to
    // save before m_activePerspective changes and restore after it.
    for (RezovoSplitter* splitter : findChildren<RezovoSplitter*>())
        splitter->saveSizes(m_activePerspective);
}

void RezovoWindow::restoreSplitterSizes()
{
    for (RezovoSplitter* splitter : findChildren<RezovoSplitter*>())
        splitter->restoreSizes(m_activePerspective);
}

void RezovoWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // Records the rectangle only while the window is in its normal state. The action is asked as
    // well as the window, because it is switched before showFullScreen, so events during the
    // change do not overwrite the normal rectangle. resizeEvent follows the same rule.
    if (!isMinimized() && !isMaximized() && !isFullScreen() && g_actions && !g_actions->viewFullScreen->isOn())
        m_normalGeometry = geometry();
}

void RezovoWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (!isMinimized() && !isMaximized() && !isFullScreen() && g_actions && !g_actions->viewFullScreen->isOn())
        m_normalGeometry = geometry();
}

// Closing can be refused: a false answer from unloadSolution or a cancel exception leaves the
// window open. Any other exception lets it close without saveSettings, so a failing unload cannot
// hold the user in the program.
void RezovoWindow::closeEvent(QCloseEvent* event)
{
    // Comes before the question to the user, so the splitter sizes are stored even when the
    // closing is then refused.
    saveSplitterSizes();
    bool agreed = false;
    try {
        agreed = unloadSolution(QStringLiteral("Exit"));
    } catch (const RezovoCancelException&) {
        agreed = false;
    } catch (...) {
        m_closing = true;
        event->accept();
        return;
    }
    if (!agreed) {
        event->ignore();
        return;
    }
    // Set once the closing is certain. Setting it earlier would leave a window marked as closing
    // after the user has said no.
    m_closing = true;
    // Runs while the window is still visible, so that the toolbar layout and the maximized state
    // are read as the user left them.
    saveSettings();
    QMainWindow::closeEvent(event);
    event->accept();
}

void RezovoWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Happens at the first show alone; showing the window again after hiding it must not undo
    // splitter changes made since. The onShow signal below is sent each time.
    if (!m_shownBefore) {
        // Sizes not stored yet follow the default fractions of the real
        // lengths, which exist once the window is laid out.
        m_shownBefore = true;
        QTimer::singleShot(0, this, &RezovoWindow::restoreSplitterSizes);
    }
    emit onShow();
}

void RezovoWindow::exit()
{
    // Goes through closeEvent, so the user can still cancel and the window may remain open after
    // this call.
    close();
}

void RezovoWindow::timerEvent(QTimerEvent* event)
{
    // Timers other than the clock belong to the base class or other users and are passed on, or
    // they would stop working.
    if (event->timerId() != m_clockTimer) {
        QMainWindow::timerEvent(event);
        return;
    }
    updateTargetFrameFromTimer();
    updateClock();
}

void RezovoWindow::updateClock()
{
    const QDateTime now = clockNow();
    // Two digits each, so five past nine reads "09:05" and the text keeps its length.
    m_clockLabel->setText(QString::asprintf("%02d:%02d", now.time().hour(), now.time().minute()));
    // The tooltip is rebuilt only when the day changes, not at each tick. The remembered date
    // differs at the first tick, so the tooltip is filled then.
    if (now.date() != m_shownDate) {
        m_shownDate = now.date();
        const QLocale locale = QLocale::system();
        m_clockLabel->setToolTip(QString());
        m_clockLabel->setToolTip(QStringLiteral("%1 %2 %3 %4")
                                     .arg(locale.dayName(m_shownDate.dayOfWeek(), QLocale::LongFormat))
                                     .arg(m_shownDate.day())
                                     .arg(locale.monthName(m_shownDate.month(), QLocale::LongFormat))
                                     .arg(m_shownDate.year()));
    }
}

EnvironmentOptionsDialog* RezovoWindow::createEnvironmentOptionsDialog()
{
    return new EnvironmentOptionsDialog(this);
}

void RezovoWindow::applyPackageDirectoryChange()
{
    const QString key = QStringLiteral("Environment/Package/Destination Directory");
    // Does nothing unless this key is among the changed settings, so the package service is not
    // touched by other changes to the options.
    if (!m_changedSettings.contains(key))
        return;
    if (EnvironmentPropertyValue* directory = windowSetting(key))
        services().packages()->setDestinationDirectory(directory->propertyValue());
}

// Connects whatever message signals the source happens to have, so objects of unrelated classes
// can be passed. Bookmarks and plain messages go to the window; errors, warnings and notes go
// straight to the status bar.
void RezovoWindow::connectMessageSource(QObject* source)
{
    if (!source)
        return;
    const QMetaObject* meta = source->metaObject();
    auto relay = [&](const char* signal, QObject* receiver, const char* slot) {
        // The signal is looked up first, because connecting one that does not exist prints a
        // warning at run time. The code number in front builds by hand what the SIGNAL and SLOT
        // macros produce, such as "2message(QString)". The unique connection keeps repeated calls
        // from showing a message twice.
        if (meta->indexOfSignal(QMetaObject::normalizedSignature(signal).constData()) >= 0)
            connect(source, QByteArray(QByteArray::number(QSIGNAL_CODE) + signal).constData(), receiver,
                    QByteArray(QByteArray::number(QSLOT_CODE) + slot).constData(), Qt::UniqueConnection);
    };
    relay("locateBookmark(Bookmark)", this, "locateBookmark(Bookmark)");
    relay("message(QString)", this, "showMessage(QString)");
    relay("error(QString)", m_statusBar, "error(QString)");
    relay("warning(QString)", m_statusBar, "warning(QString)");
    relay("note(QString)", m_statusBar, "note(QString)");
}

ProjectElement* RezovoWindow::currentExplorerElement() const
{
    return services().projectExplorer()->currentElement();
}

ProjectElement* RezovoWindow::activeProjectElement() const
{
    return services().projectExplorer()->activeProjectElement();
}

void RezovoWindow::markElementBuilt(ProjectElement* element)
{
    services().projectExplorer()->markElementBuilt(element);
}

void RezovoWindow::updateBrowserActions()
{
    // Can be called when there are no actions, before they are made or after the destructor has
    // cleared the pointer.
    if (!g_actions)
        return;
    g_actions->browserForward->setEnabled(!m_forwardHistory.isEmpty());
    g_actions->browserBack->setEnabled(!m_backHistory.isEmpty());
}

QString RezovoWindow::fileDialogInitialDirectory() const
{
    // An empty text before the dialog exists. The setters below drop their value in that case and
    // do not keep it for later.
    return m_fileDialog ? m_fileDialog->directory() : QString();
}

void RezovoWindow::setFileDialogInitialDirectory(const QString& directory)
{
    if (m_fileDialog)
        m_fileDialog->setDirectory(directory);
}

QString RezovoWindow::fileDialogDefaultFilter() const
{
    return m_fileDialog ? m_fileDialog->currentFilterPatterns() : QString();
}

void RezovoWindow::setFileDialogDefaultFilter(const QString& patterns)
{
    if (m_fileDialog)
        m_fileDialog->selectFilter(patterns);
}

void RezovoWindow::editorDestroyed(QObject* edit)
{
    // While the window is being destroyed the lists are on their way out too, so nothing is
    // updated and no signal is sent.
    if (m_destroying)
        return;
    auto prune = [edit](QList<QPointer<QWidget>>& list) {
        // Runs from the end so that removing an entry does not shift those still to be visited. An
        // editor that is being destroyed may already read as null in its QPointer, so null entries
        // are removed as well as the matching one.
        for (int i = list.size() - 1; i >= 0; --i) {
            if (!list[i] || list[i] == edit)
                list.removeAt(i);
        }
    };
    prune(m_codeEditors);
    prune(m_otherEditors);
    prune(m_activation);
    if (!m_lastCodeEdit || m_lastCodeEdit == edit) {
        const bool hadEditor = m_lastCodeEdit == edit;
        m_lastCodeEdit = nullptr;
        if (hadEditor || !edit)
            emit currentCodeEditChanged(nullptr);
    }
    ++m_editorChangeCount;
}

void RezovoWindow::viewFullScreenToggled(bool enable)
{
    // Brings the action in line when the call comes from elsewhere, such as restoreSettings or the
    // exit item. The comparison avoids setting it again when the action itself was the cause.
    if (g_actions && g_actions->viewFullScreen->isOn() != enable)
        g_actions->viewFullScreen->setOn(enable);
    // The exit item of an earlier switch goes first, so there is one at most.
    for (QAction* item : menuBar()->actions()) {
        // The item is found by its object name, which has to match the one set below. The list of
        // actions is a copy, so removing an item while looping does no harm.
        if (item->objectName() == QLatin1String("FullScreenExitItem")) {
            menuBar()->removeAction(item);
            delete item;
        }
    }
    if (enable) {
        // In full screen the status bar is hidden, and this item in the menu bar gives a visible
        // way back. It has an icon and no text.
        auto* exitItem = new QAction(QIcon(*fullScreenIcon()), QString(), menuBar());
        menuBar()->addAction(exitItem);
        exitItem->setObjectName(QStringLiteral("FullScreenExitItem"));
        connect(exitItem, &QAction::triggered, this, &RezovoWindow::exitFullScreenMode);
        m_statusBar->hide();
        showFullScreen();
    } else {
        // Leaving full screen does not force the status bar on: it comes back only if the setting
        // says so.
        if (windowBoolSetting(QStringLiteral("Environment/Status Bar"), true))
            m_statusBar->show();
        setWindowState(windowState() & ~Qt::WindowFullScreen);
        // Returns to the rectangle from before full screen, which the move and resize events left
        // untouched meanwhile. An invalid one is not applied.
        if (m_normalGeometry.isValid())
            setGeometry(m_normalGeometry);
    }
}

void RezovoWindow::exitFullScreenMode()
{
    viewFullScreenToggled(false);
}
