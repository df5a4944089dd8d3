#pragma once

// The source-control readers of outside bytes: the installation's provider
// list (no library may be opened from anywhere but its bin folder) and the
// git provider's reader of "git status --porcelain=v2 -z" output (every
// record mapped to a known status or skipped).

#include "tools/scproviders/git/GitStatusParser.h"
#include "vcs/sourcecontrol/SourceCodeControlSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// The bin folder holds no library, so every entry must stay unloaded.
inline bool runProviderList(const QByteArray& bytes)
{
    static QTemporaryDir dir;
    const QString bin = dir.path() + QStringLiteral("/bin");
    QDir().mkpath(bin);
    QFile file(bin + QStringLiteral("/scproviders.xml"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    SourceCodeControlSystem host;
    host.loadSourceControlProviders(file.fileName(), bin);
    host.loadAllSourceControlProviders();
    for (const auto& provider : host.providers())
        if (provider->library || provider->interface)
            return false;
    return true;
}

inline bool runGitStatus(const QByteArray& bytes)
{
    scgit::GitStatusResult result;
    scgit::parseGitStatus(bytes.constData(), size_t(bytes.size()), &result);
    for (const auto& entry : result.flags) {
        switch (entry.second) {
        case 0x00:
        case 0x05:
        case 0x15:
        case 0x21:
        case 0x41:
            break;
        default:
            return false;
        }
    }
    for (const std::string& directory : result.ignoredDirectories)
        if (directory.empty() || directory.back() != '/')
            return false;
    return true;
}
