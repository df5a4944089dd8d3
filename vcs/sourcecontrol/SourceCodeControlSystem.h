#pragma once

// The source-control provider host: reads the installation's provider list,
// loads the provider libraries, hands each the host services (running
// command lines and collecting their output), passes the provider options
// and keeps the current provider.

#include "app/services/SourceControlTypes.h"
#include "qtx/QTxProcess.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <list>
#include <memory>
#include <vector>

class EnvironmentPropertyValue;
class PropertyClass;

struct SourceControlProvider {
    SourceControlProvider();
    ~SourceControlProvider();
    SourceControlProvider(const SourceControlProvider&) = delete;
    SourceControlProvider& operator=(const SourceControlProvider&) = delete;

    QString name;
    QString libraryFile;
    QString repositoryName;
    QString browse;
    QList<EnvironmentPropertyValue*> options;
    // Options not registered with a settings store belong to the entry.
    std::vector<std::unique_ptr<PropertyClass>> classes;
    std::vector<std::unique_ptr<EnvironmentPropertyValue>> values;
    void* library = nullptr;
    SourceCodeControlSystemInterface* interface = nullptr;
};

class SourceCodeControlSystem : public SourceCodeControlSystemProviderInterfaceHelpers {
public:
    SourceCodeControlSystem();
    ~SourceCodeControlSystem() override;

    int runCommand(const std::list<const char*>& args, const char* workingDir) override;
    const std::list<const char*>& standardOutput() override;
    const std::list<const char*>& standardError() override;
    void addMessage(const char* text) override;

    // Reads "/bin/scproviders.xml" under the installation directory.
    void loadSourceControlProviders();
    // Reads the list from the file; for tests and the fuzz target.
    void loadSourceControlProviders(const QString& listFile, const QString& binDirectory);
    SourceControlProvider* findSourceControlProvider(const QString& name) const;
    void loadSourceControlProvider(SourceControlProvider* provider);
    void loadAllSourceControlProviders();
    void unloadSourceControlProvider(SourceControlProvider* provider);
    void unloadAllSourceControlProviders();

    SourceControlProvider* findProviderFor(const QString& directory, SourceControlRepositoryInfo* info);
    void setCurrentProvider(SourceControlProvider* provider);
    SourceControlProvider* currentProvider() const { return m_current; }
    void settingChanged(const QString& name);
    QStringList extraCommands();
    bool runExtraCommand(const QString& name);
    QStringList takeMessages();

    const std::vector<std::unique_ptr<SourceControlProvider>>& providers() const { return m_providers; }

private:
    std::vector<std::unique_ptr<SourceControlProvider>> m_providers;
    SourceControlProvider* m_current = nullptr;
    std::unique_ptr<SourceCodeControlSystemProcess> m_lastProcess;
    QString m_binDirectory;
    QMutex m_messagesMutex;
    QStringList m_messages;
    QStringList m_extraCommands;
};
