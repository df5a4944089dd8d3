/*
 * Joins three roles in one class: a dock window that reloads through update(), a session object
 * that saves one switch, and a printer that copies or exports the list. The private fields hold
 * toolbar widgets and the choices that outlive a reload, while rows, total and statistics are
 * replaced by a completed update(). The accessors hand out the live widgets, so text set through
 * them takes effect at the next update().
 */
#pragma once

// TraceWindow: one page of the debugger's trace as rows, with the trace
// source, a symbol filter, kind groups, stepping by source line or by
// instruction while the editor follows, exception durations and their
// statistics, and the trace collection switch kept in the session.

#include "TraceRows.h"

#include "gui/core/ToolkitInterfaces.h"
#include "gui/lists/ListViewPrinter.h"
#include "windows/debug/DisplayWindow.h"

class QLabel;
class QSlider;
class RezovoComboBoxQt4;
class RezovoLineEdit;
class RezovoPopupMenu;
class TraceFilterBox;

class TraceWindow : public DisplayWindow, public SessionObject, public ListViewPrinter {
    Q_OBJECT
public:
    TraceWindow(const QString& caption, QWidget* parent, const char* name);
    ~TraceWindow() override;

    // Null before the window is built and after it is destroyed, so callers have to check.
    static TraceWindow* instance();

    QString defaultDockSite(const QString& perspective) override;
    void saveSession(QDomDocument& document, QDomElement& element, const QString& directory) override;
    void restoreSession(QDomDocument& document, QDomElement& element, const QString& directory) override;
    // Sends the session's choice to the debugger; the edition window calls
    // it by name at each debug start.
    Q_INVOKABLE void applyTraceEnabled();

    RezovoListView* list() const { return m_list; }
    quint32 kindMask() const { return m_kindMask; }
    bool traceEnabledSetting() const { return m_enabled; }
    RezovoLineEdit* startAtField() const { return m_startAt; }
    RezovoLineEdit* displayField() const { return m_display; }
    QSlider* slider() const { return m_slider; }
    TraceFilterBox* filterBox() const { return m_filter; }
    RezovoComboBoxQt4* sourceBox() const { return m_sources; }
    QMenu* statisticsMenu() const;
    RezovoPopupMenu* optionsMenu() const { return m_optionsMenu; }
    int groupItemId(int group) const { return m_groupIds[group]; }
    QLabel* countLabel() const { return m_countLabel; }
    const QMap<QString, ExceptionStats>& statistics() const { return m_stats; }

public slots:
    void update() override;

protected slots:
    void gotoSource(Q3ListViewItem* row);
    void reset() override;
    void activated(int id);
    void traceSourceChanged(int index);
    void sliderValueChanged(int value);
    void prevPressed();
    void nextPressed();
    void prevIPressed();
    void nextIPressed();
    // The menu connects to slots without arguments, so each group has its own. The number is the
    // index into traceKindGroups, m_groups and m_groupIds.
    void callsActivated() { toggleGroup(0); }
    void exceptionActivated() { toggleGroup(1); }
    void sleepActivated() { toggleGroup(2); }
    void dataTraceActivated() { toggleGroup(3); }
    void executionTraceActivated() { toggleGroup(4); }
    void errorsActivated() { toggleGroup(5); }
    void instrumentationActivated() { toggleGroup(6); }
    void exportAsText();
    void copyToClipboard();

protected:
    void addContextMenuItems(QMenu* menu) override;

private:
    void toggleGroup(int group);
    void sourceStep(bool forward);
    void instructionStep(bool forward);
    void locateRow(TListViewItem* row);
    TListViewItem* selectedRow() const;

    RezovoListView* m_list = nullptr;
    RezovoToolButton* m_statsButton = nullptr;
    RezovoPopupMenu* m_statsMenu = nullptr;
    // -1 matches neither menu id, until addContextMenuItems() fills both in.
    int m_enabledId = -1;
    int m_resetId = -1;
    // The wish kept in the session. It can differ from the debugger's state until
    // applyTraceEnabled() sends it.
    bool m_enabled = true;
    RezovoToolButton* m_navigation[4] = {};
    // Starts with all bits set; toggleGroup() clears and sets the bits of one group at a time.
    quint32 m_kindMask = 0xFFFFFFFF;
    QSlider* m_slider = nullptr;
    RezovoLineEdit* m_startAt = nullptr;
    RezovoLineEdit* m_display = nullptr;
    QLabel* m_countLabel = nullptr;
    RezovoComboBoxQt4* m_sources = nullptr;
    TraceFilterBox* m_filter = nullptr;
    RezovoAction* m_exportAction = nullptr;
    RezovoAction* m_copyAction = nullptr;
    RezovoPopupMenu* m_optionsMenu = nullptr;
    // Has to agree with the check marks in the options menu and with m_kindMask, which is why
    // toggleGroup() changes all three.
    bool m_groups[7] = {true, true, true, true, true, true, true};
    // Ids given by the menu at insertion, needed later to set the check marks.
    int m_groupIds[7] = {};
    // Entry count from the last update that reached the debugger with tracing enabled. The slider
    // computes its start from it, without asking again.
    quint32 m_total = 0;
    QMap<QString, ExceptionStats> m_stats;
};
