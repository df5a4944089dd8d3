#pragma once

// UtilityService: the utility tool windows (source browser, terminals,
// calculator, disk explorer) as the main window and the editor reach them.
// Until they register there is nothing to refresh.

class UtilityService {
public:
    virtual ~UtilityService();

    // The source browser marks itself out of date, and refreshes.
    virtual void invalidateSourceBrowser() {}
    virtual void refreshSourceBrowser() {}
};
