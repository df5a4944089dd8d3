#pragma once

// The fixed, ordered names of the coloured flags that files, projects,
// solutions and bookmarks can carry, with the number of each (1 to 25).

#include <QMap>
#include <QString>
#include <QStringList>

// The 25 flag colour names in order; the first call fills flagColorFills too.
QStringList flagColorNames();

// Flag colour name -> number; empty until flagColorNames is first called.
// A name that is not in it (such as "None") counts as 0.
extern QMap<QString, int> flagColorFills;
