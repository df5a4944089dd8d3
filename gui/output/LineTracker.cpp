/*
 * Maps line numbers taken earlier to their present ones by applying each edit to them. Followed
 * lines are updated at every change, while other lines can be worked out later by replaying the
 * recorded changes, if recording is on. In both ways -1 marks a deleted line.
 */
#include "LineTracker.h"

#include <climits>

namespace {

// One line number through one change; -1 when the change deleted it.
int lineTrackerApply(int value, int line, int delta)
{
    // A deleted line stays deleted; a later insertion cannot bring it back.
    if (value == -1)
        return -1;
    const long long end = (long long)line - delta;
    if (delta < 0 && value >= line && value < end)
        return -1;
    if (value < line)
        return value;
    const long long moved = (long long)value + delta;
    return moved < 0 || moved > INT_MAX ? -1 : int(moved);
}

} // namespace

LineTracker::LineTracker(QObject* parent, const char* name, const Path& path, bool recordChanges)
    : QObject(parent), m_path(path), m_recordChanges(recordChanges)
{
    setObjectName(QString::fromLatin1(name ? name : "line-tracker"));
}

void LineTracker::track(int line)
{
    m_lines.insert(line, line);
}

void LineTracker::changed(int line, int delta)
{
    if (m_recordChanges)
        m_changes.append(qMakePair(line, delta));
    for (auto it = m_lines.begin(); it != m_lines.end(); ++it)
        it.value() = lineTrackerApply(it.value(), line, delta);
}

int LineTracker::mappedLine(int line) const
{
    // A followed line wins over the replay, as it counts from the moment it was tracked, not from
    // the first recorded change.
    const auto it = m_lines.constFind(line);
    if (it != m_lines.constEnd())
        return it.value();
    if (!m_recordChanges)
        return -1;
    int value = line;
    // Order matters, since each change uses the numbering left by the one before: 20 through (10,
    // -3) and (5, 2) gives 17, then 19.
    for (const auto& change : m_changes) {
        value = lineTrackerApply(value, change.first, change.second);
        if (value == -1)
            break;
    }
    return value;
}
