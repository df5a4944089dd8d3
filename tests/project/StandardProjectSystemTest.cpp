#include "ConfigurationNames.h"
#include "StandardTestSystem.h"

#include <gtest/gtest.h>

namespace {

using testconfigurations::kCommon;

TEST(StandardProjectSystem, ConstructionPublishesTheStandardLayer)
{
    EXPECT_EQ(standardProjectSystem, nullptr);
    {
        StandardTestSystem system;
        EXPECT_EQ(standardProjectSystem, &system);
        EXPECT_EQ(static_cast<ProjectSystem*>(standardProjectSystem), g_projectSystem);
        EXPECT_EQ(system.fileKindNames, standardFileKindNames());
        EXPECT_EQ(system.builtin.project_type->choices(), standardProjectTypeNames());
        EXPECT_EQ(system.builtin.project_type->defaultValue(), QStringLiteral("Executable"));
        EXPECT_EQ(system.findPropertyClass(QStringLiteral("c_preprocessor_definitions")),
                  system.c_preprocessor_definitions);
        EXPECT_TRUE(system.debugOptionList.isEmpty());
        EXPECT_TRUE(system.loadedGenericOptionsFile.isEmpty());
    }
    EXPECT_EQ(standardProjectSystem, nullptr);
}

TEST(StandardProjectSystem, StageOptionSets)
{
    StandardTestSystem system;
    for (int kind : {2, 3, 4, 7})
        EXPECT_EQ(system.stageOptionSets[kind].count(system.builtin.build_quietly), 1u) << kind;
    EXPECT_EQ(system.stageOptionSets[9].count(system.builtin.stage_command), 1u);
    EXPECT_EQ(system.stageOptionSets[10].count(system.builtin.combine_command), 1u);
    for (int kind : {0, 1, 5, 6})
        EXPECT_TRUE(system.stageOptionSets[kind].empty()) << kind;

    const std::size_t linkSize = system.stageOptionSets[7].size();
    system.addStageOption(system.external_link_command, BuildKind::Link);
    system.addStageOption(system.external_link_command, BuildKind::Link);
    EXPECT_EQ(system.stageOptionSets[7].size(), linkSize);
    system.addStageOption(system.external_link_command, BuildKind::Excluded);
    EXPECT_EQ(system.stageOptionSets[1].size(), 1u);
}

TEST(StandardProjectSystem, LanguageOptionsForTheCodeModel)
{
    struct Case {
        const char* fileName;
        QStringList language;
    };
    const Case cases[] = {
        {"main.c", {QStringLiteral("-x"), QStringLiteral("c")}},
        {"main.cpp", {QStringLiteral("-x"), QStringLiteral("c++")}},
        {"main.h", {QStringLiteral("-x"), QStringLiteral("c++")}},
        {"boot.S", {QStringLiteral("-x"), QStringLiteral("assembler-with-cpp")}},
        {"flash.ld", {}},
        {"notes.txt", {}},
    };
    StandardTestTree tree;
    StandardTestSystem& system = tree.system;
    system.compilerFlags = QStringList({QStringLiteral("-DNDEBUG"), QStringLiteral("-Iinc")});
    ProjectElement* app = tree.project(QStringLiteral("app"), QStringLiteral("Executable"));
    tree.set(app, system.builtin.code_completion_options, QStringLiteral("-std=c11;;-D$(ProjectName)"));
    for (const Case& c : cases) {
        ProjectElement* file = tree.file(app, QString::fromLatin1(c.fileName));
        EXPECT_EQ(system.languageOptions(file, kCommon),
                  system.compilerFlags + c.language +
                      QStringList({QStringLiteral("-std=c11"), QStringLiteral("-Dapp")}))
            << c.fileName;
    }
}

TEST(StandardProjectSystem, ClosingTheSolutionResetsGenericOptions)
{
    StandardTestTree tree;
    StandardTestSystem& system = tree.system;
    const QString generic =
        tree.write(QStringLiteral("g.xml"), "<g><option tool=\"linker\" name=\"g_map\" type=\"String\"/></g>");
    ProjectElement* app = tree.project(QStringLiteral("app"), QStringLiteral("Executable"));
    tree.set(app, system.build_generic_options_file_name, generic);
    system.loadGenericOptions(app, kCommon);
    ASSERT_EQ(system.linkerToolOptions.size(), 1);
    system.closeSolution();
    EXPECT_FALSE(system.hasSolution());
    EXPECT_TRUE(system.linkerToolOptions.isEmpty());
    EXPECT_TRUE(system.loadedGenericOptionsFile.isEmpty());
    EXPECT_EQ(system.retiredToolOptions.size(), 1);
}

} // namespace
