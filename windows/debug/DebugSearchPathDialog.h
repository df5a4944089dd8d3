#pragma once

// DebugSearchPathDialog: edits where the debugger looks for source files:
// the global and the session search paths, the session's file map and
// whether locating a file by hand also maps its differing root directories.
// It works on copies; the caller reads the results after OK.

#include "gui/widgets/RezovoDialog.h"

#include <QStringList>

class PathMapEdit;
class QCheckBox;
class QPathListEdit;

class DebugSearchPathDialog : public RezovoDialog {
    Q_OBJECT
public:
    // fileMap: pairs of a debug name and its local file.
    DebugSearchPathDialog(const QStringList& globalPaths, const QStringList& sessionPaths, const QStringList& fileMap,
                          bool useMatchingRoots, QWidget* parent = nullptr, const char* name = nullptr);

    QStringList globalSearchPath() const;
    QStringList sessionSearchPath() const;
    QStringList fileMap() const;
    bool useMatchingRootDirectories() const;

    QPathListEdit* globalEdit() const { return m_global; }
    QPathListEdit* sessionEdit() const { return m_session; }
    PathMapEdit* fileMapEdit() const { return m_map; }
    QCheckBox* matchingRootsBox() const { return m_matchingRoots; }

private:
    QPathListEdit* m_global = nullptr;
    QPathListEdit* m_session = nullptr;
    PathMapEdit* m_map = nullptr;
    QCheckBox* m_matchingRoots = nullptr;
};
