#pragma once

// SourceControlService: the source-control provider of the solution as the
// main window reaches it. Until one registers there is no provider.

#include "SourceControlTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

class SourceControlService {
public:
    virtual ~SourceControlService();

    // Runs a provider command and shows its output in the log.
    virtual void runExtraCommand(const QString& name) { (void)name; }
    virtual QStringList extraCommandNames() const { return {}; }
    virtual void showLog() {}
    // A setting under "Environment/Source Code Control/" changed.
    virtual void settingChanged(const QString& name, const QString& value)
    {
        (void)name;
        (void)value;
    }
    // Shows the two texts side by side in a modal difference dialog, the
    // header (when not empty) above them; returns when it is closed.
    virtual void runDiffDialog(QWidget* parent, const QString& firstTitle, const QString& secondTitle,
                               const QStringList& firstLines, const QStringList& secondLines, const QString& header)
    {
        (void)parent;
        (void)firstTitle;
        (void)secondTitle;
        (void)firstLines;
        (void)secondLines;
        (void)header;
    }

    // The provider host: the providers of the installation's list, the
    // first that controls the directory (by name, empty for none), the
    // current one, and what commands run for them left in the host.
    virtual QStringList providerNames() const { return {}; }
    virtual QString findProviderFor(const QString& directory, SourceControlRepositoryInfo* info)
    {
        (void)directory;
        (void)info;
        return QString();
    }
    QString findProvider(const QString& directory, SourceControlRepositoryInfo* info)
    {
        return findProviderFor(directory, info);
    }
    // The named provider becomes current and active; an unknown or empty
    // name clears both.
    virtual void setCurrentProvider(const QString& name) { (void)name; }
    virtual QString currentProviderName() const { return QString(); }
    virtual QStringList takeMessages() { return {}; }
    QStringList takeOutputLines() { return takeMessages(); }
    // The current provider's extra command; false when it failed.
    virtual bool runProviderExtraCommand(const QString& name)
    {
        (void)name;
        return false;
    }

    // The connected working copy's path inside its repository, empty when
    // it is the root or nothing is connected; the source-control windows
    // show paths below it.
    virtual void setRepositoryPath(const QString& path) { (void)path; }

    // Every status change of an explorer item; the pending-changes window
    // keeps the pending ones.
    virtual void pendingStatusChanged(const SourceControlItemStatus& status) { (void)status; }
    virtual void clearPendingChanges() {}

    // The operation dialog over the rows: false when cancelled; else the
    // checked rows' relative paths, the comment (null for none) and the
    // state of the show-next-time box.
    virtual bool runOperationDialog(QWidget* parent, int operation, bool offerShowNextTime,
                                    const QList<SourceControlItemRow>& rows, QStringList* checkedPaths,
                                    QString* comment, bool* showNextTime)
    {
        (void)parent;
        (void)operation;
        (void)offerShowNextTime;
        (void)rows;
        (void)checkedPaths;
        (void)comment;
        (void)showNextTime;
        return false;
    }
    // The login dialog of the current provider, starting with the record's
    // texts and filling it on acceptance.
    virtual bool runLoginDialog(QWidget* parent, SourceControlCredentials* credentials)
    {
        (void)parent;
        (void)credentials;
        return false;
    }
    // The branch dialog; call it inside an exclusive provider access.
    virtual bool runSwitchBranchDialog(QWidget* parent)
    {
        (void)parent;
        return false;
    }
    // The three-way choice for a local file that differs: 0 overwrite, 1
    // leave, 2 the provider's merge.
    virtual bool runDifferentDialog(QWidget* parent, const QString& header, const QString& message, bool offerMerge,
                                    int* choice, bool* applyToAll)
    {
        (void)parent;
        (void)header;
        (void)message;
        (void)offerMerge;
        (void)choice;
        (void)applyToAll;
        return false;
    }
    // The repository explorer over the active provider; call it inside an
    // exclusive provider access.
    virtual bool runRepositoryExplorer(QWidget* parent, const QString& header, bool withCancel, QString* directory,
                                       QString* file)
    {
        (void)parent;
        (void)header;
        (void)withCancel;
        (void)directory;
        (void)file;
        return false;
    }
};
