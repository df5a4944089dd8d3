#pragma once

// Small display and text helpers shared by the environment's windows: the
// fixed-pitch font of editor-like panes, solid backgrounds, popup menus
// without key hints, file sizes with a unit prefix and shortened paths.

#include <QColor>
#include <QFont>
#include <QString>

#include <cstdint>

class Q3PopupMenu;
class QWidget;

// The first of "Consolas", "Monaco", "Monospace", "Courier New" and "courier"
// that the font system matches exactly, at pointSize (-1: the default size);
// else "DejaVu Sans Mono" when installed, else the system's fixed-pitch font.
QFont monospaceFont(int pointSize = -1);

// A solid brush of color for the widget's background role in every colour
// group; the widget fills its background from then on.
void setBackgroundColor(QWidget* widget, const QColor& color);

// Gives every item the menu made itself an empty shortcut, so that it shows
// no key hints. Shared actions keep their keys (a QAction's shortcut holds in
// every widget, so clearing it would take the key away from the window):
// their hints are hidden in context menus until this menu is destroyed.
void clearMenuShortcuts(Q3PopupMenu* menu);

// count / divisor + 1 with a prefix ("k" over 1000 for style 0, "K" over 1024
// for style 1, "ki" over 1024 for style 2), digits grouped by ","; 0 reads
// "0kB" spaced and "0 kB" not spaced. Other styles give an empty text.
QString formatFileSize(uint64_t count, int style, const QString& unit, bool spaced);

// Shortens path with "..." to at most maxLength characters where it can.
// Mode 1 puts the file name first, then a dash and the shortened directory;
// any other mode keeps the first three characters (a "\\server\" head for
// UNC paths), drops leading directories and keeps the file name.
QString abbreviatePath(const QString& path, int mode, int maxLength);
