#include "Directories.h"

#include "FileHelpers.h"
#include "Path.h"
#include "base/HostServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdlib>
#include <unistd.h>

namespace {

Path g_binDir;
Path g_rezovoDir;

QString canonicalDirectory(const QString& directory)
{
    return QFileInfo(directory).canonicalFilePath();
}

QString homeFollowedBy(const char* suffix)
{
    return homeDir() + QLatin1String(suffix);
}

} // namespace

QString applicationFilePath()
{
    char buffer[1024];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    // A full buffer may hold a cut-off name.
    if (length > 0 && size_t(length) < sizeof buffer)
        return QFile::decodeName(QByteArray(buffer, int(length)));
    if (QCoreApplication::instance()) {
        const QStringList arguments = QCoreApplication::arguments();
        if (!arguments.isEmpty())
            return arguments.first();
    }
    return QString();
}

QString applicationDirPath()
{
    return QFileInfo(applicationFilePath()).absolutePath();
}

void setRezovoDirFromExecutable(const QString& executablePath, int levelsUp)
{
    QString directory = QDir::cleanPath(QFileInfo(executablePath).absolutePath());
    g_binDir = Path(canonicalDirectory(directory));
    for (int level = 0; level < levelsUp; ++level) {
        const int slash = directory.lastIndexOf(pathSeparator);
        if (slash < 0 || directory.size() == 1)
            continue;
        directory = slash == 0 ? separatorText() : directory.left(slash);
    }
    g_rezovoDir = Path(canonicalDirectory(directory));
    setBaseRezovoDir(QFile::encodeName(g_rezovoDir.toString()).toStdString());
}

QString rezovoDir()
{
    return g_rezovoDir.toString();
}

QString binDir()
{
    return g_binDir.toString();
}

QString homeDir()
{
    return environmentValue(QStringLiteral("HOME"), QString(QLatin1String("")));
}

QString documentsDir()
{
    return homeFollowedBy("/Documents");
}

QString desktopDir()
{
    return homeFollowedBy("/Desktop");
}

QString libraryDir()
{
    return homeFollowedBy("/Library");
}

QString librarySubdirectory(const QString& name)
{
    return homeFollowedBy("/Library/") + name;
}

QString applicationsDir()
{
    return homeFollowedBy("/Applications");
}

QString userApplicationsFolder()
{
    const QString home = homeDir();
    if (home.isEmpty())
        return QString();
    const QString folder = home + QLatin1String("/.local/share/applications");
    if (!makeDirectory(folder))
        return QString();
    return folder;
}

QString environmentValue(const QString& name, const QString& defaultValue)
{
    const char* value = std::getenv(QFile::encodeName(name).constData());
    if (!value)
        return defaultValue;
    return QFile::decodeName(value);
}

bool setEnvironmentValue(const QString& name, const QString& value)
{
    return setenv(QFile::encodeName(name).constData(), QFile::encodeName(value).constData(), 1) == 0;
}

QString currentDirectory()
{
    char* directory = getcwd(nullptr, 0);
    if (!directory)
        return QString();
    const QString result = QFile::decodeName(directory);
    std::free(directory);
    return result;
}

bool changeDirectory(const QString& path)
{
    return chdir(QFile::encodeName(path).constData()) == 0;
}

QString tempDirectory()
{
    for (const char* name : {"TMP", "TEMP"}) {
        const QString value = environmentValue(QLatin1String(name));
        if (!value.isEmpty())
            return value;
    }
    return environmentValue(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
}

QString separatorText()
{
    return QString(pathSeparator);
}
