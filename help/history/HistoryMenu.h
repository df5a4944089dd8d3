#pragma once

// History menus: pop-up menus that list the entries of one history store,
// refilled each time they open, and open the chosen entry in the main
// window. BookmarkPresenter decides each entry's group title, item text and
// tool tip.

#include "HistorySortKeys.h"

#include "gui/commands/RezovoPopupMenu.h"
#include "project/builder/Bookmark.h"

class HistoryManager;
class Q3Action;

class BookmarkPresenter {
public:
    // The group style is a field kind; the text style picks the item text.
    BookmarkPresenter(int groupStyle, int textStyle);
    virtual ~BookmarkPresenter();

    virtual QString groupText(const Bookmark& bookmark);
    virtual QString itemText(const Bookmark& bookmark);
    virtual QString toolTip(const Bookmark& bookmark);

    int groupStyle() const { return m_groupStyle; }
    int textStyle() const { return m_textStyle; }

    // "name (host)" with the host's bare site name; "<Computer>" without a
    // host.
    static QString siteTitle(const QString& location);

private:
    int m_groupStyle;
    int m_textStyle;
};

class HistoryMenu : public RezovoPopupMenu {
    Q_OBJECT
public:
    // The sort keys and the presenter stay the creator's.
    HistoryMenu(HistoryManager* manager, const HistorySortKeys* keys, BookmarkPresenter* presenter, QWidget* parent,
                const char* name, int maximumItems, Q3Action* manageAction = nullptr);
    ~HistoryMenu() override;

    void setMaximumItems(int maximum) { m_maximumItems = maximum; }
    int maximumItems() const { return m_maximumItems; }

public slots:
    void populateMenu();
    // Opens the entry at that position of a fresh fetch; nothing when the
    // history no longer reaches it.
    void selectMenuItem(int index);
    void selectMenuAction();

private:
    HistoryManager* m_manager;
    int m_maximumItems;
    Q3Action* m_manageAction;
    const HistorySortKeys* m_keys;
    BookmarkPresenter* m_presenter;
};
