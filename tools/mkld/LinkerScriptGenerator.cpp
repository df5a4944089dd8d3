/*
 * Composes the text of a GNU ld script from memory segments, a section placement and extra symbols
 * collected beforehand. The loaders append to these lists, while the built-in placement replaces
 * the placement with one derived from the memory segments, so those have to be loaded first.
 * script() then validates the names and expressions, pairs sections that load in one segment and
 * run in another, and writes the MEMORY block, the symbol assignments and the SECTIONS block.
 * emitSection() writes one output section and records how far its regions are filled, which feeds
 * the closing symbols and optional overflow checks. Failures give false or an empty script, with
 * errorText set.
 */
#include "LinkerScriptGenerator.h"

#include "project/options/EscapedList.h"
#include "project/standard/MemoryMap.h"
#include "project/standard/MemoryMapElement.h"

#include <QRegularExpression>

namespace {

QString hex(quint64 value)
{
    // Eight digits is a minimum width, not a limit: 0x400 becomes 0x00000400, while an end address
    // of 4 GiB prints in full as 0x100000000.
    return QStringLiteral("0x%1").arg(value, 8, 16, QLatin1Char('0'));
}

// Memory region and symbol names.
bool isIdentifier(const QString& text)
{
    // The pattern is static so that it is compiled once and reused by later calls.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return pattern.match(text).hasMatch();
}

// Wider than isIdentifier(): dots, dashes, dollar signs and a leading digit are allowed, so
// ".ARM.exidx" passes here. symbolPart() turns such a name into something a symbol can contain.
bool isSectionName(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_.$\\-]+$"));
    return pattern.match(text).hasMatch();
}

// Expressions and input-section lists must not end the statement they stand in.
bool isScriptFragment(const QString& text)
{
    // An empty text passes, which lets optional fields go through the same check. Expressions such
    // as "A + 0x100" and patterns such as "*(.text .text.*)" pass too; a semicolon, brace, quote,
    // line break or comment opening does not.
    return !text.contains(QRegularExpression(QStringLiteral("[;{}\"\\n\\r]"))) && !text.contains(QLatin1String("/*"));
}

// Accepts unsigned decimal or 0x hexadecimal only, with no sign, suffix or expression. Fill
// patterns are checked with it.
bool isNumber(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^(0[xX][0-9A-Fa-f]+|[0-9]+)$"));
    return pattern.match(text).hasMatch();
}

// The section name as a symbol part: leading dots dropped, other
// characters that no symbol may hold become "_".
QString symbolPart(const QString& sectionName)
{
    QString part = sectionName;
    // Example: ".ARM.exidx" loses its first dot and the inner one becomes "_", giving "ARM_exidx"
    // and so symbols such as __ARM_exidx_start__.
    while (part.startsWith(QLatin1Char('.')))
        part.remove(0, 1);
    for (QChar& c : part) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    }
    return part;
}

// Input-section descriptions split at blanks outside parentheses.
QStringList inputSectionItems(const QString& text)
{
    // Splitting matters because emitSection() wraps each description in its own KEEP().
    // "*(SORT(.init_array.*)) *(.init_array)" reaches depth 2 and yields two items, while the
    // blank in "*(.bss .bss.*)" is at depth 1 and stays in its item.
    QStringList items;
    QString current;
    int depth = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && depth > 0)
            --depth;
        // A run of blanks produces no empty items, since an item is added only when something was
        // gathered before the blank.
        if (c.isSpace() && depth == 0) {
            if (!current.isEmpty())
                items.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    // The last item has no blank after it, so it is added here.
    if (!current.isEmpty())
        items.append(current);
    return items;
}

// Base 0 lets the prefix decide: "0x10" is 16, "010" is octal 8 and "10" is 10. Text that is no
// number or does not fit in 32 bits gives 0.
quint32 cNumber(const QString& text)
{
    bool ok = false;
    const quint32 value = text.toUInt(&ok, 0);
    return ok ? value : 0;
}

// Builds the attribute letters of a MEMORY entry, "r", "rw", "rx" or "rwx". ld consults them only
// for sections that no statement assigns to a region; those written by emitSection() name theirs.
QString regionAttributes(const LinkerScriptGenerator::Segment& segment)
{
    QString attributes = QStringLiteral("r");
    if (segment.writable)
        attributes += QLatin1Char('w');
    if (segment.executable)
        attributes += QLatin1Char('x');
    return attributes;
}

// Makes a loaded section of the built-in placement; fields not set here keep their defaults, such
// as alignment 4. Keep is for sections that no symbol refers to, which ld would otherwise drop
// when it collects unused sections.
LinkerScriptGenerator::Section section(const char* name, const char* inputs, bool keep = false)
{
    LinkerScriptGenerator::Section made;
    made.name = QString::fromLatin1(name);
    made.inputSections = QString::fromLatin1(inputs);
    made.keep = keep;
    return made;
}

// Makes a section without input that only takes up address space. The size is an expression for
// the linker, here a symbol name, and script() gives that symbol the value 0 if nobody defines it.
LinkerScriptGenerator::Section reserved(const char* name, const char* size)
{
    LinkerScriptGenerator::Section made;
    made.name = QString::fromLatin1(name);
    made.load = false;
    made.alignment = 8;
    made.sizeText = QString::fromLatin1(size);
    return made;
}

// Maps a null pointer to an empty QString, the form in which the rest of the class recognises an
// unset field. Other text is copied, so the result does not depend on the memory map it came from.
QString text(const char* bytes)
{
    return bytes ? QString::fromLatin1(bytes) : QString();
}

} // namespace

// Appends to the segments already present, so several sources add up. Their order is kept and
// matters to useDefaultPlacement(), which takes the first match.
bool LinkerScriptGenerator::loadMemoryMapFile(const QString& path, const QString& macros)
{
    MemoryMap map;
    if (!map.load(path, macros, true)) {
        errorText = QStringLiteral("cannot read memory map file ") + path + QStringLiteral(": ") +
                    QString::fromLocal8Bit(map.errorText());
        return false;
    }
    // Empty segments are dropped, since nothing could be placed in them.
    for (const MemoryMapElement* element : map.segments(false)) {
        if (element->size() == 0)
            continue;
        Segment segment;
        segment.name = text(element->nameText());
        segment.start = element->start();
        segment.size = element->size();
        // Read-only access is the only attribute carried over; executable keeps its default of
        // true. Such a segment is written as "rx" and can become the code segment of the built-in
        // placement.
        if (element->isReadOnlyAccess())
            segment.writable = false;
        memorySegments.append(segment);
    }
    return true;
}

bool LinkerScriptGenerator::loadSegmentList(const QString& list)
{
    // Example: "FLASH RX 0x08000000 0x20000" gives a segment that is executable but not writable,
    // starts at 0x08000000 and holds 131072 bytes. The access letters may be in either case.
    for (const QString& item : splitEscapedList(list, false)) {
        const QStringList parts = item.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() != 4)
            continue;
        Segment segment;
        segment.name = parts.at(0);
        const QString access = parts.at(1).toUpper();
        segment.writable = access.contains(QLatin1Char('W'));
        segment.executable = access.contains(QLatin1Char('X'));
        segment.start = cNumber(parts.at(2));
        segment.size = cNumber(parts.at(3));
        // A size that cNumber() cannot read comes back as 0, so such an item is skipped along with
        // those of size zero.
        if (segment.size != 0)
            memorySegments.append(segment);
    }
    return true;
}

bool LinkerScriptGenerator::loadPlacementFile(const QString& path, const QString& macros)
{
    MemoryMap map;
    if (!map.load(path, macros, true)) {
        errorText = QStringLiteral("cannot read section placement file ") + path + QStringLiteral(": ") +
                    QString::fromLocal8Bit(map.errorText());
        return false;
    }
    // Segments and sections keep their order from the file, and script() emits them in that order.
    // Names are not checked against the memory segments yet, so the two files may be loaded in
    // either order.
    for (MemoryMapElement* element : map.segments(false)) {
        PlacedSegment placed;
        placed.name = text(element->nameText());
        for (const MemoryMapElement* entry : map.sections(element, true)) {
            Section made;
            made.name = text(entry->nameText());
            made.inputSections = text(entry->inputsections());
            // One arg() call fills both markers: a section ".text" without its own list collects
            // "*(.text .text.*)".
            if (made.inputSections.isEmpty())
                made.inputSections = QStringLiteral("*(%1 %1.*)").arg(made.name);
            made.keep = entry->isKeep();
            if (entry->hasAlignment())
                made.alignment = entry->alignmentValue();
            // A missing load attribute counts as loaded; only an explicit negative value makes the
            // section reserve space alone.
            made.load = !entry->hasLoad() || entry->isLoad();
            made.runin = text(entry->runin());
            made.sizeText = text(entry->sizeText());
            made.hasStart = entry->hasStartText();
            made.start = entry->start();
            made.fill = text(entry->fill());
            made.addressSymbol = text(entry->addressSymbol());
            made.endSymbol = text(entry->endSymbol());
            made.sizeSymbol = text(entry->sizeSymbol());
            placed.sections.append(made);
        }
        placement.append(placed);
    }
    return true;
}

// Replaces the whole placement, so it has to run after the memory segments are loaded. With a
// read-only FLASH and a writable RAM, code goes to FLASH and data to RAM; without a read-only
// segment everything shares the first writable one.
bool LinkerScriptGenerator::useDefaultPlacement()
{
    // These point into memorySegments and hold only while that list is unchanged, as it is
    // throughout this method.
    const Segment* code = nullptr;
    const Segment* data = nullptr;
    for (const Segment& segment : qAsConst(memorySegments)) {
        if (!code && !segment.writable)
            code = &segment;
        if (!data && segment.writable)
            data = &segment;
    }
    if (!data) {
        errorText = QStringLiteral("no writable memory segment for data");
        return false;
    }
    // Comparing the pointers afterwards tells whether .data needs a separate load copy.
    if (!code)
        code = data;
    const bool separate = code != data;

    PlacedSegment codeSegment{code->name, {}};
    // Vectors, start-up code and the constructor and destructor arrays are reached by address or
    // by walking a table rather than by symbol, hence the keep flag.
    codeSegment.sections << section(".vectors", "*(.vectors .vectors.*)", true)
                         << section(".init", "*(.init .init.*)", true)
                         << section(".text", "*(.text .text.* .glue_7t .glue_7 .gnu.linkonce.t.* "
                                             ".gcc_except_table .gcc_except_table.*)")
                         << section(".rodata", "*(.rodata .rodata.* .gnu.linkonce.r.*)");
    Section extab = section(".ARM.extab", "*(.ARM.extab* .gnu.linkonce.armextab.*)");
    Section exidx = section(".ARM.exidx", "*(.ARM.exidx* .gnu.linkonce.armexidx.*)");
    // The ARM unwinder in libgcc finds the exception index table through these two symbols.
    exidx.addressSymbol = QStringLiteral("__exidx_start");
    exidx.endSymbol = QStringLiteral("__exidx_end");
    codeSegment.sections << extab << exidx << section(".preinit_array", "*(.preinit_array .preinit_array.*)", true)
                         << section(".init_array", "*(SORT(.init_array.*)) *(.init_array)", true)
                         << section(".fini_array", "*(SORT(.fini_array.*)) *(.fini_array)", true);
    Section dataSection = section(".data", "*(.data .data.* .gnu.linkonce.d.*)");

    PlacedSegment dataSegment{data->name, {}};
    if (separate) {
        // With two segments, .data is stored after the code and runs in the writable one. The
        // empty .data_run entry comes first there and marks the run place; script() puts .data in
        // its stead.
        dataSection.runin = QStringLiteral(".data_run");
        codeSegment.sections << dataSection;
        Section run;
        run.name = dataSection.runin;
        dataSegment.sections << run;
    } else {
        dataSegment.sections << dataSection;
    }
    Section bss = section(".bss", "*(.bss .bss.* .gnu.linkonce.b.*) *(COMMON)");
    bss.load = false;
    Section nonInit = section(".non_init", "*(.non_init .non_init.*)");
    nonInit.load = false;
    Section heap = reserved(".heap", "__HEAPSIZE__");
    // The symbol "end" marks the heap start, the name that the usual newlib sbrk looks for.
    heap.addressSymbol = QStringLiteral("end");
    dataSegment.sections << bss << nonInit << heap << reserved(".stack", "__STACKSIZE__")
                         << reserved(".stack_process", "__STACKSIZE_PROCESS__");

    placement.clear();
    if (separate)
        placement << codeSegment;
    placement << dataSegment;
    // With a single segment the code sections go in front of the data sections, so .vectors is
    // still the first section of the segment.
    if (!separate)
        placement.first().sections = codeSegment.sections + placement.first().sections;
    return true;
}

bool LinkerScriptGenerator::setSymbols(const QString& list)
{
    // Example: "A=1;B;" gives A the value 1 and B the value 0; the empty part after the last
    // semicolon is ignored. Only the first equals sign separates name from value.
    for (const QString& entry : list.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int equals = entry.indexOf(QLatin1Char('='));
        const QString name = (equals < 0 ? entry : entry.left(equals)).trimmed();
        QString value = equals < 0 ? QString() : entry.mid(equals + 1).trimmed();
        if (value.isEmpty())
            value = QStringLiteral("0");
        // Both parts are written into the script unquoted, so they are checked before being
        // stored. Entries ahead of a rejected one remain in the list.
        if (!isIdentifier(name) || !isScriptFragment(value)) {
            errorText = QStringLiteral("invalid symbol definition: ") + entry;
            return false;
        }
        symbols.append({name, value});
    }
    return true;
}

bool LinkerScriptGenerator::setDefaultFill(const QString& pattern)
{
    // The pattern is written as it stands after "=" in each section without a fill of its own. An
    // empty pattern is rejected too, and the earlier default stays.
    if (!isNumber(pattern)) {
        errorText = QStringLiteral("invalid fill pattern: ") + pattern;
        return false;
    }
    defaultFill = pattern;
    return true;
}

// Returns the first segment of that name, or null. The pointer leads into memorySegments and ends
// with any change to that list.
const LinkerScriptGenerator::Segment* LinkerScriptGenerator::findSegment(const QString& name) const
{
    for (const Segment& segment : memorySegments) {
        if (segment.name == name)
            return &segment;
    }
    return nullptr;
}

// Appends one output section and its symbols to the script. The region is where the section runs;
// a load region that is not empty is where its contents are stored, and an empty one means both
// are the same. Names and expressions are inserted unchecked, so script() validates them first.
void LinkerScriptGenerator::emitSection(QString& out, const Section& section, const QString& region,
                                        const QString& loadRegion, QMap<QString, QString>& usedEnd) const
{
    const QString id = symbolPart(section.name);
    out += QStringLiteral("  ") + section.name;
    if (section.hasStart)
        out += QLatin1Char(' ') + hex(section.start);
    if (!section.load)
        out += QStringLiteral(" (NOLOAD)");
    out += QStringLiteral(" :");
    // Alignments 0 and 1 demand nothing and are left out.
    if (section.alignment > 1)
        out += QStringLiteral(" ALIGN(%1)").arg(section.alignment);
    out += QStringLiteral("\n  {\n    __%1_start__ = .;\n").arg(id);
    for (const QString& item : inputSectionItems(section.inputSections))
        out +=
            QStringLiteral("    ") + (section.keep ? QStringLiteral("KEEP(%1)").arg(item) : item) + QLatin1Char('\n');
    // Comes after the inputs and before the end symbol, so the reserved bytes count in both
    // __..._end__ and SIZEOF. The parentheses keep an expression such as "A + B" together.
    if (!section.sizeText.isEmpty())
        out += QStringLiteral("    . += (%1);\n").arg(section.sizeText);
    out += QStringLiteral("    __%1_end__ = .;\n  } > ").arg(id) + region;
    // ld's grammar fixes this order after the closing brace: run region, load region, then fill.
    if (!loadRegion.isEmpty())
        out += QStringLiteral(" AT > ") + loadRegion;
    const QString fill = section.fill.isEmpty() ? defaultFill : section.fill;
    if (!fill.isEmpty())
        out += QStringLiteral(" =") + fill;
    out += QLatin1Char('\n');

    const QString end = QStringLiteral("ADDR(%1) + SIZEOF(%1)").arg(section.name);
    out += QStringLiteral("  __%1_size__ = SIZEOF(%2);\n").arg(id, section.name);
    // Start-up code can copy a section from its load address to its run address with these. A
    // section that is not loaded has no stored contents, so it gets none.
    if (section.load) {
        out += QStringLiteral("  __%1_load_start__ = LOADADDR(%2);\n").arg(id, section.name);
        out += QStringLiteral("  __%1_load_end__ = LOADADDR(%2) + SIZEOF(%2);\n").arg(id, section.name);
    }
    if (!section.addressSymbol.isEmpty())
        out += QStringLiteral("  %1 = ADDR(%2);\n").arg(section.addressSymbol, section.name);
    if (!section.endSymbol.isEmpty())
        out += QStringLiteral("  %1 = %2;\n").arg(section.endSymbol, end);
    if (!section.sizeSymbol.isEmpty())
        out += QStringLiteral("  %1 = SIZEOF(%2);\n").arg(section.sizeSymbol, section.name);
    // Each section overwrites the entry of its region, so the last one emitted there decides the
    // used end. When .data runs in RAM and loads from FLASH, it moves both: RAM by its run address
    // and FLASH by its load address.
    usedEnd[region] = end;
    if (!loadRegion.isEmpty() && section.load)
        usedEnd[loadRegion] = QStringLiteral("LOADADDR(%1) + SIZEOF(%1)").arg(section.name);
}

// Works in passes: check and filter, pair run places, then write. Nothing is written before all
// checks are through, so a failure returns an empty string rather than half a script.
QString LinkerScriptGenerator::script()
{
    if (memorySegments.isEmpty()) {
        errorText = QStringLiteral("no memory segments");
        return QString();
    }
    // Segment names also become part of symbols such as __RAM_segment_start__, so they have to be
    // identifiers.
    for (const Segment& segment : qAsConst(memorySegments)) {
        if (!isIdentifier(segment.name)) {
            errorText = QStringLiteral("invalid memory segment name: ") + segment.name;
            return QString();
        }
    }

    // Sections placed in segments the memory description lacks are passed over.
    QList<PlacedSegment> placed;
    for (const PlacedSegment& segment : qAsConst(placement)) {
        if (!findSegment(segment.name)) {
            warnings.append(QStringLiteral("segment ") + segment.name +
                            QStringLiteral(" is not in the memory map; its sections are not placed"));
            continue;
        }
        for (const Section& section : segment.sections) {
            // The runin name needs no check here: it is only compared with section names and
            // quoted in warnings, never written to the script.
            const bool valid = isSectionName(section.name) && isScriptFragment(section.inputSections) &&
                               isScriptFragment(section.sizeText) &&
                               (section.fill.isEmpty() || isNumber(section.fill)) &&
                               (section.addressSymbol.isEmpty() || isIdentifier(section.addressSymbol)) &&
                               (section.endSymbol.isEmpty() || isIdentifier(section.endSymbol)) &&
                               (section.sizeSymbol.isEmpty() || isIdentifier(section.sizeSymbol));
            if (!valid) {
                errorText = QStringLiteral("invalid placement of section ") + section.name;
                return QString();
            }
        }
        placed.append(segment);
    }

    // A section with "runin" is emitted where its run section stands.
    QMap<QString, QPair<Section, QString>> runSources;
    // Filled completely before any pairing, because a run section may stand in a later segment
    // than the section that loads there, as .data_run does in the built-in placement.
    QMap<QString, QString> sectionSegments;
    for (const PlacedSegment& segment : qAsConst(placed)) {
        for (const Section& section : segment.sections)
            sectionSegments.insert(section.name, segment.name);
    }
    for (const PlacedSegment& segment : qAsConst(placed)) {
        for (const Section& section : segment.sections) {
            if (section.runin.isEmpty())
                continue;
            // The first section to claim a run place gets it. A later claimant, or one whose run
            // section is not placed, stays in its own segment with a warning.
            if (sectionSegments.value(section.runin).isEmpty() || runSources.contains(section.runin))
                warnings.append(QStringLiteral("section ") + section.name + QStringLiteral(" runs in place: ") +
                                section.runin + QStringLiteral(" is not placed once"));
            else
                runSources.insert(section.runin, {section, segment.name});
        }
    }

    QString out = QStringLiteral("/* Linker script written by mkld. */\n\nMEMORY\n{\n");
    for (const Segment& segment : qAsConst(memorySegments))
        out += QStringLiteral("  %1 (%2) : ORIGIN = %3, LENGTH = %4\n")
                   .arg(segment.name, regionAttributes(segment), hex(segment.start), hex(segment.size));
    out += QStringLiteral("}\n\n");

    // Remembers which symbols have an assignment, so that the size defaults below neither override
    // a caller's value nor appear twice when sections share a size symbol.
    QStringList defined;
    for (const auto& symbol : qAsConst(symbols)) {
        out += QStringLiteral("%1 = %2;\n").arg(symbol.first, symbol.second);
        defined.append(symbol.first);
    }
    // Size symbols that neither the caller nor the command line defines are 0.
    for (const PlacedSegment& segment : qAsConst(placed)) {
        for (const Section& section : segment.sections) {
            // Only a bare symbol gets a default; a number or a longer expression is no identifier
            // and is left alone. DEFINED keeps a value given on the linker's command line.
            if (isIdentifier(section.sizeText) && !defined.contains(section.sizeText)) {
                out += QStringLiteral("%1 = DEFINED(%1) ? %1 : 0;\n").arg(section.sizeText);
                defined.append(section.sizeText);
            }
        }
    }
    out += QLatin1Char('\n');
    for (const Segment& segment : qAsConst(memorySegments)) {
        out += QStringLiteral("__%1_segment_start__ = %2;\n").arg(segment.name, hex(segment.start));
        // The size is 64 bits wide, so the sum does not wrap: 0xFFFF0000 plus 0x10000 gives
        // 0x100000000.
        out += QStringLiteral("__%1_segment_end__ = %2;\n").arg(segment.name, hex(segment.start + segment.size));
        out += QStringLiteral("__%1_segment_size__ = %2;\n").arg(segment.name, hex(segment.size));
    }

    out += QStringLiteral("\nSECTIONS\n{\n");
    QMap<QString, QString> usedEnd;
    for (const PlacedSegment& segment : qAsConst(placed)) {
        for (const Section& section : segment.sections) {
            // A paired section is skipped at home because it is written at its run place. The name
            // is compared as well, so a second section that asked for the same place is still
            // emitted here.
            if (!section.runin.isEmpty() && runSources.contains(section.runin) &&
                runSources.value(section.runin).first.name == section.name)
                continue;
            const auto source = runSources.constFind(section.name);
            if (source == runSources.constEnd()) {
                emitSection(out, section, segment.name, QString(), usedEnd);
                continue;
            }
            const Section& loaded = source.value().first;
            // The loaded section is written under its own name and settings, running in this
            // segment and stored in the one it was listed in. The marker entry contributes only
            // its position.
            emitSection(out, loaded, segment.name, source.value().second, usedEnd);
            const QString id = symbolPart(section.name);
            // The marker is no output section of its own, so its symbols are aliases:
            // __data_run_start__ is ADDR(.data).
            out += QStringLiteral("  __%1_start__ = ADDR(%2);\n").arg(id, loaded.name);
            out += QStringLiteral("  __%1_end__ = ADDR(%2) + SIZEOF(%2);\n").arg(id, loaded.name);
        }
    }
    out += QLatin1Char('\n');
    for (const Segment& segment : qAsConst(memorySegments)) {
        // A segment that received nothing counts as used up to its start, which also satisfies the
        // check below.
        const QString used = usedEnd.value(segment.name, QStringLiteral("__%1_segment_start__").arg(segment.name));
        out += QStringLiteral("  __%1_segment_used_end__ = %2;\n").arg(segment.name, used);
        // The addresses are known only to the linker, so the check is written into the script, and
        // ld stops with the message when it fails. An end equal to the segment end still fits.
        if (checkOverflow)
            out += QStringLiteral("  ASSERT(__%1_segment_used_end__ <= __%1_segment_end__, \"segment %1 overflows\")\n")
                       .arg(segment.name);
    }
    out += QStringLiteral("}\n");
    return out;
}
