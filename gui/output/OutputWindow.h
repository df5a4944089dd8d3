#pragma once

// OutputWindow: the tool window of text produced by builds, tools and target
// operations. It holds named panes, shows one at a time, lets the user pick
// the pane and, for build logs, the structured rows ("Tasks") or the raw text
// ("Output"), and steps through the diagnostics of the current build log.
// OutputLog is the plain text pane used inside build logs and on its own.

#include "gui/core/ToolkitInterfaces.h"
#include "gui/docking/RezovoDockWindow.h"
#include "gui/lists/TextLogWidget.h"
#include "qtx/widgets/ToolTip.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class DropdownAction;
class Q3Action;
class QStackedWidget;
class RezovoAction;
class RezovoComboBoxQt4;
class RezovoPopupMenu;

class OutputWindow : public RezovoDockWindow, public LocateInterface {
    Q_OBJECT

public:
    OutputWindow(const QString& caption, const QIcon& icon, const QString& windowName, QWidget* parent = nullptr,
                 const char* name = nullptr, unsigned flags = 0);
    ~OutputWindow() override;

    // Adds a pane under the name; the actions fill the "Options" menu while
    // the pane is current. The window never deletes a pane.
    void addPane(const QString& name, QWidget* widget, const QList<Q3Action*>& actions = {});
    // The pane under the name as passed, else under the name without "&".
    QWidget* pane(const QString& name) const;
    void removePane(const QString& name);
    // Raises every pane whose chooser entry is the name without "&".
    void showPane(const QString& name);
    bool isCurrentPane(const QString& name) const;
    QStringList paneNames() const { return m_paneNames; }
    QStringList paneTitles() const;
    // Applies a view to the current pane when it is a build log, leaving
    // currentView and the setting alone.
    void setView(int view);
    int currentView() const { return m_currentView; }
    bool isReady() const { return m_ready; }
    // showView for every view-chooser entry "Output"; the chooser stays.
    void showOutputView();

    void locateNext() override;
    void locatePrevious() override;
    QString defaultDockSite(const QString& perspective) override;

    RezovoComboBoxQt4* paneChooser() const { return m_paneChooser; }
    RezovoComboBoxQt4* viewChooser() const { return m_viewChooser; }
    RezovoPopupMenu* optionsMenu() const { return m_optionsMenu; }
    DropdownAction* optionsAction() const { return m_optionsAction; }
    RezovoAction* clearAllAction() const { return m_clearAllAction; }
    QWidget* currentPane() const;

    // Every "&" removed: "&Transcript" is listed as "Transcript".
    static QString nameWithoutMnemonic(const QString& name);

private slots:
    void raiseWidget(int index);
    void showView(int view);
    void clearAll();

private:
    void setOptionsVisible(bool visible);
    // Drops a pane's chooser entry and names.
    void forgetPane(QWidget* widget);

    bool m_ready = false;
    // The pages in chooser order.
    QList<QWidget*> m_pageWidgets;
    QStackedWidget* m_pages = nullptr;
    RezovoComboBoxQt4* m_paneChooser = nullptr;
    QHash<QString, QWidget*> m_panesByName;
    // Names as added, in order, for paneNames.
    QStringList m_paneNames;
    RezovoComboBoxQt4* m_viewChooser = nullptr;
    QHash<QString, QList<Q3Action*>> m_actionsByName;
    RezovoPopupMenu* m_optionsMenu = nullptr;
    DropdownAction* m_optionsAction = nullptr;
    RezovoAction* m_clearAllAction = nullptr;
    int m_currentView = 0;
};

class OutputLog : public TextLogWidget {
    Q_OBJECT

public:
    explicit OutputLog(QWidget* parent = nullptr) : TextLogWidget(parent) {}

public slots:
    // The colour is not used.
    void append(const QString& text, const QColor& colour);
    void append(const QString& text) override;
    // append(line + "\n"); a plain line shares the text instead of copying.
    void appendLine(const QString& line);
};

// A tool tip that shows nothing; no pane installs it.
class OutputLogToolTip : public QTx::ToolTip {
    Q_OBJECT

public:
    explicit OutputLogToolTip(QWidget* widget) : QTx::ToolTip(widget) {}

protected:
    void maybeTip(const QPoint&) override {}
};
