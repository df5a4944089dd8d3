/*
 * Puts together a file's options in a fixed order: compiler flags, the language pair of its kind,
 * then the extra code completion options.
 */
#include "LanguageOptions.h"

#include "project/model/ProjectSystem.h"

QStringList languagePairOfFileKind(const QString& kind)
{
    const QString x = QStringLiteral("-x");
    if (kind == QLatin1String("C"))
        return {x, QStringLiteral("c")};
    // Headers are given C++ whichever language their project uses.
    if (kind == QLatin1String("C++") || kind == QLatin1String("Header"))
        return {x, QStringLiteral("c++")};
    if (kind == QLatin1String("Assembly"))
        return {x, QStringLiteral("assembler-with-cpp")};
    return {};
}

QStringList ProjectSystem::languageOptions(ProjectElement* element, const QString& configuration)
{
    QStringList options = compilerFlagList(element, configuration);
    options += languagePairOfFileKind(classifyFileByExtension(element, configuration));
    const QString extra = expandMacros(
        element, inheritedPropertyValue(element, builtin.code_completion_options, configuration), configuration);
    // Macros are expanded before the split, so one macro can supply several options.
    options += extra.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return options;
}
