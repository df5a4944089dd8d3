#pragma once

// SourceBrowserWindow: the Source Navigator, the symbol list of the active
// project. The code-index server parses the project's files one per
// event-loop turn; the symbols are merged per identifier (the definition
// wins) and listed under Classes, Functions, Macros, Typedefs and Variables,
// narrowed by a search field.

#include "app/services/UtilityService.h"
#include "editor/clang/ClangInterface.h"
#include "gui/docking/RezovoDockWindow.h"
#include "gui/lists/RezovoListViewItem.h"

#include <QDateTime>
#include <QList>

#include <vector>

class BuildLog;
class ClangInterface;
class ProjectElement;
class Q3ListViewItem;
class RezovoAction;
class RezovoListView;
class SearchBox;

// A heading; its badge counts the entries under it or, under a filter, the
// visible ones.
class SourceBrowserHeaderItem : public RezovoListViewItem {
public:
    SourceBrowserHeaderItem(Q3ListView* parent, const QString& text);

    QString badgeText(int column, int index) const override;

    int matchCount = 0;
};

// One symbol: its record, the name in column 0.
class SourceBrowserListViewItem : public RezovoListViewItem {
public:
    SourceBrowserListViewItem(Q3ListViewItem* parent, const CodeIndexRecord& record);

    const CodeIndexRecord& record() const { return m_record; }

private:
    CodeIndexRecord m_record;
};

class SourceBrowserWindow : public RezovoDockWindow {
    Q_OBJECT
public:
    enum IndexState { NotIndexed = 0, Indexing = 1, Indexed = 2 };

    SourceBrowserWindow(const QString& caption, const QIcon& icon, const QString& windowName, QWidget* parent = nullptr,
                        const char* name = nullptr, unsigned flags = 0);
    ~SourceBrowserWindow() override;

    QString defaultDockSite(const QString& perspective) override;

    int indexState() const { return m_indexState; }
    bool isIndexed() const { return m_indexState == Indexed; }
    bool isIndexing() const { return m_indexState == Indexing; }
    RezovoListView* listView() const { return list; }
    SearchBox* searchField() const { return searchBox; }
    BuildLog* buildLog() const { return log; }
    RezovoAction* goToDefinitionButton() const { return goToDefinitionAction; }
    RezovoAction* goToDeclarationButton() const { return goToDeclarationAction; }
    RezovoAction* refreshButton() const { return refreshAction; }
    RezovoAction* stopButton() const { return stopAction; }

    // The index server the passes use; the language support's when none is
    // set. Not owned.
    void setClangInterface(ClangInterface* clang) { m_clang = clang; }
    // The project indexed in place of the main window's active one; null
    // goes back to that.
    void setProject(ProjectElement* project, const QString& configuration);

    // The sorted records are merged per identifier and listed.
    void buildTree(std::vector<CodeIndexRecord> sorted);

    // Look-ups in the listed symbols.
    SBLocation findByUSR(const QString& usr) const;
    // The first entry whose name begins with text (case-sensitive).
    SBLocation findByName(const QString& text) const;
    static SBLocation locationOf(Q3ListViewItem* item);
    // Every symbol row, depth first (a row, its children, its next
    // sibling), with its column-0 text and image; headings are left out.
    QList<SBSymbol> symbols() const;

public slots:
    void goToDefinition();
    void goToDefinition(SourceBrowserListViewItem* item);
    void goToDeclaration();
    void findReferences();
    void refresh();
    void goToCursor(const SBLocation& location, const QString& text);
    void filterTextChanged();
    void selectionChanged();
    void showLog();
    void update();
    void invalidate();
    void stop();
    void next();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ensureLog();
    ClangInterface* clang() const;
    ProjectElement* activeProject() const;
    QString configuration() const;
    void finishPass();
    void setFramedMessage(const QString& text);

    RezovoListView* list = nullptr;
    RezovoAction* goToDefinitionAction = nullptr;
    RezovoAction* goToDeclarationAction = nullptr;
    RezovoAction* findReferencesAction = nullptr;
    RezovoAction* refreshAction = nullptr;
    RezovoAction* stopAction = nullptr;
    RezovoAction* showLogAction = nullptr;
    SearchBox* searchBox = nullptr;
    QString statusMessage;
    QDateTime startTime;
    int fileCount = 0;
    int filesDone = 0;
    QList<ProjectElement*> files;
    int currentFile = 0;
    std::vector<CodeIndexRecord> records;
    bool updateScheduled = false;
    bool stopRequested = false;
    int m_indexState = NotIndexed;
    BuildLog* log = nullptr;

    ClangInterface* m_clang = nullptr;
    ProjectElement* m_project = nullptr;
    QString m_configuration;
};

// Opens the item and its ancestors and marks them all as kept.
void keepWithAncestors(Q3ListViewItem* item, QSet<Q3ListViewItem*>& kept);
