/*
 * Defines how load files, memory maps and STAPL scripts behave in the window, and registers them
 * by file name extension or, for the memory map, by document type. registerEditionFileTypes()
 * builds the type objects from a table; the window later calls disassemble() or run() on the one
 * that matches a file.
 */
#include "EditionFileTypes.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/DebugViewsService.h"
#include "app/services/Services.h"
#include "project/model/ProjectSystem.h"

// Only kind 1 passes true as the base class's second argument. The format text is copied into a
// QByteArray.
LoadFileFileType::LoadFileFileType(RezovoWindow* window, int kind, const QString& description, const char* format)
    : FileType(description, kind == 1, FileActionDisassemble | FileActionEdit | FileActionLoad, FileActionEdit, false,
               window),
      m_window(window), m_format(format), m_kind(kind)
{
}

bool LoadFileFileType::disassemble(const Path& path, ProjectElement* element)
{
    ProjectElement* project = ProjectSystem::enclosingProject(element);
    // Address 0 stands whenever there is no project, no project system or no usable property
    // value.
    unsigned address = 0;
    if (g_projectSystem && project) {
        const QString configuration = m_window ? m_window->buildConfiguration() : QString();
        const QString text =
            g_projectSystem->propertyValueByName(project, QStringLiteral("external_load_address"), configuration);
        bool ok = false;
        // Base 0 takes the radix from the prefix: "0x100" gives 256, "010" gives 8 and "10" gives
        // 10. A value above 32 bits is ignored, not truncated.
        const qulonglong value = text.trimmed().toULongLong(&ok, 0);
        if (ok && value <= 0xFFFFFFFFull)
            address = unsigned(value);
    }
    return services().debugViews()->openLoadFileDisassemblyAt(path, address);
}

MemoryMapFileType::MemoryMapFileType(RezovoWindow* window)
    : FileType(QString(), false, FileActionEdit, FileActionEdit, true, window)
{
}

STAPLScriptFileType::STAPLScriptFileType(RezovoWindow* window)
    : FileType(QStringLiteral("STAPL Script"), false, FileActionEdit | FileActionRun, FileActionEdit, true, window),
      m_window(window)
{
}

bool STAPLScriptFileType::run(const Path& path, ProjectElement* element)
{
    (void)element;
    m_window->runScript(path, QString());
    return true;
}

void registerEditionFileTypes(RezovoWindow* window)
{
    window->registerFileType(QStringLiteral("Board_Memory_Definition_File"), new MemoryMapFileType(window));
    struct Row {
        const char* key;
        const char* description;
        const char* format;
        int kind;
    };
    // One row for each extension; "bin" and "rom" share a format but still get separate type
    // objects. A further extension needs only a new row.
    static const Row rows[] = {
        {"bin", "Binary load file", "bin", 1},
        {"rom", "Binary load file", "bin", 1},
        {"hex", "Intel Hex load file", "ihex", 0},
        {"lst", "Hex load file", "hex", 0},
        {"txt", "TI Hex load file", "tihex", 0},
        {"s19", "Motorola S-Record load file", "srec", 0},
        {"srec", "Motorola S-Record load file", "srec", 0},
    };
    for (const Row& row : rows)
        window->registerFileType(
            QString::fromLatin1(row.key),
            new LoadFileFileType(window, row.kind, QString::fromLatin1(row.description), row.format));
    for (const char* key : {"stp", "stapl", "jam"})
        window->registerFileType(QString::fromLatin1(key), new STAPLScriptFileType(window));
}
