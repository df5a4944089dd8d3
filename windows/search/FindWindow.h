#pragma once

// The find window: the tool window that runs find in files over a document,
// the open documents, a project, the solution, folders or the environment's
// searchable windows, lists the matching lines grouped by file, filters them
// and replaces in open documents.

#include "windows/search/core/FileSearch.h"

#include "gui/core/ToolkitInterfaces.h"
#include "gui/docking/RezovoDockWindow.h"

#include "qtx/Path.h"

#include <QPointer>

#include <memory>

class Bookmark;
class BuildLog;
class BuildLogItem;
class DisclosureWidget;
class FileSelectorComboBox;
class FindComboBox;
class ProjectElement;
class PropertyCheckBox;
class QLabel;
class QToolButton;
class RezovoComboBoxQt4;
class RezovoWindow;
class SearchBox;

// The find-in-files request that the settings describe: the option flags
// and greedy matching.
FindParameters findInFilesParameters();

class FindWindow : public RezovoDockWindow, public LocateInterface {
    Q_OBJECT
public:
    enum Scope {
        CurrentDocument,
        OpenDocuments,
        CurrentProject,
        EntireSolution,
        SingleFolder,
        FolderAndSubFolders,
        Everything
    };

    FindWindow(RezovoWindow* mainWindow, QWidget* parent = nullptr, const char* name = nullptr);
    ~FindWindow() override;

    // The environment's find window; null before it is made.
    static FindWindow* instance();

    QString defaultDockSite(const QString& perspective) override;
    void locateNext() override;
    void locatePrevious() override;

    BuildLog* resultsLog() const { return m_log; }
    FindComboBox* findEntry() const { return m_findEntry; }
    FindComboBox* replaceEntry() const { return m_replaceEntry; }
    RezovoComboBoxQt4* lookInList() const { return m_lookIn; }
    RezovoComboBoxQt4* fileMatchEntry() const { return m_fileMatch; }
    FileSelectorComboBox* folderEntry() const { return m_folder; }
    QWidget* folderAndFileBox() const { return m_folderAndFileBox; }
    QLabel* folderLabel() const { return m_folderLabel; }
    QToolButton* findButton() const { return m_findButton; }
    QToolButton* replaceButton() const { return m_replaceButton; }
    SearchBox* refineBox() const { return m_refine; }
    DisclosureWidget* optionsDisclosure() const { return m_disclosure; }
    bool isSearching() const { return m_searching; }
    QString statusText() const;

    void setFindText(const QString& text);
    void findInFiles(const FindParameters& request);
    void currentParameters(FindParameters& request) const;
    // Searches the file elements of the list, leaving out object files and
    // libraries of the main window's build configuration. False once the
    // window is gone.
    bool searchProjectFiles(const QList<ProjectElement*>& elements);
    QString fileNameFilter() const;
    void updateStatus();

signals:
    // The results log's, passed on for the main window's wiring by role.
    void locateBookmark(const Bookmark& bookmark);
    void message(const QString& text);
    void error(const QString& text);
    void warning(const QString& text);
    void note(const QString& text);

public slots:
    // Listed line numbers follow edits.
    void fileLinesChanged(const Path& path, int line, int delta);

protected slots:
    void findAllOrStop();
    void findAll();
    void replaceAll();
    void stopFind();
    void findStringChanged(const QString& text);
    void findStringReturnPressed();
    void refineResultsConcealed();
    void refineResultsRevealed();
    void filterResults();
    void updateTitle();
    void updateAppearance();
    void contextChanged();
    void fileTypeChanged();
    void optionsRevealed();
    void optionsConcealed();

private:
    // Each returns false once the window is gone: the caller then returns
    // at once without touching it.
    bool searchFile(const QString& path);
    bool searchFiles(const QStringList& paths);
    bool searchDirectory(const QString& directory, bool recursive);
    void spotlightSearch();
    void beginSearch();
    void endSearch();
    bool processPendingEvents();
    QStringList openDocumentPaths() const;

    RezovoWindow* m_mainWindow;
    FindComboBox* m_findEntry = nullptr;
    FindComboBox* m_replaceEntry = nullptr;
    RezovoComboBoxQt4* m_lookIn = nullptr;
    RezovoComboBoxQt4* m_fileMatch = nullptr;
    FileSelectorComboBox* m_folder = nullptr;
    QWidget* m_optionsPanel = nullptr;
    QWidget* m_folderAndFileBox = nullptr;
    QToolButton* m_findButton = nullptr;
    QToolButton* m_replaceButton = nullptr;
    QLabel* m_folderLabel = nullptr;
    SearchBox* m_refine = nullptr;
    DisclosureWidget* m_disclosure = nullptr;
    BuildLog* m_log = nullptr;

    bool m_searching = false;
    // Set from findInFiles' start to its return, whatever Stop does meanwhile,
    // so that no request starts a search inside a running one.
    bool m_running = false;
    FindParameters m_currentRequest;
    int m_filesWithMatches = 0;
    int m_matches = 0;
    int m_filteredOut = 0;
    bool m_interrupted = false;
    int m_filesToSearch = 0;
    int m_filesSearched = 0;
    QString m_nameFilter;
    std::unique_ptr<FindMatcher> m_matcher;
    bool m_flatOutput = false;
    bool m_collapseResults = false;
    std::shared_ptr<bool> m_alive;
};
