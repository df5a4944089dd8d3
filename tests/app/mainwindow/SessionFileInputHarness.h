#pragma once

// One outside session file restored into a main window, shared by the fuzz
// target and the mutation test. Answers false when the window broke one of
// its promises: it opened a file that does not exist, or more editors than
// the reader's bound. Every editor is closed again afterwards.

#include "app/mainwindow/RezovoWindow.h"
#include "app/session/MainWindowSessionHost.h"
#include "gui/core/Edit.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

inline bool runSessionFileInput(RezovoWindow* window, const QByteArray& input, const QString& folder)
{
    MainWindowSessionHost host(window);
    readSessionBytes(host, input, folder + QStringLiteral("/fuzz.qvSession"));
    QList<Edit*> editors;
    window->collectEditors(editors);
    bool kept = editors.size() <= 1000;
    for (Edit* editor : editors) {
        const QString path = editor->path().toString();
        kept = kept && QFileInfo(path).isFile();
        editor->markSaved();
        editor->close(false);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return kept;
}
