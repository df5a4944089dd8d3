// The by-products of the edition's build steps that a clean removes beside
// the step's output and dependency file.

#include "DravonGCCProjectSystem.h"

#include <QFileInfo>

void DravonGCCProjectSystem::intermediateFileNames(ProjectElement* element, const QString& configuration,
                                                   BuildKind kind, const QString& outputFile, QStringList& files)
{
    // An option counts as on only when its inherited value is exactly "Yes"; an empty or different
    // value leaves the by-product off the list.
    const auto yes = [&](const PropertyClass* definition) {
        return inheritedPropertyValue(element, definition, configuration) == QLatin1String("Yes");
    };
    const QFileInfo output(outputFile);
    // Only the last suffix is dropped, so an output "main.c.o" gives "main.c" and its assembly
    // file is "main.c.asm". CompileStep::run derives its assembly name in the same way, and the
    // two must stay in step or a clean misses the file.
    const QString outputBase = output.completeBaseName();
    const auto intermediate = [&](const QString& name) { return relativeFilePath(element, configuration, name); };
    const auto ifPresent = [&](const QString& path) {
        if (QFileInfo::exists(path))
            files.append(path);
    };

    switch (kind) {
    case BuildKind::CompileC:
    case BuildKind::CompileCpp:
    case BuildKind::Assemble: {
        // Without this option the compile step removes its assembly file itself, so there is
        // nothing left to list.
        if (kind != BuildKind::Assemble && yes(arm_keep_assembly))
            files.append(intermediate(outputBase + QStringLiteral(".asm")));
        if (yes(arm_keep_preprocessor_output)) {
            const QFileInfo source(
                resolveAgainstDirectory(expandedFileName(element, configuration), owningProjectDirectory(element)));
            // Named from the source, not the output, to match CompileStep::preprocess. The
            // complete suffix starts at the first dot: "main.cpp" gives "main_PP.cpp", but
            // "a.b.cpp" gives "a.b_PP.b.cpp".
            files.append(intermediate(source.completeBaseName() + QStringLiteral("_PP.") + source.completeSuffix()));
        }
        // Named from the output, as the assembler's listing option names it.
        if (yes(asm_generate_listing_file))
            files.append(intermediate(outputBase + QStringLiteral(".lst")));
        break;
    }
    case BuildKind::Link: {
        ifPresent(intermediate(outputBase + QStringLiteral(".ind")));
        // Both compiler variants write these two files in linkTimeOptimization; the three in the
        // nested test come from the gcc path alone.
        if (yes(link_time_optimization) && yes(link_keep_lto_files)) {
            for (const char* ending : {"_link.ind", "_lto.o"})
                ifPresent(intermediate(outputBase + QLatin1String(ending)));
            if (inheritedPropertyValue(element, arm_compiler_variant, configuration) == QLatin1String("gcc")) {
                for (const char* ending : {".res", "_lto.ind", "_lto.txt"})
                    ifPresent(intermediate(outputBase + QLatin1String(ending)));
            }
        }
        QString script;
        if (!linkerScriptFileName(element, configuration, script))
            ifPresent(intermediate(outputBase + QStringLiteral(".ld")));
        // The log is looked for beside the output, not where relativeFilePath places the other
        // by-products.
        if (yes(linker_log_file))
            ifPresent(output.path() + QLatin1Char('/') + outputBase + QStringLiteral(".log"));
        break;
    }
    case BuildKind::Archive:
        ifPresent(intermediate(outputBase + QStringLiteral(".ind")));
        break;
    default:
        break;
    }
}
