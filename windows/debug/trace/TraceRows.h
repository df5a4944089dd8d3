#pragma once

// The trace window's rows, one per trace entry, with their kinds and kind
// groups; the duration step that pairs exception entries with their exits
// and measures intervals; the per-exception statistics and their table,
// whose Min and Max buttons lead to the rows.

#include "gui/commands/RezovoToolButton.h"
#include "gui/lists/RezovoListViewItem.h"

#include <QMap>

class QMenu;

enum TraceEntryKind : quint32 {
    TraceInstruction = 1,
    TraceError = 2,
    TraceExceptionEntry = 8,
    TraceExceptionExit = 16,
    TraceCall = 32,
    TraceReturn = 64,
    TraceSleep = 128,
    TraceExceptionOther = 256,
    TraceInstrumentation = 512,
    TraceInterval = 1024,
    TraceDataTraceA = 2048,
    TraceDataTraceB = 4096,
};

// The groups the user shows or hides, in menu order.
struct TraceKindGroup {
    const char* menuText;
    quint32 bits;
};
extern const TraceKindGroup traceKindGroups[7];

class TListViewItem : public RezovoListViewItem {
public:
    static constexpr quint32 NoAddress = 0xFFFFFFFF;

    TListViewItem(int kind, Q3ListView* list, TListViewItem* after, quint32 entryNumber, const QString& timestamp,
                  quint32 address, const QString& description);
    ~TListViewItem() override;

    QString text(int column) const override;
    const QPixmap* pixmap(int column) const override;
    int compare(Q3ListViewItem* other, int column, bool ascending) const override;
    QString badgeText(int column, int index) const override;

    int kind() const { return entryKind; }
    quint32 entryNumber() const { return number; }
    quint32 address() const { return entryAddress; }
    quint32 duration() const { return ticks; }
    void setDuration(quint32 duration) { ticks = duration; }
    TListViewItem* previousEntry() const { return previous; }
    TListViewItem* nextEntry() const;
    // Keeps the row findable by live() until it is deleted; the rows a
    // statistics button leads to.
    quint64 watch();
    // The watched row with this serial number, when it still exists.
    static TListViewItem* live(TListViewItem* row, quint64 serial);

private:
    void computeTexts() const;

    int entryKind;
    quint32 number;
    mutable quint32 entryAddress;
    quint32 ticks = 0;
    mutable QString addressText;
    mutable QString symbolText;
    TListViewItem* previous;
    // Held here rather than in the list's item data: setting item texts is
    // the largest cost of filling a trace of many rows.
    QString stampText;
    QString descriptionText;
    quint64 serialNumber = 0;
};

struct ExceptionStats {
    quint32 min = 0xFFFFFFFF;
    quint32 max = 0;
    float mean = 0;
    float m2 = 0;
    quint32 sum = 0;
    quint32 count = 0;
    TListViewItem* minEntry = nullptr;
    TListViewItem* maxEntry = nullptr;

    // The Mean and SD cells; 0 without durations.
    quint32 meanValue() const { return count ? sum / count : 0; }
    quint32 standardDeviation() const;
};

// The part of a description before its first space.
QString exceptionName(const QString& description);

// The state of one fill of the trace list.
class TraceDurations {
public:
    void step(TListViewItem* row, int kind, quint64 timestamp, const QString& description, quint32 kindMask);
    const QMap<QString, ExceptionStats>& statistics() const { return stats; }

private:
    QMap<QString, quint32> pending;
    QMap<QString, ExceptionStats> stats;
    quint64 previousInterval = 0;
};

// Rebuilds the statistics pop-up: a table of Name, Min, Max, Entries, Mean
// and SD, or the disabled item "(No data)".
void buildStatisticsTable(QMenu* menu, const QMap<QString, ExceptionStats>& statistics);

// A table button that makes its trace row current.
class TraceFocusButton : public RezovoToolButton {
    Q_OBJECT
public:
    TraceFocusButton(QWidget* parent, quint32 value, TListViewItem* row);
    TListViewItem* row() const;

public slots:
    void focusItem();

private:
    TListViewItem* target;
    quint64 targetSerial;
};
