/*
 * Measures an ELF object file and turns the result into the text and colour of a size cell.
 * readObjectSizes fills an ItemSizes whose state tells whether its counts mean anything; sizeText
 * and sizeColour then set a current ItemSizes against a baseline, and show a difference only when
 * both states are Known. Both pick the count through columnSize, so they need the same column and
 * read-only setting to agree with each other.
 */
#include "ItemSizes.h"

#include "base/HException.h"
#include "objfile/ElfFile.h"
#include "qtx/NumberText.h"

namespace {

constexpr uint16_t kCommonSection = 0xFFF2;

} // namespace

ItemSizes readObjectSizes(const QString& path)
{
    ItemSizes sizes;
    sizes.state = ItemSizes::NoResult;
    if (path.isEmpty())
        return sizes;
    ElfFile elf(false);
    try {
        elf.load(Path(path));
    } catch (const HException&) {
        return sizes;
    }
    for (uint32_t i = 0; i < elf.sectionCount(); ++i) {
        const ElfSection* section = elf.section(i);
        if (!section || !section->header)
            continue;
        const uint32_t flags = section->header->sh_flags;
        if (!(flags & Elf::SHF_ALLOC))
            continue;
        // The execute flag is tested first, so a section that is both executable and writable
        // counts once, as code.
        if (flags & Elf::SHF_EXECINSTR)
            sizes.code += section->header->sh_size;
        else if (flags & Elf::SHF_WRITE)
            sizes.data += section->header->sh_size;
        else
            sizes.readOnlyData += section->header->sh_size;
    }
    // Common symbols have no section of their own in an object file, so the loop above can't count
    // them; their size is in st_size.
    for (const auto* list : {&elf.symbolsByName(), &elf.otherSymbols()})
        for (const ElfSymbol* symbol : *list)
            if (symbol->entry->st_shndx == kCommonSection)
                sizes.data += symbol->entry->st_size;
    sizes.state = ItemSizes::Known;
    return sizes;
}

QString sizeText(const ItemSizes& current, const ItemSizes& baseline, int column, bool folder,
                 const SizeDisplay& display)
{
    const qint64 now = current.columnSize(column, display.readOnlyAsCode);
    qint64 value = now;
    QString sign;
    if (current.state == ItemSizes::Known && baseline.state == ItemSizes::Known) {
        // The subtraction is signed and 64 bits wide, so shrinking gives a negative number instead
        // of wrapping: 1000 now against 1200 shows -200. Equal sizes leave value at the plain
        // size.
        const qint64 difference = now - baseline.columnSize(column, display.readOnlyAsCode);
        if (difference != 0) {
            sign = difference < 0 ? QStringLiteral("-") : QStringLiteral("+");
            value = difference < 0 ? -difference : difference;
        }
    }
    if (value == 0)
        return QStringLiteral("   ");
    const QString number = display.format == 0 ? formatGroupedNumber(static_cast<long>(value), false)
                                               : formatByteSize(static_cast<uint64_t>(value), display.unitStyle,
                                                                QString(), QStringLiteral("B"), true, true);
    return (folder ? QStringLiteral(" [%1%2] ") : QStringLiteral(" %1%2 ")).arg(sign, number);
}

QColor sizeColour(const ItemSizes& current, const ItemSizes& baseline, int column, bool readOnlyAsCode)
{
    const QColor same(51, 153, 255);
    if (current.state != ItemSizes::Known || baseline.state != ItemSizes::Known)
        return same;
    const unsigned now = current.columnSize(column, readOnlyAsCode);
    const unsigned before = baseline.columnSize(column, readOnlyAsCode);
    if (now > before)
        return QColor(244, 151, 88);
    if (now < before)
        return QColor(134, 210, 126);
    return same;
}
