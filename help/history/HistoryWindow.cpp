#include "HistoryWindow.h"

#include "HistoryListView.h"

#include "app/services/HistoryManager.h"
#include "gui/style/WidgetStrip.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/options/PropertyClass.h"

#include <QToolButton>
#include <QVBoxLayout>

HistoryWindow::HistoryWindow(HistoryManager* store, const QString& caption, const QIcon& icon, QWidget* parent,
                             const char* name, Qt::WindowFlags flags)
    : RezovoDockWindow(caption, icon, QString::fromLatin1(name), parent, name),
      m_store(store), m_groupColumns{0}, m_flatColumns{0}
{
    if (flags)
        setWindowFlags(windowFlags() | flags);
    QString plainCaption = caption;
    plainCaption.remove(QLatin1Char('&'));
    const QString internal = QStringLiteral("(Internal)");
    m_autoconfirmClass =
        std::make_unique<PropertyClass>(QStringLiteral("Windows/%1/Autoconfirm Delete").arg(plainCaption), internal,
                                        internal, QStringLiteral("Autoconfirm Delete"), internal, true, 0);
    m_autoconfirmDelete = std::make_unique<EnvironmentPropertyValue>(m_autoconfirmClass.get(), 1);

    WidgetStrip* strip = dockToolbar();
    m_flatButton = new QToolButton(strip);
    m_flatButton->setText(QStringLiteral("Flat View"));
    connect(m_flatButton, &QToolButton::clicked, this, &HistoryWindow::flatView);
    strip->addWidget(m_flatButton);
    m_groupButton = new QToolButton(strip);
    m_groupButton->setText(QStringLiteral("Group View"));
    connect(m_groupButton, &QToolButton::clicked, this, &HistoryWindow::groupView);
    strip->addWidget(m_groupButton);
    strip->hide();

    m_list = new HistoryListView(store, this, "history-list");
    m_list->setAllColumnsShowFocus(true);
    m_list->setItemMargin(1);
    if (store)
        connect(store, &HistoryManager::changed, this, &HistoryWindow::historyChanged);
    boxLayout()->addWidget(m_list, 100);
    connect(&m_updateTimer, &QTimer::timeout, this, &HistoryWindow::updateHistory);
    m_list->setColumns(m_groupSort, m_groupColumns, true);
}

HistoryWindow::~HistoryWindow() = default;

QString HistoryWindow::defaultDockSite(const QString& perspective)
{
    (void)perspective;
    return QStringLiteral("DockLeftMiddle");
}

void HistoryWindow::flatView()
{
    m_list->setColumns(m_flatSort, m_flatColumns, false);
}

void HistoryWindow::groupView()
{
    m_list->setColumns(m_groupSort, m_groupColumns, true);
}

void HistoryWindow::historyChanged()
{
    m_list->populate();
}

void HistoryWindow::updateHistory()
{
    m_list->populate();
}

void HistoryWindow::setFlatSort(int first, int second, int third)
{
    m_flatSort[0] = first;
    m_flatSort[1] = second;
    m_flatSort[2] = third;
}

void HistoryWindow::setViews(const QList<int>& groupColumns, const QList<int>& flatColumns, const int groupSort[3])
{
    m_groupColumns = groupColumns;
    m_flatColumns = flatColumns;
    std::copy(groupSort, groupSort + 3, m_groupSort);
}

void HistoryWindow::clearAll()
{
    m_list->clear();
    if (m_store)
        m_store->clear();
}

void HistoryWindow::addItem(const Bookmark& record)
{
    if (record.kind <= 0)
        return;
    if (m_store) {
        Bookmark copy = record;
        m_store->putItem(copy);
    }
    m_list->populate();
}

void HistoryWindow::locateNextItem()
{
    m_list->selectNextAndOpen();
}

LocateInterface* HistoryWindow::locateInterface() const
{
    return m_list;
}
