/*
 * Post-link conversions: the linked file is rewritten in place by objcopy and strip, and then
 * copied into a second format if one is chosen. The order matters, because each command reads what
 * the one before it left, so the extra file holds the filled, patched and stripped contents.
 * Options are read through inheritance from the project, and the commands that name the linked
 * file run in the project's directory.
 */
#include "DravonGCCProjectSystem.h"

#include "project/builder/Builder.h"
#include "project/options/OptionLookup.h"
#include "qtx/Path.h"

#include <QDir>
#include <QFileInfo>

namespace {

using optionvalues::kYes;

// "0x"/"0X" hexadecimal, a leading 0 octal, else decimal; no number gives 0.
qulonglong unsignedNumber(const QString& text)
{
    bool ok = false;
    const qulonglong number = text.trimmed().toULongLong(&ok, 0);
    return ok ? number : 0;
}

// "0x" and the value in lower-case hexadecimal, at least two digits.
QString hexByteText(qulonglong value)
{
    // The width of 2 is a minimum: 5 gives "0x05", while 4660 gives "0x1234" uncut.
    return QStringLiteral("0x") + QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0'));
}

} // namespace

void DravonGCCProjectSystem::outputConversion(ProjectElement* project, const QString& configuration,
                                              const QString& outputName, const QString& outputPath, Builder* builder)
{
    // Stands in for a null builder, so the steps below need no check. It is declared at function
    // scope because builder may point to it until the end.
    NullBuilder silent;
    if (!builder)
        builder = &silent;
    const auto value = [&](const PropertyClass* definition) {
        return inheritedPropertyValue(project, definition, configuration);
    };
    const auto yes = [&](const PropertyClass* definition) { return value(definition) == kYes; };
    const QString toolchainDirectory = expandedValue(project, builtin.build_toolchain_directory, configuration);
    const QString projectDirectory = owningProjectDirectory(project);
    const bool absolutePaths = yes(arm_supply_absolute_file_path);
    const QString objcopy = toolchainDirectory + QStringLiteral("/objcopy");
    const QString strip = toolchainDirectory + QStringLiteral("/strip");

    const QString elf = fileArgument(outputName);
    // Only the low byte is kept: "0x1FF" fills with 0xff, while "256", empty text and "0" all give
    // 0 and skip the command.
    const unsigned fillByte = unsignedNumber(value(arm_linker_gap_fill)) & 0xffu;
    if (fillByte != 0)
        builder->runCommand(projectDirectory, {objcopy, elf, elf, QStringLiteral("--gap-fill"), hexByteText(fillByte)},
                            QString());

    runLinkerPatchCommand(project, configuration, outputPath, builder);

    if (yes(gcc_strip_symbols))
        builder->runCommand(projectDirectory, {strip, elf}, QString());
    if (yes(linker_strip_debug_information))
        builder->runCommand(projectDirectory, {strip, QStringLiteral("-S"), elf, QStringLiteral("-o"), elf}, QString());

    const QString format = value(linker_output_format);
    if (format != QLatin1String("None")) {
        const QFileInfo output(outputPath);
        // Only the last extension is replaced: "out/app.v2.elf" with "bin" gives "out/app.v2.bin".
        const QString additionalFile =
            output.path() + QLatin1Char('/') + output.completeBaseName() + QLatin1Char('.') + format;
        QStringList arguments{objcopy, elf,
                              fileArgument(absolutePaths
                                               ? additionalFile
                                               : relativeOrAbsoluteFilePath(projectDirectory, additionalFile))};
        if (format == QLatin1String("bin"))
            arguments.append(QStringLiteral("-Obinary"));
        else if (format == QLatin1String("hex"))
            arguments.append(QStringLiteral("-Oihex"));
        else
            arguments.append(QStringLiteral("-O") + format);
        const QString additionalFill = value(arm_linker_additional_output_file_gap_fill);
        // The text is tested here, not the number, so "0" still passes "--gap-fill 0x00".
        if (!additionalFill.isEmpty())
            arguments << QStringLiteral("--gap-fill") << hexByteText(unsignedNumber(additionalFill));
        builder->runCommand(projectDirectory, arguments, QDir::cleanPath(additionalFile));
    }

    builder->endGroup(project, configuration);
}
