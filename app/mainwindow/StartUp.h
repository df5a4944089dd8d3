#pragma once

// The start-up of the windowed environment, one call per step, so that the
// executable and the tests run the same sequence: installation → GUI
// definition and key scheme → settings store → main window (from the window
// factory) → build slots → the subsystems' installers → the menus and the
// action wiring → the saved window state → the saved perspective → show →
// the files to open.

#include <QStringList>

#include <functional>

class EnvironmentSettings;
class GUIBuilder;
class RezovoWindow;

namespace StartUp {

// The installation directory from the executable (its "bin" folder), the
// system macros, the installation configuration and the project system.
void setUpInstallation(const QString& executablePath);
// The GUI builder with "$(RezovoDir)/bin/gui.xml" loaded as message and key
// scheme and published; false when the definition cannot be read.
bool loadGuiDefinition(GUIBuilder* builder);
// Constructs, publishes and initialises the settings store (saving every
// minute when asked).
EnvironmentSettings* createSettingsStore(bool withSaveTimer = true);
// The same for an edition's store, which defines its own settings too.
EnvironmentSettings* createSettingsStore(EnvironmentSettings* store);

// Makes the product window; an edition registers its factory, without one
// the plain window is made.
typedef std::function<RezovoWindow*()> WindowFactory;
void setWindowFactory(WindowFactory factory);
RezovoWindow* createMainWindow();

// The user's keyboard map over the default keys.
void applyUserKeys();
// Builds the menu bar and tool bars, then connects every action.
void connectWindow(RezovoWindow* window);
// Restores the saved window state and shows the saved perspective
// (Standard when none was saved), then shows the window.
void showWindow(RezovoWindow* window);
// Opens each existing file (the files of file-open events, then the command
// line's) through the window's openFile(Path) slot.
void openFiles(RezovoWindow* window, const QStringList& files);

} // namespace StartUp
