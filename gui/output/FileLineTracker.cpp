/*
 * Keeps one LineTracker per path in a sorted vector and passes each call on to the tracker of its
 * path. Lookups use a binary search, so every insertion must keep the path order. Trackers come
 * into being only through track; edits reported earlier for a path are ignored, even when changes
 * are recorded.
 */
#include "FileLineTracker.h"

#include <algorithm>

FileLineTracker::FileLineTracker(QObject* parent, const char* name, bool givenRecordChanges)
    : QObject(parent), recordChanges(givenRecordChanges)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

FileLineTracker::~FileLineTracker()
{
    clear();
}

int FileLineTracker::lowerBound(const Path& path) const
{
    const auto it = std::lower_bound(trackers.begin(), trackers.end(), path,
                                     [](const LineTracker* tracker, const Path& p) { return tracker->path() < p; });
    return int(it - trackers.begin());
}

LineTracker* FileLineTracker::find(const Path& path) const
{
    // The search may stop at the end or at a greater path, so both the range and equality are
    // checked.
    const int i = lowerBound(path);
    if (i < trackers.size() && trackers[i]->path() == path)
        return trackers[i];
    return nullptr;
}

void FileLineTracker::clear()
{
    // Deleting a tracker also takes it off this object's child list, so the QObject destructor
    // does not delete it again.
    qDeleteAll(trackers);
    trackers.clear();
}

void FileLineTracker::track(const Path& path, int line)
{
    const int i = lowerBound(path);
    LineTracker* tracker = i < trackers.size() && trackers[i]->path() == path ? trackers[i] : nullptr;
    if (!tracker) {
        tracker = new LineTracker(this, "line-tracker", path, recordChanges);
        // The index from the search is the place that keeps the order, so nothing may alter the
        // vector in between.
        trackers.insert(i, tracker);
    }
    tracker->track(line);
}

void FileLineTracker::changed(const Path& path, int line, int delta)
{
    if (LineTracker* tracker = find(path))
        tracker->changed(line, delta);
}

int FileLineTracker::mappedLine(const Path& path, int line) const
{
    const LineTracker* tracker = find(path);
    return tracker ? tracker->mappedLine(line) : -1;
}
