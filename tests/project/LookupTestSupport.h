/*
 * Lets lookup tests work on a loaded solution while questions about a toolchain get fixed, mostly
 * empty answers. A test derived from LookupTest has its own macro table and project system, which
 * are published through two globals before its body and withdrawn after it. The body calls open()
 * to load a fixture and find() to reach elements in it; both use solutionElement, which this
 * system deletes.
 */
#pragma once

// A project system with no toolchain for tests of option lookup, build macros
// and configuration sets, and the loading of the lookup fixtures.

#include "DomText.h"
#include "project/model/ProjectSystem.h"
#include "project/model/SolutionFile.h"

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

namespace {

class LookupTestSystem : public ProjectSystem {
public:
    explicit LookupTestSystem(const QStringList& fileKinds = {QStringLiteral("C"), QStringLiteral("Assembler")},
                              const QStringList& projectTypes = {QStringLiteral("Executable"),
                                                                 QStringLiteral("Library")})
        : ProjectSystem(fileKinds, projectTypes, QStringLiteral("$(RezovoDir)/targets/project_templates.xml"))
    {
    }
    ~LookupTestSystem() override
    {
        // The pointer is cleared because the base destructor runs next and must not meet a deleted
        // element.
        delete solutionElement;
        solutionElement = nullptr;
    }

    // Loads a fixture of tests/data/solutions/lookup as the loaded solution.
    ProjectElement* open(const QString& fixture)
    {
        // The previous solution goes first, so elements obtained from an earlier open() or find()
        // must not be used after this call. The member is assigned before updateSolution() runs.
        delete solutionElement;
        solutionElement = loadSolution(
            this, QString(), QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/solutions/lookup/") + fixture,
            nullptr, nullptr, QString());
        updateSolution(nullptr);
        return solutionElement;
    }

    // The first element below the root, itself included, with that name.
    ProjectElement* find(const QString& name, ProjectElement* root = nullptr)
    {
        // Without a root the search starts at the loaded solution, so open() has to come first.
        if (!root)
            root = solutionElement;
        // A parent is tested before its children, and a child's whole subtree before the next
        // child, so the first match in that order wins. A configuration never matches by name, but
        // its children are still searched.
        if (!root->isConfiguration() && root->name() == name)
            return root;
        for (ProjectElement* child : root->childElements()) {
            if (ProjectElement* found = find(name, child))
                return found;
        }
        return nullptr;
    }

    QString objectFileExtension() override { return QStringLiteral(".o"); }
    QString libraryFileExtension() override { return QStringLiteral(".a"); }

    void addTargetMacros(ProjectElement*, const QString&, MacroMap& macros) override
    {
        // Counted so that a test can tell how often the target macros were asked for.
        ++targetMacroCalls;
        macros.insert(QStringLiteral("TargetDevice"), QStringLiteral("STM32F407"));
    }

    // The overrides from here on answer "nothing": null, empty or false, with reference parameters
    // left untouched.
    PropertyValueList* elementPropertyValues(ProjectElement*, const QString&) override { return nullptr; }
    QString classifyFileByExtension(ProjectElement*, const QString&) override { return QString(); }
    bool memorySegments(ProjectElement*, const QString&, MemoryRangeList&) override { return false; }
    QString includeDirectories(const QString&, const QString&, ProjectElement*, const QString&) override
    {
        return QString();
    }
    QString elementOutputFile(ProjectElement*, const QString&, int) override { return QString(); }
    void collectLinkInputs(ProjectElement*, const QString&, int, bool, int, QStringList&) override {}
    bool isExecutableProject(ProjectElement*, const QString&) override { return false; }
    bool producesOutput(ProjectElement*, const QString&) override { return false; }
    bool hasLinkStep(ProjectElement*, const QString&) override { return false; }
    bool isLinkerInputFile(ProjectElement*, const QString&) override { return false; }
    QString preprocessFile(ProjectElement*, const QString&, Builder*) override { return QString(); }
    QStringList compilerFlagList(ProjectElement*, const QString&) override { return QStringList(); }
    bool isInUnityBuild(ProjectElement*, const QString&, int) override { return false; }
    bool generateBuildSteps(ProjectElement*, const QString&, Builder*, Idler*, int) override { return false; }
    bool isUnityBuildFolder(ProjectElement*, const QString&, int) override { return false; }
    QString dependencyFileName(ProjectElement*, const QString&, const QString&, bool) override { return QString(); }

    int targetMacroCalls = 0;
};

// Publishes a project system and a macro table for the duration of a test.
class LookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old pointers are saved before they are replaced, so TearDown can put back whatever
        // was published before.
        savedSystem = g_projectSystem;
        savedTable = systemMacroTable;
        g_projectSystem = &system;
        systemMacroTable = &table;
    }
    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so the globals do not outlive the
        // objects they point to.
        g_projectSystem = savedSystem;
        systemMacroTable = savedTable;
    }

    // The table is declared before the system and therefore destroyed after it. Both are
    // constructed before SetUp publishes them.
    MacroTable table;
    LookupTestSystem system;
    ProjectSystem* savedSystem = nullptr;
    MacroTable* savedTable = nullptr;
};

} // namespace
