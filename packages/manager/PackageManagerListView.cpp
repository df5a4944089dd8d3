#include "PackageManagerListView.h"

#include "packages/downloads/DownloadsWindow.h"
#include "packages/system/PackageSystem.h"

#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/lists/ListViewItems.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "qtx/VersionText.h"

#include <QHash>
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

PackageSet dependenciesOf(const PackageSystemPackageInfo* package)
{
    PackageSet set;
    package->collectDependencies(set);
    return set;
}

PackageSet dependentsOf(const PackageSystemPackageInfo* package)
{
    PackageSet set;
    package->collectDependents(set);
    return set;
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
    connect(this, &Q3ListView::contextMenuRequested, this, &PackageManagerListView::contextMenuRequested);
    connect(
        this,
        static_cast<void (Q3ListView::*)(int, Q3ListViewItem*, const QPoint&, int)>(&Q3ListView::mouseButtonClicked),
        this, &PackageManagerListView::mouseButtonClicked);
    connect(this, static_cast<void (Q3ListView::*)(Q3ListViewItem*, const QPoint&, int)>(&Q3ListView::doubleClicked),
            this, &PackageManagerListView::doubleClicked);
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
        // The last row of each level is kept: finding it again for every
        // new row would walk the rows once per row.
        QMap<QString, CompanyLogoListViewItem*> vendors;
        QHash<Q3ListViewItem*, Q3ListViewItem*> lastChild;
        Q3ListViewItem* lastTop = lastTopLevelItem(this);
        for (PackageSystemPackageInfo* package : system->packageList().byTitle()) {
            if (!grouped()) {
                lastTop = new PackageManagerListViewItem(this, package, m_groupByVendor, lastTop);
                continue;
            }
            const QString vendor = vendorText(package);
            CompanyLogoListViewItem* vendorRow = vendors.value(vendor);
            if (!vendorRow) {
                vendorRow = new CompanyLogoListViewItem(this, lastTop, vendor);
                lastTop = vendorRow;
                vendorRow->setOpen(true);
                if (vendor == QLatin1String("Generic"))
                    vendorRow->setSortRank(-2);
                else if (vendor.toLower().startsWith(QLatin1String("zarqin")))
                    vendorRow->setSortRank(-1);
                vendors.insert(vendor, vendorRow);
            }
            lastChild[vendorRow] = new PackageManagerListViewItem(vendorRow, package, true, lastChild.value(vendorRow));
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

void PackageManagerListView::cycleAction(PackageManagerListViewItem* row)
{
    if (!row)
        return;
    PackageAction next;
    if (m_defaultAction != NoAction) {
        next = row->action == m_defaultAction ? NoAction : m_defaultAction;
    } else if (!row->package->isInstalled()) {
        next = row->action == NoAction ? Install : NoAction;
    } else {
        switch (row->action) {
        case Update:
            next = Remove;
            break;
        case Remove:
            next = Reinstall;
            break;
        case NoAction:
            next = row->package->isUpdateAvailable() ? Update : Remove;
            break;
        default:
            next = NoAction;
            break;
        }
    }
    if (next == row->action)
        return;
    const QList<PackageManagerListViewItem*> rows{row};
    switch (next) {
    case NoAction:
        cancelItems(rows);
        break;
    case Install:
        installItems(rows);
        break;
    case DownloadOnly:
        downloadItems(rows);
        break;
    case Remove:
        removeItems(rows);
        break;
    case Reinstall:
        reinstallItems(rows);
        break;
    case Update:
        updateItems(rows);
        break;
    }
}

void PackageManagerListView::installItems(const QList<PackageManagerListViewItem*>& rows)
{
    for (PackageManagerListViewItem* row : rows)
        if (!row->package->isInstalled())
            row->setAction(Install);
    for (PackageManagerListViewItem* row : rows) {
        const PackageSystemPackageInfo* package = row->package;
        if (package->isInstalled())
            continue;
        QList<PackageSystemPackageInfo*> uninstalls(package->uninstalls.begin(), package->uninstalls.end());
        for (PackageSystemPackageInfo* dependency : dependenciesOf(package)) {
            PackageManagerListViewItem* dependencyRow = findItem(dependency);
            if (!dependencyRow)
                continue;
            if (!dependency->isInstalled() && dependencyRow->action != Install) {
                dependencyRow->setAction(Install);
                uninstalls.append(
                    QList<PackageSystemPackageInfo*>(dependency->uninstalls.begin(), dependency->uninstalls.end()));
            }
            if (dependency->isUpdateAvailable() && dependencyRow->action != Update)
                dependencyRow->setAction(Update);
        }
        for (PackageSystemPackageInfo* removed : uninstalls) {
            PackageManagerListViewItem* removedRow = findItem(removed);
            if (removedRow && removed->isInstalled() && removedRow->action != Remove)
                removedRow->setAction(Remove);
        }
    }
    emit actionsChanged();
}

bool PackageManagerListView::askDependencyWarning(QWidget* parent, const QString& opening, const QString& package,
                                                  const QString& requirement,
                                                  const QList<PackageManagerListViewItem*>& rows,
                                                  const QString& question, const QString& advice) const
{
    QString text =
        opening + QLatin1Char('"') + package + QStringLiteral("\".\n") + requirement + QStringLiteral("\n\n");
    for (const PackageManagerListViewItem* row : rows)
        text += QStringLiteral("  \"") + row->package->title + QStringLiteral("\"\n");
    text += QLatin1Char('\n') + question + QStringLiteral("\n\n") + advice;
    // "&Yes" (3) is the default, "&No" (4) the escape button.
    return showRezovoMessageBox(2, parent, QStringLiteral("Package Manager"),
                                QStringLiteral("Removing required package"), escapeMessageText(text), 3 | 0x100,
                                4 | 0x200) == 3;
}

void PackageManagerListView::removeItems(const QList<PackageManagerListViewItem*>& rows)
{
    for (PackageManagerListViewItem* row : rows)
        if (row->package->isInstalled())
            row->setAction(Remove);
    for (PackageManagerListViewItem* row : rows) {
        if (!row->package->isInstalled())
            continue;
        QList<PackageManagerListViewItem*> keep;
        for (PackageSystemPackageInfo* dependent : dependentsOf(row->package)) {
            PackageManagerListViewItem* dependentRow = findItem(dependent);
            if (dependentRow && dependent->isInstalled() && dependentRow->action != Remove)
                keep << dependentRow;
        }
        if (keep.isEmpty())
            continue;
        if (askDependencyWarning(nullptr, QStringLiteral("You are removing the package "), row->package->title,
                                 QStringLiteral("This package is required by the following installed packages:"), keep,
                                 QStringLiteral("Do you want to remove these packages as well?"),
                                 QStringLiteral("Click Yes to remove the dependent packages or click No to cancel "
                                                "removal of package.")))
            for (PackageManagerListViewItem* dependentRow : keep)
                dependentRow->setAction(Remove);
        else
            row->setAction(NoAction);
    }
    emit actionsChanged();
}

void PackageManagerListView::updateItems(const QList<PackageManagerListViewItem*>& rows)
{
    for (PackageManagerListViewItem* row : rows) {
        const PackageSystemPackageInfo* package = row->package;
        if (!package->isUpdateAvailable())
            continue;
        row->setAction(Update);
        for (PackageSystemPackageInfo* dependency : dependenciesOf(package)) {
            PackageManagerListViewItem* dependencyRow = findItem(dependency);
            if (!dependencyRow)
                continue;
            if (!dependency->isInstalled() && dependencyRow->action != Install)
                dependencyRow->setAction(Install);
            else if (dependency->isUpdateAvailable() && dependencyRow->action != Update)
                dependencyRow->setAction(Update);
        }
        for (PackageSystemPackageInfo* dependent : dependentsOf(package)) {
            PackageManagerListViewItem* dependentRow = findItem(dependent);
            if (dependentRow && dependent->isUpdateAvailable() && dependentRow->action != Update)
                dependentRow->setAction(Update);
        }
    }
    emit actionsChanged();
}

void PackageManagerListView::cancelItems(const QList<PackageManagerListViewItem*>& rows)
{
    for (PackageManagerListViewItem* row : rows) {
        row->previousAction = row->action;
        row->setAction(NoAction);
    }
    for (PackageManagerListViewItem* row : rows) {
        if (row->previousAction != Install)
            continue;
        QList<PackageManagerListViewItem*> marked;
        for (PackageSystemPackageInfo* dependent : dependentsOf(row->package)) {
            PackageManagerListViewItem* dependentRow = findItem(dependent);
            if (dependentRow && dependentRow->action == Install)
                marked << dependentRow;
        }
        if (marked.isEmpty())
            continue;
        if (askDependencyWarning(
                nullptr, QStringLiteral("You are cancelling the installation of the package "), row->package->title,
                QStringLiteral("This package is required by the following packages you have selected to install:"),
                marked, QStringLiteral("Do you want to cancel the installation of these packages as well?"),
                QStringLiteral("Click Yes to cancel the installation of the dependent packages or click No continue "
                               "installation of package.")))
            for (PackageManagerListViewItem* dependentRow : marked)
                dependentRow->setAction(NoAction);
        else
            row->setAction(Install);
    }
    for (PackageManagerListViewItem* row : rows) {
        if (!row->package->isInstalled())
            continue;
        QList<PackageManagerListViewItem*> marked;
        for (PackageSystemPackageInfo* dependency : dependenciesOf(row->package)) {
            PackageManagerListViewItem* dependencyRow = findItem(dependency);
            if (dependencyRow && dependency->isInstalled() && dependencyRow->action == Remove)
                marked << dependencyRow;
        }
        if (marked.isEmpty())
            continue;
        if (askDependencyWarning(
                this, QStringLiteral("You are cancelling the removal of the package "), row->package->title,
                QStringLiteral("This package is dependent on the following packages you have marked for removal:"),
                marked, QStringLiteral("Do you want cancel the removal these packages as well?"),
                QStringLiteral("Click Yes to cancel the removal of the dependent packages or click No to remove "
                               "package.")))
            for (PackageManagerListViewItem* dependencyRow : marked)
                dependencyRow->setAction(NoAction);
        else
            row->setAction(Remove);
    }
    emit actionsChanged();
}

void PackageManagerListView::downloadItems(const QList<PackageManagerListViewItem*>& rows)
{
    for (PackageManagerListViewItem* row : rows)
        row->setAction(DownloadOnly);
    emit actionsChanged();
}

void PackageManagerListView::reinstallItems(const QList<PackageManagerListViewItem*>& rows)
{
    for (PackageManagerListViewItem* row : rows)
        if (row->package->isInstalled())
            row->setAction(Reinstall);
    emit actionsChanged();
}

void PackageManagerListView::installMissingDependencies()
{
    PackageSystem* system = packageSystem();
    if (!system)
        return;
    bool changed = false;
    for (PackageSystemPackageInfo* package : system->packageList().missingDependencies()) {
        PackageManagerListViewItem* row = findItem(package);
        if (row && row->action != Install) {
            row->setAction(Install);
            changed = true;
        }
    }
    if (changed)
        emit actionsChanged();
}

void PackageManagerListView::mouseButtonClicked(int button, Q3ListViewItem* item, const QPoint&, int column)
{
    if (button == 1 && (column == 2 || column == 3))
        cycleAction(dynamic_cast<PackageManagerListViewItem*>(item));
}

void PackageManagerListView::doubleClicked(Q3ListViewItem* item, const QPoint&, int)
{
    cycleAction(dynamic_cast<PackageManagerListViewItem*>(item));
}

void PackageManagerListView::installSelected()
{
    installItems(selectedItems());
}

void PackageManagerListView::removeSelected()
{
    removeItems(selectedItems());
}

void PackageManagerListView::updateSelected()
{
    updateItems(selectedItems());
}

void PackageManagerListView::cancelSelected()
{
    cancelItems(selectedItems());
}

void PackageManagerListView::reinstallSelected()
{
    for (PackageManagerListViewItem* row : selectedItems())
        if (row->package->isInstalled())
            row->setAction(Reinstall);
    emit actionsChanged();
}

void PackageManagerListView::selectAll()
{
    forEachRow(this, [this](PackageManagerListViewItem* row) { setSelected(row, true); });
}

QStringList PackageManagerListView::contextMenuEntries() const
{
    int notInstalled = 0, updates = 0, installed = 0, marked = 0;
    forEachRow(this, [&](PackageManagerListViewItem* row) {
        if (!row->isSelected())
            return;
        notInstalled += row->package->isInstalled() ? 0 : 1;
        updates += row->package->isUpdateAvailable() ? 1 : 0;
        installed += row->package->isInstalled() ? 1 : 0;
        marked += row->action != NoAction ? 1 : 0;
    });
    QStringList entries;
    if (notInstalled)
        entries << QStringLiteral("&Install Selected Packages");
    if (updates)
        entries << QStringLiteral("&Update Selected Packages");
    if (installed)
        entries << QStringLiteral("&Remove Selected Packages") << QStringLiteral("Re&install Selected Packages");
    if (marked)
        entries << QStringLiteral("&Cancel Action for Selected Packages");
    entries << QString() << QStringLiteral("Select &All Packages") << QStringLiteral("Re&fresh Package List");
    return entries;
}

void PackageManagerListView::contextMenuRequested(Q3ListViewItem*, const QPoint& point, int)
{
    static const QMap<QString, const char*> entrySlots = {
        {QStringLiteral("&Install Selected Packages"), SLOT(installSelected())},
        {QStringLiteral("&Update Selected Packages"), SLOT(updateSelected())},
        {QStringLiteral("&Remove Selected Packages"), SLOT(removeSelected())},
        {QStringLiteral("Re&install Selected Packages"), SLOT(reinstallSelected())},
        {QStringLiteral("&Cancel Action for Selected Packages"), SLOT(cancelSelected())},
        {QStringLiteral("Select &All Packages"), SLOT(selectAll())},
        {QStringLiteral("Re&fresh Package List"), SLOT(refreshPackageList())},
    };
    RezovoPopupMenu menu(this);
    for (const QString& entry : contextMenuEntries()) {
        if (entry.isEmpty())
            menu.insertSeparator();
        else
            menu.insertItem(entry, this, entrySlots.value(entry));
    }
    execPopupMenu(&menu, point, -1);
}
