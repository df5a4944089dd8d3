#pragma once
// The find request record passed by value to the find, replace and mark
// operations: option flags, the look-in choice of find in files, the search
// text and the texts of find in files.
#include <QString>

enum FindFlags {
    FindRegExp = 0x001,
    FindWholeWord = 0x002,
    FindMatchCase = 0x004,
    FindBackwards = 0x008,
    FindReport = 0x010,
    FindWrap = 0x020,
    FindFromPosition = 0x040,
    FindDependencies = 0x080,
    FindGreedy = 0x100,
    // The longer names of the same bits.
    FindRegularExpression = FindRegExp,
    FindReportStatus = FindReport,
    FindWrapAround = FindWrap,
    FindSearchDependencies = FindDependencies
};

struct FindParameters {
    int flags = 0;
    QString searchText;
    QString replaceText;
    QString fileTypes;
    QString folder;
    // 0 current document, 1 open documents, 2 current project, 3 solution.
    int scope = 0;
};
