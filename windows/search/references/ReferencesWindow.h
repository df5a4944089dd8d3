#pragma once

// The references window: lists every place in the active project's indexed
// sources where one symbol (by its USR) is referred to, searching one file
// per turn of the event loop through the code index, grouped by file; the
// rows can be filtered and the symbol replaced at one or all places.

#include "windows/search/core/ReferenceLines.h"

#include "gui/core/ToolkitInterfaces.h"
#include "gui/docking/RezovoDockWindow.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

class Bookmark;
class BuildLog;
class BuildLogItem;
class ProjectElement;
class Q3ListViewItem;
class QPushButton;
class RezovoLineEdit;
class SearchBox;

class ReferencesWindow : public RezovoDockWindow, public LocateInterface {
    Q_OBJECT
public:
    ReferencesWindow(const QString& caption, const QIcon& icon, const QString& windowName, QWidget* parent = nullptr,
                     const char* name = nullptr, unsigned flags = 0);
    ~ReferencesWindow() override;

    QString defaultDockSite(const QString& perspective) override;
    void locateNext() override;
    void locatePrevious() override;

    BuildLog* resultsLog() const { return m_log; }
    SearchBox* refineBox() const { return m_refine; }
    RezovoLineEdit* replaceField() const { return m_replaceField; }
    QPushButton* replaceAllButton() const { return m_replaceAll; }
    QPushButton* replaceButton() const { return m_replace; }
    QPushButton* previousButton() const { return m_previous; }
    QPushButton* nextButton() const { return m_next; }
    int matchCount() const { return m_matches; }
    int filesWithMatches() const { return m_filesWithMatches; }
    int hiddenRows() const { return m_hiddenRows; }
    // A search is under way: a step is scheduled.
    bool isSearching() const { return m_searching; }

public slots:
    // Searches the active project's indexed sources for the symbol.
    void startSearch(const QString& usr, const QString& name);
    // Empties the window; a running search ends at its next step.
    void clearResults();
    void stopFind();
    void next();

signals:
    // The results log's, passed on for the main window's wiring by role.
    void locateBookmark(const Bookmark& bookmark);

private slots:
    void filterResults();
    void replaceAllClicked();
    void findPrevClicked();
    void findNextClicked();
    void replaceClicked();
    void selectionChanged(Q3ListViewItem* row);

private:
    struct FileRecord {
        BuildLogItem* group = nullptr;
        QList<QPair<int, int>> reported;
        QList<QByteArray> lines;
    };

    void finish();
    void scheduleNext();
    void addLocation(const QString& file, int line, int byteColumn);
    // Replaces at the row; false when the row was skipped or left as it is.
    bool replaceRow(BuildLogItem* row);
    void updateButtons();

    BuildLog* m_log = nullptr;
    SearchBox* m_refine = nullptr;
    RezovoLineEdit* m_replaceField = nullptr;
    QPushButton* m_replaceAll = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_replace = nullptr;
    QString m_usr;
    QString m_name;
    int m_hiddenRows = 0;
    bool m_stopRequested = false;
    QList<ProjectElement*> m_files;
    int m_nextFile = 0;
    int m_filesDone = 0;
    int m_fileCount = 0;
    QMap<QString, FileRecord> m_records;
    int m_matches = 0;
    int m_filesWithMatches = 0;
    // Grows with every search and every clearing: a step that finds it
    // changed after a code-index call (which takes events) ends quietly.
    unsigned m_generation = 0;
    bool m_searching = false;
    QString m_configuration;
};
