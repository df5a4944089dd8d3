#include "ElfDwarfQuandrelWindow.h"

#include "app/mainwindow/WindowSettings.h"
#include "base/HException.h"
#include "debugger/ElfDwarfFile.h"
#include "debugger/ElfDwarfFiles.h"
#include "debugger/ElfDwarfObjectFileInterface.h"
#include "gui/core/FileType.h"
#include "objfile/ElfDump.h"
#include "objfile/ElfFile.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/options/EscapedList.h"
#include "project/options/PropertyClass.h"
#include "qtx/Path.h"

namespace {

QStringList settingExtensions(const char* key)
{
    EnvironmentPropertyValue* setting = windowSetting(QString::fromLatin1(key));
    if (!setting)
        return QStringList();
    QString text = setting->value();
    if (text.isEmpty() && setting->propertyClass())
        text = setting->propertyClass()->defaultValue();
    return splitEscapedList(text, false);
}

} // namespace

ElfDwarfQuandrelWindow::ElfDwarfQuandrelWindow(ElfDwarfFiles* files) : m_files(files)
{
    addElfFilters("ElfDwarf/Environment/Object File Extensions", "Object Files|", "Elf Object Files");
    addElfFilters("ElfDwarf/Environment/Archive File Extensions", "Library Files|", "Elf Library Files");
    m_symbolFileFilter =
        addElfFilters("ElfDwarf/Environment/Executable File Extensions", "Executable Files|", "Elf Executable Files");
}

ElfDwarfQuandrelWindow::~ElfDwarfQuandrelWindow() = default;

QString ElfDwarfQuandrelWindow::addElfFilters(const char* settingKey, const char* listPrefix, const char* openName)
{
    const QStringList extensions = settingExtensions(settingKey);
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns.append(QStringLiteral("*.") + extension);
    fileFilterList.addFilter(QString::fromLatin1(listPrefix) + extensions.join(QLatin1Char(';')));
    const QString joined = patterns.join(QLatin1Char(';'));
    if (!extensions.isEmpty())
        addFileDialogFilter(joined, QString::fromLatin1(openName), false);
    return joined;
}

ObjectFileInterface* ElfDwarfQuandrelWindow::loadObjectFile(const QString& path, bool symbolsOnly)
{
    if (!m_files || !isElfFile(Path(path)))
        return nullptr;
    ProjectElement* project = activeProjectElement();
    const QString configuration = buildConfiguration();
    ElfDwarfFile* file =
        m_files->open(Path(path), !symbolsOnly, debugAddressOffset(project, configuration),
                      skipArangesSection(project, configuration), skipFrameSection(project, configuration),
                      useSectionHeaders(path, project, configuration));
    if (!file)
        return nullptr;
    // The interface takes its own reference; the one of the open is given back.
    auto* objectFile = new ElfDwarfObjectFileInterface(file, m_files);
    m_files->release(file);
    return objectFile;
}

void ElfDwarfQuandrelWindow::releaseObjectFile(ObjectFileInterface* objectFile)
{
    delete objectFile;
}

void ElfDwarfQuandrelWindow::elfHeaderText(const ElfFile& file, QStringList& lines)
{
    headerLines(file, lines);
}

void ElfDwarfQuandrelWindow::disassembleSection(ProjectElement* project, const QString& configuration,
                                                const ElfFile& file, const ElfSection& section, QStringList& lines,
                                                DisassemblyLineMap& addressMap)
{
    if (!section.header || section.header->sh_size == 0 || !file.header())
        return;
    switch (file.header()->e_machine) {
    case 40:
        disassembleArm(project, configuration, file, section, lines, addressMap);
        return;
    case 243:
        disassembleRiscV(project, configuration, file, section, lines, addressMap);
        return;
    case 2:
        throw HException("SPARC disassembly not supported.");
    case 3:
        throw HException("x86 disassembly not supported.");
    case 8:
        throw HException("MIPS disassembly not supported.");
    case 20:
        throw HException("PowerPC disassembly not supported.");
    case 22:
        throw HException("S390 disassembly not supported.");
    case 42:
        throw HException("SuperH disassembly not supported.");
    case 50:
        throw HException("IA-64 disassembly not supported.");
    case 62:
        throw HException("x86-64 disassembly not supported.");
    case 183:
        throw HException("AArch64 disassembly not supported.");
    default:
        return;
    }
}

int ElfDwarfQuandrelWindow::debugAddressOffset(ProjectElement*, const QString&)
{
    return 0;
}

bool ElfDwarfQuandrelWindow::skipArangesSection(ProjectElement*, const QString&)
{
    return false;
}

bool ElfDwarfQuandrelWindow::skipFrameSection(ProjectElement*, const QString&)
{
    return false;
}

bool ElfDwarfQuandrelWindow::useSectionHeaders(const QString&, ProjectElement*, const QString&)
{
    return true;
}

void ElfDwarfQuandrelWindow::disassembleArm(ProjectElement*, const QString&, const ElfFile&, const ElfSection&,
                                            QStringList&, DisassemblyLineMap&)
{
    throw HException("ARM disassembly not supported.");
}

void ElfDwarfQuandrelWindow::disassembleRiscV(ProjectElement*, const QString&, const ElfFile&, const ElfSection&,
                                              QStringList&, DisassemblyLineMap&)
{
    throw HException("RISCV disassembly not supported.");
}
