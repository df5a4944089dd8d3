/*
 * Hosts named panes in a stacked widget and shows the one picked in a combo box, with a second
 * combo box for the view of build logs. One index serves the chooser, the stack and m_pageWidgets,
 * so a pane has to enter and leave all three together. Picking a pane goes through raiseWidget,
 * which applies m_currentView and refills the Options menu; picking a view goes through showView,
 * which remembers it for panes raised later. Clearing and stepping reach the current pane, and
 * only when it is a build log.
 */
#include "OutputWindow.h"

#include "gui/commands/Actions.h"
#include "gui/commands/DropdownAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/core/ToolkitHooks.h"
#include "gui/style/WidgetStrip.h"
#include "gui/widgets/RezovoComboBoxQt4.h"
#include "images/Icons.h"
#include "project/builder/BuildLogInterface.h"

#include <QBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char kOutputWindowViewSetting[] = "Environment/Output Window View";

// Gives null for a pane that is no build log, and also for a null page when the stack is empty, so
// callers test the result.
BuildLogInterface* outputWindowBuildLog(QWidget* page)
{
    return dynamic_cast<BuildLogInterface*>(page);
}

} // namespace

OutputWindow::OutputWindow(const QString& caption, const QIcon& icon, const QString& windowName, QWidget* parent,
                           const char* name, unsigned flags)
    : RezovoDockWindow(caption, icon, windowName, parent, name, flags)
{
    setWindowTitle(QStringLiteral("Output"));

    MainWindowInterface* window = mainWindowInterface();
    QObject* actionParent = window && window->mainWidget() ? static_cast<QObject*>(window->mainWidget()) : this;
    m_clearAllAction = new RezovoAction(QStringLiteral("Clear All"), *deleteIcon(), QStringLiteral("Clear All"),
                                        QKeySequence(), actionParent, "OutputClearAll");
    m_clearAllAction->setToolTip(QStringLiteral("Clear All"));
    connect(m_clearAllAction, &Q3Action::activated, this, &OutputWindow::clearAll);

    WidgetStrip* strip = dockToolbar();
    QBoxLayout* row = strip->currentRow();
    row->addSpacing(4);
    strip->addWidget(new QLabel(QStringLiteral("Show:"), strip));
    row->addSpacing(8);
    m_paneChooser = new RezovoComboBoxQt4(false, strip, "build-log-combo::gradient");
    m_paneChooser->setMinimumWidth(150);
    m_paneChooser->setFocusPolicy(Qt::NoFocus);
    // QComboBox emits activated for a choice by the user, not for setCurrentIndex, so raiseWidget
    // can set the chooser without being called again.
    connect(m_paneChooser, QOverload<int>::of(&QComboBox::activated), this, &OutputWindow::raiseWidget);
    strip->addWidget(m_paneChooser);
    row->addSpacing(3);
    strip->addSeparator();
    if (Actions* actions = Actions::instance()) {
        for (const char* actionName : {"EditLocatePrev", "EditLocateNext"})
            if (Q3Action* action = actions->findAction(QString::fromLatin1(actionName)))
                action->addTo(strip);
    }
    strip->addSeparator();
    row->addSpacing(3);
    m_viewChooser = new RezovoComboBoxQt4(false, strip, "output-view-combo-box:gradient");
    m_viewChooser->setFocusPolicy(Qt::NoFocus);
    // The entry's index is what showView hands to the build log, Tasks as 0 and Output as 1, so
    // the order of these two lines matters.
    m_viewChooser->addItem(QStringLiteral("Tasks"));
    m_viewChooser->addItem(QStringLiteral("Output"));
    connect(m_viewChooser, QOverload<int>::of(&QComboBox::activated), this, &OutputWindow::showView);
    strip->addWidget(m_viewChooser);
    row->addStretch(100);
    m_optionsMenu = new RezovoPopupMenu(this);
    m_optionsAction = new DropdownAction(QStringLiteral("Options"), *optionsIcon(), QStringLiteral("Options"),
                                         QKeySequence(), this, m_optionsMenu, "OutputOptions", false);
    m_optionsAction->setPopupOnClick(true);
    m_optionsAction->addTo(strip);
    setOptionsVisible(false);

    m_pages = new QStackedWidget(this);
    boxLayout()->addWidget(m_pages, 100);

    // The setting is matched by text: "Output" gives 1, while a text that fits no entry gives -1
    // and leaves the first entry, 0, current. No pane exists yet, so m_currentView holds the view
    // until raiseWidget applies it.
    const int view =
        m_viewChooser->findText(toolkitSetting(QLatin1String(kOutputWindowViewSetting), QStringLiteral("Tasks")));
    if (view >= 0)
        m_viewChooser->setCurrentIndex(view);
    m_currentView = m_viewChooser->currentIndex();
    m_ready = true;
}

OutputWindow::~OutputWindow()
{
    // The panes belong to the windows that added them.
    for (QWidget* page : m_pageWidgets) {
        // removeWidget takes the page out of the stack but leaves its parent, so without
        // setParent(nullptr) the page would be deleted along with m_pages. The disconnect keeps a
        // later destroyed signal from leading to forgetPane.
        page->disconnect(this);
        m_pages->removeWidget(page);
        page->setParent(nullptr);
    }
    m_panesByName.clear();
    m_actionsByName.clear();
}

QString OutputWindow::nameWithoutMnemonic(const QString& name)
{
    QString text = name;
    return text.remove(QLatin1Char('&'));
}

void OutputWindow::addPane(const QString& name, QWidget* widget, const QList<Q3Action*>& actions)
{
    if (!widget)
        return;
    const int index = m_pages->addWidget(widget);
    m_paneChooser->insertItem(index, nameWithoutMnemonic(name));
    m_pageWidgets.insert(index, widget);
    m_panesByName.insert(name, widget);
    if (!m_paneNames.contains(name))
        m_paneNames.append(name);
    // Keyed by the plain title because raiseWidget looks the actions up by chooser text:
    // "&Transcript" is stored as "Transcript".
    if (!actions.isEmpty())
        m_actionsByName.insert(nameWithoutMnemonic(name), actions);
    // A pane its owner deletes leaves the window too.
    connect(widget, &QObject::destroyed, this, [this, widget]() { forgetPane(widget); });
}

// Reached from removePane and from a pane's destroyed signal. In the second case the widget is
// already partly destroyed, so the pointer may only be compared, not dereferenced.
void OutputWindow::forgetPane(QWidget* widget)
{
    const int index = m_pageWidgets.indexOf(widget);
    if (index < 0)
        return;
    m_pageWidgets.removeAt(index);
    m_paneChooser->removeItem(index);
    // One widget can be filed under several names, so the loop runs to the end; erase returns the
    // next iterator because the erased one is no longer valid.
    for (auto it = m_panesByName.begin(); it != m_panesByName.end();) {
        if (it.value() == widget) {
            m_paneNames.removeAll(it.key());
            it = m_panesByName.erase(it);
        } else {
            ++it;
        }
    }
}

QWidget* OutputWindow::pane(const QString& name) const
{
    if (QWidget* widget = m_panesByName.value(name))
        return widget;
    // A pane added as "&Transcript" is missed by the direct lookup of "Transcript" and found here.
    // QHash has no fixed order, so if two names differ only in "&", either may be returned.
    const QString plain = nameWithoutMnemonic(name);
    for (auto it = m_panesByName.constBegin(); it != m_panesByName.constEnd(); ++it)
        if (nameWithoutMnemonic(it.key()) == plain)
            return it.value();
    return nullptr;
}

void OutputWindow::removePane(const QString& name)
{
    QWidget* widget = pane(name);
    if (!widget)
        return;
    widget->disconnect(this);
    m_pages->removeWidget(widget);
    widget->setParent(nullptr);
    forgetPane(widget);
    m_actionsByName.remove(nameWithoutMnemonic(name));
}

void OutputWindow::showPane(const QString& name)
{
    const QString plain = nameWithoutMnemonic(name);
    // There is no break: with equal titles each match is raised in turn and the last one stays in
    // front.
    for (int i = 0; i < m_paneChooser->count(); ++i)
        if (m_paneChooser->itemText(i) == plain)
            raiseWidget(i);
}

bool OutputWindow::isCurrentPane(const QString& name) const
{
    return m_paneChooser->currentText() == nameWithoutMnemonic(name);
}

QStringList OutputWindow::paneTitles() const
{
    QStringList titles;
    // Walks the list rather than the hash, which would lose the order in which panes were added.
    for (const QString& name : m_paneNames)
        titles.append(nameWithoutMnemonic(name));
    return titles;
}

QWidget* OutputWindow::currentPane() const
{
    return m_pages->currentWidget();
}

void OutputWindow::setView(int view)
{
    if (BuildLogInterface* log = outputWindowBuildLog(currentPane()))
        log->showView(view);
}

void OutputWindow::showOutputView()
{
    for (int i = 0; i < m_viewChooser->count(); ++i)
        if (m_viewChooser->itemText(i) == QLatin1String("Output"))
            showView(i);
}

void OutputWindow::raiseWidget(int index)
{
    if (index < 0 || index >= m_pages->count())
        return;
    m_paneChooser->setCurrentIndex(index);
    m_pages->setCurrentIndex(index);
    if (BuildLogInterface* log = outputWindowBuildLog(m_pages->currentWidget()))
        log->showView(m_currentView);
    m_optionsMenu->clear();
    // A null action ends the list: {a, null, b} puts only a in the menu, and a list that starts
    // with null hides Options just as an empty one does.
    const QList<Q3Action*> actions = m_actionsByName.value(m_paneChooser->currentText());
    for (Q3Action* action : actions) {
        if (!action)
            break;
        action->addTo(m_optionsMenu);
    }
    setOptionsVisible(!actions.isEmpty() && actions.first());
}

void OutputWindow::setOptionsVisible(bool visible)
{
    m_optionsAction->setVisible(visible);
    // The action's buttons do not follow its visibility by themselves.
    for (QToolButton* button : m_optionsAction->toolButtons())
        button->setVisible(visible);
}

void OutputWindow::showView(int view)
{
    m_currentView = view;
    setToolkitSetting(QLatin1String(kOutputWindowViewSetting), m_viewChooser->currentText());
    setView(view);
}

// Other panes keep their text, even those that are build logs.
void OutputWindow::clearAll()
{
    if (BuildLogInterface* log = outputWindowBuildLog(currentPane()))
        log->clear();
}

void OutputWindow::locateNext()
{
    if (BuildLogInterface* log = outputWindowBuildLog(currentPane()))
        log->locateNext();
}

void OutputWindow::locatePrevious()
{
    if (BuildLogInterface* log = outputWindowBuildLog(currentPane()))
        log->locatePrevious();
}

QString OutputWindow::defaultDockSite(const QString& perspective)
{
    return perspective == QLatin1String("Standard") ? QStringLiteral("^DockBottom") : QStringLiteral("DockBottom");
}

void OutputLog::append(const QString& text, const QColor&)
{
    TextLogWidget::append(text);
}

void OutputLog::append(const QString& text)
{
    TextLogWidget::append(text);
}

void OutputLog::appendLine(const QString& line)
{
    // appendLineTaking gets a local string it may alter, so the caller's line stays as it was.
    QString text = line;
    appendLineTaking(text);
}
