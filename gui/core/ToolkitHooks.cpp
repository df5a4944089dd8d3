/*
 * Forwards toolkit calls to whatever main window, find dialog, logo provider and message box are
 * installed, through file-local pointers that start null. Installing replaces a pointer; the
 * forwarding functions test it and fall back while it is null. Settings take another route: a
 * lookup in the settings store first, then an in-memory map. The installed objects are not owned
 * here, so a main window withdraws its own pointer when destroyed.
 */
#include "ToolkitHooks.h"

#include "EnvironmentSettings.h"

#include "base/BuildIdentity.h"

#include <QHash>

namespace {

MainWindowInterface* theMainWindow = nullptr;
FindDialogRunner theFindDialogRunner = nullptr;
VendorLogoProvider theVendorLogoProvider = nullptr;

QHash<QString, QString>& hookSettingsMap()
{
    // Built on first use, so a caller running during static initialization still finds a
    // constructed map.
    static QHash<QString, QString> map;
    return map;
}

EnvironmentPropertyValue* hookStoreSetting(const QString& key)
{
    EnvironmentSettings* settings = environmentSettings();
    if (!settings)
        return nullptr;
    if (EnvironmentPropertyValue* value = settings->setting(key))
        return value;
    // The direct lookup missed, so the key is compared with the name of each value's property
    // class; values without a class are skipped and the first match wins.
    for (EnvironmentPropertyValue* value : settings->allValues()) {
        if (value->propertyClass() && value->propertyClass()->name() == key)
            return value;
    }
    return nullptr;
}

} // namespace

MainWindowInterface::~MainWindowInterface()
{
    // Another main window may be installed by now; comparing with this leaves that one in place
    // and clears only a pointer that would dangle.
    if (theMainWindow == this)
        theMainWindow = nullptr;
}

QString MainWindowInterface::captionPrefix() const
{
    return QStringLiteral("%1 V%2").arg(QString::fromUtf8(ideName()), QString::fromUtf8(versionString()));
}

MainWindowInterface* mainWindowInterface()
{
    return theMainWindow;
}

void setMainWindowInterface(MainWindowInterface* window)
{
    theMainWindow = window;
}

QString productCaptionPrefix()
{
    if (theMainWindow)
        return theMainWindow->captionPrefix();
    return QStringLiteral("%1 V%2").arg(QString::fromUtf8(ideName()), QString::fromUtf8(versionString()));
}

QIcon mainWindowIcon()
{
    return theMainWindow ? theMainWindow->windowIcon() : QIcon();
}

void showWindow(const QString& name)
{
    if (theMainWindow)
        theMainWindow->showWindow(name);
}

void hideWindow(const QString& name)
{
    if (theMainWindow)
        theMainWindow->hideWindow(name);
}

void toggleWindow(const QString& name)
{
    if (theMainWindow)
        theMainWindow->toggleWindow(name);
}

void focusWindow(const QString& name)
{
    if (theMainWindow)
        theMainWindow->focusWindow(name);
}

QWidget* activeEditWidget()
{
    return theMainWindow ? theMainWindow->activeEditWidget() : nullptr;
}

QWidget* newTextEditor(const QString& name, const QStringList& lines)
{
    return theMainWindow ? theMainWindow->newTextDocument(name, lines) : nullptr;
}

QString toolkitSetting(const QString& key, const QString& defaultText)
{
    // A setting in the store hides the map even when its text is empty; defaultText is used only
    // when neither has the key.
    if (EnvironmentPropertyValue* value = hookStoreSetting(key))
        return value->value();
    return hookSettingsMap().value(key, defaultText);
}

void setToolkitSetting(const QString& key, const QString& text)
{
    if (EnvironmentPropertyValue* value = hookStoreSetting(key)) {
        value->setPropertyValue(text);
        return;
    }
    hookSettingsMap().insert(key, text);
}

bool toolkitBoolSetting(const QString& key, bool defaultValue)
{
    const QString text = toolkitSetting(key);
    if (text.isEmpty())
        return defaultValue;
    // Text that is present but not recognized reads as false even when defaultValue is true: "on"
    // gives false, "YES" gives true.
    return text.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0 ||
           text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
}

void setToolkitBoolSetting(const QString& key, bool value)
{
    // False is written as a word, because an empty text would read back as the default.
    setToolkitSetting(key, value ? QStringLiteral("Yes") : QStringLiteral("No"));
}

void setFindDialogRunner(FindDialogRunner runner)
{
    theFindDialogRunner = runner;
}

void runFindDialog(FindInterface* target)
{
    if (theFindDialogRunner)
        theFindDialogRunner(target);
}

void setVendorLogoProvider(VendorLogoProvider provider)
{
    theVendorLogoProvider = provider;
}

QPixmap vendorLogo(const QString& name)
{
    return theVendorLogoProvider ? theVendorLogoProvider(name) : QPixmap();
}

namespace {
MessageBoxRunner theMessageBoxRunner = nullptr;
} // namespace

void setMessageBoxRunner(MessageBoxRunner runner)
{
    theMessageBoxRunner = runner;
}

int runMessageBox(int iconType, QWidget* parent, const QString& caption, const QString& heading, const QString& text,
                  int word1, int word2, int word3)
{
    if (theMessageBoxRunner)
        return theMessageBoxRunner(iconType, parent, caption, heading, text, word1, word2, word3);
    // The default button (0x100) answers, else the first.
    for (int word : {word1, word2, word3}) {
        // Bit 0x100 marks the default and the low byte is the code: words 0x01, 0x102 and 0 answer
        // 2, while 0x03, 0x04 and 0 carry no mark and answer 3.
        if (word & 0x100)
            return word & 0xff;
    }
    return word1 & 0xff;
}
