// Argument builders of the compiler proper: cc1, cc1plus and GNU as, or the
// clang front end in its "-cc1" and "-cc1as" modes.

#include "DravonGCCProjectSystem.h"

#include "project/macros/MacroExpansion.h"
#include "project/macros/MacroTable.h"
#include "project/options/OptionLookup.h"
#include "qtx/Path.h"

#include <QFileInfo>

namespace {

using optionvalues::kYes;
// Some options below are tested against "No" rather than for "Yes", so that an unset value keeps
// the default behaviour.
const QString kNo = QStringLiteral("No");

// A "$(Name:default)" program reference: the system macro when defined, else the default.
QString programPath(const QString& macroName, const QString& defaultPath)
{
    // For CC1 and a default of "/tools/cc1" the text expanded is "$(CC1:/tools/cc1)". Defining the
    // system macro therefore replaces the program without touching the project.
    return ::expandMacros(systemMacroTable,
                          QStringLiteral("$(") + macroName + QLatin1Char(':') + defaultPath + QLatin1Char(')'));
}

QString clangPath()
{
    // The default contains a macro of its own, so this relies on the expansion reaching inside
    // defaults.
    return programPath(QStringLiteral("CLANG"), QStringLiteral("$(RezovoDir)/llvm/bin/clang"));
}

// The clang front end's C or C++ line up to the unwind-table switch.
void clangFrontEnd(const QString& language, bool unwindTables, QStringList& arguments)
{
    // "-cc1" has to come directly after the program, because clang picks its front end mode from
    // the first argument. The program itself must stay in first place, as CompileStep::run
    // overwrites that entry for one variant.
    arguments << clangPath() << QStringLiteral("-cc1") << QStringLiteral("-disable-free")
              << QStringLiteral("-disable-llvm-verifier") << QStringLiteral("-mrelocation-model")
              << QStringLiteral("static") << QStringLiteral("-mconstructor-aliases") << QStringLiteral("-x") << language
              << QStringLiteral("-fno-caret-diagnostics") << QStringLiteral("-fno-diagnostics-fixit-info");
    // clang 14 spells the former "-munwind-tables" this way.
    if (unwindTables)
        arguments.append(QStringLiteral("-funwind-tables=2"));
}

void gnuFrontEnd(const QString& program, bool unwindTables, QStringList& arguments)
{
    // A message length of 0 stops the compiler from wrapping its diagnostics, so each message
    // stays on one line.
    arguments << program << QStringLiteral("-fmessage-length=0") << QStringLiteral("-fno-diagnostics-show-caret");
    if (unwindTables)
        arguments.append(QStringLiteral("-funwind-tables"));
}

// Pairs the text of an optimization property with the switch for each compiler family.
struct OptimizationRow {
    const char* value;
    const char* gnu;
    const char* clang;
};

// The first column must match the property text exactly. The families differ for the size
// settings: "Level 2 balanced" is "-O2" for GNU but "-Os" for clang, and "Level 2 for size" is
// "-Os" against "-Oz".
const OptimizationRow kOptimizationLevels[] = {
    {"Debug", "-Og", "-Og"},
    {"Level 0", "-O0", "-O0"},
    {"Level 1", "-O1", "-O1"},
    {"Level 2", "-O2", "-O2"},
    {"Level 2 for speed", "-O2", "-O2"},
    {"Level 2 balanced", "-O2", "-Os"},
    {"Level 2 for size", "-Os", "-Oz"},
    {"Level 3", "-O3", "-O3"},
    {"Optimize For Size", "-Os", "-Oz"},
};

} // namespace

QString resolveAgainstDirectory(const QString& path, const QString& directory)
{
    // An absolute path is returned untouched, without being normalised; only joined paths are.
    if (!QFileInfo(path).isRelative())
        return path;
    return Path::normalised(directory + QLatin1Char('/') + path);
}

QStringList removalCommand(const QString& path)
{
    // Program and path are separate entries, in the same form as the compile commands, so the
    // builder can run the list like any other step.
    return {QStringLiteral("rm"), fileArgument(path)};
}

// toolchainDirectory matters only to the GNU branch, as clang is located through its own macro.
// The program must be the first thing added, so callers pass an empty list.
void DravonGCCProjectSystem::cCompilerInvocation(bool gnuStyle, bool unwindTables, const QString& toolchainDirectory,
                                                 QStringList& arguments)
{
    if (gnuStyle)
        gnuFrontEnd(programPath(QStringLiteral("CC1"), toolchainDirectory + QStringLiteral("/cc1")), unwindTables,
                    arguments);
    else
        clangFrontEnd(QStringLiteral("c"), unwindTables, arguments);
}

void DravonGCCProjectSystem::cppCompilerInvocation(bool gnuStyle, bool unwindTables, bool exceptions, bool rtti,
                                                   const QString& toolchainDirectory, QStringList& arguments)
{
    if (gnuStyle)
        gnuFrontEnd(programPath(QStringLiteral("CC1PLUS"), toolchainDirectory + QStringLiteral("/cc1plus")),
                    unwindTables, arguments);
    else
        clangFrontEnd(QStringLiteral("c++"), unwindTables, arguments);

    // The defaults are opposite: cc1plus has exceptions on, while clang's "-cc1" mode has them
    // off. Each branch therefore adds switches only to depart from its default.
    if (!gnuStyle && exceptions)
        arguments << QStringLiteral("-fcxx-exceptions") << QStringLiteral("-fexceptions");
    else if (gnuStyle && !exceptions)
        arguments.append(QStringLiteral("-fno-exceptions"));
    // Both front ends have RTTI on by default, so one test serves for both.
    if (!rtti)
        arguments.append(QStringLiteral("-fno-rtti"));
}

void DravonGCCProjectSystem::assemblerInvocation(bool gnuAssembler, const QString& toolchainDirectory,
                                                 QStringList& arguments)
{
    // GNU as is taken straight from the toolchain directory and, unlike cc1 and cc1plus, has no
    // macro that can replace it.
    if (gnuAssembler)
        arguments << toolchainDirectory + QStringLiteral("/as") << QStringLiteral("--traditional-format");
    else
        arguments << clangPath() << QStringLiteral("-cc1as") << QStringLiteral("-filetype") << QStringLiteral("obj")
                  << QStringLiteral("-mrelocation-model") << QStringLiteral("static");
}

// Used by the compile step and also for lto1 on the GNU link-time path, so a switch added to the
// GNU side reaches both programs and has to be accepted by both.
void DravonGCCProjectSystem::compilationOptions(bool gnuStyle, ProjectElement* element, const QString& configuration,
                                                QStringList& arguments)
{
    const auto value = [&](const PropertyClass* definition) {
        return inheritedPropertyValue(element, definition, configuration);
    };

    if (value(builtin.build_debug_information) == kYes) {
        const QString level = value(gcc_debugging_level);
        const QString format = value(gcc_dwarf_version);
        // GNU is told explicitly to produce no debug information; clang's "-cc1" mode produces
        // none unless asked, so it gets no switch.
        if (level == QLatin1String("None")) {
            if (gnuStyle)
                arguments.append(QStringLiteral("-g0"));
        } else {
            static const char* const formats[] = {"dwarf-2", "dwarf-3", "dwarf-4", "dwarf-5"};
            // Entry n here corresponds to entry n of clangLevels, so the two arrays must keep the
            // same order and length.
            static const char* const levels[] = {"Level 1", "Level 2", "Level 3"};
            static const char* const clangLevels[] = {"line-tables-only", "limited", "standalone"};
            // The index plus 2 is the DWARF version: "dwarf-4" is at index 2 and gives "-gdwarf-4"
            // or "-dwarf-version=4". A format not in the table adds nothing.
            for (int version = 0; version < 4; ++version) {
                if (format != QLatin1String(formats[version]))
                    continue;
                arguments.append(gnuStyle ? QStringLiteral("-g") + QLatin1String(formats[version])
                                          : QStringLiteral("-dwarf-version=%1").arg(version + 2));
            }
            // "Level 2" is at index 1 and gives "-g2" for GNU or "-debug-info-kind=limited" for
            // clang. An unknown level adds neither.
            for (int n = 0; n < 3; ++n) {
                if (level != QLatin1String(levels[n]))
                    continue;
                arguments.append(gnuStyle ? QStringLiteral("-g%1").arg(n + 1)
                                          : QStringLiteral("-debug-info-kind=") + QLatin1String(clangLevels[n]));
            }
            // On the clang side "-mllvm" passes the argument right after it to LLVM, so those two
            // entries must stay next to each other.
            if (gnuStyle)
                arguments.append(QStringLiteral("-gpubnames"));
            else
                arguments << QStringLiteral("-debugger-tuning=gdb") << QStringLiteral("-mllvm")
                          << QStringLiteral("-generate-arange-section");
        }
    }

    const QString optimization = value(gcc_optimization_level);
    // A level that is not in the table adds no switch, which leaves the compiler at its own
    // default.
    for (const OptimizationRow& row : kOptimizationLevels) {
        if (optimization == QLatin1String(row.value)) {
            arguments.append(QLatin1String(gnuStyle ? row.gnu : row.clang));
            break;
        }
    }

    // The frame pointer test is reversed between the families: GNU gets a switch only for "Yes",
    // clang for everything except "Yes". An unset value thus makes clang keep frame pointers in
    // all functions.
    if (gnuStyle) {
        if (value(gcc_omit_frame_pointer) == kYes)
            arguments.append(QStringLiteral("-fomit-frame-pointer"));
        if (value(gcc_emit_assembler_cfi) == kNo)
            arguments.append(QStringLiteral("-fno-dwarf2-cfi-asm"));
    } else {
        // clang 14 spells the former "-mdisable-fp-elim" this way.
        if (value(gcc_omit_frame_pointer) != kYes)
            arguments.append(QStringLiteral("-mframe-pointer=all"));
        arguments.append(QStringLiteral("-fno-dwarf-directory-asm"));
    }

    if (value(arm_use_builtins) == kNo)
        arguments.append(QStringLiteral("-fno-builtin"));

    // GNU sets errno in math functions by default, whereas clang's "-cc1" mode does not. With
    // these two tests any value other than "No" gives the same behaviour in both.
    const QString mathErrno = value(arm_math_errno);
    if (gnuStyle && mathErrno == kNo)
        arguments.append(QStringLiteral("-fno-math-errno"));
    else if (!gnuStyle && mathErrno != kNo)
        arguments.append(QStringLiteral("-fmath-errno"));

    // One section per function and per data object lets the linker drop unused ones individually.
    if (value(build_remove_unused_symbols) == kYes)
        arguments << QStringLiteral("-ffunction-sections") << QStringLiteral("-fdata-sections");

    if (!gnuStyle && value(clang_merge_globals) == kNo)
        arguments.append(QStringLiteral("-mno-global-merge"));

    // Each property is paired with the prefix its section name is joined to.
    const QPair<const PropertyClass*, const char*> sections[] = {
        {default_code_section, "-mtext="},
        {default_data_section, "-mdata="},
        {default_zeroed_section, "-mbss="},
        {default_const_section, "-mrodata="},
    };
    for (const auto& section : sections) {
        const QString name = value(section.first);
        // A section switch is added only when the name differs from the property's default, so
        // ordinary projects get none of them.
        if (name != section.first->defaultValue())
            arguments.append(QLatin1String(section.second) + name);
    }

    if (value(gcc_wchar_size) == QLatin1String("16-Bit")) {
        if (gnuStyle)
            arguments.append(QStringLiteral("-fshort-wchar"));
        else
            arguments << QStringLiteral("-fno-wchar") << QStringLiteral("-fwchar-type=short");
    }

    // GNU is told explicitly in both cases, because its default depends on the target ABI; clang
    // gets a switch only for the short form.
    if (value(gcc_short_enum) == QLatin1String("Minimal Container Size"))
        arguments.append(QStringLiteral("-fshort-enums"));
    else if (gnuStyle)
        arguments.append(QStringLiteral("-fno-short-enums"));

    if (value(gcc_no_common) == kYes)
        arguments.append(QStringLiteral("-fno-common"));
    if (value(arm_instrument_functions) == kYes)
        arguments.append(QStringLiteral("-finstrument-functions"));
}
