/*
 * Translates the settings of an IAR configuration in two separate steps. collectIarOptions only
 * reads XML: it sorts the "settings" blocks by tool and keeps the option states under their IAR
 * names, with device, core, FPU and output type already decoded through the tables.
 * applyIarOptions writes the result to the project through g_projectSystem, after the caller has
 * used the output type and device to create that project. Settings that hold for any tool chain go
 * to the named configuration, while command line options for the IAR tools go to the external
 * configuration that inherits it.
 */
#include "IarOptions.h"

#include "DeviceProperties.h"
#include "DuvurovOptionMappings.h"
#include "ImportNames.h"
#include "ImporterHelpers.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/options/ConfigurationSets.h"

#include <QDomNodeList>

// The position is the number stored in the IAR project, so an entry must never be inserted or
// dropped in the middle: 39 has to stay "Cortex-M4". The size 60 is repeated in iarCoreName.
const char* const iarCoreNames[60] = {
    // 0
    "ARM7TDMI",
    "ARM7TDMI-S",
    "ARM710T",
    "ARM720T",
    "ARM740T",
    "ARM7EJ-S",
    "ARM9TDMI",
    "ARM920T",
    "ARM922T",
    "ARM940T",
    // 10
    "ARM9E",
    "ARM9E-S",
    "ARM926EJ-S",
    "ARM946E-S",
    "ARM966E-S",
    "ARM968E-S",
    "ARM10E",
    "ARM1020E",
    "ARM1022E",
    "ARM1026EJ-S",
    // 20
    "ARM1136J",
    "ARM1136J-S",
    "ARM1136JF",
    "ARM1136JF-S",
    "ARM1176J",
    "ARM1176J-S",
    "ARM1176JF",
    "ARM1176JF-S",
    "",
    "SC000",
    // 30
    "SC100",
    "SC300",
    "XScale",
    "XScale-IR7",
    "Cortex-M0",
    "Cortex-M0+",
    "Cortex-M1",
    "Cortex-MS1",
    "Cortex-M3",
    "Cortex-M4",
    // 40
    "",
    "Cortex-M7",
    "Cortex-R4",
    "",
    "Cortex-R5",
    "Cortex-R7",
    "",
    "Cortex-R8",
    "Cortex-R52",
    "Cortex-A5",
    // 50
    "",
    "Cortex-A7",
    "Cortex-A8",
    "Cortex-A9",
    "Cortex-A15",
    "Cortex-A17",
    "",
    "Cortex-M23",
    "Cortex-M33",
    "Cortex-M35P",
};

// Index 0 selects no redirection and has no name.
const char* const iarPrintfVariants[9] = {
    "",
    "_PrintfFull",
    "_PrintfFullNoMb",
    "_PrintfLarge",
    "_PrintfLargeNoMb",
    "_PrintfSmall",
    "_PrintfSmallNoMb",
    "_PrintfTiny",
    "_PrintfTinyNoMb",
};
// Indexed by the stored state like the printf table, so 3 is "_ScanfLarge". The size 7 is repeated
// in linkerOptions.
const char* const iarScanfVariants[7] = {
    "", "_ScanfFull", "_ScanfFullNoMb", "_ScanfLarge", "_ScanfLargeNoMb", "_ScanfSmall", "_ScanfSmallNoMb",
};

namespace {

using importnames::kCommon;
using importnames::kInternal;
using importnames::kLibrary;
// Serves both as the name looked up in the solution and as the configuration to write to when the
// project has none that inherits it.
const QString kExternalIar = QStringLiteral("External IAR");

// The text of the element's first child node when that is text.
QString elementText(const QDomElement& element)
{
    const QDomNode first = element.firstChild();
    return first.isText() ? first.nodeValue() : QString();
}

// The index is unsigned, so one comparison covers the whole range. An index equal to the size or
// above it gives "None" instead of reading past the table.
QString lookup(const char* const* table, int size, unsigned index)
{
    return index < unsigned(size) ? QString::fromLatin1(table[index]) : QStringLiteral("None");
}

// The register count matters only for 3 and 5, where it picks the D16 or the full variant: 3 with
// 1 gives "VFPv3_D16", 3 with 2 gives "VFPv3", and 3 with anything else gives "None".
QString fpuName(int fpu, int registers)
{
    switch (fpu) {
    case 2:
        return QStringLiteral("VFP2");
    case 3:
        return registers == 1   ? QStringLiteral("VFPv3_D16")
               : registers == 2 ? QStringLiteral("VFPv3")
                                : QStringLiteral("None");
    case 4:
        return QStringLiteral("FPv4-SP");
    case 5:
        return registers == 1   ? QStringLiteral("VFPv4_D16")
               : registers == 2 ? QStringLiteral("VFPv4")
                                : QStringLiteral("None");
    case 6:
        return QStringLiteral("FPv5-SP");
    case 7:
        return QStringLiteral("FPv5_D16");
    case 8:
        return QStringLiteral("VFP9-S");
    default:
        return QStringLiteral("None");
    }
}

// The null string for an empty list converts to 0 with toInt, so a missing option falls into the
// default branch of fpuName.
QString firstState(const QStringList& states)
{
    return states.isEmpty() ? QString() : states.first();
}

// States are added to what is already there, so a second block of the same tool extends the list.
// The key is created even when the option is missing, so a key in the map does not prove that the
// project had the option.
void append(IarConfigurationOptions& options, const QDomElement& data, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const QString key = QLatin1String(name);
        options.states[key] += iarOptionStates(data, key);
    }
}

void collectGeneral(IarConfigurationOptions& options, const QDomElement& data)
{
    auto states = [&](const char* name) { return iarOptionStates(data, QLatin1String(name)); };

    const QStringList coreOrChip = states("OGCoreOrChip");
    const QStringList variant = states("Variant");
    // A non-zero state means that a chip was chosen; otherwise the device is a core name from the
    // table. With a chip chosen but no chip entry, Variant is not consulted and the device stays
    // as it was.
    if (!coreOrChip.isEmpty() && coreOrChip.first().toInt() != 0) {
        const QStringList chip = states("OGChipSelectEditMenu");
        if (!chip.isEmpty()) {
            const QString state = chip.first();
            const int blank = state.indexOf(QLatin1Char(' '));
            const int tab = state.indexOf(QLatin1Char('\t'));
            // The text after the first blank wins, then the text after the first tab, then the
            // whole state. "Dev1", a tab and "Vendor Dev1" therefore give "Dev1", because the
            // blank after "Vendor" is found first.
            options.device = blank >= 0 ? state.mid(blank + 1) : tab >= 0 ? state.mid(tab + 1) : state;
        }
    } else if (!variant.isEmpty()) {
        options.device = iarCoreName(variant.first().toInt());
    }

    // This reference into the map stays valid because the lambda reads the XML and inserts nothing
    // into options.states. Adding another key while it is in use could invalidate it.
    QStringList& coreVariant = options.states[QStringLiteral("CoreVariant")];
    coreVariant += states("CoreVariant");
    if (!coreVariant.isEmpty())
        options.core = iarCoreName(coreVariant.first().toInt());

    const QStringList fpu2 = states("FPU2");
    const QStringList registers = states("NrRegs");
    // Only the presence of "FPU" is tested, not its value. When all three options are missing,
    // fpuName gets zeros and returns "None", so the field is never left empty here.
    if ((fpu2.isEmpty() || registers.isEmpty()) && !states("FPU").isEmpty())
        options.fpu = QStringLiteral("FPv4-SP");
    else
        options.fpu = fpuName(firstState(fpu2).toInt(), firstState(registers).toInt());

    const QStringList binary = states("GOutputBinary");
    // collectIarOptions tests this result when it reaches the archiver's settings.
    if (!binary.isEmpty() && binary.first().toInt() != 0)
        options.outputType = kLibrary;

    append(options, data,
           {"ExePath", "ObjPath", "RTConfigPath2", "OGUseCmsis", "GenLowLevelInterface", "GenStdoutInterface",
            "GRuntimeLibSelect", "Input variant", "Output variant"});
}

// A path option: backslashes turned, one trailing slash dropped, "$PROJ_DIR$" replaced.
QString projectPath(QString path)
{
    // Works on its own copy, so the stored option stays unchanged: "$PROJ_DIR$\Debug\Exe\" comes
    // back as "./Debug/Exe".
    normalizeSlashes(path);
    return path.replace(QLatin1String("$PROJ_DIR$"), QLatin1String("."));
}

// A command is kept as written apart from its macros; batch files run through cmd.
QString buildCommand(QString command)
{
    // Slashes are left alone, unlike in projectPath, because a command can hold switches and
    // arguments in which they carry meaning.
    command.replace(QLatin1String("$TOOLKIT_DIR$"), QLatin1String("$(IAR_TOOLKIT_DIR)"));
    command.replace(QLatin1String("$PROJ_DIR$"), QLatin1String("."));
    // The text is looked for anywhere in the command, so "gen.bat -x" becomes "cmd /c gen.bat -x".
    if (command.contains(QLatin1String(".bat")))
        command.prepend(QStringLiteral("cmd /c "));
    return command;
}

// A device that is not known gives a null string, and the caller then writes no --cpu option.
QString coreOfDevice(const QString& device)
{
    if (device.isEmpty())
        return QString();
    ProbeDeviceFacts facts;
    return findProbeDevice(device, facts) ? facts.core : QString();
}

// Prefixes cover whole families, such as "Cortex-M0+" and "Cortex-M23". "Cortex-M3" is compared in
// full because a prefix would also catch "Cortex-M33" and "Cortex-M35P". An empty core passes the
// test, so the FPU option is written even when the core is unknown.
bool takesFpuOption(const QString& core)
{
    return !core.startsWith(QLatin1String("Cortex-M0")) && !core.startsWith(QLatin1String("Cortex-M1")) &&
           !core.startsWith(QLatin1String("Cortex-M2")) && core != QLatin1String("Cortex-M3") &&
           !core.startsWith(QLatin1String("ARM"));
}

// Every part brings its own leading semicolon, so parts can be left out freely and the result
// starts with one. Core "Cortex-M4", FPU "FPv4-SP" and debug "1" alone give
// ";--cpu;Cortex-M4;--fpu;FPv4-SP;-r".
QString compilerOptions(const IarConfigurationOptions& o)
{
    QString text;
    QString core = o.core;
    // The core stored in the project takes precedence; the device is looked up only when there is
    // none.
    if (core.isEmpty())
        core = coreOfDevice(o.device);
    if (!core.isEmpty())
        text += QStringLiteral(";--cpu;") + core;
    if (!o.fpu.isEmpty() && takesFpuOption(core))
        text += QStringLiteral(";--fpu;") + o.fpu;
    if (o.has(QStringLiteral("RTConfigPath2"))) {
        QString config = o.first(QStringLiteral("RTConfigPath2"));
        normalizeSlashes(config);
        config.replace(QLatin1String("$TOOLKIT_DIR$"), QLatin1String("$(IAR_TOOLKIT_DIR)"));
        text += QStringLiteral(";--dlib_config \"") + config + QLatin1Char('"');
    }
    if (o.debug == QLatin1String("1"))
        text += QStringLiteral(";-r");
    // State "1" and any other value add no flag and leave the compiler's default.
    if (o.has(QStringLiteral("CCLangConformance"))) {
        const QString conformance = o.first(QStringLiteral("CCLangConformance"));
        if (conformance == QLatin1String("0"))
            text += QStringLiteral(";-e");
        else if (conformance == QLatin1String("2"))
            text += QStringLiteral(";--strict");
    }
    if (o.first(QStringLiteral("CCEnableRemarks")) == QLatin1String("1"))
        text += QStringLiteral(";--remarks");
    static const struct {
        const char* option;
        const char* flag;
    } diagnostics[] = {
        {"CCDiagSuppress", ";--diag_suppress="},
        {"CCDiagRemark", ";--diag_remark="},
        {"CCDiagWarning", ";--diag_warning="},
        {"CCDiagError", ";--diag_error="},
    };
    // Blanks are removed because the list has to stay a single argument: "Pa1, Pe2" becomes
    // "Pa1,Pe2".
    for (const auto& d : diagnostics) {
        if (o.has(QLatin1String(d.option)))
            text += QLatin1String(d.flag) + o.first(QLatin1String(d.option)).remove(QLatin1Char(' '));
    }
    if (o.has(QStringLiteral("CCOptLevel"))) {
        static const char* const levels[] = {";-On", ";-Ol", ";-Om"};
        static const char* const strategies[] = {";-Oh", ";-Ohs", ";-Ohz"};
        // Levels 0 to 2 map directly, and level 3 is refined by the strategy: level 3 with
        // strategy 1 gives ";-Ohs". Higher numbers add nothing. Text that is no number converts to
        // 0 and so gives ";-On".
        const unsigned level = o.first(QStringLiteral("CCOptLevel")).toUInt();
        if (level < 3) {
            text += QLatin1String(levels[level]);
        } else if (level == 3) {
            const unsigned strategy = o.first(QStringLiteral("CCOptStrategy")).toUInt();
            if (strategy < 3)
                text += QLatin1String(strategies[strategy]);
        }
    }
    return text;
}

QString linkerOptions(const IarConfigurationOptions& o)
{
    QString text;
    // Extra options also pass through projectPath, so their backslashes are turned and
    // "$PROJ_DIR$" is replaced, even in an option that is not a path.
    for (const QString& option : o.list(QStringLiteral("IlinkExtraOptions")))
        text += QLatin1Char(';') + projectPath(option);
    if (o.has(QStringLiteral("Output variant"))) {
        const unsigned v = o.first(QStringLiteral("Output variant")).toUInt();
        // State 0 leaves the library's own printf in place. State 5, for example, gives
        // ";--redirect;_Printf=_PrintfSmall".
        if (v != 0)
            text += QStringLiteral(";--redirect;_Printf=") + lookup(iarPrintfVariants, 9, v);
    }
    if (o.has(QStringLiteral("Input variant"))) {
        const unsigned v = o.first(QStringLiteral("Input variant")).toUInt();
        if (v != 0)
            text += QStringLiteral(";--redirect;_Scanf=") + lookup(iarScanfVariants, 7, v);
    }
    if (o.first(QStringLiteral("GenLowLevelInterface")) == QLatin1String("1"))
        text += QStringLiteral(";--semihosting");
    if (o.first(QStringLiteral("GenStdoutInterface")) == QLatin1String("1"))
        text += QStringLiteral(";--redirect;__iar_sh_stdout=__iar_sh_stdout_swo");
    if (o.has(QStringLiteral("IlinkProgramEntryLabel")))
        text += QStringLiteral(";--entry;") + o.first(QStringLiteral("IlinkProgramEntryLabel"));
    // Each symbol needs its own switch: "A=1" and "B=2" give ";--config_def;A=1;--config_def;B=2".
    for (const QString& define : o.list(QStringLiteral("IlinkConfigDefines")))
        text += QStringLiteral(";--config_def;") + define;
    return text;
}

// The result is placed directly behind "--" in the ielftool command, so "1" ends up as "--ihex".
// The ok flag keeps unreadable text from being taken for 0, which would select "srec".
QString conversionFormat(const QString& state)
{
    static const char* const formats[] = {"srec", "ihex", "txt", "bin", "simple"};
    bool ok = false;
    const unsigned index = state.toUInt(&ok);
    return ok && index < 5 ? QLatin1String(formats[index]) : QStringLiteral("unknown");
}

} // namespace

// Accepts any number: 38 gives "Cortex-M3", while -1 and 60 both give "None".
QString iarCoreName(int index)
{
    return index < 0 ? QStringLiteral("None") : lookup(iarCoreNames, 60, unsigned(index));
}

// Returns the non-empty states of one option in document order. Because empty states are dropped,
// a position in the result need not match the position in the XML. A null data element gives an
// empty list.
QStringList iarOptionStates(const QDomElement& data, const QString& optionName)
{
    QStringList states;
    for (const QDomElement& option : findChildElements(data, QStringLiteral("option"))) {
        if (childElementText(option, QStringLiteral("name")) != optionName)
            continue;
        for (const QDomElement& state : findChildElements(option, QStringLiteral("state"))) {
            const QString text = elementText(state);
            if (!text.isEmpty())
                states.append(text);
        }
        // Only the first option of that name is read, even when it has no states.
        break;
    }
    return states;
}

IarConfigurationOptions collectIarOptions(const QDomElement& configuration)
{
    IarConfigurationOptions options;
    options.debug = childElementText(configuration, QStringLiteral("debug"));
    // Finds the blocks at any depth below the configuration, in document order. That order matters
    // for the archiver branch below.
    const QDomNodeList settingsList = configuration.elementsByTagName(QStringLiteral("settings"));
    for (int i = 0; i < settingsList.size(); ++i) {
        const QDomElement settings = settingsList.at(i).toElement();
        const QString tool = childElementText(settings, QStringLiteral("name"));
        const QDomElement data = findChildElement(settings, QStringLiteral("data"));
        if (tool == QLatin1String("General")) {
            collectGeneral(options, data);
        } else if (tool == QLatin1String("ICCARM")) {
            append(options, data,
                   {"CCDefines", "CCIncludePath2", "CCLangConformance", "CCEnableRemarks", "CCDiagSuppress",
                    "CCDiagRemark", "CCDiagWarning", "CCDiagError", "CCOptLevel", "CCOptStrategy"});
        } else if (tool == QLatin1String("ILINK")) {
            append(options, data,
                   {"IlinkAdditionalLibs", "IlinkIcfFile", "IlinkOutputFile", "IlinkProgramEntryLabel",
                    "IlinkConfigDefines"});
            // The list of extra options counts only while its switch is on; a list stored with the
            // switch off is ignored.
            if (firstState(iarOptionStates(data, QStringLiteral("IlinkUseExtraOptions"))) == QLatin1String("1"))
                append(options, data, {"IlinkExtraOptions"});
        } else if (tool == QLatin1String("IARCHIVE")) {
            // Relies on the output type set by the "General" block, which therefore has to come
            // earlier in the document than this one.
            if (options.outputType == kLibrary)
                append(options, data, {"IarchiveOverride", "IarchiveOutput"});
        } else if (tool == QLatin1String("AARM")) {
            append(options, data, {"AUserIncludes"});
        } else if (tool == QLatin1String("BUILDACTION")) {
            // The build commands are direct children of the data element, not option and state
            // pairs, so iarOptionStates cannot read them.
            for (QDomElement child = data.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
                if (child.tagName() == QLatin1String("prebuild"))
                    options.preBuild = elementText(child);
                else if (child.tagName() == QLatin1String("postbuild"))
                    options.postBuild = elementText(child);
            }
        } else if (tool == QLatin1String("OBJCOPY")) {
            append(options, data, {"OOCOutputFormat", "OOCOutputFile"});
        }
    }
    return options;
}

void applyIarOptions(const IarConfigurationOptions& o, ProjectElement* solution, ProjectElement* project,
                     const QString& cfg)
{
    ProjectSystem* system = g_projectSystem;
    auto set = [&](const QString& configuration, const char* name, const QString& value) {
        system->setProperty(project, QLatin1String(name), configuration, value);
    };
    const bool hasInternal = solution->findChildByName(kInternal) != nullptr;
    // True only when the solution has the internal tool chain and no external IAR one. With
    // neither present it is false, and the IAR options are still written.
    const bool internalOnly = hasInternal && !solution->findChildByName(kExternalIar);
    const bool library = o.outputType == kLibrary;

    if (library) {
        // An output name set by the user wins over the default one. If the override is on but no
        // name is stored, the property is left alone.
        if (o.first(QStringLiteral("IarchiveOverride")) == QLatin1String("1")) {
            if (o.has(QStringLiteral("IarchiveOutput"))) {
                set(cfg, "build_output_file_name",
                    o.first(QStringLiteral("IarchiveOutput")).replace(QLatin1String("$PROJ_DIR$"), QLatin1String(".")));
            }
        } else if (o.has(QStringLiteral("ExePath"))) {
            // "Debug\Exe" in a project called "lib" gives "Debug/Exe/lib.a".
            QString directory = o.first(QStringLiteral("ExePath"));
            set(cfg, "build_output_file_name",
                normalizeSlashes(directory) + QLatin1Char('/') + elementNameOrEmpty(project) + QStringLiteral(".a"));
        }
    } else if (!internalOnly && o.has(QStringLiteral("IlinkIcfFile"))) {
        // A script shipped with the IAR installation is reached through the $(IAR_TOOLKIT_DIR)
        // macro instead of a fixed path.
        const QString linkerFile = projectPath(o.first(QStringLiteral("IlinkIcfFile")))
                                       .replace(QLatin1String("$TOOLKIT_DIR$"), QLatin1String("$(IAR_TOOLKIT_DIR)"));
        set(cfg, "link_linker_script_file", linkerFile);
        set(cfg, "link_use_linker_script_file", QStringLiteral("Yes"));
        // An ICF script is in the IAR linker's own format, so the internal tool chain gets a "No"
        // of its own against the "Yes" written to cfg.
        if (hasInternal)
            set(kInternal, "link_use_linker_script_file", QStringLiteral("No"));
    }

    if (o.has(QStringLiteral("ExePath")))
        set(cfg, "build_output_directory", projectPath(o.first(QStringLiteral("ExePath"))));
    if (o.has(QStringLiteral("ObjPath")))
        set(cfg, "build_intermediate_directory", projectPath(o.first(QStringLiteral("ObjPath"))));

    QStringList includes;
    for (const QString& include : o.list(QStringLiteral("AUserIncludes")))
        includes.append(QStringLiteral("-I") + projectPath(include.simplified()));
    // The include "$PROJ_DIR$\inc" with debug "1" gives "-I./inc;-r".
    QString assemblerOptions = includes.join(QLatin1Char(';'));
    if (o.debug == QLatin1String("1"))
        assemblerOptions += QStringLiteral(";-r");
    const QString compiler = compilerOptions(o);
    const QString linker = linkerOptions(o);

    // The external configuration belonging to cfg keeps the options of, say, Debug and Release
    // apart. Without one, they go to the common external configuration. The lookup depends on the
    // inherited lists being up to date.
    QString ext = findExternalConfiguration(project, cfg, kExternalIar);
    if (ext.isEmpty())
        ext = kExternalIar;

    // Everything in this block is command line text for the IAR tools, which the internal tool
    // chain would not understand.
    if (!internalOnly) {
        if (!assemblerOptions.isEmpty())
            set(ext, "asm_additional_options", assemblerOptions);
        if (!compiler.isEmpty())
            set(ext, "c_additional_options", compiler);
        if (!linker.isEmpty())
            set(ext, "linker_additional_options", linker);
        // These folders exist only in an IAR installation, so they go to the external
        // configuration; the internal tool chain gets the CMSIS_CORE property further down.
        if (o.first(QStringLiteral("OGUseCmsis")) == QLatin1String("1")) {
            set(ext, "c_user_include_directories",
                QStringLiteral("$(IAR_TOOLKIT_DIR)/CMSIS/Include;$(IAR_TOOLKIT_DIR)/CMSIS/Core/Include"));
        }
        // The converter needs both a format and a file. Format state "1" makes the command end in
        // "--ihex --silent".
        if (o.has(QStringLiteral("OOCOutputFormat")) && o.has(QStringLiteral("OOCOutputFile"))) {
            set(ext, "linker_post_build_command",
                QStringLiteral("\"$(IAR_TOOLKIT_DIR)/bin/ielftool\" \"$(RelTargetPath)\" "
                               "\"$(PostLinkOutputFilePath)\" --") +
                    conversionFormat(o.first(QStringLiteral("OOCOutputFormat"))) + QStringLiteral(" --silent"));
            // The file name is relative to the output directory, so it is written only when that
            // is known: "Debug\Exe" and "app.hex" give "Debug/Exe/app.hex".
            if (o.has(QStringLiteral("ExePath"))) {
                QString directory = o.first(QStringLiteral("ExePath"));
                QString file = o.first(QStringLiteral("OOCOutputFile"));
                set(ext, "linker_post_build_command_output_file",
                    normalizeSlashes(directory) + QLatin1Char('/') + normalizeSlashes(file));
            }
        }
    }

    if (hasInternal && o.first(QStringLiteral("OGUseCmsis")) == QLatin1String("1"))
        set(cfg, "CMSIS_CORE", QStringLiteral("Yes"));

    // Worked out here because both the output name and the post-build command use it.
    // "$PROJ_FNAME$.out" leads to the output name "$(OutDir)/$(ProjectName).out".
    const bool hasOutputFile = o.has(QStringLiteral("IlinkOutputFile"));
    const QString outputFile = o.first(QStringLiteral("IlinkOutputFile"))
                                   .replace(QLatin1String("$PROJ_FNAME$"), QLatin1String("$(ProjectName)"));
    if (!library && !internalOnly && hasOutputFile)
        set(ext, "build_output_file_name", QStringLiteral("$(OutDir)/") + outputFile);

    if (o.has(QStringLiteral("CCIncludePath2"))) {
        QString directories;
        // Each directory is written with a semicolon in front, so "$PROJ_DIR$\inc" and "..\lib"
        // give ";./inc;../lib".
        for (const QString& include : o.list(QStringLiteral("CCIncludePath2")))
            directories += QLatin1Char(';') + projectPath(include.simplified());
        set(cfg, "c_user_include_directories", directories);
    }
    if (o.has(QStringLiteral("CCDefines")))
        set(cfg, "c_preprocessor_definitions", o.list(QStringLiteral("CCDefines")).join(QLatin1Char(';')));
    if (o.has(QStringLiteral("IlinkAdditionalLibs"))) {
        QStringList files;
        for (const QString& file : o.list(QStringLiteral("IlinkAdditionalLibs")))
            files.append(projectPath(file));
        set(cfg, "linker_additional_files", files.join(QLatin1Char(';')));
    }

    if (!o.preBuild.isEmpty()) {
        system->setPropertyValue(project, system->builtin.pre_build_command, kCommon, buildCommand(o.preBuild));
        // buildCommand turns "$PROJ_DIR$" into ".", which is right only if the command runs in the
        // project directory; the same holds for the post-build command.
        system->setPropertyValue(project, system->builtin.pre_build_command_wd, kCommon,
                                 QStringLiteral("$(ProjectDir)"));
    }
    if (!o.postBuild.isEmpty()) {
        // A copy, since the options are constant here. The target path is filled in before
        // buildCommand handles the remaining macros.
        QString command = o.postBuild;
        // Without an output file there is no target path to put in its place.
        if (hasOutputFile)
            command.replace(QLatin1String("$TARGET_PATH$"), QStringLiteral("\"$(OutDir)/\"") + outputFile);
        system->setPropertyValue(project, system->builtin.post_build_command, kCommon, buildCommand(command));
        system->setPropertyValue(project, system->builtin.post_build_command_wd, kCommon,
                                 QStringLiteral("$(ProjectDir)"));
    }
}
