#include "Harnesses.h"

#include "base/ByteReader.h"
#include "base/HException.h"
#include "base/Process.h"
#include "import/DuvurovImport.h"
#include "import/GeneratorPackImport.h"
#include "import/IarImport.h"
#include "import/ImporterHelpers.h"
#include "import/KeilImport.h"
#include "import/LinkerScript.h"
#include "import/PlainXmlDom.h"
#include "import/ProjectCreation.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectElement.h"
#include "project/model/SolutionFile.h"
#include "project/model/SolutionSave.h"
#include "tests/import/DomTreeText.h"
#include "tests/project/TestProjectSystem.h"
#include "toolchains/ARMProjectSystem.h"
#include "toolchains/SVDFile.h"
#include "tools/zarqinld/PlacementFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "tests/support/ZqPaths.h"
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// A private directory for one run, removed with everything in it at the end.
class RunDirectory {
public:
    RunDirectory() : m_dir(QDir::tempPath() + QStringLiteral("/zq-fuzz-XXXXXX"))
    {
        if (!m_dir.isValid())
            abort();
    }

    QString path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }

    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString file = path(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            abort();
        return file;
    }

private:
    QTemporaryDir m_dir;
};

QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size));
}

// The ARM project system over the installed templates, made once: making it
// takes longer than most runs, and the environment too keeps one for every
// solution it opens. Kept for the process, so that no exit-time destruction
// meets the toolkit's statics.
ARMProjectSystem& armProjectSystem()
{
    static ARMProjectSystem* const system =
        new ARMProjectSystem(QStringLiteral("$(RezovoDir)/targets/project_templates.xml"), QStringList(), false);
    return *system;
}

// The ARM project system, current while it lives and left without a solution.
struct ArmSystem {
    ArmSystem() { g_projectSystem = &system; }
    ~ArmSystem()
    {
        if (system.hasSolution())
            system.closeSolution();
        g_projectSystem = nullptr;
        pendingImportFiles.clear();
    }

    // Opens a saved solution as the environment would and closes it again.
    void reopen(const QString& solutionFile)
    {
        if (solutionFile.isEmpty())
            return;
        system.openSolution(solutionFile, nullptr, nullptr, nullptr);
        if (system.hasSolution())
            system.closeSolution();
    }

    ARMProjectSystem& system = armProjectSystem();
};

// Runs an import; the importers' and the solution reader's own errors are
// their answer to a bad file.
template <typename Body> void guarded(Body body)
{
    try {
        body();
    } catch (const SolutionLoadError&) {
    } catch (const SolutionSaveError&) {
    } catch (const HException&) {
    }
}

// The source entries a CDT input's third part asks for: one line each, the
// entry's name, then "|" and its "excluding" text.
QByteArray sourceEntries(const QByteArray& spec)
{
    const auto escaped = [](QByteArray text) {
        return text.replace('&', "&amp;").replace('<', "&lt;").replace('"', "&quot;");
    };
    QByteArray entries = "<sourceEntries>";
    const QList<QByteArray> lines = spec.split('\n');
    for (int i = 0; i < lines.size() && i < 64; ++i) {
        const int bar = lines[i].indexOf('|');
        const QByteArray name = bar < 0 ? lines[i] : lines[i].left(bar);
        const QByteArray excluding = bar < 0 ? QByteArray() : lines[i].mid(bar + 1);
        entries +=
            "<entry kind=\"sourcePath\" name=\"" + escaped(name) + "\" excluding=\"" + escaped(excluding) + "\"/>";
    }
    return entries + "</sourceEntries>";
}

// The entries go first into every configuration, where the import looks
// for them.
QByteArray withSourceEntries(QByteArray cproject, const QByteArray& entries)
{
    for (int at = cproject.indexOf("<configuration"); at >= 0; at = cproject.indexOf("<configuration", at + 1)) {
        const int end = cproject.indexOf('>', at);
        if (end < 0)
            break;
        if (cproject.at(end - 1) != '/') {
            cproject.insert(end + 1, entries);
            at = end + entries.size();
        }
    }
    return cproject;
}

// Without a third part: the project folder, a nested folder and paths that
// climb, start at the root, repeat or name what a build writes.
const char kDefaultSourceEntries[] = "|src/ch5|../..|/etc|mw//x.c|Debug|out/x.c|.hidden\n"
                                     "src|ch5|ch5/main.c|..\n"
                                     "mw|x.c|self";

void cdtProject(const uint8_t* data, size_t size)
{
    const QByteArray input = bytesOf(data, size);
    const QList<QByteArray> parts = input.split(kCdtSeparator);
    const QByteArray project = parts.size() < 2 ? QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                             "<projectDescription><name>fuzz</name><natures>"
                                                             "<nature>org.eclipse.cdt.core.cnature</nature>"
                                                             "</natures></projectDescription>\n")
                                                : parts[0];
    const QByteArray cproject = parts.size() < 2 ? input : parts[1];
    const QByteArray spec = parts.size() < 3 ? QByteArray(kDefaultSourceEntries) : parts[2];
    RunDirectory dir;
    dir.write(QStringLiteral("p/.project"), project);
    dir.write(QStringLiteral("p/.cproject"), withSourceEntries(cproject, sourceEntries(spec)));
    // A small tree for the source folders, with links in and out of it.
    for (const char* file : {"p/src/a.c", "p/src/ch5/main.c", "p/Debug/old.c", "p/mw/x.c", "p/.hidden/h.c", "o/x.c"})
        dir.write(QLatin1String(file), "int x;\n");
    for (const auto& link :
         {std::make_pair("..", "p/src/loop"), std::make_pair("../o", "p/out"), std::make_pair("self", "p/mw/self")})
        QFile::link(QLatin1String(link.first), dir.path(QLatin1String(link.second)));
    ArmSystem arm;
    guarded([&] { arm.reopen(importDuvurovProject(dir.path(QStringLiteral("p/.project")))); });
}

void linkerScript(const uint8_t* data, size_t size)
{
    RunDirectory dir;
    dir.write(QStringLiteral("script.ld"), bytesOf(data, size));
    // One project system for the process, as for the ARM one; current while
    // a conversion runs.
    static TestProjectSystem* const system = new TestProjectSystem;
    for (bool stm32Layout : {false, true}) {
        pendingImportFiles.clear();
        g_projectSystem = system;
        ProjectElement* solution = system->createSolution(QStringLiteral("project"), dir.path(QString()));
        ProjectElement* project =
            system->createProject(solution, QStringLiteral("P"), dir.path(QString()), QStringLiteral("Executable"));
        QByteArray placement;
        try {
            convertLinkerScript(stm32Layout, project, QStringLiteral("Internal"), dir.path(QString()),
                                QStringLiteral("script.ld"));
            placement = pendingImportFiles.value(dir.path(QStringLiteral("script.icf")));
        } catch (const HException&) {
        }
        pendingImportFiles.clear();
        system->closeSolution();
        g_projectSystem = nullptr;
        // What the conversion accepts, our own linker must accept too.
        if (!placement.isEmpty()) {
            PlacementFile file;
            if (!file.parse(placement)) {
                fprintf(stderr, "placement file rejected: %s\n%s\n", qPrintable(file.errorText), placement.constData());
                abort();
            }
        }
    }
}

void solutionFile(const uint8_t* data, size_t size)
{
    RunDirectory dir;
    const QString path = dir.write(QStringLiteral("s/fuzz.qvProject"), bytesOf(data, size));
    ArmSystem arm;
    guarded([&] {
        arm.system.openSolution(path, nullptr, nullptr, nullptr);
        if (!arm.system.hasSolution())
            return;
        const QString copy = dir.path(QStringLiteral("s/copy.qvProject"));
        const bool saved = arm.system.writeSolutionFileCopy(arm.system.solution(), copy);
        arm.system.closeSolution();
        if (saved)
            arm.reopen(copy);
    });
}

void svdReader(const uint8_t* data, size_t size)
{
    RunDirectory dir;
    const QString path = dir.write(QStringLiteral("device.svd"), bytesOf(data, size));
    for (int options : {0, SVDFile::SizeInBits | SVDFile::NoDescriptions}) {
        SVDFile svd;
        svd.readFile(path, options, nullptr);
    }
}

void placementFile(const uint8_t* data, size_t size)
{
    PlacementFile file;
    if (file.parse(bytesOf(data, size)))
        file.linkerScript(QStringLiteral("main"), QStringLiteral("cortex-m4"));
}

void importFile(const uint8_t* data, size_t size, const char* name, QString (*import)(const QString&))
{
    RunDirectory dir;
    const QString path = dir.write(QLatin1String(name), bytesOf(data, size));
    ArmSystem arm;
    guarded([&] { arm.reopen(import(path)); });
}

QString importKeil(const QString& path)
{
    return importKeilProject(path, QStringLiteral("Keil ARMCLANG"));
}

void iarProject(const uint8_t* data, size_t size)
{
    importFile(data, size, "p/fuzz.ewp", importIarProject);
}

void keilProject(const uint8_t* data, size_t size)
{
    importFile(data, size, "p/fuzz.uvprojx", importKeil);
}

void generatorPack(const uint8_t* data, size_t size)
{
    importFile(data, size, "p/fuzz.gpdsc", importGpdscProject);
}

// The input's first byte chooses the byte order, the rest is read as a
// stream of tagged values until the end or the first error.
void byteReader(const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    ByteReader reader(data + 1, size - 1, data[0] & 1);
    ByteCursor cursor;
    ByteCursor tags;
    ByteReader tagReader(data, size, false);
    while (cursor.ok() && !reader.atEnd(cursor)) {
        const size_t before = cursor.offset();
        switch (tagReader.readU8(tags) % 9) {
        case 0:
            reader.readU8(cursor);
            break;
        case 1:
            reader.readU16(cursor);
            break;
        case 2:
            reader.readS32(cursor);
            break;
        case 3:
            reader.readU64(cursor);
            break;
        case 4:
            reader.readULEB128(cursor);
            break;
        case 5:
            reader.readSLEB128(cursor);
            break;
        case 6:
            reader.readCString(cursor);
            break;
        case 7:
            reader.readBytes(cursor, reader.readU8(cursor));
            break;
        default:
            reader.readSigned(cursor, reader.readU8(cursor) % 10);
            break;
        }
        if (!tags.ok())
            tags = ByteCursor();
        // A read moves forward or fails; nothing leaves the buffer.
        if (cursor.offset() > reader.size() || (cursor.ok() && cursor.offset() <= before))
            abort();
    }
}

// The quick DOM reader takes a text only where QDomDocument reads it to the
// same tree.
void plainXml(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QDomDocument quick;
    if (!readPlainXmlDom(bytes, quick))
        return;
    QDomDocument reference;
    if (!reference.setContent(bytes, false) || !sameDomDocuments(quick, reference))
        abort();
}

} // namespace

const Harness kHarnesses[] = {
    {"cdt", cdtProject, 32 * 1024},   {"ldscript", linkerScript, 0},       {"solution", solutionFile, 0},
    {"svd", svdReader, 64 * 1024},    {"placement", placementFile, 0},     {"iar", iarProject, 64 * 1024},
    {"keil", keilProject, 64 * 1024}, {"gpdsc", generatorPack, 64 * 1024}, {"bytereader", byteReader, 0},
    {"plainxml", plainXml, 0},
};
const size_t kHarnessCount = sizeof kHarnesses / sizeof kHarnesses[0];

const Harness* findHarness(const char* name)
{
    for (const Harness& harness : kHarnesses) {
        if (std::strcmp(harness.name, name) == 0)
            return &harness;
    }
    return nullptr;
}

void prepareHarnesses()
{
    Process::refuseStarts(true);
    if (!systemMacroTable)
        systemMacroTable = new MacroTable;
    systemMacroTable->defineMacro(QStringLiteral("RezovoDir"), QString::fromStdString(ZQ_REZOVO_DIR), QString());
}
