// One STM32CubeF0 example ships the same build as an Eclipse project, a Keil
// µVision project and an IAR Embedded Workbench project: their imports must
// agree on the preprocessor definitions and the include directories.

#include "import/DuvurovImport.h"
#include "import/IarImport.h"
#include "import/KeilImport.h"

#include "CliTestSupport.h"
#include "QtTestSupport.h"
#include "TestSupport.h"
#include "base/HException.h"
#include "import/ProjectCreation.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/options/ConfigurationSets.h"
#include "project/options/OptionLookup.h"
#include "toolchains/ARMProjectSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <unistd.h>

namespace {

const char kExample[] = "Projects/STM32F0308-Discovery/Examples/GPIO/GPIO_IOToggle";

// What an import says about compiling the example.
struct CompileSettings {
    QSet<QString> definitions;
    QSet<QString> includeDirectories;
    QString cmsisCore;
};

// An include entry as a canonical absolute directory; an entry that names
// no directory stays as it is, prefixed with "missing: ".
QString canonicalDirectory(const QString& projectDirectory, QString entry)
{
    entry.replace(QLatin1String("$(ProjectDir)"), projectDirectory);
    if (QFileInfo(entry).isRelative())
        entry = projectDirectory + '/' + entry;
    const QFileInfo info(QDir::cleanPath(entry));
    return info.isDir() ? info.canonicalFilePath() : "missing: " + entry;
}

// Opens the saved solution and reads its project's settings for the
// configuration that both the internal and the external build inherit.
CompileSettings readSettings(ProjectSystem* system, const QString& solutionFile)
{
    CompileSettings settings;
    system->openSolution(solutionFile, nullptr, nullptr, nullptr);
    EXPECT_TRUE(system->hasSolution());
    if (!system->hasSolution())
        return settings;
    ProjectElement* project = nullptr;
    for (ProjectElement* child : system->solution()->childElements()) {
        if (child->isProject() && !project)
            project = child;
    }
    EXPECT_TRUE(project);
    if (project) {
        QString base;
        for (const QString& name : configurationNames(project, ListPlatformVisible)) {
            if (name.endsWith(QLatin1String(" External")))
                base = name.chopped(9);
        }
        EXPECT_FALSE(base.isEmpty());
        const QString directory = QDir::cleanPath(
            QFileInfo(solutionFile).absolutePath() + '/' +
            system->propertyValueByName(project, QStringLiteral("project_directory"), QStringLiteral("Common")));
        auto list = [&](const char* name) {
            return system->propertyValueByName(project, QLatin1String(name), base).split(';', Qt::SkipEmptyParts);
        };
        for (const QString& definition : list("c_preprocessor_definitions"))
            settings.definitions.insert(definition);
        for (const QString& entry : list("c_user_include_directories"))
            settings.includeDirectories.insert(canonicalDirectory(directory, entry));
        project->findPropertyValue(base, QStringLiteral("CMSIS_CORE"), settings.cmsisCore, nullptr);
    }
    system->closeSolution();
    return settings;
}

QStringList sorted(const QSet<QString>& set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return list;
}

// The other import may leave out only the CMSIS core headers' directory, and
// only when it takes them from its toolchain ("CMSIS_CORE").
void expectEquivalent(const CompileSettings& eclipse, const CompileSettings& other)
{
    EXPECT_EQ(sorted(other.definitions), sorted(eclipse.definitions));
    EXPECT_EQ(sorted(other.includeDirectories - eclipse.includeDirectories), QStringList());
    for (const QString& directory : eclipse.includeDirectories - other.includeDirectories) {
        EXPECT_EQ(other.cmsisCore.toStdString(), "Yes") << directory.toStdString();
        EXPECT_TRUE(QFileInfo::exists(directory + "/core_cm0.h")) << directory.toStdString();
    }
    for (const QString& directory : eclipse.includeDirectories)
        EXPECT_FALSE(directory.startsWith("missing: ")) << directory.toStdString();
}

TEST(ImportConsistency, EclipseKeilAndIarProjectsOfOneExample)
{
    const QString corpus = QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/cdt-projects/STM32CubeF0");
    if (!QFileInfo(corpus).isDir())
        GTEST_SKIP() << "no corpus";
    const int status = waitChild(forkChild([&] {
        alarm(120);
        try {
            QTemporaryDir dir;
            const QString root = dir.path() + "/STM32CubeF0";
            for (const QString& part : {QStringLiteral("Drivers"), QStringLiteral("Utilities"), QString(kExample)})
                EXPECT_TRUE(copyTree(corpus + '/' + part, root + '/' + part)) << part.toStdString();
            defineRezovoDir();
            ProjectSystem* system = createArmProjectSystem(QStringLiteral("$(RezovoDir)/targets/project_templates.xml"),
                                                           QStringList(), false);
            g_projectSystem = system;

            const QString example = root + '/' + kExample;
            const CompileSettings eclipse =
                readSettings(system, importDuvurovProject(example + "/SW4STM32/STM32F0308-Discovery/.project"));
            EXPECT_EQ(sorted(eclipse.definitions),
                      QStringList({"STM32F030x8", "USE_HAL_DRIVER", "USE_STM320308_DISCO"}));
            EXPECT_GE(eclipse.includeDirectories.size(), 7);
            EXPECT_TRUE(eclipse.includeDirectories.contains(QFileInfo(example + "/Inc").canonicalFilePath()));

            const CompileSettings keil =
                readSettings(system, importKeilProject(example + "/MDK-ARM/Project.uvprojx", "Keil ARMCC"));
            {
                SCOPED_TRACE("Keil");
                expectEquivalent(eclipse, keil);
            }

            // The IAR project names the device family STM32F030x8 only; the
            // command line's fallback device supplies the part.
            commandLineDeviceName = "STM32F030R8";
            const CompileSettings iar = readSettings(system, importIarProject(example + "/EWARM/Project.ewp"));
            commandLineDeviceName = nullptr;
            {
                SCOPED_TRACE("IAR");
                expectEquivalent(eclipse, iar);
            }
        } catch (const HException& e) {
            ADD_FAILURE() << "HException: " << e.message;
        }
        return ::testing::Test::HasFailure() ? 1 : 0;
    }));
    EXPECT_EQ(status, 0) << "failures are reported above";
}

} // namespace
