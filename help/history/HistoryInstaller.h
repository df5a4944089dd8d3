#pragma once

// The history windows of the main window (the navigation trail, news and
// favourites) and the "history-list" documents that show a store of their
// own, such as the environment search's results.

#include "project/builder/Bookmark.h"

class HistoryManager;
class HistoryWindow;
class QString;
class QWidget;
class RezovoWindow;

// Registers the windows under their roles and the document factory.
void installHistoryWindows(RezovoWindow* window);

// The window of the navigation trail; null before installation or after
// the main window went.
HistoryWindow* navigationHistoryWindow();

// The trail's window shows the waypoint as its current entry.
void selectHistoryWaypoint(const Bookmark& waypoint);
// A table document over the store (not owned) under the parent.
QWidget* createHistoryListDocument(QWidget* parent, HistoryManager* store, const QString& name);
