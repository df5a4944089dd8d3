#pragma once

// FileLineTracker: the line trackers of many files, one per path, kept in
// path order, so that locations taken from tool output follow later edits of
// their files.

#include "LineTracker.h"
#include "qtx/Path.h"

#include <QObject>
#include <QVector>

class FileLineTracker : public QObject {
    Q_OBJECT

public:
    explicit FileLineTracker(QObject* parent = nullptr, const char* name = nullptr, bool recordChanges = false);
    ~FileLineTracker() override;

    // The current number of line as it was tracked in path; -1 when the line
    // was deleted or the path or line is not tracked.
    int mappedLine(const Path& path, int line) const;
    int trackerCount() const { return int(trackers.size()); }

public slots:
    void clear();
    void track(const Path& path, int line);
    // -delta lines deleted at line (delta < 0), or delta lines inserted.
    void changed(const Path& path, int line, int delta);

private:
    // The first tracker whose path is not below path.
    int lowerBound(const Path& path) const;
    LineTracker* find(const Path& path) const;

    bool recordChanges;
    QVector<LineTracker*> trackers;
};
