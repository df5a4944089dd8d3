#pragma once

// What the help windows and web views ask of the main window: a new script
// object for a web page, a status-bar message, following a link, the
// documented files of installed packages and the history stores. Each does
// nothing (or answers null or empty) while there is no main window or store.

#include "project/builder/Bookmark.h"

#include <QList>
#include <QString>

class QObject;

QObject* createPageScriptObject(QObject* parent);
void showStatusMessage(const QString& text);
void followLink(const QString& url);
// The documented files sorted by package list, category and title.
QList<Bookmark> documentedFileEntries();
// The store of documented files, whose changed() rebuilds the package branches.
QObject* documentedFilesStore();
class HistoryManager;
// Records the bookmark in the history store.
void addToHistory(HistoryManager* history, Bookmark& bookmark);
