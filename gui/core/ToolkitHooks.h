#pragma once

// The toolkit's calls into the layers above it, each with a harmless default
// for the time before those layers exist (tests, start-up): texts from the GUI
// definition (empty without one), the main window through
// MainWindowInterface (nothing without one), settings through the settings
// store (kept in memory without one), and later subsystems through function
// pointers that do nothing while unset.

#include "GUIBuilder.h"
#include "MainWindowInterface.h"

#include <QIcon>
#include <QPixmap>
#include <QString>

class FindInterface;

// "<product> V<version>": the main window's prefix, else the build's own.
QString productCaptionPrefix();
// The main window's icon; a null icon without a main window.
QIcon mainWindowIcon();

// Tool windows by name; nothing happens without a main window.
void showWindow(const QString& name);
void hideWindow(const QString& name);
void toggleWindow(const QString& name);
void focusWindow(const QString& name);
// The focused editor; null without a main window.
QWidget* activeEditWidget();
// A new untitled text document holding the lines; null without a main window.
QWidget* newTextEditor(const QString& name, const QStringList& lines);

// Internal settings by key: the store's setting of that name when the store
// has one, else a per-process map. A key never set reads as defaultText.
QString toolkitSetting(const QString& key, const QString& defaultText = QString());
void setToolkitSetting(const QString& key, const QString& text);
bool toolkitBoolSetting(const QString& key, bool defaultValue = false);
void setToolkitBoolSetting(const QString& key, bool value);

// The find dialog over a find target; set by the find dialog's subsystem.
typedef void (*FindDialogRunner)(FindInterface* target);
void setFindDialogRunner(FindDialogRunner runner);
// Runs the installed find dialog; does nothing while none is installed.
void runFindDialog(FindInterface* target);

// A vendor's logo by vendor name; set by the subsystem that owns the logos.
typedef QPixmap (*VendorLogoProvider)(const QString& name);
void setVendorLogoProvider(VendorLogoProvider provider);
// A null pixmap while no provider is installed.
QPixmap vendorLogo(const QString& name);

// The modal message box of the widget set (icon kind, parent, caption,
// heading, text, three button words), set by the first editor; returns the
// button's code. Unset, the default button word's code is the answer.
typedef int (*MessageBoxRunner)(int iconType, QWidget* parent, const QString& caption, const QString& heading,
                                const QString& text, int word1, int word2, int word3);
void setMessageBoxRunner(MessageBoxRunner runner);
int runMessageBox(int iconType, QWidget* parent, const QString& caption, const QString& heading, const QString& text,
                  int word1, int word2 = 0, int word3 = 0);
