#pragma once

// ExecutionCountWindow: where the target spends its time, from the
// debugger's execution samples: one row per function with its samples,
// their share and a bar scaled to the busiest function, and under it one
// row per sampled address. It can refresh itself once a second while the
// target runs.

#include "gui/core/ToolkitInterfaces.h"
#include "gui/lists/RezovoListViewItem.h"
#include "windows/debug/DisplayWindow.h"

class QTimer;

class TopLevelCountItem : public RezovoListViewItem {
public:
    TopLevelCountItem(Q3ListView* list, const QString& function);
    ~TopLevelCountItem() override;

    int compare(Q3ListViewItem* other, int column, bool ascending) const override;
    void paintCell(QPainter* p, const QPalette& cg, int column, int width, int alignment) override;
    // Adds n samples; the new total.
    int addCount(int n);
    int total() const { return sum; }
    // The bar's width in a cell of the given width.
    int barWidth(int cellWidth) const;

private:
    int sum = 0;
};

class EListViewItem : public RezovoListViewItem {
public:
    EListViewItem(TopLevelCountItem* function, Q3ListViewItem* after, quint32 address, int count,
                  const QString& details);
    ~EListViewItem() override;

    QString text(int column) const override;
    int compare(Q3ListViewItem* other, int column, bool ascending) const override;
    quint32 address() const { return at; }
    int count() const { return samples; }

private:
    int samples;
    quint32 at;
    mutable QString functionText;
};

class ExecutionCountWindow : public DisplayWindow, public SessionObject {
    Q_OBJECT
public:
    ExecutionCountWindow(const QString& caption, QWidget* parent, const char* name);
    ~ExecutionCountWindow() override;

    static ExecutionCountWindow* instance();

    QString defaultDockSite(const QString& perspective) override;
    void saveSession(QDomDocument& document, QDomElement& element, const QString& directory) override;
    void restoreSession(QDomDocument& document, QDomElement& element, const QString& directory) override;

    RezovoListView* list() const { return m_list; }
    int highestFunctionTotal() const { return m_highest; }
    double totalSamples() const { return m_totalSamples; }
    bool autoRefreshOn() const { return m_autoRefresh; }
    QTimer* refreshTimer() const { return m_timer; }

public slots:
    void update() override;
    void timerUpdate();
    void start(ProjectElement* project, const QString& configuration) override;
    void reset() override;

private slots:
    void switched(ProjectElement* project, const QString& configuration) override;
    void gotoSource(Q3ListViewItem* row);
    void autoRefresh();
    void clear();

protected:
    void addContextMenuItems(QMenu* menu) override;

private:
    RezovoListView* m_list = nullptr;
    int m_highest = 1;
    double m_totalSamples = 0;
    bool m_autoRefresh = false;
    QTimer* m_timer = nullptr;
};

// "1,234 (12%)": the total and its whole percentage of all samples; the
// number alone when that is 0 or there are no samples.
QString executionCountText(int total, double totalSamples);
