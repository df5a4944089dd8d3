/*
 * Keeps exact entries and learned prefix rules side by side. addMapping feeds both, while lookup
 * reads only the entries and rewrite only the rules, so a name never added can still get a guess.
 * Neither looks at the disk.
 */
#include "PathMap.h"

namespace {

const QChar separator = QLatin1Char('/');

} // namespace

void PathMap::addMapping(const Path& name, const Path& file, bool learn)
{
    m_entries.insert(name.toString(), file.toString());
    if (!learn || name.isEmpty() || file.isEmpty())
        return;
    QStringList from = name.toString().split(separator);
    QStringList to = file.toString().split(separator);
    // For the components b/src/a.c and home/me/src/a.c the shared a.c and src go, leaving the rule
    // b to home/me; rewrite then turns b/lib/x.c into home/me/lib/x.c.
    while (!from.isEmpty() && !to.isEmpty() && from.last() == to.last()) {
        from.removeLast();
        to.removeLast();
    }
    // A name that is wholly the tail of the local path leaves nothing to match later names by.
    if (from.isEmpty() || to.isEmpty())
        return;
    for (const Rule& rule : qAsConst(m_rules))
        if (rule.first == from)
            return;
    m_rules.append(Rule(from, to));
}

bool PathMap::lookup(const Path& name, Path& file) const
{
    const auto found = m_entries.constFind(name.toString());
    if (found == m_entries.constEnd())
        return false;
    file = Path(found.value());
    return true;
}

QString PathMap::rewrite(const Path& name) const
{
    const QStringList parts = name.toString().split(separator);
    const Rule* best = nullptr;
    int bestRun = 0;
    for (const Rule& rule : m_rules) {
        const int limit = qMin(rule.first.size(), parts.size());
        int run = 0;
        while (run < limit && rule.first.at(run) == parts.at(run))
            ++run;
        if (run > bestRun) {
            bestRun = run;
            best = &rule;
        }
    }
    if (!best)
        return QString();
    return (best->second + parts.mid(bestRun)).join(separator);
}

void PathMap::clear()
{
    m_entries.clear();
    m_rules.clear();
}

QStringList PathMap::toList() const
{
    QStringList list;
    for (auto entry = m_entries.constBegin(); entry != m_entries.constEnd(); ++entry)
        list << entry.key() << entry.value();
    return list;
}

void PathMap::setFromList(const QStringList& list)
{
    clear();
    // toList carries no rules, so they are learned again here, in list order.
    for (int i = 0; i + 1 < list.size(); i += 2)
        addMapping(Path(list.at(i)), Path(list.at(i + 1)), true);
}
