#pragma once

// BuildLogItem: one row of the build log: a group (a build, a project, a
// compile or link step, a tool run), a plain message or a located diagnostic.
// It tallies the diagnostics at and below it, keeps its own Bookmark and the
// flag word that sets its font, timing and units, and for timed rows the
// elapsed time, the estimate of the time left and the rate. Top-level rows
// paint themselves as two-line banners.

#include "gui/lists/RezovoListViewItem.h"
#include "project/builder/Bookmark.h"

#include <QDateTime>
#include <QPixmap>
#include <QString>
#include <QVector>

#include <memory>

class RezovoLinearGradient;

class BuildLogItem : public RezovoListViewItem {
public:
    // The flag word: the kind in the low byte, style bits above.
    enum Flag {
        KindMask = 0xFF,
        Bold = 0x100,
        Underline = 0x200,
        AlternateFont = 0x400,
        NotCounted = 0x800,
        Timed = 0x4000,
        CountsBytes = 0x8000,
        CountsTargets = 0x10000,
        CountsFiles = 0x20000,
        CountsProjects = 0x40000,
        CountsFolders = 0x80000,
        WordWrap = 0x100000,
        OpenRow = 0x200000,
        NoStatusBadge = 0x400000,
        CompletedAtOnce = 0x800000,
        SuccessStyle = 0x1000000,
        FailureStyle = 0x2000000,
        TerminatedFlag = 0x4000000,
        NestedLook = 0x8000000,
    };

    BuildLogItem(Q3ListView* listView, Q3ListViewItem* after);
    BuildLogItem(Q3ListViewItem* parent, Q3ListViewItem* after);
    ~BuildLogItem() override;

    // Stores flags and applies the font, word-wrap, open and timing bits.
    void applyFlags(int flags);
    // The bookmark's kind := kind, the matching counters + 1, updateIcon.
    void addKind(int kind);
    // Chooses the icon of a childless row from its counters (a custom
    // pixmap wins).
    void updateIcon();

    // Column 0 shows the message, which the row keeps itself: the tree's
    // own copy of it would cost each of thousands of rows two allocations.
    void setText(const QString& text);
    QString text() const { return message; }
    void setText(int column, const QString& text) override;
    QString text(int column) const override;
    QVariant data(int column, int role) const override;

    // Dragging is enabled exactly when the bookmark has a path.
    void setBookmark(const Bookmark& bookmark);
    Bookmark bookmark() const { return located; }
    const Bookmark& bookmarkRef() const { return located; }

    // total := n, done := 0.
    void setTotal(int n);
    // total := n, done kept.
    void changeTotal(int n);
    void setDone(int n);
    // done + 1 while below total.
    void step();
    int total() const { return totalSteps; }
    int done() const { return doneSteps; }

    // Recomputes the time and rate texts of a timed row.
    void updateProgressText();
    // Chooses the working-animation frame of a running timed row; true when
    // it changed.
    bool updateSpinner();
    // updateSpinner on this row and every ancestor, repainting the changed.
    void animate();

    // True when the row had already ended; else completes it.
    bool setCompleted();
    // Ends a running row as terminated; an ended row keeps its state.
    void setTerminated();
    bool isCompleted() const { return completed; }
    bool isTerminated() const { return (flagWord & TerminatedFlag) != 0; }

    // Replaces the owned background style by a copy.
    void setGradient(const RezovoLinearGradient& gradient);
    const RezovoLinearGradient* gradient() const { return background.get(); }

    int flags() const { return flagWord; }
    int kind() const { return located.kind; }
    QDateTime startTime() const { return start; }
    void setStartTime(const QDateTime& time) { start = time; }
    void setWarningCount(int count) { warnings = count; }

    int fatalCount() const { return fatals; }
    int errorCount() const { return errors; }
    int warningCount() const { return warnings; }
    int noteCount() const { return notes; }
    int findCount() const { return finds; }
    // The size of the log's entry list when the row was made.
    int index() const { return entryIndex; }

    QString status() const { return statusText; }
    void setStatus(const QString& status) { statusText = status; }
    QString summary() const { return summaryText; }
    void setSummary(const QString& summary) { summaryText = summary; }
    QString timeText() const { return timeString; }
    QString rateText() const { return rateString; }

    // While set, the counters never change the row's icon.
    void setCustomPixmap(const QPixmap& pixmap) { custom = pixmap; }
    QPixmap customPixmap() const { return custom; }
    // The working-animation frame last chosen; null before the first.
    const QPixmap* spinnerFrame() const { return spinner; }

    // The second line of a banner: the status, else the last child's text,
    // else "Pending" or "Working".
    QString bannerStatusLine() const;
    // Top-level rows without the nested look are banners.
    bool isBanner() const;
    // The last child row, or null.
    Q3ListViewItem* lastChild() const;
    // Rows below this one, made or still to be made.
    int rowCount() const { return childCount() + deferredRows.size(); }
    bool hasRows() const { return rowCount() > 0; }

    int rtti() const override { return entryIndex; }
    // The row's background style code, else the framework's column fill.
    int clearColumnBrush(int column) const override;
    QString badgeText(int column, int index) const override;
    int width(const QFontMetrics& fm, const Q3ListView* lv, int column) const override;
    void updateHeight() override;
    void paintCell(QPainter* p, const QPalette& cg, int column, int width, int alignment) override;

    // The time text of t milliseconds: 3.4s, 10s, 2:05s.
    static QString formatDuration(qint64 milliseconds);

protected:
    void makeDeferredChildren() override;

private:
    friend class BuildLog;
    // A completed group without rows of its own, made as the last row below
    // this one when this row first needs its rows.
    struct DeferredRow {
        QString text;
        int flags;
        int entryIndex;
    };
    void deferClosedRow(const QString& text, int flags, int entryIndex);

    void initialize();
    void paintBannerStatus(QPainter* p, const QPalette& cg, int width);
    void paintBannerTitle(QPainter* p, const QPalette& cg, int width);
    // The unit bits that win: files, targets, projects, folders, bytes.
    int unitFlag() const;

    int fatals = 0;
    int errors = 0;
    int warnings = 0;
    int notes = 0;
    int finds = 0;
    int flagWord = 0;
    int entryIndex = 0;
    bool completed = false;
    QDateTime start;
    QString message;
    QString statusText;
    QString summaryText;
    QString timeString;
    QString rateString;
    QPixmap custom;
    int totalSteps = 0;
    int doneSteps = 0;
    Bookmark located;
    std::unique_ptr<RezovoLinearGradient> background;
    const QPixmap* spinner = nullptr;
    QVector<DeferredRow> deferredRows;
};

// The size style of "Environment/Size Display Unit" (0 when unset).
int buildLogSizeStyle();
