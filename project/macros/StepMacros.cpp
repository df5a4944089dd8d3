#include "StepMacros.h"

const StepMacroRow stepMacroRows[] = {
    {&StandardOptions::CombiningOutputFilePathMacro, "CombiningOutputFilePath",
     "The full path of the output file of the combining command."},
    {&StandardOptions::CombiningRelInputPathsMacro, "CombiningRelInputPaths",
     "The relative inputs to the combining command."},
    {&StandardOptions::StageOutputFilePathMacro, "StageOutputFilePath",
     "The full path of the output file of the stage command."},
    {&StandardOptions::TargetPathMacro, "TargetPath",
     "The full path of the output file of the link or compile command."},
    {&StandardOptions::RelTargetPathMacro, "RelTargetPath",
     "The project directory relative path of the output file of the link or compile command."},
    {&StandardOptions::PostLinkOutputFilePathMacro, "PostLinkOutputFilePath",
     "The full path of the output file of the post link command."},
    {&StandardOptions::MapPathMacro, "MapPath", "The full path of the map file of the external link command."},
    {&StandardOptions::RelMapPathMacro, "RelMapPath",
     "The relative path of the map file of the external link command."},
    {&StandardOptions::DependencyPathMacro, "DependencyPath",
     "The path of the dependency file for the external compile command."},
    {&StandardOptions::RelDependencyPathMacro, "RelDependencyPath",
     "The relative path of the dependency file for the external compile command."},
    {&StandardOptions::DefinesMacro, "Defines",
     "The preprocessor defines property value for the external compile command."},
    {&StandardOptions::IncludesMacro, "Includes", "The user includes property value for the external compile command."},
    {&StandardOptions::UndefinesMacro, "Undefines",
     "The preprocessor undefines property value for the external compile command."},
    {&StandardOptions::ObjectsMacro, "Objects",
     "A space seperated list of files for the external archive or link command."},
    {&StandardOptions::ObjectsFilePathMacro, "ObjectsFilePath",
     "The full path containing the files for the external archive or link command."},
    {&StandardOptions::RelObjectsFilePathMacro, "RelObjectsFilePath",
     "The relative path containing the files for the external archive or link command."},
    {&StandardOptions::LinkerScriptPathMacro, "LinkerScriptPath",
     "The full path of the linker script file for the link command."},
    {&StandardOptions::RelLinkerScriptPathMacro, "RelLinkerScriptPath",
     "The relative path of the linker script file for the link command."},
    {&StandardOptions::AsmOptionsMacro, "AsmOptions",
     "A space seperated list of assembler options for the external assemble command."},
    {&StandardOptions::COptionsMacro, "COptions",
     "A space seperated list of compiler options for the external c and c++ compile commands."},
    {&StandardOptions::COnlyOptionsMacro, "COnlyOptions",
     "A space seperated list of compiler options for the external c compile command."},
    {&StandardOptions::CppOnlyOptionsMacro, "CppOnlyOptions",
     "A space seperated list of compiler options for the external c++ compile command."},
    {&StandardOptions::LinkOptionsMacro, "LinkOptions",
     "A space seperated list of compiler options for the external link command."},
};

const std::size_t stepMacroRowCount = sizeof(stepMacroRows) / sizeof(stepMacroRows[0]);

void StandardOptions::defineStepMacros(PropertyClassList& buildMacroClasses)
{
    for (const StepMacroRow& row : stepMacroRows) {
        MacroPropertyClass* macro =
            new MacroPropertyClass(QLatin1String(row.name), false, QLatin1String(row.description));
        schemaClasses.append(macro);
        this->*row.member = macro;
        buildMacroClasses.append(macro);
    }
}
