#pragma once

// Puts the web dashboard into the main window under its role and the two
// update indicators into its status bar; the help service reaches them
// through the pointers below, each null while its object is gone.

#include <QPointer>

class PackageUpdateIcon;
class ReleaseUpdateIcon;
class RezovoWindow;
class WebDashboard;

extern QPointer<WebDashboard> g_webDashboard;
extern QPointer<ReleaseUpdateIcon> g_releaseUpdateIcon;
extern QPointer<PackageUpdateIcon> g_packageUpdateIcon;

void installDashboard(RezovoWindow* window);
