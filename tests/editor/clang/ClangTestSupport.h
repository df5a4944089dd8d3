#pragma once
// What the libclang client tests share: the corpus's STM32CubeF0 tree with
// the compile arguments of its GPIO_IOToggle example, clients of both kinds
// (in process, and through the staged code-index server), unsaved buffers,
// and the records of a walk as comparable values.
#include "TestSupport.h"

#include "editor/clang/ClangDLL.h"
#include "editor/clang/ClangServer.h"
#include "qtx/Directories.h"

#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include "tests/support/ZqPaths.h"
#include <ctime>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

// The application object of the tests that run an event loop.
inline QCoreApplication* application()
{
    static int argc = 1;
    static char name[] = "editor_clang_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    return app ? app : QCoreApplication::instance();
}

// CPU milliseconds of the whole process: libclang parses on a thread of its
// own, and the server client's time is spent in its server.
inline double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

enum class ClientKind { InProcess, Server };

inline std::string clientName(const testing::TestParamInfo<ClientKind>& info)
{
    return info.param == ClientKind::InProcess ? "InProcess" : "Server";
}

// Points the installation at the staged tree, whose bin/index the server
// client starts.
inline void useStagedInstallation()
{
    setRezovoDirFromExecutable(QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/index"), 1);
}

inline std::unique_ptr<ClangInterface> makeClient(ClientKind kind)
{
    if (kind == ClientKind::InProcess)
        return std::make_unique<ClangDLL>(QStringLiteral(ZQ_LIBCLANG));
    useStagedInstallation();
    return std::make_unique<ClangServer>(QStringLiteral(ZQ_LIBCLANG));
}

namespace cube {

inline QString root()
{
    return QFileInfo(QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/cdt-projects/STM32CubeF0"))
        .canonicalFilePath();
}

inline QString example()
{
    return root() + QStringLiteral("/Projects/STM32F0308-Discovery/Examples/GPIO/GPIO_IOToggle");
}

inline QString hal(const char* source)
{
    return root() + QStringLiteral("/Drivers/STM32F0xx_HAL_Driver/Src/") + QLatin1String(source);
}

inline QString mainSource()
{
    return example() + QStringLiteral("/Src/main.c");
}

// The example's compile arguments, with the source last. A cross target
// finds stddef.h only through clang's resource directory.
inline QStringList arguments(const QString& source)
{
    QStringList words = {QStringLiteral("-x"),
                         QStringLiteral("c"),
                         QStringLiteral("--target=arm-none-eabi"),
                         QStringLiteral("-mcpu=cortex-m0"),
                         QStringLiteral("-mthumb"),
                         QStringLiteral("-resource-dir"),
                         QStringLiteral(ZQ_CLANG_RESOURCE_DIR),
                         QStringLiteral("-DSTM32F030x8"),
                         QStringLiteral("-DUSE_HAL_DRIVER")};
    for (const QString& directory :
         {example() + QStringLiteral("/Inc"), root() + QStringLiteral("/Drivers/STM32F0xx_HAL_Driver/Inc"),
          root() + QStringLiteral("/Drivers/CMSIS/Device/ST/STM32F0xx/Include"),
          root() + QStringLiteral("/Drivers/CMSIS/Include"),
          root() + QStringLiteral("/Drivers/BSP/STM32F0308-Discovery")})
        words << QStringLiteral("-I") + directory;
    words << source;
    return words;
}

// The same arguments as one shell-quoted line, for the reference tools.
inline std::string shellArguments(const QString& source)
{
    std::string line;
    for (const QString& word : arguments(source))
        line += " " + shellQuote(word.toStdString());
    return line;
}

} // namespace cube

// A file's text held in memory as an editor's unsaved buffer.
struct UnsavedBuffer {
    QByteArray name;
    QByteArray text;

    CXUnsavedFile file() const { return {name.constData(), text.constData(), static_cast<unsigned long>(text.size())}; }
};

// The text of a file with one line inserted before line `line` (1-based).
inline QByteArray insertLine(const QString& path, int line, const QByteArray& inserted)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QList<QByteArray> lines = file.readAll().split('\n');
    lines.insert(line - 1, inserted);
    return lines.join('\n');
}

// The parts of a symbol record that a comparison looks at, in field order.
using SymbolFields = std::tuple<std::string, std::string, std::string, std::string, int, int, int, int, int, int,
                                std::string, std::string, std::string>;

inline SymbolFields fieldsOf(const CodeIndexRecord& r)
{
    return {r.parentUSR.toStdString(),
            r.usr.toStdString(),
            r.displayName.toStdString(),
            r.file.toStdString(),
            r.line,
            r.column,
            r.isDefinition,
            r.isVariadic,
            r.access,
            r.kind,
            r.comment.toStdString(),
            r.spelling.toStdString(),
            r.type.toStdString()};
}

inline std::vector<SymbolFields> allSymbols(ClangInterface& clang)
{
    std::vector<SymbolFields> symbols;
    while (const CodeIndexRecord* record = clang.nextSymbol())
        symbols.push_back(fieldsOf(*record));
    return symbols;
}

inline std::vector<std::tuple<std::string, int, int>> allLocations(ClangInterface& clang)
{
    std::vector<std::tuple<std::string, int, int>> locations;
    while (const ClangLocation* location = clang.nextLocation())
        locations.emplace_back(location->file.toStdString(), location->line, location->column);
    return locations;
}

inline std::vector<std::pair<unsigned, unsigned>> allSkippedRanges(ClangInterface& clang)
{
    std::vector<std::pair<unsigned, unsigned>> ranges;
    unsigned first = 0;
    unsigned last = 0;
    while (clang.nextSkippedRange(&first, &last))
        ranges.emplace_back(first, last);
    return ranges;
}

// One accepted completion result.
struct Completion {
    std::string text;
    std::string insertText;
    std::vector<std::string> chunks;
    int currentParameter = -2;
    int kind = 0;

    bool operator==(const Completion& other) const
    {
        return std::tie(text, insertText, chunks, currentParameter, kind) ==
               std::tie(other.text, other.insertText, other.chunks, other.currentParameter, other.kind);
    }
};

inline std::vector<Completion> allCompletions(ClangInterface& clang)
{
    std::vector<Completion> completions;
    if (!clang.beginCompletions())
        return completions;
    QString text;
    QString insertText;
    QStringList chunks;
    int currentParameter = -2;
    int kind = 0;
    while (clang.nextCompletion(&text, &insertText, &chunks, &currentParameter, &kind)) {
        Completion completion{text.toStdString(), insertText.toStdString(), {}, -2, kind};
        for (const QString& chunk : chunks)
            completion.chunks.push_back(chunk.toStdString());
        if (!chunks.isEmpty())
            completion.currentParameter = currentParameter;
        completions.push_back(completion);
        currentParameter = -2;
    }
    return completions;
}

// Waits, without an event loop, until the completion results are in.
inline void awaitCompletions(ClangInterface& clang)
{
    const Clock::time_point start = Clock::now();
    while (clang.isCompletionPending() && msSince(start) < 60000)
        usleep(1000);
}
