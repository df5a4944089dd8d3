#pragma once
// The find request record passed by value to the find, replace and mark
// operations: option flags, the search text and the texts of find in files.
#include <QString>

struct FindParameters {
    int flags = 0;
    QString searchText;
    QString replaceText;
    QString fileTypes;
    QString folder;
    // 0 current document, 1 open documents, 2 current project, 3 solution.
    int scope = 0;
};
