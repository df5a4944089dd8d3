/*
 * Sorts a flat list of template entries into groups, works out which rows match the search, and
 * lists groups and rows in display order. rebuild fills the groups that sortedGroups then lists,
 * and sortedRows orders one group at a time. The sorted lists hold pointers into the stored
 * groups, so a further rebuild leaves earlier lists dangling. The entries are borrowed and must
 * outlive the rows that point at them.
 */
#include "TemplateListModel.h"

#include "ProjectTemplateEntry.h"

#include <QHash>

#include <algorithm>

void TemplateListModel::rebuild(const std::vector<ProjectTemplateEntry*>& entries, int groupColumn,
                                const QString& search)
{
    m_groups.clear();
    const QString text = search.trimmed().toLower();
    // Maps a key to a position rather than a pointer, because push_back on m_groups may move the
    // groups.
    QHash<QString, size_t> index;
    auto addRow = [&](const QString& key, ProjectTemplateEntry* entry) {
        auto found = index.constFind(key);
        size_t at;
        if (found == index.constEnd()) {
            at = m_groups.size();
            index.insert(key, at);
            TemplateListGroup group;
            group.key = key;
            if (key == QLatin1String("Generic"))
                group.rank = -2;
            else if (key == QLatin1String("Dravon Associates"))
                group.rank = -1;
            m_groups.push_back(group);
        } else {
            at = *found;
        }
        TemplateListRow row;
        row.entry = entry;
        row.visible = text.isEmpty() || entry->description.toLower().contains(text) ||
                      entry->boardManufacturer.toLower().contains(text) ||
                      ProjectTemplateEntry::boardDisplayName(entry->boardName).toLower().contains(text);
        m_groups[at].rows.push_back(row);
    };
    for (ProjectTemplateEntry* entry : entries) {
        QString key;
        // Another column number leaves the key empty, which puts the entries together in one
        // group.
        if (groupColumn == 0)
            key = entry->boardManufacturer;
        else if (groupColumn == 1)
            key = entry->cpuManufacturer;
        else if (groupColumn == 2)
            key = ProjectTemplateEntry::boardDisplayName(entry->boardName);
        addRow(key, entry);
        // An entry whose makers differ gets two rows: board maker A with processor maker B is
        // listed under both A and B. With equal makers the second call would repeat the row in the
        // same group.
        if (groupColumn == 0 && entry->boardManufacturer != entry->cpuManufacturer)
            addRow(entry->cpuManufacturer, entry);
    }
    for (TemplateListGroup& group : m_groups)
        group.visible =
            std::any_of(group.rows.begin(), group.rows.end(), [](const TemplateListRow& row) { return row.visible; });
    // Marks the visible group that sortedGroups places ahead of the other visible ones: a visible
    // "Generic" at rank -2 beats "Beta" at rank 0. If the search hides every group, none is
    // marked.
    TemplateListGroup* first = nullptr;
    for (TemplateListGroup& group : m_groups) {
        if (group.visible &&
            (!first || group.rank < first->rank || (group.rank == first->rank && group.key < first->key)))
            first = &group;
    }
    if (first)
        first->first = true;
}

std::vector<const TemplateListGroup*> TemplateListModel::sortedGroups() const
{
    std::vector<const TemplateListGroup*> order;
    order.reserve(m_groups.size());
    for (const TemplateListGroup& group : m_groups)
        order.push_back(&group);
    // Hidden groups are listed too, so the caller has to check visible.
    std::stable_sort(order.begin(), order.end(), [](const TemplateListGroup* a, const TemplateListGroup* b) {
        if (a->rank != b->rank)
            return a->rank < b->rank;
        return a->key < b->key;
    });
    return order;
}

std::vector<const TemplateListRow*> TemplateListModel::sortedRows(const TemplateListGroup& group)
{
    std::vector<const TemplateListRow*> order;
    order.reserve(group.rows.size());
    for (const TemplateListRow& row : group.rows)
        order.push_back(&row);
    std::stable_sort(order.begin(), order.end(), [](const TemplateListRow* a, const TemplateListRow* b) {
        if (a->entry->rank != b->entry->rank)
            return a->entry->rank < b->entry->rank;
        return a->entry->description < b->entry->description;
    });
    return order;
}

QString TemplateListModel::proposedName(const QString& type, const std::function<bool(const QString&)>& taken)
{
    QString base = type;
    base.replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char('+'), QLatin1Char('p'));
    // "C++ App" gives "Cpp_App_1", or "Cpp_App_2" if the first is taken. The loop has no upper
    // bound, so taken must answer false at some point; an empty function accepts the first
    // candidate.
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1_%2").arg(base).arg(n);
        if (!taken || !taken(candidate))
            return candidate;
    }
}
