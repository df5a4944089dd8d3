// Commands a project runs before and after its compile, link and archive
// steps, with their working directories and output files.

#include "StandardOptionsTable.h"

namespace {

const StandardOptionRow kBuildStepsRows[] = {
    {&StandardOptions::compile_pre_build_command, nullptr, "compile_pre_build_command", PropertyClass::Command,
     kCompilePage, "User Build Step Options", "Pre-Compile Command", "", 0, kCompileC | kCompileCpp | kAssemble,
     "A command to run before the compile command. This property will have macro expansion applied to it."},
    {&StandardOptions::compile_pre_build_command_output_file_name, nullptr,
     "compile_pre_build_command_output_file_name", PropertyClass::String, kCompilePage, "User Build Step Options",
     "Pre-Compile Command Output File Path", "", 0, kCompileC | kCompileCpp | kAssemble,
     "The pre-compile generated file name. This property will have macro expansion applied to it."},
    {&StandardOptions::compile_pre_build_command_wd, nullptr, "compile_pre_build_command_wd", PropertyClass::DirPath,
     kCompilePage, "User Build Step Options", "Pre-Compile Working Directory", "$(ProjectDir)", 0,
     kCompileC | kCompileCpp | kAssemble,
     "The working directory where the pre-compile command is run. This property will have macro expansion applied "
     "to it."},
    {&StandardOptions::compile_post_build_command, nullptr, "compile_post_build_command", PropertyClass::Command,
     kCompilePage, "User Build Step Options", "Post-Compile Command", "", 0, kCompileC | kCompileCpp | kAssemble,
     "A command to run after the compile command has completed. This property will have macro expansion applied "
     "to it with the additional <b>$(TargetPath)</b> macro set to the output filepath of the compiler command."},
    {&StandardOptions::compile_post_build_command_wd, nullptr, "compile_post_build_command_wd", PropertyClass::DirPath,
     kCompilePage, "User Build Step Options", "Post-Compile Working Directory", "$(ProjectDir)", 0,
     kCompileC | kCompileCpp | kAssemble,
     "The working directory where the post-compile command is run. This property will have macro expansion "
     "applied to it."},
    {&StandardOptions::linker_pre_build_command, nullptr, "linker_pre_build_command", PropertyClass::Command,
     kLinkerPage, "User Build Step Options", "Pre-Link Command", "", 0, kLink,
     "A command to run before the link command. This property will have macro expansion applied to it."},
    {&StandardOptions::linker_pre_build_command_wd, nullptr, "linker_pre_build_command_wd", PropertyClass::DirPath,
     kLinkerPage, "User Build Step Options", "Pre-Link Working Directory", "$(ProjectDir)", 0, kLink,
     "The working directory where the pre-link command is run. This property will have macro expansion applied to "
     "it."},
    {&StandardOptions::linker_patch_build_command, nullptr, "linker_patch_build_command", PropertyClass::Command,
     kLinkerPage, "User Build Step Options", "Link Patch Command", "", 0, kLink,
     "A command to run after the link but prior to additional binary file generation. This property will have "
     "macro expansion applied to it with the additional <b>$(TargetPath)</b> macro set to the output filepath of "
     "the linker command."},
    {&StandardOptions::linker_patch_build_command_wd, nullptr, "linker_patch_build_command_wd", PropertyClass::DirPath,
     kLinkerPage, "User Build Step Options", "Link Patch Working Directory", "$(ProjectDir)", 0, kLink,
     "The working directory where the link patch command is run. This property will have macro expansion applied "
     "to it."},
    {&StandardOptions::linker_post_build_command, nullptr, "linker_post_build_command", PropertyClass::Command,
     kLinkerPage, "User Build Step Options", "Post-Link Command", "", 0, kLink,
     "A command to run after the link command has completed.This property will have macro expansion applied to it "
     "with the additional <b>$(TargetPath)</b> macro set to the output filepath of the linker command and "
     "<b>$(PostLinkOutputFilePath)</b> set to the value of the output filepath of the post link command."},
    {&StandardOptions::linker_post_build_command_wd, nullptr, "linker_post_build_command_wd", PropertyClass::DirPath,
     kLinkerPage, "User Build Step Options", "Post-Link Working Directory", "$(ProjectDir)", 0, kLink,
     "The working directory where the post-link command is run. This property will have macro expansion applied "
     "to it."},
    {&StandardOptions::linker_post_build_command_output_file, nullptr, "linker_post_build_command_output_file",
     PropertyClass::String, kLinkerPage, "User Build Step Options", "Post-Link Output File", "", 0, kLink,
     "The name of the file created by the post-link command. This property will have macro expansion applied to "
     "it."},
    {&StandardOptions::archive_post_build_command, nullptr, "archive_post_build_command", PropertyClass::Command,
     kLinkerPage, "User Build Step Options", "Post-Archive Command", "", 0, kArchive,
     "A command to run after the archive command has completed.This property will have macro expansion applied to "
     "it with the additional <b>$(TargetPath)</b> macro set to the output filepath of the archive command."},
    {&StandardOptions::archive_post_build_command_wd, nullptr, "archive_post_build_command_wd", PropertyClass::DirPath,
     kLinkerPage, "User Build Step Options", "Post-Archive Working Directory", "$(ProjectDir)", 0, kArchive,
     "The working directory where the post-archive command is run. This property will have macro expansion "
     "applied to it."},
};

} // namespace

StandardOptionTable buildStepOptionRows()
{
    return {kBuildStepsRows, sizeof(kBuildStepsRows) / sizeof(kBuildStepsRows[0])};
}
