// mkld: writes a GNU ld linker script.
//
//   mkld (-memory-map-file FILE | -memory-map-segments LIST)
//        [-section-placement-file FILE] [-check-segment-overflow]
//        [-symbols NAME=VALUE;...] [-memory-map-macros MACROS]
//        [-section-placement-macros MACROS] [-default-fill-pattern N] SCRIPT
//
// Exit status 0 when the script was written, 1 on any error.

#include "LinkerScriptGenerator.h"

#include "qtx/AtomicSave.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

// Returns the exit status along with printing the message, so that main can leave with a single
// "return failure(...)" at whatever point an error turns up.
int failure(const QString& text)
{
    std::fprintf(stderr, "mkld: error: %s\n", text.toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);

    QString memoryMapFile;
    QString segmentList;
    // An empty segment list still counts as given, so a flag records the option itself. An empty
    // memory map file name counts as not given.
    bool haveSegmentList = false;
    QString placementFile;
    QString memoryMapMacros;
    QString placementMacros;
    QString symbols;
    QString fillPattern;
    QString scriptFile;
    bool checkOverflow = false;

    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Advances the loop's own index, so the value is consumed and never examined as an option:
        // after "-symbols", even a word that starts with a dash is taken as the value. The
        // reference argument stays on the option word, which the "missing value" message then
        // names.
        const auto next = [&](QString& target) {
            if (i + 1 >= arguments.size())
                return false;
            target = arguments.at(++i);
            return true;
        };
        bool ok = true;
        if (argument == QLatin1String("-memory-map-file"))
            ok = next(memoryMapFile);
        else if (argument == QLatin1String("-memory-map-segments"))
            ok = haveSegmentList = next(segmentList);
        else if (argument == QLatin1String("-section-placement-file"))
            ok = next(placementFile);
        else if (argument == QLatin1String("-memory-map-macros"))
            ok = next(memoryMapMacros);
        else if (argument == QLatin1String("-section-placement-macros"))
            ok = next(placementMacros);
        else if (argument == QLatin1String("-symbols"))
            ok = next(symbols);
        else if (argument == QLatin1String("-default-fill-pattern"))
            ok = next(fillPattern);
        else if (argument == QLatin1String("-check-segment-overflow"))
            checkOverflow = true;
        else if (argument.startsWith(QLatin1Char('-')))
            return failure(QStringLiteral("unknown option ") + argument);
        else if (scriptFile.isEmpty())
            scriptFile = argument;
        else
            return failure(QStringLiteral("more than one output file: ") + argument);
        if (!ok)
            return failure(QStringLiteral("missing value after ") + argument);
    }
    if (scriptFile.isEmpty())
        return failure(QStringLiteral("no output file"));
    if (memoryMapFile.isEmpty() && !haveSegmentList)
        return failure(QStringLiteral("no memory map file or memory segments"));

    LinkerScriptGenerator generator;
    // The chain stops at the first step that fails, so errorText is read right after that step.
    // When both a memory map file and a segment list are given, the file wins and the list is not
    // loaded. The symbols are passed on even when empty, while an empty fill pattern skips its
    // step.
    const bool loaded = (memoryMapFile.isEmpty() ? generator.loadSegmentList(segmentList)
                                                 : generator.loadMemoryMapFile(memoryMapFile, memoryMapMacros)) &&
                        (placementFile.isEmpty() ? generator.useDefaultPlacement()
                                                 : generator.loadPlacementFile(placementFile, placementMacros)) &&
                        generator.setSymbols(symbols) &&
                        (fillPattern.isEmpty() || generator.setDefaultFill(fillPattern));
    if (!loaded)
        return failure(generator.errorText);
    generator.setCheckSegmentOverflow(checkOverflow);
    // Generate first and read the warnings afterwards, so that those present after generation are
    // printed too, even when the run then fails on an empty script.
    const QString script = generator.script();
    for (const QString& warning : qAsConst(generator.warnings))
        std::fprintf(stderr, "mkld: warning: %s\n", warning.toLocal8Bit().constData());
    if (script.isEmpty())
        return failure(generator.errorText);

    QString reason;
    // The output file is first touched here, after everything else has succeeded, so an earlier
    // error leaves an existing script as it was.
    if (!saveFileAtomically(scriptFile, script.toUtf8(), SaveBackup::None, &reason))
        return failure(QStringLiteral("cannot write ") + scriptFile + QStringLiteral(": ") + reason);
    return 0;
}
