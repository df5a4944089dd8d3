#pragma once

// PathMap: the debug file map of the main window: exact entries from a file
// name of debug information to a local file (an empty local file means the
// name is ignored) and prefix rules learned from those entries, which
// rewrite other names of the same tree.

#include "qtx/Path.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

class PathMap {
public:
    // Stores the exact entry, replacing an old one. With learn, the common
    // trailing components of both paths are dropped; when both keep a
    // leading part, that pair becomes a rule unless a rule with the same
    // first part exists.
    void addMapping(const Path& name, const Path& file, bool learn);
    // True, with the stored local file (possibly empty), for an exact entry.
    bool lookup(const Path& name, Path& file) const;
    // The name rewritten by the rule that agrees with its leading components
    // for the longest run (the earlier rule on a tie); empty when no rule
    // agrees on at least one component.
    QString rewrite(const Path& name) const;

    void clear();
    bool isEmpty() const { return m_entries.isEmpty(); }
    int ruleCount() const { return m_rules.size(); }
    // Name, local file, name, local file ... in ascending order of the names.
    QStringList toList() const;
    // Empties the map, then adds each whole pair in order with learning on;
    // a trailing odd entry is dropped.
    void setFromList(const QStringList& list);

private:
    typedef QPair<QStringList, QStringList> Rule;
    QMap<QString, QString> m_entries;
    QList<Rule> m_rules;
};
