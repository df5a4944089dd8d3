#pragma once

// How full each memory segment of a built program is: the segment and
// section grouping, the size texts and the gauge painter shared by the
// memory-usage window and the build log's memory summary, and the window.

#include "gui/docking/RezovoDockWindow.h"
#include "gui/lists/RezovoListView.h"
#include "gui/lists/RezovoListViewItem.h"

#include <QColor>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class ObjectFileInterface;
class ProjectElement;
class SectionInformation;
class SegmentInformation;

// One coloured stretch of a gauge, from the gauge's origin.
struct MeterBar {
    uint64_t start;
    uint64_t length;
    QColor colour;
};

// A segment with the sections placed in it, sorted by address.
struct MemorySegmentSummary {
    QString name;
    uint32_t start = 0;
    uint32_t size = 0;
    // The larger of the size and the used size: what a full gauge stands for.
    uint64_t extent = 0;
    // Bytes covered by the union of the sections.
    uint64_t used = 0;
    struct Section {
        QString name;
        uint32_t address;
        uint32_t size;
    };
    QList<Section> sections;
};

// "1 byte", "999 bytes", "1.0 kB", "2.5 MiB": style 0 decimal, 1 binary, 2
// binary with "i"; no rounding.
QString formatMemorySize(uint32_t value, int style, bool byteWords);
// "20000000" for size 0, else "first-last" in 32 bits ("ffffffff-00000000").
QString formatAddressRange(uint32_t address, uint32_t size);
// "<free> free of <size>" or "<over> over <size>".
QString formatSegmentUsage(const MemorySegmentSummary& segment, int style);
// Green up to the limit, red beyond it.
void addUsageBars(QList<MeterBar>& bars, uint64_t offset, uint64_t length, uint64_t limit);
// The object file's segments or, without any, the project's memory map;
// sorted by start and size, one per start. False without an object file.
bool collectSegments(ObjectFileInterface* objectFile, ProjectElement* project, const QString& configuration,
                     std::vector<std::unique_ptr<SegmentInformation>>& list);
// Every section in the first segment that holds it (same tag, address in the
// segment's extent); segments without sections are left out.
QList<MemorySegmentSummary> placeSections(const std::vector<std::unique_ptr<SegmentInformation>>& segments,
                                          const std::vector<std::unique_ptr<SectionInformation>>& sections);
// The gauge: an open-cornered frame, a grey bar and the coloured stretches.
void paintMeter(QPainter* painter, int x, int y, int width, int height, uint64_t scale, const QList<MeterBar>& bars);
// The "Environment/Size Display Unit" choice.
int sizeDisplayStyle();

// A segment or section row with its gauge.
class MeterListViewItem : public RezovoListViewItem {
public:
    MeterListViewItem(const QString& title, const QString& address, const QString& usage, uint64_t scale,
                      Q3ListView* parent, Q3ListViewItem* after);
    MeterListViewItem(const QString& title, const QString& address, const QString& usage, uint64_t scale,
                      Q3ListViewItem* parent, Q3ListViewItem* after);

    void addBar(const MeterBar& bar) { m_bars.append(bar); }
    const QList<MeterBar>& bars() const { return m_bars; }
    void setGroup(bool group) { m_group = group; }
    bool isGroup() const { return m_group; }
    QString title() const { return m_title; }
    QString addressText() const { return m_address; }
    QString usageText() const { return m_usage; }

    int width(const QFontMetrics& metrics, const Q3ListView* listView, int column) const override;
    void setup() override;
    void paintCell(QPainter* painter, const QPalette& group, int column, int width, int alignment) override;
    void paintFocus(QPainter*, const QPalette&, const QRect&) override {}

private:
    QString m_title;
    QString m_address;
    QString m_usage;
    uint64_t m_scale;
    QList<MeterBar> m_bars;
    bool m_group = false;
};

// The rows of the memory-usage window; a left click opens or closes a row.
class MemoryUsageListView : public RezovoListView {
    Q_OBJECT
public:
    explicit MemoryUsageListView(QWidget* parent);

public slots:
    void mouseButtonPressed(int button, Q3ListViewItem* item, const QPoint& point, int column);
    void contextMenuRequested(Q3ListViewItem* item, const QPoint& point, int column);
};

class MemoryUsageWindow : public RezovoDockWindow {
    Q_OBJECT
public:
    explicit MemoryUsageWindow(QWidget* parent);
    QString defaultDockSite(const QString& perspective) override;
    MemoryUsageListView* listView() const { return m_list; }
    // Fills the rows from the segments and sections, keeping open rows open.
    void fill(const QList<MemorySegmentSummary>& segments);

public slots:
    void update();
    void invalidate();
    void refreshIfNeeded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    MemoryUsageListView* m_list;
    bool m_upToDate = false;
};

// The build log's row of the memory summary: one gauge per segment.
class MemorySummaryListViewItem : public RezovoListViewItem {
public:
    MemorySummaryListViewItem(Q3ListView* parent, Q3ListViewItem* after, const QList<MemorySegmentSummary>& segments);
    int width(const QFontMetrics& metrics, const Q3ListView* listView, int column) const override;
    void setup() override;
    void paintCell(QPainter* painter, const QPalette& group, int column, int width, int alignment) override;
    const QList<MemorySegmentSummary>& segments() const { return m_segments; }

private:
    QList<MemorySegmentSummary> m_segments;
};
