#pragma once

// UtilityService: the utility tool windows (source browser, terminals,
// calculator, disk explorer) as the main window and the editor reach them.
// Until they register there is nothing to refresh and nothing is found.

#include <QString>

// A source position passed between the source browser and other windows;
// both numbers count from 0, a line below 0 means no position.
struct SBLocation {
    QString file;
    int column = 0;
    int line = -1;
};

class UtilityService {
public:
    virtual ~UtilityService();

    // The source browser marks itself out of date, and refreshes.
    virtual void invalidateSourceBrowser() {}
    virtual void refreshSourceBrowser() {}

    // The source browser's look-ups in its symbol list: the row whose USR is
    // `usr`, the first row whose name begins with `text` (case-sensitive).
    virtual SBLocation sourceBrowserFindByUSR(const QString& usr) const
    {
        (void)usr;
        return SBLocation();
    }
    virtual SBLocation sourceBrowserFindByName(const QString& text) const
    {
        (void)text;
        return SBLocation();
    }
    // Goes to the location through the main window's snap-back navigation;
    // nothing when its line is below 0.
    virtual void sourceBrowserGoToCursor(const SBLocation& location, const QString& text)
    {
        (void)location;
        (void)text;
    }
    // The source browser's index: 0 not indexed, 1 indexing, 2 indexed.
    virtual int sourceBrowserIndexState() const { return 0; }
};
