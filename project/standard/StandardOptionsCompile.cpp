// The compile page: compiler, preprocessor, code-generation, assembler and
// section options.

#include "StandardOptionsTable.h"

#include "base/BuildIdentity.h"

namespace {

const StandardOptionRow kRows[] = {
    {&StandardOptions::c_enforce_ansi_checking, nullptr, "c_enforce_ansi_checking", PropertyClass::Boolean,
     kCompilePage, "Compiler Options", "Enforce ANSI Checking", "No", 0, kCompileC | kCompileCpp,
     "Perform additional checks for ensure strict conformance to the selected ISO (ANSI) C or C++ standard."},
    {&StandardOptions::c_additional_options, nullptr, "c_additional_options", PropertyClass::StringList, kCompilePage,
     "Compiler Options", "Additional C/C++ Compiler Options", "", 0, kCompileC | kCompileCpp,
     "Enables additional options to be supplied to the C/C++ compiler. This property will have macro expansion "
     "applied to it.", CppSupportTexts},
    {&StandardOptions::c_additional_options_from_file, nullptr, "c_additional_options_from_file",
     PropertyClass::ProjFileName, kCompilePage, "Compiler Options", "Additional C/C++ Compiler Options From File", "",
     0, kCompileC | kCompileCpp,
     "Enables additional options to be supplied to the C/C++ compiler from a file. This property will have macro "
     "expansion applied to it.", CppSupportTexts},
    {&StandardOptions::c_only_additional_options, nullptr, "c_only_additional_options", PropertyClass::StringList,
     kCompilePage, "Compiler Options", "Additional C Compiler Only Options", "", 0, kCompileC,
     "Enables additional options to be supplied to the C compiler only. This property will have macro expansion "
     "applied to it."},
    {&StandardOptions::c_only_additional_options_from_file, nullptr, "c_only_additional_options_from_file",
     PropertyClass::ProjFileName, kCompilePage, "Compiler Options", "Additional C Compiler Only Options From File", "",
     0, kCompileC,
     "Enables additional options to be supplied to the C compiler only from a file. This property will have macro "
     "expansion applied to it."},
    {&StandardOptions::cpp_only_additional_options, nullptr, "cpp_only_additional_options", PropertyClass::StringList,
     kCompilePage, "Compiler Options", "Additional C++ Compiler Only Options", "", 0, kCompileCpp,
     "Enables additional options to be supplied to the C++ compiler only. This property will have macro expansion "
     "applied to it."},
    {&StandardOptions::cpp_only_additional_options_from_file, nullptr, "cpp_only_additional_options_from_file",
     PropertyClass::ProjFileName, kCompilePage, "Compiler Options", "Additional C++ Compiler Only Options From File",
     "", 0, kCompileCpp,
     "Enables additional options to be supplied to the C++ compiler only from a file. This property will have "
     "macro expansion applied to it."},
    {&StandardOptions::c_additional_options_backup, nullptr, "c_additional_options_backup", PropertyClass::String,
     kCompilePage, "Compiler Options", "Backup Additional Compiler Options", "", 0, 0,
     "Value of additional compiler options prior to generic options processing"},
    {&StandardOptions::c_undefine_all_preprocessor_definitions, nullptr, "c_undefine_all_preprocessor_definitions",
     PropertyClass::Boolean, kCompilePage, "Preprocessor Options", "Undefine All Preprocessor Definitions", "No", 0,
     kCompileC | kCompileCpp | kAssemble,
     "Does not define any standard preprocessor definitions."},
    {&StandardOptions::c_preprocessor_definitions, nullptr, "c_preprocessor_definitions", PropertyClass::StringList,
     kCompilePage, "Preprocessor Options", "Preprocessor Definitions", "", 0, kCompileC | kCompileCpp | kAssemble,
     "Specifies one or more preprocessor definitions. This property will have macro expansion applied to it."},
    {&StandardOptions::c_preprocessor_undefinitions, nullptr, "c_preprocessor_undefinitions", PropertyClass::StringList,
     kCompilePage, "Preprocessor Options", "Preprocessor Undefinitions", "", 0, kCompileC | kCompileCpp | kAssemble,
     "Specifies one or more preprocessor undefinitions. This property will have macro expansion applied to it."},
    {&StandardOptions::c_ignore_includes, nullptr, "c_ignore_includes", PropertyClass::Boolean, kCompilePage,
     "Preprocessor Options", "Ignore Includes", "No", 0, kCompileC | kCompileCpp | kAssemble,
     "Ignore the include directories properties."},
    {&StandardOptions::c_system_include_directories, nullptr, "c_system_include_directories", PropertyClass::StringList,
     kCompilePage, "Preprocessor Options", "System Include Directories", "$(RezovoIncDir:$(RezovoDir)/include)", 0,
     kCompileC | kCompileCpp | kAssemble,
     "Specifies the system include path. This property will have macro expansion applied to it."},
    {&StandardOptions::c_user_include_directories, nullptr, "c_user_include_directories", PropertyClass::StringList,
     kCompilePage, "Preprocessor Options", "User Include Directories", ".", 0, kCompileC | kCompileCpp | kAssemble,
     "Specifies the user include path. This property will have macro expansion applied to it."},
    {&StandardOptions::cpp_enable_exceptions, nullptr, "cpp_enable_exceptions", PropertyClass::Boolean, kCompilePage,
     "Code Generation Options", "Enable Exception Support", "No", 0, kCompileCpp,
     "Specifies whether exception support is enabled for C++ programs."},
    {&StandardOptions::cpp_enable_rtti, nullptr, "cpp_enable_rtti", PropertyClass::Boolean, kCompilePage,
     "Code Generation Options", "Enable RTTI Support", "No", 0, kCompileCpp,
     "Specifies whether RTTI support is enabled for C++ programs."},
    {&StandardOptions::double_is_float, nullptr, "double_is_float", PropertyClass::Boolean, kCompilePage,
     "Code Generation Options", "Treat 'double' as 'float'", "Yes", 0, kCompileC | kCompileCpp,
     "Forces the compiler to make 'double' equivalent to 'float'."},
    {&StandardOptions::asm_additional_options, nullptr, "asm_additional_options", PropertyClass::StringList,
     kCompilePage, "Assembler Options", "Additional Assembler Options", "", 0, kAssemble,
     "Enables additional options to be supplied to the assembler. This property will have macro expansion applied "
     "to it."},
    {&StandardOptions::asm_additional_options_from_file, nullptr, "asm_additional_options_from_file",
     PropertyClass::ProjFileName, kCompilePage, "Assembler Options", "Additional Assembler Options From File", "", 0,
     kAssemble,
     "Enables additional options to be supplied to the assembler from a file. This property will have macro "
     "expansion applied to it."},
    {&StandardOptions::asm_generate_listing_file, nullptr, "asm_generate_listing_file", PropertyClass::Boolean,
     kCompilePage, "Assembler Options", "Generate Assembler Listing File", "No", 0, kAssemble,
     "An assembler listing file is generated which can be found in the Ouput Files folder"},
    {&StandardOptions::asm_additional_options_backup, nullptr, "asm_additional_options_backup", PropertyClass::String,
     kCompilePage, "Assembler Options", "Backup Additional Assembler Options", "", 0, 0,
     "Value of additional assembler options prior to generic options processing."},
    {&StandardOptions::default_code_section, nullptr, "default_code_section", PropertyClass::String, kCompilePage,
     "Section Options", "Code Section Name", nullptr, 0, kCompileC | kCompileCpp | kAssemble,
     "Specifies the default name to use for the program code section.", 0, {}, defaultCodeSection},
    {&StandardOptions::default_data_section, nullptr, "default_data_section", PropertyClass::String, kCompilePage,
     "Section Options", "Data Section Name", nullptr, 0, kCompileC | kCompileCpp | kAssemble,
     "Specifies the default name to use for the initialized, writable data section.", 0, {}, defaultDataSection},
    {&StandardOptions::default_zeroed_section, nullptr, "default_zeroed_section", PropertyClass::String, kCompilePage,
     "Section Options", "Zeroed Section Name", nullptr, 0, kCompileC | kCompileCpp | kAssemble,
     "Specifies the default name to use for the zero-initialized, writable data section.", 0, {}, defaultZeroedSection},
    {&StandardOptions::default_const_section, nullptr, "default_const_section", PropertyClass::String, kCompilePage,
     "Section Options", "Constant Section Name", nullptr, 0, kCompileC | kCompileCpp | kAssemble,
     "Specifies the default name to use for the read-only constant section.", 0, {}, defaultConstSection},
    {&StandardOptions::default_vector_section, nullptr, "default_vector_section", PropertyClass::String, kCompilePage,
     "Section Options", "Vector Section Name", nullptr, 0, kCompileC | kCompileCpp | kAssemble,
     "Specifies the default name to use for the interrupt vector section.", 0, {}, defaultVectorSection},
    {&StandardOptions::default_isr_section, nullptr, "default_isr_section", PropertyClass::String, kCompilePage,
     "Section Options", "ISR Section Name", nullptr, 0, kCompileC | kCompileCpp | kAssemble,
     "Specifies the default name to use for the ISR code.", 0, {}, defaultIsrSection},
};

} // namespace

StandardOptionTable compileOptionRows()
{
    return {kRows, sizeof(kRows) / sizeof(kRows[0])};
}
