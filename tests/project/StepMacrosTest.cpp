#include "TestProjectSystem.h"
#include "project/macros/StepMacros.h"

#include <gtest/gtest.h>

namespace {

class MacroSchemaSystem : public TestProjectSystem, public StandardOptions {
public:
    MacroSchemaSystem() { defineStandardOptions(this, QStringList(), QString()); }
};

const char* const kStepMacroNames[] = {"CombiningOutputFilePath",
                                       "CombiningRelInputPaths",
                                       "StageOutputFilePath",
                                       "TargetPath",
                                       "RelTargetPath",
                                       "PostLinkOutputFilePath",
                                       "MapPath",
                                       "RelMapPath",
                                       "DependencyPath",
                                       "RelDependencyPath",
                                       "Defines",
                                       "Includes",
                                       "Undefines",
                                       "Objects",
                                       "ObjectsFilePath",
                                       "RelObjectsFilePath",
                                       "LinkerScriptPath",
                                       "RelLinkerScriptPath",
                                       "AsmOptions",
                                       "COptions",
                                       "COnlyOptions",
                                       "CppOnlyOptions",
                                       "LinkOptions"};

} // namespace

// The build-macro list ends with the step macros in their order, each once,
// after the base's own build macros.
TEST(StepMacros, AppendedToTheBuildMacroListInOrder)
{
    TestProjectSystem base;
    const int baseMacros = base.buildMacroClasses.size();

    MacroSchemaSystem system;
    const PropertyClassList& macros = system.buildMacroClasses;
    ASSERT_EQ(macros.size(), baseMacros + 23);
    ASSERT_EQ(stepMacroRowCount, 23u);
    EXPECT_EQ(macros.first()->name(), QStringLiteral("$(Configuration)"));
    for (int index = 0; index < 23; ++index) {
        const PropertyClass* macro = macros.at(baseMacros + index);
        const QString name = QLatin1String(kStepMacroNames[index]);
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(macro, system.*stepMacroRows[index].member);
        EXPECT_EQ(static_cast<const MacroPropertyClass*>(macro)->macroName, name);
        EXPECT_EQ(macro->name(), QStringLiteral("$(") + name + QLatin1Char(')'));
        EXPECT_EQ(macro->title(), macro->name());
        EXPECT_EQ(macro->type(), unsigned(PropertyClass::String));
        EXPECT_EQ(macro->page(), QStringLiteral("Properties"));
        EXPECT_EQ(macro->group(), QStringLiteral("(Build Macro Values)"));
        EXPECT_TRUE(macro->defaultValue().isEmpty());
        EXPECT_EQ(macro->order(), 0);
        EXPECT_EQ(macro->description(), QLatin1String(stepMacroRows[index].description));
        EXPECT_EQ(macros.count(const_cast<PropertyClass*>(macro)), 1);

        // Reached only through the list and the members.
        EXPECT_EQ(system.findPropertyClass(macro->name()), nullptr);
        EXPECT_EQ(system.findPropertyClass(name), nullptr);
        for (const auto& set : system.stageOptionSets)
            EXPECT_EQ(set.count(macro), 0u);
    }
}

TEST(StepMacros, DescriptionsAsWritten)
{
    MacroSchemaSystem system;
    EXPECT_EQ(system.CombiningOutputFilePathMacro->description(),
              QStringLiteral("The full path of the output file of the combining command."));
    EXPECT_EQ(system.RelTargetPathMacro->description(),
              QStringLiteral("The project directory relative path of the output file of the link or compile "
                             "command."));
    EXPECT_EQ(system.ObjectsMacro->description(),
              QStringLiteral("A space seperated list of files for the external archive or link command."));
    EXPECT_EQ(system.COptionsMacro->description(),
              QStringLiteral("A space seperated list of compiler options for the external c and c++ compile "
                             "commands."));
    EXPECT_EQ(system.LinkOptionsMacro->description(),
              QStringLiteral("A space seperated list of compiler options for the external link command."));
}
