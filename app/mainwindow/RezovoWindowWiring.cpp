// Turning the named actions into commands: the parts of the window built
// from the GUI definition (menu bar, tool bars, ribbon, navigation strip,
// drop-down menus) and the connections of the wiring table.

#include "ActionWiring.h"
#include "RezovoGlobals.h"
#include "RezovoWindow.h"
#include "app/services/HistoryManager.h"
#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"
#include "gui/commands/Actions.h"
#include "gui/commands/DropdownAction.h"
#include "gui/commands/ProxyAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/commands/RezovoToolBar.h"
#include "gui/core/GUIBuilder.h"
#include "gui/output/BuildLog.h"
#include "gui/output/BuildTools.h"
#include "gui/output/OutputWindow.h"
#include "gui/output/RezovoBuilder.h"
#include "gui/output/Tool.h"
#include "gui/output/ToolDefinitions.h"
#include "gui/style/FluentRibbon.h"
#include "gui/style/WidgetStrip.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/RezovoComboBoxQt4.h"
#include "gui/widgets/RezovoStatusBar.h"
#include "gui/widgets/TextIconLabel.h"
#include "qtx/q3/Q3PopupMenu.h"
#include "script/host/ScriptSystem.h"

#include <QFileInfo>
#include <QLayout>
#include <QMenuBar>
#include <QSignalMapper>

namespace {

// Builds at run time what the SIGNAL() macro yields: a code digit followed by the signature.
// Normalizing makes the spelling in the table irrelevant, so "activated( int )" becomes
// "2activated(int)".
QByteArray signalSignature(const QString& signature)
{
    return QByteArray::number(QSIGNAL_CODE) + QMetaObject::normalizedSignature(signature.toLatin1().constData());
}

// The counterpart for SLOT(), with its own digit: "build(int)" becomes "1build(int)".
QByteArray slotSignature(const QString& signature)
{
    return QByteArray::number(QSLOT_CODE) + QMetaObject::normalizedSignature(signature.toLatin1().constData());
}

// Looks up the bare signature, without the code digit, among signals, slots and inherited methods
// alike. A null object has no methods, so callers need no separate test.
bool hasMethod(const QObject* object, const QString& signature)
{
    return object &&
           object->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(signature.toLatin1().constData())) >= 0;
}

} // namespace

// Turns a role from the wiring tables into an object. The empty role is this window, three names
// are fixed, and the rest are looked up as tool windows. The result may be null, for instance
// while the source control relay has not been created.
QObject* RezovoWindow::rowReceiver(const QString& role) const
{
    if (role.isEmpty())
        return const_cast<RezovoWindow*>(this);
    if (role == QLatin1String("StatusBar"))
        return m_statusBar;
    if (role == QLatin1String("ScriptSystem"))
        return scriptSystem;
    if (role == QLatin1String("SourceControl"))
        return m_sourceControlRelay;
    return toolWindow(role);
}

// The action table, the drop-down actions, the build status label and the combo boxes must exist
// before this runs, as they are used without a test. The GUI builder, ribbon, project history and
// output window are optional.
void RezovoWindow::connectActions()
{
    GUIBuilder* builder = currentGUIBuilder;
    if (g_ribbon && builder) {
        builder->populateMenuBarAware(g_ribbon, QStringLiteral("MainRibbon"));
        g_ribbon->addStretch();
    }

    reapplyState();

    auto* strip = new WidgetStrip(this, "NavigationStrip");
    strip->layout()->setContentsMargins(4, 4, 4, 4);
    // The strip is kept only if the definition fills it. Otherwise it is deleted and the member
    // set to null, which setUpLayout() takes as no strip.
    if (builder && builder->populate(strip, QStringLiteral("NavigatorStrip"))) {
        // Assigned before setUpLayout(), which returns at once while the member is null.
        m_navigationStrip = strip;
        setUpLayout();
    } else {
        delete strip;
        m_navigationStrip = nullptr;
    }

    // Without a builder the drop-down still gets a menu, just an empty one. The action name must
    // be a key of m_dropdowns, since a missing entry would be a null pointer here.
    auto fillDropdown = [this, builder](const char* menuName, const char* actionName) {
        auto* menu = new RezovoPopupMenu(this);
        if (builder)
            builder->populate(menu, QString::fromLatin1(menuName));
        m_dropdowns.value(QString::fromLatin1(actionName))->setMenu(menu);
    };
    fillDropdown("NewMenu", "FileNewFileDropdown");
    fillDropdown("OpenMenu", "FileOpenFileDropdown");
    fillDropdown("PasteMenu", "EditPasteDropdown");
    fillDropdown("DebugWindowsMenu", "DebugDropdown");
    fillDropdown("WindowsMenu", "WindowListDropdown");
    fillDropdown("RezovoWindowMenu", "RezovoWindowDropdown");

    if (g_projectHistory)
        connect(g_projectHistory, &HistoryManager::changed, this, &RezovoWindow::projectHistoryChanged);
    // The tool window is looked up at the click, not now, so one created later is still found.
    connect(m_dropdowns.value(QStringLiteral("RezovoWindowDropdown")), &Q3Action::activated, this,
            [this] { focusWindow(toolWindow(QString::fromLatin1(ToolWindowRoles::ProjectExplorer))); });
    // The source is known only as a plain QObject, so its signals are connected by signature.
    if (QObject* packages = services().packages()->signalSource()) {
        connect(packages, SIGNAL(documentedFileInstalled(PackageSystemPackageInfo*, QString, QString, QString)), this,
                SLOT(packageFileInstalled(PackageSystemPackageInfo*, QString, QString, QString)));
        connect(packages, SIGNAL(packageRemoved(PackageSystemPackageInfo*)), this,
                SLOT(packageRemoved(PackageSystemPackageInfo*)));
    }
    fillDropdown("BrowserTextSizeMenu", "BrowserTextSizeDropdown");

    if (auto* output = outputWindow()) {
        if (BuildLog* log = mainBuildLogWidget()) {
            log->setBuilding(true);
            // The pane is added only if there is none of that name, then brought to the front in
            // either case.
            if (!output->pane(QStringLiteral("&Transcript")))
                output->addPane(QStringLiteral("&Transcript"), log, BuildLog::viewActions());
            connectMessageSource(log);
            output->showPane(QStringLiteral("&Transcript"));
        }
    }
    // Lets this window see the label's events in its eventFilter().
    m_buildStatusLabel->installEventFilter(this);
    connect(m_dropdowns.value(QStringLiteral("DebugDropdown")), &Q3Action::activated, this,
            [this] { focusWindow(toolWindow(QString::fromLatin1(ToolWindowRoles::Breakpoints))); });

    // Has to exist before the rows are connected: rowReceiver() returns this member for its role,
    // and a row with a null receiver is skipped.
    m_sourceControlRelay = new SourceControlRelay(this);
    // Set ahead of connectRowsOfReceiver(), which does nothing until this is true.
    m_actionsConnected = true;
    for (const ActionWiringRow& row : actionWiringRows()) {
        // A row may name an action that is not in the table; it is skipped.
        Q3Action* action = g_actions->findAction(row.action);
        if (!action)
            continue;
        const QByteArray signal = signalSignature(row.signal);
        switch (row.kind) {
        case ActionWiringRow::Direct:
            connect(action, signal.constData(), this, slotSignature(row.slot).constData(), Qt::UniqueConnection);
            break;
        case ActionWiringRow::RuleProxy:
        case ActionWiringRow::Proxy: {
            // The proxy stands between action and slot: it is given the slot by name and receives
            // the action's signal itself. Both proxy kinds are wired alike.
            auto* proxy = new ProxyAction(this, row.slot.toLatin1().constData());
            connect(action, signal.constData(), proxy, SLOT(activated()));
            break;
        }
        // Left to connectRowsOfReceiver(), because the receiving tool window may not exist yet.
        case ActionWiringRow::ToolWindow:
            break;
        }
    }
    // A tool button hands a click with Control held to the alternate action:
    // Open File is its own, so that the click reaches the quick open that
    // the Control-key flag selects.
    for (Q3Action* open : {g_actions->findAction(QStringLiteral("FileOpenFile")),
                           static_cast<Q3Action*>(m_dropdowns.value(QStringLiteral("FileOpenFileDropdown")))}) {
        if (auto* action = qobject_cast<RezovoAction*>(open))
            action->setAlternateAction(action);
    }
    // The empty role stands for all rows, so every receiver that already exists is connected now.
    connectRowsOfReceiver(QString());

    m_buildMapper = new QSignalMapper(this);
    // The position in kBuildActionNames is the build kind: the third name ends in build(2). A
    // missing action is skipped without shifting the others, so the order and length of that array
    // must match this loop.
    for (int kind = 0; kind < 30; ++kind) {
        auto* action = qobject_cast<RezovoAction*>(g_actions->findAction(QString::fromLatin1(kBuildActionNames[kind])));
        if (!action)
            continue;
        connect(action, &RezovoAction::deferredActivated, m_buildMapper, qOverload<>(&QSignalMapper::map));
        m_buildMapper->setMapping(action, kind);
    }
    // By signature, so that an edition's own build(int) takes the kinds.
    connect(m_buildMapper, SIGNAL(mappedInt(int)), this, SLOT(build(int)));

    // The activated signals come from a choice by the user, not from code that changes the
    // selection, so filling the boxes does not set off these slots.
    connect(m_buildConfigurationBox, qOverload<int>(&QComboBox::activated), this,
            qOverload<int>(&RezovoWindow::setBuildConfiguration));
    connect(m_activeProjectBox, &QComboBox::textActivated, this, &RezovoWindow::setActiveProject);
    connect(m_perspectiveBox, &QComboBox::textActivated, this,
            qOverload<const QString&>(&RezovoWindow::setPerspective));

    m_sourceControlMapper = new QSignalMapper(this);
    // As with the build kinds, the place is the number passed on, here to
    // runSourceControlOperation(). An empty name marks a place without an action.
    for (int place = 0; place < 57; ++place) {
        const QString name = sourceControlActionName(place);
        Q3Action* action = name.isEmpty() ? nullptr : g_actions->findAction(name);
        if (!action)
            continue;
        connect(action, &Q3Action::activated, m_sourceControlMapper, qOverload<>(&QSignalMapper::map));
        m_sourceControlMapper->setMapping(action, place);
    }
    connect(m_sourceControlMapper, &QSignalMapper::mappedInt, this, &RezovoWindow::runSourceControlOperation);
    if (RezovoPopupMenu* extra = sourceControlFileMenu()) {
        // Fires just before the menu opens, so its entries can be brought up to date each time.
        connect(extra, &QMenu::aboutToShow, this, &RezovoWindow::VCSMenuAboutToShow);
        connect(extra, &Q3PopupMenu::activated, this, &RezovoWindow::activatedXtra);
    }
}

// Can be called again for a role once its object appears: rows that lacked a receiver are then
// completed, and unique connections keep the finished ones from doubling. Before connectActions()
// has set its flag, the call does nothing.
void RezovoWindow::connectRowsOfReceiver(const QString& role)
{
    if (!m_actionsConnected || !g_actions)
        return;
    for (const ActionWiringRow& row : actionWiringRows()) {
        if (row.kind != ActionWiringRow::ToolWindow || (!role.isEmpty() && row.receiver != role))
            continue;
        QObject* receiver = rowReceiver(row.receiver);
        Q3Action* action = g_actions->findAction(row.action);
        // Checked beforehand so that a receiver without the slot is passed over quietly, where
        // connect() would print a warning.
        if (!receiver || !action || !hasMethod(receiver, row.slot))
            continue;
        connect(action, signalSignature(row.signal).constData(), receiver, slotSignature(row.slot).constData(),
                Qt::UniqueConnection);
    }
    for (const WindowSignalRow& row : windowSignalRows()) {
        // The role may stand at either end of the row, since either object may be the one that
        // appeared last. A row from "A" to "B" is tried for both roles and connected once both
        // objects exist.
        if (!role.isEmpty() && row.senderRole != role && row.receiverRole != role)
            continue;
        QObject* sender = rowReceiver(row.senderRole);
        QObject* receiver = rowReceiver(row.receiverRole);
        if (!sender || !receiver || !hasMethod(sender, row.signal) || !hasMethod(receiver, row.slot))
            continue;
        connect(sender, signalSignature(row.signal).constData(), receiver, slotSignature(row.slot).constData(),
                Qt::UniqueConnection);
    }
}

// Can be repeated: tools, search providers, menu bar and tool bars are each emptied before they
// are filled again. The tools and providers are read first.
void RezovoWindow::reloadToolsAndMenus()
{
    GUIBuilder* builder = currentGUIBuilder;
    if (!builder)
        return;
    // Read afresh: the old tools leave their menus as they are deleted.
    qDeleteAll(m_userTools);
    // qDeleteAll() leaves the dangling pointers in the list, so it must be cleared before it is
    // filled again.
    m_userTools.clear();
    qDeleteAll(m_searchProviders);
    m_searchProviders.clear();
    const QString userTools = userToolsFilePath();
    QString error;
    // A missing file just means there are no user tools; an error is shown only when the file
    // exists but cannot be read.
    if (!builder->readUserTools(userTools, m_userTools, &error) && QFileInfo::exists(userTools) && m_statusBar)
        m_statusBar->error(error);
    builder->readSearchProviders(m_searchProviders);
    if (RezovoPopupMenu* web = popupMenu(QStringLiteral("SearchWithMenu")))
        addSearchProvidersTo(web);
    populateToolsMenu(nullptr);

    QMenuBar* bar = menuBar();
    bar->clear();
    builder->populateMenuBarAware(bar, QStringLiteral("MainMenuBar"));
    for (const QString& name : builder->toolBarNames()) {
        const QByteArray objectName = name.toLatin1();
        // Tool bars are found again by object name among the window's direct children. A known one
        // is emptied and reused, so it remains the same object; only a new name creates another.
        RezovoToolBar* toolBar = findChild<RezovoToolBar*>(name, Qt::FindDirectChildrenOnly);
        if (toolBar)
            toolBar->clear();
        else
            toolBar = new RezovoToolBar(this, objectName.constData());
        builder->populate(toolBar, name);
    }
}

void RezovoWindow::setUpLayout()
{
    // Without a strip there is nothing to place.
    if (!m_navigationStrip)
        return;
    // The strip runs under the tool bars, above the central area.
    if (auto* layout = qobject_cast<QBoxLayout*>(m_container->layout())) {
        // Inserted at position 1 and only if not yet in the layout, so repeated calls do not move
        // it. The stretch of 0 gives it no share of the spare height.
        if (layout->indexOf(m_navigationStrip) < 0)
            layout->insertWidget(1, m_navigationStrip, 0);
    }
    // A child added to a window that is already visible stays hidden until it is shown explicitly.
    m_navigationStrip->show();
}
