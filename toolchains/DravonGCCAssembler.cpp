// The tail of every assembler command line: the user's extra options and
// options file, the listing file, the input and the output.

#include "DravonGCCProjectSystem.h"

#include "project/options/EscapedList.h"

#include <QFileInfo>

bool DravonGCCProjectSystem::assemblerOptions(ProjectElement* element, const QString& configuration, Builder* builder,
                                              const QString& input, const QString& output, QStringList& arguments)
{
    const QString extra = expandedValue(element, asm_additional_options, configuration);
    if (!extra.isEmpty())
        arguments += splitEscapedList(extra, false);

    const QString optionsFile = expandedValue(element, asm_additional_options_from_file, configuration);
    if (!optionsFile.isEmpty() && !addOptionsFromFile(optionsFile, QString(), arguments, builder))
        return false;

    if (inheritedPropertyValue(element, asm_generate_listing_file, configuration) == QLatin1String("Yes"))
        arguments.append(
            QStringLiteral("-aln=") +
            relativeFilePath(element, configuration, QFileInfo(output).completeBaseName() + QStringLiteral(".lst")));

    arguments << fileArgument(input) << QStringLiteral("-o") << output;
    return true;
}
