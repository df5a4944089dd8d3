#include "HistoryMenu.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/HistoryManager.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/core/NamedObjects.h"
#include "gui/menubuilder/GUIBuilderWidgets.h"
#include "gui/output/BookmarkFields.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "qtx/TextHelpers.h"
#include "qtx/q3/Q3Action.h"

#include <QSet>
#include <QUrl>

namespace {

const int kMaximumMenuEntries = 9999;

} // namespace

// ---------------------------------------------------------------------------
// BookmarkPresenter

BookmarkPresenter::BookmarkPresenter(int groupStyle, int textStyle) : m_groupStyle(groupStyle), m_textStyle(textStyle)
{
}

BookmarkPresenter::~BookmarkPresenter() = default;

QString BookmarkPresenter::siteTitle(const QString& location)
{
    const QString host = QUrl(location).host();
    if (host.isEmpty())
        return QStringLiteral("<Computer>");
    QString site = host;
    if (site.startsWith(QLatin1String("www.")))
        site = site.section(QLatin1Char('.'), 1);
    site = site.section(QLatin1Char('.'), 0, -2);
    static const char* const endings[] = {".co", ".ac", ".org", ".com", ".edu", ".biz", ".mil", ".info", ".int"};
    if (site.contains(QLatin1Char('.'))) {
        for (const char* ending : endings) {
            if (site.endsWith(QLatin1String(ending))) {
                site = site.section(QLatin1Char('.'), 0, -2);
                break;
            }
        }
    }
    if (site.contains(QLatin1Char('.')) && site.startsWith(QLatin1String("dravon.")))
        site = site.section(QLatin1Char('.'), 1);
    return QStringLiteral("%1 (%2)").arg(site, host);
}

QString BookmarkPresenter::groupText(const Bookmark& bookmark)
{
    switch (m_groupStyle) {
    case FieldRating:
        return bookmark.importance < 1 ? QStringLiteral("Unrated") : QStringLiteral("%1 Star").arg(bookmark.importance);
    case FieldHits:
        return QStringLiteral("%1").arg(bookmark.hits);
    case FieldLastVisited:
        return relativeDateText(bookmark.lastVisited.date());
    case FieldCategory:
        return bookmark.categoryOrDefault();
    case FieldPin:
        return bookmark.pinned ? QStringLiteral("Pinned") : QStringLiteral("Unpinned");
    case FieldSite:
        return siteTitle(bookmark.path);
    default:
        return bookmark.title;
    }
}

QString BookmarkPresenter::itemText(const Bookmark& bookmark)
{
    switch (m_textStyle) {
    case 2:
        return bookmark.path;
    case 3: {
        QString text = abbreviatePath(bookmark.path, 1, 40);
        if (!bookmark.title.isEmpty())
            text += QLatin1Char('\t') + bookmark.title;
        return text;
    }
    case 4:
        return abbreviatePath(bookmark.path, 1, 40);
    case 5: {
        const QString host = QUrl(bookmark.path).host();
        return host.isEmpty() ? QStringLiteral("<Computer>") : host;
    }
    default:
        return bookmark.title;
    }
}

QString BookmarkPresenter::toolTip(const Bookmark& bookmark)
{
    return m_textStyle == 0 ? bookmark.path : QString();
}

// ---------------------------------------------------------------------------
// HistoryMenu

HistoryMenu::HistoryMenu(HistoryManager* manager, const HistorySortKeys* keys, BookmarkPresenter* presenter,
                         QWidget* parent, const char* name, int maximumItems, Q3Action* manageAction)
    : RezovoPopupMenu(parent, name), m_manager(manager), m_maximumItems(maximumItems), m_manageAction(manageAction),
      m_keys(keys), m_presenter(presenter)
{
    connect(this, &QMenu::aboutToShow, this, &HistoryMenu::populateMenu);
    if (name && *name)
        registerNamedObject(this);
    setSeparatorsCollapsible(false);
}

HistoryMenu::~HistoryMenu() = default;

void HistoryMenu::populateMenu()
{
    QList<Bookmark> entries;
    if (m_manager && m_keys)
        entries = m_manager->items(m_keys->primary, m_keys->secondary, m_keys->tertiary, kMaximumMenuEntries);
    clear();
    if (entries.isEmpty()) {
        addAction(QStringLiteral("(No History)"))->setEnabled(false);
        return;
    }
    QSet<QString> titles;
    for (int i = 0; i < entries.size() && i < m_maximumItems; ++i) {
        Bookmark& entry = entries[i];
        const QString group = m_presenter ? m_presenter->groupText(entry) : QString();
        const QString text = m_presenter ? m_presenter->itemText(entry) : entry.title;
        const QString tip = m_presenter ? m_presenter->toolTip(entry) : QString();
        if (!group.isEmpty() && !titles.contains(group)) {
            titles.insert(group);
            addAction(new MenuTitleAction(group, this));
        }
        const QPixmap* icon = bookmarkLinkPixmap(entry, FieldTitle);
        QAction* action = addAction(icon ? QIcon(*icon) : QIcon(), text);
        action->setToolTip(tip);
        action->setData(i);
        connect(action, &QAction::triggered, this, &HistoryMenu::selectMenuAction);
    }
    if (m_manageAction) {
        addAction(new MenuTitleAction(QStringLiteral("Manage %1  ").arg(m_manageAction->text()), this));
        addAction(m_manageAction);
    }
}

void HistoryMenu::selectMenuAction()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (action)
        selectMenuItem(action->data().toInt());
}

void HistoryMenu::selectMenuItem(int index)
{
    if (!m_manager || !m_keys || index < 0)
        return;
    const QList<Bookmark> entries =
        m_manager->items(m_keys->primary, m_keys->secondary, m_keys->tertiary, kMaximumMenuEntries);
    if (index >= entries.size() || !g_rezovoWindow)
        return;
    g_rezovoWindow->linkClicked(entries.at(index));
}
