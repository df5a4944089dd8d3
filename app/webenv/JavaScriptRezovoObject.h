#pragma once

// JavaScriptRezovoObject: what the environment's own web pages see as
// "rezovo": settings, macros, the solution, files, recent lists, packages,
// product and debugger information. Each page load gets a fresh object.

#include <QDate>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class RezovoWindow;

class JavaScriptRezovoObject : public QObject {
    Q_OBJECT

public:
    JavaScriptRezovoObject(RezovoWindow* window, QObject* parent);
    ~JavaScriptRezovoObject() override;

    // The date the coarse dates count from; today unless a test sets one
    // (an invalid date goes back to today).
    static void setToday(const QDate& date);

    // Where the next file dialog starts when the page names no folder.
    QString lastBrowseDirectory() const { return m_lastBrowseDirectory; }
    // The process objects published by createProcessObject, by name.
    const QMap<QString, QObject*>& processObjects() const { return m_processObjects; }

signals:
    void environmentSettingChanged(const QString& name);
    void installedPackagesChanged();
    void recentSolutionsChanged();
    void closeWindowRequested(int code);
    void debugRunning();
    void debugStopped();
    void debugTerminalTextAppended(const QString& text);
    void terminalEmulatorTextAppended(const QString& text);
    void userSettingChanged(const QString& name, const QString& value);
    void sessionSettingChanged(const QString& name, const QString& value);

public:
    // Settings.
    Q_INVOKABLE QString getEnvironmentSetting(const QString& name);
    Q_INVOKABLE void setEnvironmentSetting(const QString& name, const QString& value);
    Q_INVOKABLE QString getUserSetting(const QString& name);
    Q_INVOKABLE void setUserSetting(const QString& name, const QString& value);
    Q_INVOKABLE void removeUserSetting(const QString& name);
    Q_INVOKABLE QString getSessionSetting(const QString& name);
    Q_INVOKABLE void setSessionSetting(const QString& name, const QString& value);
    Q_INVOKABLE void removeSessionSetting(const QString& name);

    // Macros.
    Q_INVOKABLE QString getSystemMacro(const QString& name);
    Q_INVOKABLE QString getGlobalMacro(const QString& name);
    Q_INVOKABLE void setGlobalMacro(const QString& name, const QString& value);
    Q_INVOKABLE QString replaceMacros(const QString& text);

    // Solution, project, actions and links.
    Q_INVOKABLE bool openSolution(const QString& path);
    Q_INVOKABLE bool reloadSolution();
    Q_INVOKABLE bool setSolutionAttribute(const QString& name, const QString& value);
    Q_INVOKABLE QString getSolutionAttribute(const QString& name);
    Q_INVOKABLE bool setActiveProject(const QString& name);
    Q_INVOKABLE QString getActiveProject();
    Q_INVOKABLE void activateAction(const QString& name);
    Q_INVOKABLE void openURL(const QString& url);
    Q_INVOKABLE void closeWindow(int code);

    // Message boxes; true when closed with OK.
    Q_INVOKABLE bool showWarningMessageBox(const QString& heading, const QString& text = QString());
    Q_INVOKABLE bool showErrorMessageBox(const QString& heading, const QString& text = QString());

    // Files and directories.
    Q_INVOKABLE QString readFileToString(const QString& path, const QString& encoding = QStringLiteral("UTF-8"));
    Q_INVOKABLE bool writeStringToFile(const QString& path, const QString& text,
                                       const QString& encoding = QStringLiteral("UTF-8"));
    Q_INVOKABLE QString browseExistingDirectory(const QString& caption = QString(),
                                                const QString& directory = QString());
    Q_INVOKABLE QString browseExistingFileName(const QString& caption = QString(), const QString& directory = QString(),
                                               const QString& filter = QString());
    Q_INVOKABLE QStringList browseExistingFileNames(const QString& caption = QString(),
                                                    const QString& directory = QString(),
                                                    const QString& filter = QString());
    Q_INVOKABLE QString browseSaveFileName(const QString& caption = QString(), const QString& directory = QString(),
                                           const QString& filter = QString());
    Q_INVOKABLE bool makeDirectory(const QString& path);
    Q_INVOKABLE bool removeDirectory(const QString& path);
    Q_INVOKABLE bool removeDirectoryAndContents(const QString& path);
    Q_INVOKABLE QStringList getDirectoryList(const QString& directory, const QString& nameFilter = QString());
    Q_INVOKABLE bool removeFile(const QString& path);
    Q_INVOKABLE bool fileExists(const QString& path);
    Q_INVOKABLE QString formatXMLString(const QString& xml, int indent = 2, const QString& documentName = QString());
    Q_INVOKABLE void createProcessObject(const QString& objectName, bool inheritEnvironment = false);

    // Recent lists, packages, product and debugger.
    Q_INVOKABLE QVariantList getRecentSolutions(int count);
    Q_INVOKABLE QVariantList getRecentFiles(int count);
    Q_INVOKABLE QString getReleaseUpdateURL();
    Q_INVOKABLE QString getReleaseUpdateVersion();
    Q_INVOKABLE uint getNumberOfPackagesInstalled();
    Q_INVOKABLE QVariantList getPackageUpdates(int count);
    Q_INVOKABLE QVariantList getPackageFiles(int count, const QString& category);
    Q_INVOKABLE QVariantMap getPackageDetails(const QString& name);
    Q_INVOKABLE void installPackages(const QStringList& names);
    Q_INVOKABLE void updatePackages(const QStringList& names);
    Q_INVOKABLE QVariantList getMACAddresses(bool globalOnly);
    Q_INVOKABLE QString getRezovoName();
    Q_INVOKABLE QString getRezovoVersion();
    Q_INVOKABLE int getRezovoTargetNumber();
    Q_INVOKABLE QString getCurrentDeviceName();
    Q_INVOKABLE QVariant evaluateDebuggerExpression(const QString& expression);
    Q_INVOKABLE void debugLocateToPC(const QVariant& address);

private:
    QVariantList recentEntries(class HistoryManager* store, int count, bool titleFromPath);
    QString browseStart(const QString& directory) const;
    void rememberBrowse(const QString& path, bool isDirectory);
    QStringList runBrowseDialog(const QString& caption, const QString& directory, const QString& filter, int mode,
                                bool save);

    RezovoWindow* m_window;
    QString m_lastBrowseDirectory;
    QMap<QString, QObject*> m_processObjects;
};

// The count rule of the list methods: n > 0 at most n records, else all.
// Returns false when the record just appended was the last one allowed.
bool takeAnotherRecord(int& counter);
// The link-level addresses of the host's Ethernet interfaces, in system
// order, as "%02X-..." texts with their interface names; globalOnly drops
// locally administered addresses.
QList<QPair<QString, QString>> networkInterfaceAddresses(bool globalOnly);
