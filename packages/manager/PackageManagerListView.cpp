#include "PackageManagerListView.h"

#include "packages/downloads/DownloadsWindow.h"
#include "packages/system/PackageSystem.h"

#include "gui/core/EnvironmentSettings.h"
#include "gui/lists/ListViewItems.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "qtx/VersionText.h"

#include <QHeaderView>
#include <QMap>

namespace {

QString vendorText(const PackageSystemPackageInfo* package)
{
    const QString vendor = package->vendor();
    return vendor.isEmpty() ? QStringLiteral("Generic") : vendor;
}

QString showLogosSetting()
{
    EnvironmentSettings* store = environmentSettings();
    return store ? store->environmentPackageShowLogos->value() : QString();
}

// Every package row of the tree in display order.
template <typename Visit> void forEachRow(const Q3ListView* list, Visit visit)
{
    for (Q3ListViewItem* top = list->firstChild(); top; top = top->nextSibling()) {
        if (auto* row = dynamic_cast<PackageManagerListViewItem*>(top)) {
            visit(row);
            continue;
        }
        for (Q3ListViewItem* child = top->firstChild(); child; child = child->nextSibling())
            if (auto* row = dynamic_cast<PackageManagerListViewItem*>(child))
                visit(row);
    }
}

bool startsWithNoCase(const QString& text, const QString& prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

} // namespace

QString packageActionText(int action)
{
    switch (action) {
    case NoAction:
        return QStringLiteral("No Action");
    case Install:
        return QStringLiteral("Install");
    case DownloadOnly:
        return QStringLiteral("Download Only");
    case Remove:
        return QStringLiteral("Remove");
    case Reinstall:
        return QStringLiteral("Reinstall");
    case Update:
        return QStringLiteral("Update");
    default:
        return QStringLiteral("Unknown");
    }
}

PackageManagerListViewItem::PackageManagerListViewItem(Q3ListView* list, PackageSystemPackageInfo* record,
                                                       bool stripVendorPrefix, Q3ListViewItem* after)
    : RezovoListViewItem(list, after), package(record)
{
    fill(stripVendorPrefix);
}

PackageManagerListViewItem::PackageManagerListViewItem(Q3ListViewItem* parentRow, PackageSystemPackageInfo* record,
                                                       bool stripVendorPrefix, Q3ListViewItem* after)
    : RezovoListViewItem(parentRow, after), package(record), badge(record->badge)
{
    fill(stripVendorPrefix);
}

void PackageManagerListViewItem::fill(bool stripVendorPrefix)
{
    QString title = package->title;
    const QString vendor = vendorText(package);
    if (stripVendorPrefix && title.startsWith(vendor))
        title = title.mid(vendor.size() + 1);
    setText(0, title);
    const PackageVersion& version = package->isInstalled() ? package->installedVersion : package->latestVersion;
    setText(1, formatVersionNumber(version.major, version.minor, version.revision));
    setText(2, package->kindTitle().remove(QStringLiteral(" Package")));
    setText(3, package->statusText());
    setText(4, actionText());
}

void PackageManagerListViewItem::setAction(PackageAction value)
{
    action = value;
    setText(4, actionText());
}

const QPixmap* PackageManagerListViewItem::pixmap(int) const
{
    return nullptr;
}

QColor PackageManagerListViewItem::columnBrush(int column) const
{
    if (column == 3) {
        if (text(3) == QLatin1String("Installed"))
            return QColor(134, 210, 126);
        if (text(3) == QLatin1String("Update Available"))
            return QColor(244, 151, 88);
    }
    return RezovoListViewItem::columnBrush(column);
}

QString PackageManagerListViewItem::badgeText(int column, int index) const
{
    if (column != 0 || index != 0)
        return QString();
    if (!package->replacedBy.empty())
        return QStringLiteral(" Legacy ");
    if (!badge.isEmpty())
        return QLatin1Char(' ') + badge + QLatin1Char(' ');
    return QString();
}

PackageManagerListView::PackageManagerListView(QWidget* parent) : RezovoListView(parent)
{
    for (const char* column : {"Title", "Version", "Type", "Status", "Action"})
        addColumn(QString::fromLatin1(column));
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setItemMargin(1);
    setTreeStepSize(40);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_groupByVendor = showLogosSetting() != QLatin1String("No");
    connect(header(), &QHeaderView::sectionClicked, this, &PackageManagerListView::headerClicked);
}

PackageManagerListView::~PackageManagerListView() = default;

bool PackageManagerListView::grouped() const
{
    return m_groupByVendor && sortColumn() == 0;
}

void PackageManagerListView::refresh(bool selectFirst)
{
    clear();
    PackageSystem* system = packageSystem();
    if (system) {
        QMap<QString, CompanyLogoListViewItem*> vendors;
        for (PackageSystemPackageInfo* package : system->packageList().byTitle()) {
            if (!grouped()) {
                new PackageManagerListViewItem(this, package, m_groupByVendor, lastTopLevelItem(this));
                continue;
            }
            const QString vendor = vendorText(package);
            CompanyLogoListViewItem* vendorRow = vendors.value(vendor);
            if (!vendorRow) {
                vendorRow = new CompanyLogoListViewItem(this, lastTopLevelItem(this), vendor);
                vendorRow->setOpen(true);
                if (vendor == QLatin1String("Generic"))
                    vendorRow->setSortRank(-2);
                else if (vendor.toLower().startsWith(QLatin1String("zarqin")))
                    vendorRow->setSortRank(-1);
                vendors.insert(vendor, vendorRow);
            }
            Q3ListViewItem* last = vendorRow->firstChild();
            while (last && last->nextSibling())
                last = last->nextSibling();
            new PackageManagerListViewItem(vendorRow, package, true, last);
        }
        if (sortColumn() >= 0)
            sort();
    }
    applyFilter(selectFirst);
}

void PackageManagerListView::filterStringChanged(const QString& text)
{
    if (showLogosSetting() == QLatin1String("Smart") && (text.isEmpty() != m_filterText.isEmpty())) {
        m_groupByVendor = text.isEmpty();
        m_filterText = text;
        refresh(true);
        return;
    }
    m_filterText = text;
    applyFilter(true);
}

bool PackageManagerListView::matchesFilter(const PackageManagerListViewItem* row, const QStringList& words) const
{
    const PackageSystemPackageInfo* package = row->package;
    const QString& text = m_filterText;
    if (startsWithNoCase(text, QStringLiteral("Status:")))
        return startsWithNoCase(package->statusText(), text.mid(7));
    if (startsWithNoCase(text, QStringLiteral("Type:")))
        return startsWithNoCase(package->kindTitle(), text.mid(5));
    if (startsWithNoCase(text, QStringLiteral("Action:")))
        return startsWithNoCase(row->actionText(), text.mid(7));
    if (startsWithNoCase(text, QStringLiteral("Title:")))
        return startsWithNoCase(package->title, text.mid(6));
    if (startsWithNoCase(text, QStringLiteral("Depends:"))) {
        const QString rest = text.mid(8);
        for (const PackageSystemPackageInfo* dependency : package->dependencies)
            if (dependency->title.startsWith(rest))
                return true;
        return false;
    }
    for (const QString& word : words)
        if (!package->matches(word))
            return false;
    return true;
}

void PackageManagerListView::applyFilter(bool selectFirst)
{
    const QStringList words = m_filterText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (Q3ListViewItem* top = firstChild(); top; top = top->nextSibling()) {
        top->setVisible(true);
        for (Q3ListViewItem* child = top->firstChild(); child; child = child->nextSibling())
            child->setVisible(true);
    }
    forEachRow(this, [&](PackageManagerListViewItem* row) {
        bool visible = matchesFilter(row, words);
        const PackageSystemPackageInfo::PackageStatus status = row->package->status();
        if (m_statusFilterEnabled &&
            !(status == m_statusFilter || (m_statusFilter == PackageSystemPackageInfo::Installed &&
                                           status == PackageSystemPackageInfo::UpdateAvailable)))
            visible = false;
        if (!m_showLegacyPackages && !row->package->replacedBy.empty() && !row->package->isInstalled())
            visible = false;
        row->setVisible(visible);
    });
    if (grouped()) {
        for (Q3ListViewItem* top = firstChild(); top; top = top->nextSibling()) {
            auto* vendor = dynamic_cast<CompanyLogoListViewItem*>(top);
            if (vendor && vendor->first()) {
                vendor->setFirst(false);
                vendor->setup();
            }
        }
        bool firstSeen = false;
        for (Q3ListViewItem* top = firstChild(); top; top = top->nextSibling()) {
            bool any = false;
            for (Q3ListViewItem* child = top->firstChild(); child && !any; child = child->nextSibling())
                any = child->isVisible();
            top->setVisible(any);
            auto* vendor = dynamic_cast<CompanyLogoListViewItem*>(top);
            if (any && vendor && !firstSeen) {
                firstSeen = true;
                vendor->setFirst(true);
                vendor->setup();
            }
        }
    }
    bool selectionLeft = false;
    forEachRow(this, [&](PackageManagerListViewItem* row) {
        if (!row->isSelected())
            return;
        if (!row->isVisible())
            setSelected(row, false);
        else
            selectionLeft = true;
    });
    if (!selectionLeft && selectFirst) {
        const QList<PackageManagerListViewItem*> visible = visibleItems();
        if (!visible.isEmpty()) {
            setSelected(visible.first(), true);
            setCurrentItem(visible.first());
            ensureItemVisible(visible.first());
        }
    }
}

PackageManagerListViewItem* PackageManagerListView::selectedItem() const
{
    const QList<PackageManagerListViewItem*> selected = selectedItems();
    return selected.size() == 1 ? selected.first() : nullptr;
}

PackageManagerListViewItem* PackageManagerListView::findItem(const PackageSystemPackageInfo* package) const
{
    PackageManagerListViewItem* found = nullptr;
    forEachRow(this, [&](PackageManagerListViewItem* row) {
        if (!found && package && row->package->name == package->name)
            found = row;
    });
    return found;
}

QList<PackageManagerListViewItem*> PackageManagerListView::selectedItems() const
{
    QList<PackageManagerListViewItem*> result;
    forEachRow(this, [&](PackageManagerListViewItem* row) {
        if (row->isSelected() && row->isVisible())
            result << row;
    });
    return result;
}

QList<PackageManagerListViewItem*> PackageManagerListView::visibleItems() const
{
    QList<PackageManagerListViewItem*> result;
    forEachRow(this, [&](PackageManagerListViewItem* row) {
        if (row->isVisible())
            result << row;
    });
    return result;
}

QList<PackageManagerListViewItem*> PackageManagerListView::items() const
{
    QList<PackageManagerListViewItem*> result;
    forEachRow(this, [&](PackageManagerListViewItem* row) { result << row; });
    return result;
}

bool PackageManagerListView::hasNoActions() const
{
    bool none = true;
    forEachRow(this, [&](PackageManagerListViewItem* row) { none = none && row->action == NoAction; });
    return none;
}

void PackageManagerListView::setStatusFilter(PackageSystemPackageInfo::PackageStatus status)
{
    m_statusFilterEnabled = true;
    m_statusFilter = status;
    applyFilter(true);
}

void PackageManagerListView::clearStatusFilter()
{
    m_statusFilterEnabled = false;
    applyFilter(true);
}

void PackageManagerListView::setShowLegacyPackages(bool show)
{
    m_showLegacyPackages = show;
    applyFilter(true);
}

void PackageManagerListView::packageListRefreshDownloadError(const DownloadInfo& info)
{
    showRezovoMessageBox(
        2, this, QString(), QStringLiteral("Package List Download Failed"),
        escapeMessageText(QStringLiteral("Cannot download package list (") + info.errorString + QLatin1Char(')')), 1);
}

void PackageManagerListView::refreshPackageList()
{
    clear();
    if (PackageSystem* system = packageSystem())
        system->refresh(true, this, SLOT(packageListRefreshDownloadError(DownloadInfo)));
}

void PackageManagerListView::headerClicked(int column)
{
    setSorting(column, true);
    refresh(false);
}
