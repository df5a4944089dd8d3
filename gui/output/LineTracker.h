#pragma once

// LineTracker: follows line numbers of one file through the edits made to it,
// so a location taken before the edits still names the same line after them.

#include "qtx/Path.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>

class LineTracker : public QObject {
    Q_OBJECT

public:
    LineTracker(QObject* parent, const char* name, const Path& path, bool recordChanges);

    const Path& path() const { return m_path; }
    bool recordsChanges() const { return m_recordChanges; }
    const QList<QPair<int, int>>& changes() const { return m_changes; }

    // Starts following line (again from itself when already followed).
    void track(int line);
    // -delta lines were deleted at line (delta < 0), or delta lines inserted.
    void changed(int line, int delta);
    // The current number of a line as it was; -1 once it was deleted or when
    // it is not followed and no changes are recorded.
    int mappedLine(int line) const;

private:
    Path m_path;
    bool m_recordChanges;
    QList<QPair<int, int>> m_changes;
    QMap<int, int> m_lines;
};
