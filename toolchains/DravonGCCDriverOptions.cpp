/*
 * Translates project properties into the switches of a compiler driver, on top of those the base
 * class supplies. The step kind decides the path: a link gets linker switches and, for one linker
 * variant, a text description of the memory segments, while every other kind gets the compile or
 * assemble switches. Properties are read afresh for the element and configuration on each call,
 * and results are only appended to the caller's list, so the order of the tests is the order on
 * the command line.
 */
#include "DravonGCCProjectSystem.h"

#include "base/MemoryRange.h"

#include <cstdlib>

namespace {

const QString kZarqin = QStringLiteral("ZARQIN");

// The low byte of a number written with C base prefixes; text that does not
// start with a number reads as 0.
unsigned lowByteOf(const QString& text)
{
    // Base 0 lets the prefix choose the radix: "0x1FF" is 511 and yields 0xff, "010" is octal and
    // yields 8, and "256" yields 0 because only the low byte is kept.
    const QByteArray bytes = text.toLatin1();
    return static_cast<unsigned>(std::strtoul(bytes.constData(), nullptr, 0)) & 0xffu;
}

} // namespace

// The base class goes first, so the switches added here come after its own.
void DravonGCCProjectSystem::compilerOptions(ProjectElement* element, const QString& configuration, BuildKind kind,
                                             QStringList& arguments)
{
    GCCProjectSystem::compilerOptions(element, configuration, kind, arguments);
    if (kind == BuildKind::Link)
        driverLinkOptions(element, configuration, arguments);
    else
        driverCompileOptions(element, configuration, kind, arguments);
}

// Builds one entry per range, joined by ';'. A read-write range named RAM at 0x20000000 with size
// 0x8000 becomes "RAM RWX 0x20000000 0x00008000"; any other access gives "RX".
QString DravonGCCProjectSystem::placementSegments(ProjectElement* element, const QString& configuration)
{
    MemoryRangeList ranges;
    // An empty string stands for no segments, and the caller then leaves out the switch too.
    if (!memorySegments(element, configuration, ranges))
        return QString();
    QStringList entries;
    for (int i = 0; i < ranges.count(); ++i) {
        const MemoryRange* range = ranges.at(i);
        const char* name = range->name();
        // A null name is printed as empty text, since passing null to "%s" is undefined. The cast
        // makes the size match "%llx".
        entries.append(QString::asprintf("%s %sX 0x%08x 0x%08llx", name ? name : "",
                                         range->access() == MemoryRange::ReadWrite ? "RW" : "R", range->low(),
                                         static_cast<unsigned long long>(range->size())));
    }
    return entries.join(QLatin1Char(';'));
}

void DravonGCCProjectSystem::driverLinkOptions(ProjectElement* element, const QString& configuration,
                                               QStringList& arguments)
{
    const auto value = [&](const PropertyClass* definition) {
        return inheritedPropertyValue(element, definition, configuration);
    };
    const auto expanded = [&](const PropertyClass* definition) {
        return expandMacros(element, value(definition), configuration);
    };
    const auto yes = [&](const PropertyClass* definition) { return isYes(element, definition, configuration); };

    // The switches in this block are given only when this linker variant is selected.
    if (value(arm_linker_variant) == kZarqin) {
        arguments.append(QStringLiteral("-zarqin"));
        // Macros are expanded before the comparison, so the property may hold a macro that yields
        // "Yes".
        if (expanded(linker_supply_memory_segments) == QLatin1String("Yes")) {
            const QString segments = placementSegments(element, configuration);
            // The switch and its value are two separate arguments, so they are added together or
            // not at all.
            if (!segments.isEmpty())
                arguments << QStringLiteral("-placementsegments") << segments;
        }
        if (yes(link_dedupe_code))
            arguments.append(QStringLiteral("-Wl,--dedupe-code"));
        if (yes(link_dedupe_data))
            arguments.append(QStringLiteral("-Wl,--dedupe-data"));
        if (yes(link_inline))
            arguments.append(QStringLiteral("-Wl,--dedupe-data"));
        if (yes(link_merge_strings))
            arguments.append(QStringLiteral("-Wl,--merge-strings"));
    }

    if (yes(arm_linker_treat_warnings_as_errors))
        arguments.append(QStringLiteral("-we"));
    if (yes(arm_linker_no_warn_on_mismatch))
        arguments.append(QStringLiteral("-nowarn-mismatch"));
    if (yes(keep_linker_script_file))
        arguments.append(QStringLiteral("-kldscript"));
    // A fill of zero adds no switch, so "0", empty text and text that is no number act alike. A
    // value of 5 gives "-fill=0x05".
    if (const unsigned fill = lowByteOf(value(arm_linker_additional_output_file_gap_fill)))
        arguments.append(QString::asprintf("-fill=0x%02x", fill));
    if (yes(arm_linker_allow_multiple_definition))
        arguments.append(QStringLiteral("-allow-multiple-definition"));
    if (yes(arm_linker_emit_relocations))
        arguments.append(QStringLiteral("-emit-relocs"));
    const QString symbols = expanded(arm_linker_symbols_files);
    if (!symbols.isEmpty())
        arguments.append(QStringLiteral("-symbols=") + symbols);
}

void DravonGCCProjectSystem::driverCompileOptions(ProjectElement* element, const QString& configuration, BuildKind kind,
                                                  QStringList& arguments)
{
    const auto value = [&](const PropertyClass* definition) {
        return inheritedPropertyValue(element, definition, configuration);
    };
    const auto yes = [&](const PropertyClass* definition) { return isYes(element, definition, configuration); };
    // Any other text, "gcc" included, adds nothing and leaves the choice to the driver.
    const auto variant = [&](const PropertyClass* definition) {
        const QString text = value(definition);
        if (text == QLatin1String("clang"))
            arguments.append(QStringLiteral("-clang"));
        else if (text == kZarqin)
            arguments.append(QStringLiteral("-zarqin"));
    };

    if (yes(arm_keep_assembly))
        arguments.append(QStringLiteral("-kasm"));
    if (yes(arm_keep_preprocessor_output))
        arguments.append(QStringLiteral("-kpp"));
    if (yes(arm_use_builtins))
        arguments.append(QStringLiteral("-builtins"));
    if (yes(arm_instrument_functions))
        arguments.append(QStringLiteral("-instrument"));

    // Assembler and compiler variants are separate properties, so a project can mix them. The
    // unwind table switch applies to compiled sources only.
    if (kind == BuildKind::Assemble) {
        variant(arm_assembler_variant);
    } else {
        variant(arm_compiler_variant);
        if (yes(arm_unwind_tables))
            arguments.append(QStringLiteral("-unwindtables"));
    }

    // "Default" and an empty codec both mean no switch. Spaces are removed from the name, as in
    // the compile step.
    const QString codec = fileCodec(element);
    if (!codec.isEmpty() && codec != QLatin1String("Default"))
        arguments.append(QStringLiteral("-codec=") + QString(codec).remove(QLatin1Char(' ')));
}
