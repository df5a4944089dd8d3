#pragma once

// Source control in the main window: the provider host loaded from the
// installation's list, the pending-changes window and the source-control
// dialogs, offered through the source-control service.

#include "vcs/diff/FileComparison.h"

class RezovoWindow;
class SourceCodeControlSystem;

class SourceControlServiceImplementation : public FileComparisonService {
public:
    explicit SourceControlServiceImplementation(SourceCodeControlSystem* host);

    SourceCodeControlSystem* host() const { return m_host; }

    void runExtraCommand(const QString& name) override;
    QStringList extraCommandNames() const override;
    void showLog() override;
    void settingChanged(const QString& name, const QString& value) override;

    QStringList providerNames() const override;
    QString findProviderFor(const QString& directory, SourceControlRepositoryInfo* info) override;
    void setCurrentProvider(const QString& name) override;
    QString currentProviderName() const override;
    QStringList takeMessages() override;
    bool runProviderExtraCommand(const QString& name) override;

    void setRepositoryPath(const QString& path) override;
    QString repositoryPath() const { return m_repositoryPath; }
    void pendingStatusChanged(const SourceControlItemStatus& status) override;
    void clearPendingChanges() override;

    bool runOperationDialog(QWidget* parent, int operation, bool offerShowNextTime,
                            const QList<SourceControlItemRow>& rows, QStringList* checkedPaths, QString* comment,
                            bool* showNextTime) override;
    bool runLoginDialog(QWidget* parent, SourceControlCredentials* credentials) override;
    bool runSwitchBranchDialog(QWidget* parent) override;
    bool runDifferentDialog(QWidget* parent, const QString& header, const QString& message, bool offerMerge,
                            int* choice, bool* applyToAll) override;
    bool runRepositoryExplorer(QWidget* parent, const QString& header, bool withCancel, QString* directory,
                               QString* file) override;

private:
    SourceCodeControlSystem* m_host;
    QString m_repositoryPath;
};

// The process's provider host; null before installSourceControl.
SourceCodeControlSystem* sourceCodeControlSystem();

// Loads the providers, makes the pending-changes window and registers the
// service.
void installSourceControl(RezovoWindow* window);
