#pragma once

// BuildLog: the windowed environment's log of builds and tool runs. Page 0
// is a tree of BuildLogItem rows (groups nest groups, messages and located
// diagnostics), page 1 the plain text of every line written to the log. Tool
// output passes a DiagnosticParser; diagnostics of a kind above 0 become
// entries that the user steps through, and their lines follow later edits of
// their files. The log is also the one BuildLogInterface of builds, tools
// and target and script operations.

#include "BuildLogItem.h"
#include "gui/lists/RezovoListView.h"
#include "project/builder/Bookmark.h"
#include "project/builder/BuildLogInterface.h"
#include "qtx/Path.h"

#include <QDateTime>
#include <QList>
#include <QPixmap>
#include <QStackedWidget>
#include <QString>

#include <utility>
#include <vector>

class DiagnosticParser;
class FileLineTracker;
class OutputLog;
class Q3Action;
class QTimer;
class RezovoLinearGradient;

// The list page: a drag carries the selected diagnostic's bookmark.
class BuildLogListView : public RezovoListView {
    Q_OBJECT

public:
    explicit BuildLogListView(QWidget* parent = nullptr, const char* name = nullptr);

    // The drag format of bookmark records.
    static const char* bookmarkMimeType();

protected:
    QMimeData* dragObject() override;
};

class BuildLog : public QStackedWidget, public BuildLogInterface {
    Q_OBJECT

public:
    explicit BuildLog(QWidget* parent = nullptr, const char* name = nullptr);
    ~BuildLog() override;

    // Deletes a different old default parser, then keeps parser.
    void setDiagnosticParser(DiagnosticParser* parser) override;
    DiagnosticParser* diagnosticParser() const override { return parser; }

    // A new row under the current group.
    BuildLogItem* newItem();
    // The counters of the first top-level row; 0 for an empty log.
    int errorCount() const;
    int warningCount() const;
    int noteCount() const;

    // The entry cursor: entry 0, then each next one.
    bool firstEntry(Bookmark& bookmark);
    bool nextEntry(Bookmark& bookmark);
    int entryCount() const { return int(entries.size()); }
    const Bookmark& entry(int i) const { return entries[size_t(i)].first; }
    BuildLogItem* entryItem(int i) const { return entries[size_t(i)].second; }
    int currentEntry() const { return currentEntryIndex; }

    // Null-safe progress of a row.
    void setItemTotal(BuildLogItem* row, int total);
    void resetItemProgress(BuildLogItem* row, int total);
    void setItemDone(BuildLogItem* row, int done);
    void stepItem(BuildLogItem* row);

    // Selects the first row and scrolls both pages to their start.
    void showTop();
    void setBuilding(bool building) { isBuildingFlag = building; }
    bool isBuilding() const { return isBuildingFlag; }
    BuildLogListView* listView() const { return list; }
    OutputLog* textView() const { return text; }
    FileLineTracker* lineTracker() const { return tracker; }
    int currentView() const { return view; }
    // The titles of the entries of path whose current line is line, one a
    // line; false when there are none.
    bool marginTipText(const Path& path, int line, QString& text) const;
    // "BuildShowCommandLinesOn", "BuildShowRawErrorOutput" and
    // "BuildShowBuildInformation" of the action registry; null while missing.
    static QList<Q3Action*> viewActions();
    // This log is the main window's main build log.
    bool isMainLog() const;
    // Top-level rows made while held join the list when the last hold ends,
    // in order and in one insertion, with one selection and one scroll
    // instead of one of each a row. Rows under rows already shown come at
    // once.
    void holdRows();
    void releaseRows();

    // BuildLogInterface: the forms without a builder index return no row.
    void beginGroup(const QString& title, int flags) override;
    void addMessage(const QString& text, int flags = 0) override;
    void addError(const QString& text) override;
    void addSuccess(const QString& text, int flags, const QDateTime& start, int steps) override;
    void processOutput(const QString& line, bool fromStandardError) override;
    bool hasGroup() const override { return group != nullptr; }
    int groupTotal() const override;
    void setGroupTotal(int total) override;
    int groupDone() const override;
    void setGroupDone(int done) override;
    void showFirstRow() override { showTop(); }

signals:
    void locateBookmark(const Bookmark& bookmark);
    void message(const QString& text);
    void error(const QString& text);
    void warning(const QString& text);
    void note(const QString& text);
    // Every row is gone: holders of rows drop them.
    void cleared();

public slots:
    // Opens a group under the current group and makes it current.
    BuildLogItem* beginGroup(const QString& text, int flags, int builderIndex);
    // Opens a group under parent; the current group stays.
    BuildLogItem* beginGroup(BuildLogItem* parent, const QString& text, int flags, int builderIndex = -1);
    // A group opened under the current group and ended at once, without
    // rows of its own: its line goes to the text page now, and under a row
    // that is closed its row is made when that row first needs its rows
    // (opened, walked, or showing its last row as a banner).
    void addClosedGroup(const QString& text, int flags);
    // Ends the current group; its parent becomes current.
    void endGroup(const QString& status = QString(), const QString& summary = QString()) override;
    // Ends row; a row without children takes the located bookmark.
    void endGroup(BuildLogItem* row, const Bookmark& located);
    void endGroup(BuildLogItem* row, const QString& status = QString(), const QString& summary = QString());
    // Completed rows of kind 4, 3, 2 and of the flags' own kind.
    BuildLogItem* addError(const QString& text, int flags);
    BuildLogItem* addError(BuildLogItem* parent, const QString& text, int flags);
    BuildLogItem* addWarning(const QString& text, int flags);
    BuildLogItem* addWarning(const QString& text);
    BuildLogItem* addNote(const QString& text, int flags);
    BuildLogItem* addNote(const QString& text);
    BuildLogItem* addSuccess(const QString& text, int flags);
    BuildLogItem* addSuccess(const QString& text);
    // A message row with its entry; "Idle" only animates the working rows.
    BuildLogItem* addMessage(int builderIndex, BuildLogItem* parent, const QString& text, int flags);
    BuildLogItem* groupItem() const { return group; }
    // The line goes to the text page; a diagnostic also becomes a row.
    BuildLogItem* processOutput(int builderIndex, DiagnosticParser* parser, BuildLogItem* parent, const QString& line,
                                bool fromStandardError);
    BuildLogItem* addProcessedOutput(int builderIndex, BuildLogItem* parent, const Bookmark& diagnostic);
    void addPlainOutput(int builderIndex, const QString& text);
    BuildLogItem* addResult(const Bookmark& result, int flags);
    BuildLogItem* addResult(const Bookmark& result, int flags, int start, int length);
    BuildLogItem* addResult(BuildLogItem* parent, const Bookmark& result, int flags, int start, int length);
    void terminated(BuildLogItem* row);
    void setGradient(BuildLogItem* row, const RezovoLinearGradient& style);
    void clear() override;
    void setPixmap(BuildLogItem* row, const QPixmap& image);
    void fileLinesChanged(const Path& path, int line, int delta);
    void locateNext() override;
    void locatePrevious() override;
    void copy();
    void copyAll();
    void showView(int page) override;

private slots:
    void taskDoubleClicked(Q3ListViewItem* item);
    void taskContextMenuRequested(Q3ListViewItem* item, const QPoint& point, int column);
    void taskMouseButtonPressed(int button, Q3ListViewItem* item, const QPoint& point, int column);
    void deleteRetiredRows();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A top-level row follows the selection unless follow is false.
    BuildLogItem* createItem(BuildLogItem* parent, bool follow = true);
    // A new top-level row comes into view when the view showed the end; a
    // shown view scrolls once events are taken, after one layout of the rows
    // added meanwhile, not once a row; a hidden one when it is shown.
    void autoScroll(BuildLogItem* row);
    void scrollToPendingRow();
    void addEntry(const Bookmark& bookmark, BuildLogItem* row);
    void locateEntry(int i);
    // Next and previous pass over rows a filter hides.
    bool entryShown(int i) const;
    int findNextEntry(int kind, int from) const;
    int findPreviousEntry(int kind, int from) const;
    void activateItem(Q3ListViewItem* item);
    // "Text Editor/Diagnostic Cycle Mode" is "By Severity".
    bool cyclesBySeverity() const;

    DiagnosticParser* parser = nullptr;
    int cursor = 0;
    int currentEntryIndex = -1;
    BuildLogItem* group = nullptr;
    FileLineTracker* tracker = nullptr;
    std::vector<std::pair<Bookmark, BuildLogItem*>> entries;
    BuildLogListView* list = nullptr;
    OutputLog* text = nullptr;
    bool isBuildingFlag = false;
    int view = 0;
    BuildLogItem* pendingScroll = nullptr;
    bool scrollWhenShown = false;
    QTimer* scrollTimer = nullptr;
    int rowHolds = 0;
    QList<QTreeWidgetItem*> heldRows;
    // While rows are held: the row the list's selection would be on, and
    // the held row to select when they join.
    Q3ListViewItem* heldSelected = nullptr;
    BuildLogItem* heldSelection = nullptr;
    bool heldScroll = false;
    // Rows a clear took out of the list, freed a slice a turn of the event
    // loop: a log of thousands of rows empties at once.
    QList<QTreeWidgetItem*> retiredRows;
    QTimer* retireTimer = nullptr;
};
