/*
 * Builds the toolbar and layout around a variable view that a subclass supplies, and exports that
 * view's rows. setView does the wiring: it stores the view first, because addToolbarItems asks it
 * for its actions, then adds the copy and export actions and hands the view to the list printer.
 * Before that call there is no view, and both export slots do nothing.
 */
#include "VariableWindow.h"

#include "VariableView.h"

#include "gui/commands/RezovoAction.h"
#include "gui/core/GUIBuilder.h"
#include "gui/style/WidgetStrip.h"
#include "images/Icons.h"
#include "images/Pixmaps.h"

#include <QBoxLayout>
#include <cstring>

VariableWindow::VariableWindow(const QString& caption, const QIcon& icon, const QString& windowName, QWidget* parent,
                               const char* name, unsigned flags)
    : DisplayWindow(caption, icon, windowName, parent, name, flags, true)
{
}

QString VariableWindow::debugDockSite(const QString& perspective)
{
    return perspective == QLatin1String("Debug") ? QStringLiteral("*DockRightMiddle")
                                                 : QStringLiteral("DockRightMiddle");
}

void VariableWindow::setView(VariableView* view, const QString& idleMessage, int kind)
{
    m_view = view;
    view->setWindowKind(kind);
    if (!idleMessage.isEmpty())
        setMessageView(view, idleMessage);
    // This call is virtual, so setView has to run in the body of the concrete constructor. From a
    // base constructor it would not reach an override such as WatchWindow::addToolbarItems, which
    // puts its own box before the common actions.
    addToolbarItems();
    WidgetStrip* strip = dockToolbar();
    strip->currentRow()->addStretch(1);

    m_exportAction = new RezovoAction(QStringLiteral("Export as Text"), QIcon(*fileIcon()),
                                      QStringLiteral("Export as Text"), QKeySequence(), view, "RegistersExportAsText");
    connect(m_exportAction, SIGNAL(activated()), this, SLOT(exportAsText()));
    m_exportAction->setStatusTip(QStringLiteral("Exports the contents of the variable window to a new text editor"));
    m_copyAction =
        new RezovoAction(QStringLiteral("Copy To Clipboard"), *copyIcon(), QStringLiteral("Copy To Clipboard"),
                         QKeySequence(), view, "RegistersCopyToClipboard");
    connect(m_copyAction, SIGNAL(activated()), this, SLOT(copyToClipboard()));
    m_copyAction->setStatusTip(QStringLiteral("Copies the contents of the variable window to the clipboard"));
    m_copyAction->addTo(strip);
    m_exportAction->addTo(strip);
    strip->addSeparator();
    if (currentGUIBuilder)
        currentGUIBuilder->populateMenuBarAware(strip, windowName() + QStringLiteral("Strip"));

    boxLayout()->addWidget(view, 100);
    setFocusProxy(view);
    setListView(view);
}

void VariableWindow::addToolbarItems()
{
    if (m_view)
        m_view->addToolbarActions(dockToolbar());
}

void VariableWindow::exportAsText()
{
    // A view without rows is skipped, so no export is started for it.
    if (m_view && m_view->firstChild())
        ListViewPrinter::exportAsText();
}

void VariableWindow::copyToClipboard()
{
    // With no rows the copy is not started, which leaves the clipboard alone.
    if (m_view && m_view->firstChild())
        ListViewPrinter::copyToClipboard();
}
