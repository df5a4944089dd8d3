/*
 * Turns an ELF file into listing text and a matching line map. build takes the file from the main
 * window's cache or reads it itself, walks the sections, disassembles code, prints loaded data as
 * hex rows and then installs map and text together. The object file type creates such a view,
 * builds it and adds it to the main window's editors only when the build succeeds; executables
 * inherit this.
 */
#include "ElfDisassemblyCodeEdit.h"

#include "windows/debug/DisplayWindow.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/BusyCursor.h"
#include "base/HException.h"
#include "debugger/ArmDisassembler.h"
#include "debugger/ElfDwarfFiles.h"
#include "debugger/FileDisassemblyHosts.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "objfile/ElfDump.h"
#include "objfile/ElfFile.h"

namespace {

// isprint of the C locale: the same listing whatever the user's locale.
bool isPrintableAscii(uint8_t c)
{
    return c >= 0x20 && c < 0x7F;
}

} // namespace

bool ElfDisassemblyCodeEdit::showElfHeader() const
{
    EnvironmentSettings* settings = environmentSettings();
    EnvironmentPropertyValue* value =
        settings ? settings->setting(QStringLiteral("ElfDwarf/Environment/Show ELF Header")) : nullptr;
    return value && value->boolValue();
}

// Each row holds 16 bytes as " XX" groups, two spaces and the same bytes as characters, 66
// characters in all. A section of 20 bytes gives two rows, the second with 4 bytes and blanks for
// the other 12, so the character column stays aligned. A section without data gives no rows.
void appendHexRows(const ElfSection& section, QStringList& lines, DisassemblyLineMap& map)
{
    const ElfSectionHeader& header = *section.header;
    const uint32_t size = section.data ? header.sh_size : 0;
    // The product is taken in 64 bits: with a size of 0xFFFFFFFF, row 0x10000000 times 16 would
    // wrap to 0 in 32 bits and the loop would not end.
    for (uint32_t row = 0; uint64_t(row) * 16 < size; ++row) {
        QByteArray text;
        text.reserve(16 * 4 + 2);
        const uint32_t first = row * 16;
        for (uint32_t column = 0; column < 16; ++column) {
            const uint32_t offset = first + column;
            if (offset < size) {
                static const char digits[] = "0123456789ABCDEF";
                text += ' ';
                text += digits[section.data[offset] >> 4];
                text += digits[section.data[offset] & 15];
            } else
                text += "   ";
        }
        text += "  ";
        for (uint32_t column = 0; column < 16; ++column) {
            const uint32_t offset = first + column;
            if (offset < size)
                text += isPrintableAscii(section.data[offset]) ? char(section.data[offset]) : '.';
            else
                text += ' ';
        }
        lines.append(QString::fromLatin1(text));
        // The row is already appended, so the list size is its line number counted from 1, as the
        // map expects. In a section at 0x20000000 the second row gets address 0x20000010.
        map.add(uint32_t(lines.size()), header.sh_addr + first, 2);
    }
}

ElfDisassemblyCodeEdit::ElfDisassemblyCodeEdit(QWidget* parent, const Path& path, DisassemblyLineMap* map,
                                               unsigned flags)
    : DisassemblyCodeEdit2(parent, path, map, flags)
{
}

ElfDisassemblyCodeEdit::~ElfDisassemblyCodeEdit() = default;

std::unique_ptr<ElfFile> ElfDisassemblyCodeEdit::loadElfFile()
{
    auto file = std::make_unique<ElfFile>(false);
    file->load(path());
    return file;
}

namespace {

// The ELF file of a listing: from the main window's shared cache, with its
// options, when the main window is the edition's; else read here.
class ListedElfFile {
public:
    ListedElfFile(ElfDisassemblyHost* host, const Path& path, ProjectElement* project, const QString& configuration)
        : m_files(host ? host->elfFiles() : nullptr)
    {
        if (!m_files)
            return;
        // The listing reads no debug information: a broken DWARF section
        // must not hide the code.
        m_file = m_files->open(path, false, host->debugAddressOffset(project, configuration),
                               host->skipArangesSection(project, configuration),
                               host->skipFrameSection(project, configuration),
                               host->useSectionHeaders(path.toString(), project, configuration));
    }
    // The cache entry is held as long as this object lives, so the pointer from elf() must not be
    // used after it.
    ~ListedElfFile()
    {
        if (m_file)
            m_files->release(m_file);
    }
    // A copy would release the same cache entry a second time.
    ListedElfFile(const ListedElfFile&) = delete;
    ListedElfFile& operator=(const ListedElfFile&) = delete;

    // This is true even when the cache could not open the file; elf() is then null.
    bool fromCache() const { return m_files != nullptr; }
    const ElfFile* elf() const { return m_file ? m_file->elf() : nullptr; }

private:
    ElfDwarfFiles* m_files;
    ElfDwarfFile* m_file = nullptr;
};

} // namespace

bool ElfDisassemblyCodeEdit::build(bool showErrors)
{
    try {
        RezovoWindow* window = DisplayWindow::mainWindow();
        ProjectElement* project = window ? window->activeProjectElement() : nullptr;
        const QString configuration = window ? window->buildConfiguration() : QString();
        ElfDisassemblyHost* host = dynamic_cast<ElfDisassemblyHost*>(window);
        std::unique_ptr<ElfFile> own;
        ListedElfFile cached(host, path(), project, configuration);
        const ElfFile* elf = cached.elf();
        if (!cached.fromCache()) {
            // Without a cache the host is dropped as well, so the header and the code below come
            // from this class and ArmDisassembler.
            host = nullptr;
            own = loadElfFile();
            elf = own.get();
        }
        if (!elf)
            throw HException("cannot load " + path().toString().toStdString());
        // Map and lines are filled aside and replace the view's own only after the last section.
        // Map entries use line numbers in this list, so header text and section titles must be
        // appended before the rows that follow them.
        auto map = std::make_unique<DisassemblyLineMap>();
        QStringList lines;
        if (showElfHeader()) {
            if (host)
                host->elfHeaderText(*elf, lines);
            else
                headerLines(*elf, lines);
            programTable(*elf, lines);
            sectionTable(*elf, lines);
        }
        // Made at the first code section and reused for the rest, so a file without code needs
        // none.
        std::unique_ptr<ArmDisassembler> disassembler;
        for (uint32_t index = 0; index < elf->sectionCount(); ++index) {
            const ElfSection* section = elf->section(index);
            if (!section)
                continue;
            const ElfSectionHeader& header = *section->header;
            // Sections that occupy no bytes in the file, such as .bss, have another type and drop
            // out here.
            if (header.sh_type != Elf::SHT_PROGBITS || header.sh_size == 0)
                continue;
            const QString name = section->name();
            if (header.sh_flags & Elf::SHF_EXECINSTR) {
                lines.append(QStringLiteral("section ") + name);
                if (host) {
                    host->disassembleSection(project, configuration, *elf, *section, lines, *map);
                } else {
                    if (!disassembler)
                        disassembler = std::make_unique<ArmDisassembler>(elf->isBigEndian());
                    disassembler->disassembleSection(*elf, *section, lines, *map);
                }
                lines.append(QString());
            } else if ((header.sh_flags & Elf::SHF_ALLOC) && name != QLatin1String(".interp")) {
                // Only sections that take up target memory get here, so debug information does not
                // appear in the listing.
                lines.append(QStringLiteral("section ") + name);
                appendHexRows(*section, lines, *map);
                lines.append(QString());
            }
        }
        // Sections come in table order, which need not be address order, so sorting waits until
        // all are in.
        map->sort();
        setLineMap(std::move(map));
        setLines(lines);
        return true;
    } catch (const HException& error) {
        if (showErrors)
            showRezovoMessageBox(2, nullptr, QString(), QStringLiteral("Error disassembling"),
                                 escapeMessageText(QString::fromStdString(error.message)), 1);
        // The map goes with the text; otherwise lines of the emptied view could still answer with
        // old addresses.
        setLineMap(nullptr);
        clear();
        return false;
    }
}

void ElfDisassemblyCodeEdit::refresh()
{
    BusyCursor busy;
    // A failed refresh shows no message and leaves the view empty.
    build(false);
}

ElfObjectFileType::ElfObjectFileType(FileTypeHandler* handler)
    : FileType(QStringLiteral("ELF Object File"), false, FileActionDisassemble, FileActionDisassemble, true, handler)
{
}

ElfObjectFileType::~ElfObjectFileType() = default;

bool ElfObjectFileType::disassemble(const Path& path, ProjectElement* element)
{
    (void)element;
    RezovoWindow* window = DisplayWindow::mainWindow();
    // The view starts without a map; build supplies it.
    auto* view = new ElfDisassemblyCodeEdit(window, path, nullptr, 0x100000);
    bool built = false;
    {
        BusyCursor busy;
        built = view->build(true);
    }
    if (!built) {
        // The view has not been passed to addEditor yet, so it can simply be deleted.
        delete view;
        return false;
    }
    view->setTitle(path.fileName());
    if (window)
        window->addEditor(view);
    return true;
}

ElfExecutableFileType::ElfExecutableFileType(FileTypeHandler* handler) : ElfObjectFileType(handler)
{
    setName(QStringLiteral("ELF Executable File"));
    addActions(FileActionRun);
}

ElfExecutableFileType::~ElfExecutableFileType() = default;

ElfArchiveFileType::ElfArchiveFileType(FileTypeHandler* handler)
    : FileType(QStringLiteral("ELF Archive File"), true, 0, 0, false, handler)
{
}

ElfArchiveFileType::~ElfArchiveFileType() = default;

bool ElfArchiveFileType::disassemble(const Path& path, ProjectElement* element)
{
    (void)path;
    (void)element;
    // Archives have a file type but no listing, so the answer is false whatever the path.
    return false;
}
