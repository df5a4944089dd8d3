#pragma once

// The help contents window: the contents tree or the search results in one
// place, previous and next topic buttons and a search box in its tool strip,
// the documentation of installed packages under three category headings, and
// topic clicks handed to the main window's link dispatch.

#include "HelpIndex.h"

#include "gui/core/ToolkitInterfaces.h"
#include "gui/docking/RezovoDockWindow.h"
#include "gui/lists/RezovoListView.h"
#include "gui/lists/RezovoListViewItem.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class ContentsListView;
class ContentsListViewItem;
class Q3ListViewItem;
class RezovoAction;
class RezovoLineEdit;
class RezovoWidgetStack;
class SearchBox;

// The result list of a help search: one column "Topic", rows in the order made.
class HelpSearchList : public RezovoListView {
    Q_OBJECT
public:
    explicit HelpSearchList(QWidget* parent = nullptr, const char* name = nullptr);
    ~HelpSearchList() override;
};

// One result row: title, URL and the total in hexadecimal.
class HelpSearchListItem : public RezovoListViewItem {
public:
    HelpSearchListItem(HelpSearchList* list, Q3ListViewItem* after, const HelpSearchResult& result);
    const QPixmap* pixmap(int column) const override;
};

class HelpContentsWindow : public RezovoDockWindow, public SpotlightInterface {
    Q_OBJECT
public:
    HelpContentsWindow(const QString& caption, const QIcon& icon, const QString& windowName, QWidget* parent,
                       const char* name, unsigned flags);
    ~HelpContentsWindow() override;

    QString defaultDockSite(const QString& perspective) override;
    void spotlight(const QString& text, HistoryManager* history) override;
    // The bookmarks spotlight() adds for a text: topics whose title holds it.
    QList<Bookmark> spotlightResults(const QString& text);

    ContentsListView* contentsTree() const { return m_tree; }
    HelpSearchList* resultList() const { return m_results; }
    HelpIndexList* wordIndex() { return &m_index; }
    SearchBox* searchBox() const { return m_searchBox; }
    RezovoLineEdit* searchEdit() const;
    // The list the stack shows.
    QWidget* visibleList() const;

    ContentsListViewItem* findContentsItem(const QString& url);
    void syncContents(const QString& url);
    QStringList contentsPath(Q3ListViewItem* item) const;
    static QString homePage();
    Q3ListViewItem* nextTopicItem() const;
    Q3ListViewItem* previousTopicItem() const;
    void updateTopicActions();
    void showHelpOnKeyword(const QString& keyword);
    // Rebuilds the package branches from documented-file entries (sorted by
    // package list, category and title).
    void populatePackages(const QList<Bookmark>& entries);
    // Forgets the category headings without deleting them (the tree was
    // cleared and deleted them).
    void forgetPackageHeadings();
    ContentsListViewItem* packageHeading(int index) const;
    bool packageTimerActive() const { return m_packageTimer.isActive(); }
    bool searchTimerActive() const { return m_searchTimer.isActive(); }

public slots:
    void find();
    void populatePackages();
    void focusSearchEdit();
    void doSearch();
    void searchTextChanged();
    void nextTopic();
    void previousTopic();
    void resultClicked(Q3ListViewItem* item);
    void contentsClicked(Q3ListViewItem* item);
    void contentsDoubleClicked(Q3ListViewItem* item);
    void setTopic(Q3ListViewItem* item);
    void deferredPopulatePackages();
    void editingFinished();

private:
    Q3ListViewItem* stepTopic(bool down) const;
    ContentsListViewItem* ensureHeading(int index);

    ContentsListView* m_tree = nullptr;
    HelpSearchList* m_results = nullptr;
    RezovoWidgetStack* m_stack = nullptr;
    SearchBox* m_searchBox = nullptr;
    RezovoAction* m_searchAction = nullptr;
    HelpIndexList m_index;
    QTimer m_searchTimer;
    QTimer m_packageTimer;
    // "Libraries", "CPU Support", "Board Support".
    ContentsListViewItem* m_headings[3] = {nullptr, nullptr, nullptr};
};

// The process's contents window; null until the help system made it.
extern HelpContentsWindow* g_helpContentsWindow;
