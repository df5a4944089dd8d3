// The debugging page: target connection, start and stop, threads and the
// files a debug session loads.

#include "StandardOptionsTable.h"

namespace {

const StandardOptionRow kRows[] = {
    {&StandardOptions::debug_register_definition_file, nullptr, "debug_register_definition_file",
     PropertyClass::ProjFileName, kDebuggingPage, "Debugger Options", "Register Definition File", "", -50, 0,
     "The name of the file containing register definitions.", 0, {}, nullptr, "XML (*.xml)"},
    {&StandardOptions::external_start_address, nullptr, "external_start_address", PropertyClass::String, kDebuggingPage,
     "Debugger Options", "Start Address", "", 0, 0,
     "The address to start the externally built executable running from."},
    {nullptr, &StandardOptions::external_debug_symbols_file_name, "external_debug_symbols_file_name",
     PropertyClass::ProjFileName, kDebuggingPage, "Debugger Options", "Debug Symbols File", "", 1, 0,
     "The name of the debug symbols file. This property will have macro expansion applied to it. If it is not "
     "defined then the main load file is used."},
    {nullptr, &StandardOptions::external_debug_symbols_load_address, "external_debug_symbols_load_address",
     PropertyClass::String, kDebuggingPage, "Debugger Options", "Debug Symbols Load Address", "", 2, 0,
     "The (code) address to be added to the debug symbol (code) addresses."},
    {&StandardOptions::debug_target_connection, nullptr, "debug_target_connection", PropertyClass::Enumeration,
     kDebuggingPage, "Debugger Options", "Target Connection", "Simulator", -100, 0,
     "Specifies the target to connect to for debugging actions.", 0, {"Simulator", "T-Wyre", "GDB Server"}},
    {&StandardOptions::debug_working_directory, nullptr, "debug_working_directory", PropertyClass::DirPath,
     kDebuggingPage, "Debugger Options", "Working Directory", "$(ProjectDir)", -20, 0,
     "The working directory for a debug session. This property will have macro expansion applied to it."},
    {&StandardOptions::debug_command_arguments, nullptr, "debug_command_arguments", PropertyClass::String,
     kDebuggingPage, "Debugger Options", "Command Arguments", "$(ProjectName)$(EXE)", -10, 0,
     "The command arguments passed to the executable. This property will have macro expansion applied to it."},
    {&StandardOptions::debug_start_from_entry_point_symbol, nullptr, "debug_start_from_entry_point_symbol",
     PropertyClass::Boolean, kDebuggingPage, "Debugger Options", "Start From Entry Point Symbol", "Yes", -70, 0,
     "If yes the debugger will start execution from the entry point symbol.If no the debugger will start "
     "execution from the core specific location."},
    {&StandardOptions::debug_entry_point_symbol, nullptr, "debug_entry_point_symbol", PropertyClass::String,
     kDebuggingPage, "Debugger Options", "Entry Point Symbol", "", 0, 0,
     "Debugger will start execution at symbol if defined."},
    {&StandardOptions::debug_startup_completion_point, nullptr, "debug_startup_completion_point", PropertyClass::String,
     kDebuggingPage, "Debugger Options", "Startup Completion Point", "main", -80, 0,
     "Specifies the point in the program where startup is complete. Software breakpoints and debugIO will be "
     "enabled after this point has been reached."},
    {&StandardOptions::debug_load_additional_projects, nullptr, "debug_load_additional_projects",
     PropertyClass::StringList, kDebuggingPage, "Debugger Options", "Load Additional Projects", "", 0, 0,
     "The debugger will load the outputs of the specified additional projects."},
    {&StandardOptions::debug_dependent_projects, nullptr, "debug_dependent_projects", PropertyClass::StringList,
     kDebuggingPage, "Debugger Options", "Debug Additional Projects", "No", 0, 0,
     "The debugger will load (if not already loaded by Load Additional Projects) and debug the specified "
     "additional projects."},
    {&StandardOptions::debug_initial_breakpoint, nullptr, "debug_initial_breakpoint", PropertyClass::String,
     kDebuggingPage, "Debugger Options", "Run To", "main", -90, 0,
     "The initial breakpoint to set"},
    {&StandardOptions::debug_initial_breakpoint_set_option, nullptr, "debug_initial_breakpoint_set_option",
     PropertyClass::Enumeration, kDebuggingPage, "Debugger Options", "Run To Control", "Always", -91, 0,
     "Specify when the initial breakpoint should be set",
     0, {"Always", "Only With No Breakpoints Set", "Never", "On Entry"}},
    {&StandardOptions::debug_leave_target_running, nullptr, "debug_leave_target_running", PropertyClass::Boolean,
     kDebuggingPage, "Debugger Options", "Leave Target Running", "No", -60, 0,
     "Debugger will leave the target running on debug stop."},
    {&StandardOptions::debug_threads_script, nullptr, "debug_threads_script", PropertyClass::ProjFileName,
     kDebuggingPage, "Debugger Options", "Threads Script File", "", -40, 0,
     "The threads script used by the debugger."},
    {&StandardOptions::debug_threads_max, nullptr, "debug_threads_max", PropertyClass::IntegerRange, kDebuggingPage,
     "Debugger Options", "Thread Maximum", "25", -30, 0,
     "The maximum number of threads to display.", 0, {}, nullptr, nullptr, 1, 1000},
    {&StandardOptions::debug_terminal_log_file, nullptr, "debug_terminal_log_file", PropertyClass::OutputFileName,
     kDebuggingPage, "Debugger Options", "Debug Terminal Log File", "", -41, 0,
     "A file to write the output from the debug terminal to."},
    {&StandardOptions::external_build_file_name, nullptr, "external_build_file_name", PropertyClass::ProjFileName,
     kDebuggingPage, "Loader Options", "Load File", "", -100, 0,
     "The name of the main load file. This property will have macro expansion applied to it. If it is not defined "
     "then the output filepath of the linker command is used."},
    {&StandardOptions::external_load_address, nullptr, "external_load_address", PropertyClass::String, kDebuggingPage,
     "Loader Options", "Load File Address", "", -90, 0,
     "The address to download the main load file to."},
    {&StandardOptions::external_load_file_type, nullptr, "external_load_file_type", PropertyClass::Enumeration,
     kDebuggingPage, "Loader Options", "Load File Type", "Detect", -95, 0,
     "The file type of the main load file. The options are <b>", LoadFileTypes},
    {nullptr, &StandardOptions::debug_additional_load_file, "debug_additional_load_file", PropertyClass::ProjFileName,
     kDebuggingPage, "Loader Options", "Additional Load File", "", -80, 0,
     "Additional file to load on debug load. This property will have macro expansion applied to it."},
    {nullptr, &StandardOptions::debug_additional_load_file_address, "debug_additional_load_file_address",
     PropertyClass::String, kDebuggingPage, "Loader Options", "Additional Load File Address", "", -78, 0,
     "The address to load the additional load file."},
    {nullptr, &StandardOptions::debug_additional_load_file_type, "debug_additional_load_file_type",
     PropertyClass::Enumeration, kDebuggingPage, "Loader Options", "Additional Load File Type", "Detect", -79, 0,
     "The file type of the additional load file. The options are <b>", LoadFileTypes},
};

} // namespace

StandardOptionTable debugOptionRows()
{
    return {kRows, sizeof(kRows) / sizeof(kRows[0])};
}
