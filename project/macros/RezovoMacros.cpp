#include "RezovoMacros.h"

#include "MacroTable.h"
#include "base/BuildIdentity.h"
#include "project/environment/RezovoConfiguration.h"
#include "project/environment/UserDirectory.h"
#include "qtx/Directories.h"
#include "qtx/Path.h"

namespace {

// Default folder of the T-Wyre probe software.
const char kTWyreDefaultDir[] = "/opt/Zarqin/TWyre";

} // namespace

QString orvelleVersionNumber(int majorVersion, const QString& minorVersion)
{
    QString code = QString::number(majorVersion % 10);
    if (minorVersion.size() == 3) {
        const int revision = minorVersion.at(2).unicode() - 'a' + 1;
        code += minorVersion.left(2) + QString::asprintf("%02d", revision);
    } else if (minorVersion.size() == 2) {
        code += minorVersion + QLatin1String("00");
    }
    return code;
}

void registerRezovoMacros(const QString& installationDirectory)
{
    rezovoConfiguration()->load(installationDirectory);
    if (!systemMacroTable)
        systemMacroTable = new MacroTable;
    MacroTable& table = *systemMacroTable;

    const QString fullName = QString::fromUtf8(ideBranding());
    const QString minor = QString::fromLatin1(ideMinorVersion());
    table.defineMacro(QStringLiteral("RezovoMajorVersion"), QString::number(ideMajorVersion()),
                      QStringLiteral("The major release version of software."));
    table.defineMacro(QStringLiteral("RezovoMinorVersion"), minor,
                      QStringLiteral("The minor release version of software."));
    table.defineMacro(QStringLiteral("OrvelleVersionNumber"), orvelleVersionNumber(ideMajorVersion(), minor),
                      QStringLiteral("The release version number."));
    table.defineMacro(QStringLiteral("TWyreDir"), QString::fromLatin1(kTWyreDefaultDir),
                      QStringLiteral("Path to T-Wyre software."));
    table.defineMacro(QStringLiteral("RezovoName"), fullName, QStringLiteral("The full name of rezovo."));
    table.defineMacro(QStringLiteral("RezovoNameShort"), QString::fromUtf8(ideName()),
                      QStringLiteral("The short name of rezovo."));
    table.defineMacro(QStringLiteral("Platform"), QString::fromLatin1(platformName()).toLower(),
                      QStringLiteral("The target platform."));
    table.defineMacro(QStringLiteral("ProductName"),
                      QString(fullName).replace(QLatin1String("Quandrel"), QLatin1String("Halvenstok")), QString());
    table.defineMacro(QStringLiteral("ProductNameShort"), QString::fromUtf8(productTitle()),
                      QStringLiteral("The product name."));
    table.defineMacro(QStringLiteral("RezovoDir"), Path(installationDirectory),
                      QStringLiteral("The install directory of the product."));
    table.defineMacro(QStringLiteral("RezovoUserDir"), Path(defaultRootUserDir()),
                      QStringLiteral("The directory containing the user data."));
    table.defineMacro(QStringLiteral("HomeDir"), Path(homeDir()), QStringLiteral("Path to users home directory."));
    table.defineMacro(QStringLiteral("DesktopDir"), Path(desktopDir()),
                      QStringLiteral("Path to users desktop directory."));
    table.defineMacro(QStringLiteral("DocumentsDir"), Path(documentsDir()),
                      QStringLiteral("Path to users documents directory."));

    static const struct {
        const char* name;
        const char* value;
        const char* description;
    } fixedNames[] = {
        {"RezovoExeName", "qvRezovo", "The filename of the rezovo executable."},
        {"RezovoBuildToolExeName", "qvBuild", "The filename of the build tool executable."},
        {"RezovoBuildToolName", "qvBuild", "The name of the build tool executable."},
        {"RezovoScriptToolExeName", "qvScript", "The filename of the script tool executable."},
        {"RezovoScriptToolName", "qvScript", "The name of the script tool executable."},
        {"RezovoSimulatorExeName", "qvSim", "The filename of the simulator executable."},
        {"RezovoSimulatorName", "qvSim", "The name of the simulator executable."},
        {"RezovoArchiveFileExt", "qvArchive", "The filename extension of a rezovo archive file."},
        {"RezovoPackageFileExt", "qvPackage", "The filename extension of a rezovo package file."},
        {"RezovoProjectFileExt", "qvProject", "The filename extension of a rezovo project file."},
        {"RezovoSessionFileExt", "qvSession", "The filename extension of a rezovo session file."},
    };
    for (const auto& macro : fixedNames)
        table.defineMacro(QString::fromLatin1(macro.name), QString::fromLatin1(macro.value),
                          QString::fromLatin1(macro.description));
}
