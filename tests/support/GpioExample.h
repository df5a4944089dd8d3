#pragma once

// The corpus GPIO example of STM32CubeF0 with its drivers, copied below a
// folder and imported with duvurov_import: a real project for the tests of
// the windows over the code index. The including test defines
// ZQ_CORPUS_DIR and ZQ_REZOVO_DIR.

#include "ProcessRun.h"
#include "ZqPaths.h"

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>

namespace gpioexample {

// The example's folder below the copy's root.
inline const char* const folder = "/Projects/STM32F0308-Discovery/Examples/GPIO/GPIO_IOToggle";

inline QString projectDir(const QString& root)
{
    return root + QLatin1String(folder) + QStringLiteral("/SW4STM32/STM32F0308-Discovery");
}

inline ProcessRun run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    return runProcess(process, program, arguments, 240000);
}

// Copies the example and the drivers below root, writable.
inline void copy(const QString& root)
{
    const QString cube = QString::fromStdString(std::string(ZQ_CORPUS_DIR)) + "/cdt-projects/STM32CubeF0";
    QDir().mkpath(root + "/Projects/STM32F0308-Discovery/Examples/GPIO");
    run("cp", {"-r", cube + QLatin1String(folder), root + "/Projects/STM32F0308-Discovery/Examples/GPIO/"});
    run("cp", {"-r", cube + "/Drivers", root + "/"});
    run("chmod", {"-R", "u+w", root});
}

// Imports the copied project; duvurov_import's exit status.
inline int import(const QString& root)
{
    return run(QString::fromStdString(std::string(ZQ_REZOVO_DIR)) + "/bin/duvurov_import", {projectDir(root)}).status;
}

} // namespace gpioexample
