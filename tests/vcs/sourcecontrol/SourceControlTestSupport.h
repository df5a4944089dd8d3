#pragma once

// Real git repositories in temporary folders, the provider host over a bin
// folder of copied provider libraries, and an explorer double that knows
// paths and counts operations.

#include "ProcessRun.h"
#include "ZqPaths.h"

#include "app/services/Services.h"
#include "app/services/SourceControl.h"
#include "vcs/sourcecontrol/SourceCodeControlSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace sctest {

// git in the directory, with a fixed identity and no user configuration;
// its standard input is the file when one is named.
inline ProcessRun git(const QString& directory, const QStringList& arguments, const QString& input = QString())
{
    QProcess process;
    process.setWorkingDirectory(directory);
    if (!input.isEmpty())
        process.setStandardInputFile(input);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
    environment.insert(QStringLiteral("HOME"), directory);
    environment.insert(QStringLiteral("GIT_AUTHOR_NAME"), QStringLiteral("Ada Tester"));
    environment.insert(QStringLiteral("GIT_AUTHOR_EMAIL"), QStringLiteral("ada@example.org"));
    environment.insert(QStringLiteral("GIT_COMMITTER_NAME"), QStringLiteral("Ada Tester"));
    environment.insert(QStringLiteral("GIT_COMMITTER_EMAIL"), QStringLiteral("ada@example.org"));
    process.setProcessEnvironment(environment);
    return runProcess(process, QStringLiteral("git"), arguments, 60000);
}

inline QString gitOut(const QString& directory, const QStringList& arguments)
{
    return QString::fromUtf8(git(directory, arguments).out).trimmed();
}

inline bool writeFile(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A repository with an initial commit of the files (path → contents).
inline void makeRepository(const QString& directory, const QMap<QString, QByteArray>& files)
{
    QDir().mkpath(directory);
    ASSERT_EQ(git(directory, {"init", "-q", "-b", "main"}).status, 0);
    for (auto file = files.begin(); file != files.end(); ++file)
        ASSERT_TRUE(writeFile(directory + QLatin1Char('/') + file.key(), file.value()));
    ASSERT_EQ(git(directory, {"add", "-A"}).status, 0);
    ASSERT_EQ(git(directory, {"commit", "-q", "-m", "initial"}).status, 0);
}

// The identity the provider's own commits use.
inline void setIdentity()
{
    qputenv("GIT_AUTHOR_NAME", "Ada Tester");
    qputenv("GIT_AUTHOR_EMAIL", "ada@example.org");
    qputenv("GIT_COMMITTER_NAME", "Ada Tester");
    qputenv("GIT_COMMITTER_EMAIL", "ada@example.org");
    qputenv("GIT_CONFIG_NOSYSTEM", "1");
}

// A bin folder with copies of the libraries, a provider list, and the
// host over them.
class HostFixture {
public:
    explicit HostFixture(const QByteArray& list, const QMap<QString, QString>& libraries = {})
    {
        bin = temp.path() + QStringLiteral("/bin");
        QDir().mkpath(bin);
        for (auto library = libraries.begin(); library != libraries.end(); ++library)
            QFile::copy(library.value(), bin + QLatin1Char('/') + library.key());
        writeFile(bin + QStringLiteral("/scproviders.xml"), list);
        host = std::make_unique<SourceCodeControlSystem>();
        host->loadSourceControlProviders(bin + QStringLiteral("/scproviders.xml"), bin);
        host->loadAllSourceControlProviders();
    }
    ~HostFixture()
    {
        host->setCurrentProvider(nullptr);
        host.reset();
    }

    SourceCodeControlSystemInterface* current(const char* name)
    {
        SourceControlProvider* provider = host->findSourceControlProvider(QString::fromLatin1(name));
        host->setCurrentProvider(provider);
        return provider ? provider->interface : nullptr;
    }

    QTemporaryDir temp;
    QString bin;
    std::unique_ptr<SourceCodeControlSystem> host;
};

inline QByteArray gitList()
{
    return "<providers><provider name=\"Git\" dll=\"libscgit.so\"/></providers>";
}

inline QMap<QString, QString> gitLibrary()
{
    return {{QStringLiteral("libscgit.so"), QString::fromStdString(ZQ_GIT_PROVIDER)}};
}

// The git provider connected to the working copy.
inline SourceCodeControlSystemInterface* connectGit(HostFixture& fixture, const QString& directory,
                                                    SourceControlRepositoryInfo* info = nullptr)
{
    SourceControlRepositoryInfo found;
    SourceControlProvider* provider = fixture.host->findProviderFor(directory, &found);
    if (!provider)
        return nullptr;
    fixture.host->setCurrentProvider(provider);
    SourceControlCredentials none;
    if (!provider->interface->connect(&none, &found))
        return nullptr;
    if (info)
        *info = found;
    return provider->interface;
}

inline SourceControlFileStatus statusOf(SourceCodeControlSystemInterface* provider, const char* path)
{
    SourceControlFileStatus status;
    provider->fileStatus(path, &status);
    return status;
}

// The explorer as the source-control windows see it: known paths with their
// status, and what was asked of it.
class ExplorerDouble : public ProjectExplorerService {
public:
    bool itemForRelativePath(const QString& relativePath, SourceControlItemStatus* status) const override
    {
        auto found = items.find(relativePath);
        if (found == items.end())
            return false;
        if (status)
            *status = found.value();
        return true;
    }
    QVector<int> sourceControlApplicability(const QStringList& relativePaths) const override
    {
        QVector<int> counts(9, 0);
        for (const QString& path : relativePaths) {
            const int flags = items.value(path).flags;
            if (flags & 0x04)
                counts[0] += 1, counts[2] += 1;
            if (flags & 0x08)
                counts[1] += 1;
        }
        return counts;
    }
    void runSourceControlCommandOnPaths(const QStringList& relativePaths, int operation) override
    {
        runs << qMakePair(relativePaths, operation);
    }
    void compareWithRepository(const QString& relativePath, const QString& revision) override
    {
        compared << relativePath + QLatin1Char('@') + (revision.isNull() ? QStringLiteral("null") : revision);
    }

    QMap<QString, SourceControlItemStatus> items;
    QList<QPair<QStringList, int>> runs;
    QStringList compared;
};

inline SourceControlItemStatus itemStatus(const QString& path, int state, int flags)
{
    SourceControlItemStatus status;
    status.relativePath = path;
    status.state = state;
    status.flags = flags;
    status.statusText = sourceControlStatusText(state, flags);
    return status;
}

} // namespace sctest
