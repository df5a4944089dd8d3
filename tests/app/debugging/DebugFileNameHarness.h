#pragma once

// Outside file names of debug information and stored file-map texts through
// the main window's source lookup, with a file dialog and a question that
// answer at once; shared by the fuzz target and the mutation test. Input:
// lines; "map:" lines are file-map entries, "path:" lines session search
// directories, "global:" lines the environment's source path, any other
// line a name to look up. Answers false when the window broke a promise: a
// second dialog while one was open, or a found file that does not exist.

#include "app/mainwindow/RezovoWindow.h"
#include "app/mainwindow/WindowSettings.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/environment/EnvironmentPropertyValue.h"

#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QStringList>

namespace debugfilenames {

struct DialogState {
    RezovoWindow* window = nullptr;
    QString answer;
    int depth = 0;
    bool nested = false;
    int count = 0;
};

inline DialogState& dialogState()
{
    static DialogState state;
    return state;
}

// Every third question is answered with the existing file; while it is
// open, a nested lookup must not ask again.
inline QStringList answerAtOnce(QWidget*, const QString&, const QString&, const QString&, bool)
{
    DialogState& state = dialogState();
    if (state.depth > 0)
        state.nested = true;
    ++state.depth;
    state.window->resolveSourceFile(Path(QStringLiteral("/nested/lookup.c")));
    --state.depth;
    return ++state.count % 3 ? QStringList() : QStringList{state.answer};
}

// existingFile: the file the dialog answers with.
inline bool runDebugFileNames(RezovoWindow* window, const QByteArray& input, const QString& existingFile)
{
    DialogState& state = dialogState();
    state = DialogState();
    state.window = window;
    state.answer = existingFile;
    RezovoWindow::setFileChooser(answerAtOnce);
    int boxes = 0;
    setMessageBoxTestHook([&](const QString&, const QString&) { return ++boxes % 2 ? 3 : 4; });
    QStringList map;
    QStringList paths;
    QStringList global;
    QStringList names;
    const QList<QByteArray> lines = input.left(64 * 1024).split('\n');
    for (const QByteArray& line : lines) {
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(QLatin1String("map:")))
            map.append(text.mid(4));
        else if (text.startsWith(QLatin1String("path:")))
            paths.append(text.mid(5));
        else if (text.startsWith(QLatin1String("global:")))
            global.append(text.mid(7));
        else
            names.append(text);
    }
    window->setDebugSearchFileMap(map);
    window->setDebugSearchPath(paths);
    if (EnvironmentPropertyValue* setting = windowSetting(QStringLiteral("Environment/Debugger/Source Path")))
        setting->setValueFromList(global);
    bool kept = true;
    int lookups = 0;
    for (const QString& name : names) {
        if (++lookups > 200)
            break;
        const Path found = window->resolveSourceFile(Path(name));
        kept = kept && (found.isEmpty() || QFileInfo(found.toString()).exists() || window->missingSourceAnswer());
        window->sourceFileLine(Path(name), lookups);
    }
    // What was stored reads back as whole pairs.
    kept = kept && window->debugSearchFileMap().size() % 2 == 0 && !state.nested;
    window->setMissingSourceAnswer(false);
    setMessageBoxTestHook(nullptr);
    RezovoWindow::setFileChooser(nullptr);
    return kept;
}

} // namespace debugfilenames
