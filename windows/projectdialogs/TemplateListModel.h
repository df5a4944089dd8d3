#pragma once

// TemplateListModel: the grouping, search and ordering of the new project
// wizard's template list, and the project name it proposes; the dialog
// turns the groups into list rows.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class ProjectTemplateEntry;

struct TemplateListRow {
    ProjectTemplateEntry* entry = nullptr;
    bool visible = true;
};

struct TemplateListGroup {
    QString key;
    // -2 for "Generic", -1 for "Dravon Associates", else 0.
    int rank = 0;
    bool visible = false;
    bool first = false;
    std::vector<TemplateListRow> rows;
};

class TemplateListModel {
public:
    // The groups of the entries for the group column (0 board maker, 1
    // processor maker, 2 board name) in first-seen order; rows are visible
    // when the trimmed, lower-cased search text occurs in their description,
    // board maker or shown board name.
    void rebuild(const std::vector<ProjectTemplateEntry*>& entries, int groupColumn, const QString& search);

    const std::vector<TemplateListGroup>& groups() const { return m_groups; }
    // The groups in display order: by rank, then by key.
    std::vector<const TemplateListGroup*> sortedGroups() const;
    // A group's rows in display order: by rank, then by description.
    static std::vector<const TemplateListRow*> sortedRows(const TemplateListGroup& group);

    // "<type>_<n>" (blanks as "_", "+" as "p") for the first n from 1 that
    // taken does not answer true for.
    static QString proposedName(const QString& type, const std::function<bool(const QString&)>& taken);

private:
    TemplateListGroup& groupFor(const QString& key);

    std::vector<TemplateListGroup> m_groups;
};
