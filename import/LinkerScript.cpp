/*
 * Turns GNU ld linker scripts into one placement file (".icf") and the linker properties of a
 * project configuration. Reading and evaluating are separate: the read methods collect regions,
 * assignments, aliases and placements in script order, and nothing is computed until the last
 * token is taken. The regions are then evaluated with what is known at each statement, the symbols
 * a second time with all regions known, and only then are placements written and the layout
 * checked. Faults are thrown as HException during the conversion, before the text is queued in
 * pendingImportFiles and any property is set.
 */
#include "LinkerScript.h"

#include "LinkerScriptExpression.h"
#include "LinkerScriptTokenizer.h"
#include "ProjectCreation.h"
#include "base/HException.h"
#include "project/model/ProjectSystem.h"

#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// Lower-case digits without a prefix or padding, so 0x08000000 gives "8000000"; callers write the
// "0x" themselves.
QString hex(uint64_t value)
{
    return QString::number(value, 16);
}

// What the placement file places for an output section; empty for sections
// the fixed blocks already hold.
QString placementText(const QString& section)
{
    // An empty entry and a missing entry mean different things: an empty one makes writePlacements
    // skip the section, a missing one falls through to the defaults below. The blocks and sections
    // named here must match blockDefinitions, since a block that is placed has to be defined
    // there.
    static const QMap<QString, QString> table = {
        {QStringLiteral(".data"), QStringLiteral("section .data, section .data.*, section .RamFunc*")},
        {QStringLiteral(".bss"), QStringLiteral("section .bss, section .bss.*")},
        {QStringLiteral("._user_heap_stack"),
         QStringLiteral("block heap, block tls, section .non_init, section .fast")},
        {QStringLiteral(".stack"),
         QStringLiteral("block stack, block heap, block tls, section .non_init, section .fast")},
        {QStringLiteral(".text"),
         QStringLiteral("section .init, section .init.*, section .text, section *.text.*, section .rodata, "
                        "section .rodata.*, section .zarqin.*, block exidx, block ctors, block dtors")},
        {QStringLiteral(".heap"), QString()},
        {QStringLiteral(".rodata"), QString()},
        {QStringLiteral(".preinit_array"), QString()},
        {QStringLiteral(".init_array"), QString()},
        {QStringLiteral(".fini_array"), QString()},
        {QStringLiteral(".ctors"), QString()},
        {QStringLiteral(".dtors"), QString()},
        {QStringLiteral(".interrupts"), QStringLiteral("section .isr_vector")},
        {QStringLiteral(".flash_config"), QStringLiteral("section .FlashConfig")},
        {QStringLiteral(".privileged_functions"), QStringLiteral("section privileged_functions")},
        {QStringLiteral(".pbss"), QStringLiteral("section privileged_data")},
        {QStringLiteral(".pdata"), QStringLiteral("section privileged_initialized_data")},
        {QStringLiteral("ROarraySection"), QStringLiteral("section .ROarraySection")},
        {QStringLiteral(".ROM_While1_region"), QStringLiteral("section .ROM_While1_section")},
        {QStringLiteral(".memory_vdata_protected_code"), QStringLiteral("section .vdata_protected_code")},
        {QStringLiteral(".memory_vdata_protected_data"), QStringLiteral("section .vdata_protected_data")},
        {QStringLiteral(".memory_nvdata_protected_code"), QStringLiteral("section .nvdata_protected_code")},
        {QStringLiteral(".memory_nvdata_protected_data"), QStringLiteral("section .nvdata_protected_data")},
    };
    // The found iterator is compared with the end rather than testing the value for emptiness,
    // because an empty value is a valid answer here.
    const auto found = table.constFind(section);
    if (found != table.constEnd())
        return found.value();
    // Covers names such as ".ARM.exidx" and ".ARM.extab" by prefix. The unwind index is already
    // placed with .text, through "block exidx".
    if (section.startsWith(QLatin1String(".ARM")))
        return QString();
    // A section the table does not know is placed under its own name: ".ccmram" gives "section
    // .ccmram".
    return QStringLiteral("section ") + section;
}

// Written unchanged into every placement file, ahead of the "place in" lines that refer to these
// blocks. Constructor and destructor arrays, thread-local data, heap and stack exist only as these
// blocks, which is why placementText returns nothing for output sections such as ".init_array" or
// ".heap".
const char* const blockDefinitions =
    "define block ctors { section .ctors, section .ctors.*, block with alphabetical order { init_array } };\n"
    "define block dtors { section .dtors, section .dtors.*, block with reverse alphabetical order { fini_array } };\n"
    "define block exidx { section .ARM.exidx, section .ARM.exidx.* };\n"
    "define block tbss  { section .tbss,  section .tbss.*  };\n"
    "define block tdata { section .tdata, section .tdata.* };\n"
    "define block tls   { block tbss, block tdata };\n"
    "define block heap  with size = __HEAPSIZE__, alignment = 8, readwrite access { };\n"
    "define block stack with size = __STACKSIZE__, alignment = 8, readwrite access { };\n"
    "do not initialize  { section .non_init };\n"
    "initialize by copy { section .fast };\n"
    "\n\n";

// Written for the generic layout only. __StackTop takes its value from __stack_end__, so that
// layout needs a section that brings in the stack, which checkLayout tests.
const char* const genericSymbols = "define symbol __StackTop=__stack_end__;\n"
                                   "define symbol __data_end__=0;\n"
                                   "define symbol __data_start__=0;\n"
                                   "define symbol __etext=0;\n"
                                   "\n\n";

// Written for the STM32 layout only, after the script's own symbols, because it refers to _estack.
// checkLayout makes sure that the script gave _estack a value.
const char* const stm32StackEnd = "define symbol __stack_end__ = _estack;\n";

// Words GNU ld reads as its own in a script, which therefore name no
// region, symbol or output section of one.
bool isKeyword(const QString& name)
{
    // The lower-case entries are the short forms of ORIGIN and LENGTH that readMemory accepts too.
    // The comparison is case-sensitive, so a region named "Memory" is allowed and one named
    // "MEMORY" is not.
    static const QSet<QString> keywords = {
        "ABSOLUTE",
        "ADDR",
        "ALIGN",
        "ALIGNOF",
        "ALIGN_WITH_INPUT",
        "ASSERT",
        "AT",
        "BIND",
        "BLOCK",
        "BYTE",
        "CONSTANT",
        "CONSTRUCTORS",
        "CREATE_OBJECT_SYMBOLS",
        "DATA_SEGMENT_ALIGN",
        "DATA_SEGMENT_END",
        "DATA_SEGMENT_RELRO_END",
        "DEFINED",
        "ENTRY",
        "EXCLUDE_FILE",
        "EXTERN",
        "FILL",
        "FLOAT",
        "FORCE_COMMON_ALLOCATION",
        "FORCE_GROUP_ALLOCATION",
        "GROUP",
        "HIDDEN",
        "HLL",
        "INCLUDE",
        "INHIBIT_COMMON_ALLOCATION",
        "INPUT",
        "INPUT_SECTION_FLAGS",
        "INSERT",
        "KEEP",
        "LD_FEATURE",
        "LENGTH",
        "LOADADDR",
        "LOG2CEIL",
        "LONG",
        "MAP",
        "MAX",
        "MEMORY",
        "MIN",
        "NEXT",
        "NOCROSSREFS",
        "NOCROSSREFS_TO",
        "NOFLOAT",
        "ONLY_IF_RO",
        "ONLY_IF_RW",
        "ORIGIN",
        "OUTPUT",
        "OUTPUT_ARCH",
        "OUTPUT_FORMAT",
        "OVERLAY",
        "PHDRS",
        "PROVIDE",
        "PROVIDE_HIDDEN",
        "QUAD",
        "REGION_ALIAS",
        "SEARCH_DIR",
        "SECTIONS",
        "SEGMENT_START",
        "SHORT",
        "SIZEOF",
        "SIZEOF_HEADERS",
        "SORT",
        "SORT_BY_ALIGNMENT",
        "SORT_BY_INIT_PRIORITY",
        "SORT_BY_NAME",
        "SORT_NONE",
        "SQUAD",
        "STARTUP",
        "SUBALIGN",
        "SYSLIB",
        "TARGET",
        "VERSION",
        "l",
        "len",
        "o",
        "org",
    };
    return keywords.contains(name);
}

// Region and symbol names the placement file's reader takes.
bool isPlacementName(const QString& name)
{
    // Anchored at both ends, so dots, dollar signs and blanks are refused even where ld would take
    // them. The location counter "." therefore cannot pass as a symbol name.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return pattern.match(name).hasMatch() && !isKeyword(name);
}

// Output section names, and input section patterns, that the placement
// file's reader takes and that stay names in the GNU ld script made of it.
bool isSectionName(const QString& name, bool pattern)
{
    // The wildcard form adds "*", "?" and brackets and applies only when pattern is true, that is
    // for input sections placed at an address. ".text*" passes as a pattern but not as an output
    // section name. Neither form lets a name start with a digit or "-".
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_.$][A-Za-z0-9_.$\\-]*$"));
    static const QRegularExpression wildcard(QStringLiteral("^[A-Za-z_.$*?\\[][A-Za-z0-9_.$\\-*?\\[\\]]*$"));
    return (plain.match(name).hasMatch() || (pattern && wildcard.match(name).hasMatch())) && !isKeyword(name);
}

// Compound operators count as assignments as well. Both the top level and SECTIONS use this test
// on the token after a name to tell an assignment from a command or an output section.
bool isAssignment(const LinkerScriptToken& token)
{
    static const QStringList operators = {QStringLiteral("="),   QStringLiteral("+="), QStringLiteral("-="),
                                          QStringLiteral("*="),  QStringLiteral("/="), QStringLiteral("<<="),
                                          QStringLiteral(">>="), QStringLiteral("&="), QStringLiteral("|=")};
    return token.kind == LinkerScriptToken::Punctuation && operators.contains(token.text);
}

// True when the token is one of the given names; an empty list gives false.
bool isNameIn(const LinkerScriptToken& token, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (token.isName(name))
            return true;
    }
    return false;
}

// The end of the script has no text worth quoting, so messages name it in words; other tokens
// appear in quotation marks as written.
QString describe(const LinkerScriptToken& token)
{
    return token.kind == LinkerScriptToken::End ? QStringLiteral("the end of the script")
                                                : QLatin1Char('"') + token.text + QLatin1Char('"');
}

// Tests the ASCII ranges by hand because QChar::isLetterOrNumber also accepts letters and digits
// outside ASCII.
bool isAsciiWordCharacter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

// Whether GNU ld would read two pieces written without a blank as one token.
bool needsBlank(LinkerScriptToken::Kind previousKind, const QString& previous, LinkerScriptToken::Kind kind,
                const QString& next)
{
    // Both pieces must be non-empty, since their last and first characters are read. symbolText
    // calls this only after it has written a first piece.
    const QChar a = previous.back();
    const QChar b = next.front();
    // A name can run on into these marks in ld, which also reads file names. "_end / 2" is
    // therefore written as "_end /2": the blank before the slash stays, the one after it is not
    // needed.
    if (previousKind == LinkerScriptToken::Name)
        return isAsciiWordCharacter(b) || QStringLiteral(".$\\/~").contains(b);
    if (previousKind == LinkerScriptToken::Number)
        return isAsciiWordCharacter(b) || b == QLatin1Char('$');
    // Only the two characters that meet matter, so longer operators need no entries: "<<=" cannot
    // arise from two pieces unless one of these pairs or an existing operator is already involved.
    if (previousKind == LinkerScriptToken::Punctuation && kind == LinkerScriptToken::Punctuation) {
        static const QStringList pairs = {
            QStringLiteral("<<"), QStringLiteral(">>"), QStringLiteral("<="), QStringLiteral(">="),
            QStringLiteral("=="), QStringLiteral("!="), QStringLiteral("&&"), QStringLiteral("||"),
            QStringLiteral("/*"), QStringLiteral("*/"), QStringLiteral("+="), QStringLiteral("-="),
            QStringLiteral("*="), QStringLiteral("/="), QStringLiteral("&="), QStringLiteral("|=")};
        return pairs.contains(QString(a) + b);
    }
    return false;
}

// One entry of MEMORY as read. Origin and length stay expressions because they may use symbols and
// regions whose values are worked out later, in evaluateRegions. The name stays a token so that an
// error can point at its place in the script.
struct RegionDeclaration {
    LinkerScriptToken name;
    QString attributes;
    LinkerScriptExpression origin;
    LinkerScriptExpression length;
};

// One top-level assignment. For a compound op, value holds only the right-hand operand; the old
// value is looked up when assign runs. provide marks the forms that give way to an earlier
// assignment of the same symbol.
struct Assignment {
    LinkerScriptToken name;
    QString op;
    bool provide = false;
    LinkerScriptExpression value;
};

// Both names stay tokens because the region is looked up only in evaluateRegions, and a fault
// there has to name the right spot.
struct RegionAlias {
    LinkerScriptToken alias;
    LinkerScriptToken region;
};

// One step in the order of the script. kind selects the list and index the entry in it: Region for
// m_declarations, Symbol for m_assignments, Alias for m_aliasDeclarations. The lists are only
// appended to, so an index stays valid.
struct Statement {
    enum Kind { Region, Symbol, Alias };
    Kind kind = Region;
    int index = 0;
};

// An output section placed in a region, or an input section placed at an
// address (". = ABSOLUTE(address); *(section)").
struct Placement {
    // With address false, section is an output section and at is the region token after ">". With
    // address true, section is an input section pattern, addressValue holds the address, and at
    // merely repeats the name token for error messages.
    QString section;
    LinkerScriptToken name;
    LinkerScriptToken at;
    bool address = false;
    LinkerScriptExpression addressValue;
};

// An evaluated region. writable selects "RWX" or "RX" access and the fill pattern of the simulated
// memory.
struct Region {
    uint32_t origin = 0;
    uint32_t length = 0;
    bool writable = false;
};

// One conversion: reads the statements of the scripts, evaluates them as
// GNU ld would and collects the placement file's text, the memory regions
// and the stack and heap sizes.
class LinkerScriptConverter : public LinkerScriptExpression::Values {
public:
    // The lexer is held by reference and must outlive the converter. An object serves one
    // conversion: the statement lists, segments and simulation are appended to and not reset by
    // convert.
    LinkerScriptConverter(bool stm32Layout, LinkerScriptLexer& lexer) : m_stm32Layout(stm32Layout), m_lexer(lexer)
    {
        // Assignments to these two names set stackSize and heapSize instead of becoming "define
        // symbol" lines, so the layout decides which symbols of the script are taken out.
        m_stackName = stm32Layout ? QStringLiteral("_Min_Stack_Size") : QStringLiteral("STACK_SIZE");
        m_heapName = stm32Layout ? QStringLiteral("_Min_Heap_Size") : QStringLiteral("HEAP_SIZE");
    }

    // Reads and evaluates every statement and returns the placement file's
    // text; throws HException naming the script and line of a fault.
    QString convert();

    // Filled by evaluateStatements, one entry per region joined by ";". A read-only FLASH at
    // 0x8000000 with 0x80000 bytes gives "FLASH RX 0x8000000 0x80000" here and "RX
    // 0x8000000,0x80000,FFFFFFFF" in simulation.
    QString segments;
    QString simulation;
    // Both sizes stay 0 when the script does not assign the matching symbol.
    uint32_t stackSize = 0;
    uint32_t heapSize = 0;

    // The three overrides answer LinkerScriptExpression while it evaluates, from the maps as they
    // stand at that statement. They report failure through the return value and reason rather than
    // throwing, so that assign can treat an unknown value as something to remember.
    bool symbol(const QString& name, uint64_t& value, QString& reason) const override;
    bool isDefined(const QString& name) const override;
    bool region(const QString& name, bool origin, uint64_t& value, QString& reason) const override;

private:
    // The structure of the script is read in Command mode. Values are left to
    // LinkerScriptExpression::read, which takes its tokens from the same lexer, so each side goes
    // on where the other stopped.
    LinkerScriptToken take() { return m_lexer.take(LinkerScriptLexer::Command); }
    LinkerScriptToken peek() { return m_lexer.peek(LinkerScriptLexer::Command); }
    [[noreturn]] void unexpected(const LinkerScriptToken& token, const QString& expected)
    {
        m_lexer.fail(token, QStringLiteral("expected %1 but found %2").arg(expected, describe(token)));
    }
    // Takes the next token and throws unless it is the given mark; context completes the message,
    // as in: expected "{" after MEMORY.
    void expect(const char* punctuation, const QString& context);
    LinkerScriptToken takeName(const QString& expected);
    void skipGroup();
    void skipStatement();

    void readMemory();
    void readSections();
    void readOutputSection(const LinkerScriptToken& section);
    void readAbsolutePlacement();
    void readProvide(const LinkerScriptToken& keyword);
    void readRegionAlias();
    void addAssignment(const LinkerScriptToken& name, const QString& op, bool provide);

    // For values that must be known at this point: throws at the offending token, where assign
    // hands the reason back to its caller.
    uint64_t evaluate(const LinkerScriptExpression& expression) const;
    bool assign(const Assignment& assignment, uint64_t& value, bool& skipped, LinkerScriptToken& at,
                QString& reason) const;
    void evaluateRegions();
    QString evaluateStatements();
    QString symbolText(const Assignment& assignment, uint64_t value) const;
    QString writePlacements() const;
    void checkLayout() const;
    // One lookup is enough, because evaluateRegions accepts an alias only for a declared region,
    // never for another alias. A name that is no alias comes back unchanged, whether or not such a
    // region exists.
    QString resolve(const QString& name) const { return m_aliases.value(name, name); }

    bool m_stm32Layout;
    LinkerScriptLexer& m_lexer;
    QString m_stackName;
    QString m_heapName;

    // The order across the three lists below it; both evaluation passes walk this list, not the
    // separate ones.
    QList<Statement> m_statements;
    QList<RegionDeclaration> m_declarations;
    QList<Assignment> m_assignments;
    QList<RegionAlias> m_aliasDeclarations;
    QList<Placement> m_placements;
    // Regions named after "AT>". They are checked to exist but add nothing to the placement text.
    QList<LinkerScriptToken> m_loadRegions;
    // Names of output sections that hold a KEEP and are placed in a region; writePlacements turns
    // them into "keep" lines.
    QSet<QString> m_kept;

    // What expressions see: the regions, aliases and symbols known at the
    // statement being evaluated.
    QMap<QString, Region> m_regions;
    // Alias to region name, filled in evaluateRegions and still needed by the later steps, so
    // evaluateStatements does not clear it with the symbols.
    QMap<QString, QString> m_aliases;
    // A symbol is in m_symbols with its value or in m_unknown with the reason it has none.
    // evaluateRegions removes it from one when it enters the other.
    QMap<QString, uint64_t> m_symbols;
    QMap<QString, QString> m_unknown;
    // These two hold every name the script declares or assigns, regardless of position. They serve
    // only the messages, to tell a name used too early from one that does not exist.
    QSet<QString> m_declaredRegions;
    QSet<QString> m_assignedSymbols;
};

void LinkerScriptConverter::expect(const char* punctuation, const QString& context)
{
    const LinkerScriptToken token = take();
    if (!token.is(punctuation))
        unexpected(token, QStringLiteral("\"%1\" %2").arg(QLatin1String(punctuation), context));
}

// Quoted names are accepted as well. The end of the script is neither kind, so it throws here too.
LinkerScriptToken LinkerScriptConverter::takeName(const QString& expected)
{
    const LinkerScriptToken token = take();
    if (token.kind != LinkerScriptToken::Name && token.kind != LinkerScriptToken::Quoted)
        unexpected(token, expected);
    return token;
}

// Skips a parenthesised or braced group whose opening mark comes next.
void LinkerScriptConverter::skipGroup()
{
    // Callers have already peeked at the opening mark. Only marks of its own sort are counted:
    // inside "(" a brace is just another token. An unclosed group is reported at its opening,
    // since the end of the script would tell the reader nothing.
    const LinkerScriptToken open = take();
    const QString close = open.is("(") ? QStringLiteral(")") : QStringLiteral("}");
    int depth = 1;
    while (depth > 0) {
        const LinkerScriptToken token = take();
        if (token.kind == LinkerScriptToken::End)
            m_lexer.fail(open, QStringLiteral("\"%1\" is never closed").arg(open.text));
        if (token.kind == LinkerScriptToken::Punctuation && token.text == open.text)
            ++depth;
        else if (token.kind == LinkerScriptToken::Punctuation && token.text == close)
            --depth;
    }
}

// Skips to the end of an assignment inside SECTIONS, which is not converted.
void LinkerScriptConverter::skipStatement()
{
    for (;;) {
        const LinkerScriptToken token = peek();
        if (token.kind == LinkerScriptToken::End)
            unexpected(token, QStringLiteral("\";\""));
        // The last assignment in SECTIONS may lack its ";". The brace is only peeked at, so that
        // readSections still finds it and ends the block.
        if (token.is("}"))
            return;
        take();
        if (token.is(";"))
            return;
    }
}

// First reads all scripts to the end, then evaluates. The order of the later calls matters:
// evaluateStatements needs the regions from evaluateRegions, writePlacements needs both regions
// and symbols, and checkLayout needs the sizes and symbols that evaluateStatements leaves behind.
// The text is assembled so that regions, symbols and blocks are defined ahead of the lines that
// place them.
QString LinkerScriptConverter::convert()
{
    for (;;) {
        const LinkerScriptToken token = take();
        if (token.kind == LinkerScriptToken::End)
            break;
        if (token.is(";") || token.is(","))
            continue;
        if (token.isName("MEMORY")) {
            readMemory();
            continue;
        }
        if (token.isName("SECTIONS")) {
            readSections();
            continue;
        }
        // These words count as commands only before "("; otherwise the token goes on to the
        // assignment test further down.
        if (isNameIn(token, {"PROVIDE", "PROVIDE_HIDDEN", "HIDDEN"}) && peek().is("(")) {
            readProvide(token);
            continue;
        }
        if (token.isName("REGION_ALIAS") && peek().is("(")) {
            readRegionAlias();
            continue;
        }
        if (isNameIn(token, {"FORCE_COMMON_ALLOCATION", "INHIBIT_COMMON_ALLOCATION", "FORCE_GROUP_ALLOCATION"}))
            continue;
        // Has no parentheses, so skipGroup cannot pass over it. Both words are read and dropped,
        // and a ";" after them is passed by the separator test above.
        if (token.isName("INSERT")) {
            takeName(QStringLiteral("AFTER or BEFORE"));
            takeName(QStringLiteral("an output section"));
            continue;
        }
        if (token.kind == LinkerScriptToken::Name || token.kind == LinkerScriptToken::Quoted) {
            const LinkerScriptToken next = peek();
            if (isAssignment(next)) {
                // Takes the operator, which next still holds. addAssignment reads the value and
                // leaves the terminator, so a missing ";" is noticed here and not in the middle of
                // the next statement.
                take();
                addAssignment(token, next.text, false);
                const LinkerScriptToken end = take();
                if (!end.is(";") && !end.is(","))
                    unexpected(end, QStringLiteral("\";\" after the value of %1").arg(token.text));
                continue;
            }
            // Commands such as ENTRY(...), GROUP(...), OUTPUT_FORMAT(...),
            // and the PHDRS and VERSION blocks, have no part in placement.
            if (token.kind == LinkerScriptToken::Name && (next.is("(") || next.is("{"))) {
                skipGroup();
                continue;
            }
        }
        m_lexer.fail(token, QStringLiteral("unexpected %1").arg(describe(token)));
    }

    evaluateRegions();
    QString text = QStringLiteral("define memory with size = 4G;\n\n");
    text += evaluateStatements();
    text += QLatin1String(blockDefinitions);
    if (!m_stm32Layout)
        text += QLatin1String(genericSymbols);
    text += writePlacements();
    if (m_stm32Layout)
        text += QLatin1String(stm32StackEnd);
    checkLayout();
    return text;
}

// What the edition linker needs of every placement file: regions and the
// end of the stack.
void LinkerScriptConverter::checkLayout() const
{
    // Runs after the text is complete, because it judges the results of evaluation: m_regions,
    // m_symbols and the two sizes.
    if (m_regions.isEmpty())
        m_lexer.fail(QStringLiteral("no memory region is declared"));
    // The generic layout's __StackTop is the end of the stack block, else of
    // the region that holds .bss.
    bool stackEnds = m_stm32Layout;
    for (const Placement& placement : qAsConst(m_placements))
        stackEnds = stackEnds || (!placement.address && (placement.section == QLatin1String(".bss") ||
                                                         placement.section == QLatin1String(".stack")));
    if (!stackEnds)
        m_lexer.fail(QStringLiteral("no .bss or .stack output section is placed in a memory region, so the end "
                                    "of the stack is not known"));
    // m_symbols holds only symbols with a value, so a PROVIDE of _estack that was put off until
    // linking does not count.
    if (m_stm32Layout && !m_symbols.contains(QStringLiteral("_estack")))
        m_lexer.fail(QStringLiteral("_estack, the end of the stack, is never assigned"));
    // convertLinkerScripts adds the two sizes in 32 bits. Comparing with the room left avoids
    // forming a sum that could wrap: with a stack of 0x400 the heap may be at most 0xFFFFFBFF.
    if (m_stm32Layout && heapSize > 0xFFFFFFFFu - stackSize)
        m_lexer.fail(QStringLiteral("%1 and %2 together do not fit 32 bits").arg(m_heapName, m_stackName));
}

// Reads entries such as "RAM (xrw) : ORIGIN = 0x20000000, LENGTH = 0x10000" until the closing
// brace. The end of the script is not a name, so an unclosed block throws instead of looping.
// Several MEMORY blocks simply add to the same list.
void LinkerScriptConverter::readMemory()
{
    expect("{", QStringLiteral("after MEMORY"));
    for (;;) {
        const LinkerScriptToken name = take();
        if (name.is("}"))
            return;
        if (name.is(","))
            continue;
        if (name.kind != LinkerScriptToken::Name)
            unexpected(name, QStringLiteral("a memory region or \"}\""));
        const QString context = QStringLiteral("in memory region ") + name.text;
        RegionDeclaration region;
        region.name = name;
        LinkerScriptToken token = take();
        // Attributes are optional. Without them token already holds the ":" that is tested next;
        // with them it has to be read anew after the closing parenthesis.
        if (token.is("(")) {
            const LinkerScriptToken attributes = take();
            static const QRegularExpression letters(QStringLiteral("^[rwxailRWXAIL!]+$"));
            if (attributes.kind != LinkerScriptToken::Name || !letters.match(attributes.text).hasMatch())
                m_lexer.fail(
                    attributes,
                    QStringLiteral("invalid attributes %1 of memory region %2").arg(describe(attributes), name.text));
            region.attributes = attributes.text;
            expect(")", context);
            token = take();
        }
        if (!token.is(":"))
            unexpected(token, QStringLiteral("\":\" ") + context);
        const LinkerScriptToken origin = take();
        if (!isNameIn(origin, {"ORIGIN", "org", "o"}))
            unexpected(origin, QStringLiteral("ORIGIN ") + context);
        expect("=", context);
        region.origin = LinkerScriptExpression::read(m_lexer);
        // The comma between origin and length may be left out.
        if (peek().is(","))
            take();
        const LinkerScriptToken length = take();
        if (!isNameIn(length, {"LENGTH", "len", "l"}))
            unexpected(length, QStringLiteral("LENGTH ") + context);
        expect("=", context);
        region.length = LinkerScriptExpression::read(m_lexer);
        m_declarations.append(region);
        // The index is taken after the append, so it points at the entry just added; swapping the
        // two lines would point at the one before.
        m_statements.append({Statement::Region, m_declarations.size() - 1});
    }
}

// Shared by plain assignments and the PROVIDE forms. Reads the value but does not evaluate it, and
// leaves the token after it to the caller, since that is ";" in one case and ")" in the other.
void LinkerScriptConverter::addAssignment(const LinkerScriptToken& name, const QString& op, bool provide)
{
    Assignment assignment;
    assignment.name = name;
    assignment.op = op;
    assignment.provide = provide;
    assignment.value = LinkerScriptExpression::read(m_lexer);
    m_assignments.append(assignment);
    m_statements.append({Statement::Symbol, m_assignments.size() - 1});
}

// PROVIDE(name = value) and the like at the top level: an assignment, which
// PROVIDE makes only for a symbol not assigned before.
void LinkerScriptConverter::readProvide(const LinkerScriptToken& keyword)
{
    expect("(", QStringLiteral("after ") + keyword.text);
    const LinkerScriptToken name = takeName(QStringLiteral("a symbol name"));
    expect("=", QStringLiteral("after ") + name.text);
    // HIDDEN changes only how the symbol is seen and so assigns unconditionally; PROVIDE and
    // PROVIDE_HIDDEN yield to an earlier assignment.
    addAssignment(name, QStringLiteral("="), !keyword.isName("HIDDEN"));
    expect(")", QStringLiteral("after the value of ") + name.text);
    if (peek().is(";"))
        take();
}

// Only records the pair of names. That the region exists and the alias is new is tested in
// evaluateRegions, at this statement's place in the order.
void LinkerScriptConverter::readRegionAlias()
{
    expect("(", QStringLiteral("after REGION_ALIAS"));
    RegionAlias alias;
    alias.alias = takeName(QStringLiteral("an alias name"));
    expect(",", QStringLiteral("after the alias name"));
    alias.region = takeName(QStringLiteral("a memory region"));
    expect(")", QStringLiteral("after the memory region"));
    if (peek().is(";"))
        take();
    m_aliasDeclarations.append(alias);
    m_statements.append({Statement::Alias, m_aliasDeclarations.size() - 1});
}

// Takes from SECTIONS only what decides placement. Assignments, ASSERT and PROVIDE in it are
// skipped, so symbols set there never reach m_assignments, and symbol() does not know them.
void LinkerScriptConverter::readSections()
{
    expect("{", QStringLiteral("after SECTIONS"));
    for (;;) {
        const LinkerScriptToken token = take();
        if (token.is("}"))
            return;
        if (token.kind == LinkerScriptToken::End)
            unexpected(token, QStringLiteral("\"}\" at the end of SECTIONS"));
        if (token.is(";") || isNameIn(token, {"CREATE_OBJECT_SYMBOLS", "CONSTRUCTORS"}))
            continue;
        if (isNameIn(token, {"ASSERT", "PROVIDE", "PROVIDE_HIDDEN", "HIDDEN", "ENTRY"}) && peek().is("(")) {
            skipGroup();
            if (peek().is(";"))
                take();
            continue;
        }
        if (token.kind != LinkerScriptToken::Name && token.kind != LinkerScriptToken::Quoted)
            unexpected(token, QStringLiteral("an output section or an assignment"));
        // Also catches statements on the location counter, such as ". = ALIGN(4);", which would
        // otherwise be taken for an output section named ".".
        if (isAssignment(peek())) {
            take();
            skipStatement();
            continue;
        }
        if (token.isName("OVERLAY"))
            m_lexer.fail(token, QStringLiteral("OVERLAY cannot be converted"));
        readOutputSection(token);
    }
}

// Reads one output section in three stages: the header up to "{", the body up to its matching "}",
// and the regions after it. A placement is recorded only when "> region" follows, so a section
// without a region, such as a discarded one, adds no line.
void LinkerScriptConverter::readOutputSection(const LinkerScriptToken& section)
{
    const QString context = QStringLiteral("in output section ") + section.text;
    // An address, a type and the like before ":", AT(...), ALIGN(...) and
    // the like after it.
    for (const char* mark : {":", "{"}) {
        // The outer loop runs twice: first up to ":", then up to "{". In ".data 0x100 : ALIGN(8)
        // {" the first run drops the address and the second the alignment. A brace or ";" that
        // comes too early throws, as it would belong to other code.
        for (;;) {
            const LinkerScriptToken token = take();
            if (token.is(mark))
                break;
            if (token.kind == LinkerScriptToken::End || token.is("{") || token.is("}") || token.is(";"))
                unexpected(token, QStringLiteral("\"%1\" %2").arg(QLatin1String(mark), context));
        }
    }
    // One KEEP anywhere in the body marks the whole output section. Braces are counted so that a
    // nested pair does not end the body.
    bool keep = false;
    for (int depth = 1; depth > 0;) {
        const LinkerScriptToken token = peek();
        if (token.kind == LinkerScriptToken::End)
            unexpected(token, QStringLiteral("\"}\" ") + context);
        take();
        if (token.is("{"))
            ++depth;
        else if (token.is("}"))
            --depth;
        else if (token.isName("KEEP"))
            keep = true;
        else if (token.isName("."))
            readAbsolutePlacement();
    }
    // The regions, program headers and fill after the body, in any order.
    for (;;) {
        // Peeked at, because the first token that fits none of the cases belongs to the next
        // section and must be left for readSections. For "> RAM AT> FLASH :data =0xFF" the loop
        // runs four times.
        const LinkerScriptToken token = peek();
        if (token.is(">")) {
            take();
            Placement placement;
            placement.section = section.text;
            placement.name = section;
            // Any addresses found in the body were appended before this, so their "place at
            // address" lines come ahead of the section's own line.
            placement.at = takeName(QStringLiteral("a memory region after \">\""));
            m_placements.append(placement);
            if (keep)
                m_kept.insert(section.text);
        } else if (token.isName("AT")) {
            take();
            expect(">", QStringLiteral("after AT"));
            m_loadRegions.append(takeName(QStringLiteral("a memory region after \"AT>\"")));
        } else if (token.is(":")) {
            take();
            takeName(QStringLiteral("a program header after \":\""));
        } else if (token.is("=")) {
            take();
            // The fill value is read only to get past it; the result is dropped.
            LinkerScriptExpression::read(m_lexer);
        } else {
            if (token.is(","))
                take();
            return;
        }
    }
}

// After "." in an output section: ". = ABSOLUTE(address); *(section)" places
// the input section at the address; at the first token that does not match,
// the body goes on with it.
void LinkerScriptConverter::readAbsolutePlacement()
{
    // ". = ABSOLUTE(0x08001000); *(.config)" becomes "place at address 0x08001000 { section
    // .config };". Each step peeks before it takes, so a token that does not fit, above all a "}",
    // stays for the body loop, whose brace count would otherwise go wrong.
    if (!peek().is("="))
        return;
    take();
    if (!peek().isName("ABSOLUTE"))
        return;
    take();
    if (!peek().is("("))
        return;
    take();
    Placement placement;
    placement.address = true;
    placement.addressValue = LinkerScriptExpression::read(m_lexer);
    // "*" is accepted as a punctuation mark or as a name, whichever way the lexer delivers it.
    for (const char* expected : {")", ";", "*", "("}) {
        const LinkerScriptToken token = peek();
        if (!token.is(expected) && !token.isName(expected))
            return;
        take();
    }
    // Only the first pattern in the parentheses is used. It is not taken, and the body loop passes
    // over it and whatever follows.
    const LinkerScriptToken input = peek();
    if (input.kind != LinkerScriptToken::Name)
        return;
    placement.section = input.text;
    placement.name = input;
    placement.at = input;
    m_placements.append(placement);
}

// Passes this object as the source of symbols and regions, so the result depends on how far the
// maps are filled when it is called.
uint64_t LinkerScriptConverter::evaluate(const LinkerScriptExpression& expression) const
{
    uint64_t value = 0;
    LinkerScriptToken at;
    QString reason;
    bool linkTime = false;
    if (!expression.evaluate(*this, value, at, reason, linkTime))
        m_lexer.fail(at, reason);
    return value;
}

bool LinkerScriptConverter::symbol(const QString& name, uint64_t& value, QString& reason) const
{
    const auto found = m_symbols.constFind(name);
    if (found != m_symbols.constEnd()) {
        value = found.value();
        return true;
    }
    // The stored reason comes first: if a symbol has no value because of an undefined region, its
    // users report that region and not merely the symbol.
    if (m_unknown.contains(name))
        reason = m_unknown.value(name);
    else if (m_assignedSymbols.contains(name))
        reason = QStringLiteral("symbol %1 is used before it is assigned").arg(name);
    else
        reason = QStringLiteral("undefined symbol %1").arg(name);
    return false;
}

// A symbol whose value could not be worked out still counts as defined, because an assignment for
// it has been seen. A later PROVIDE of the same name is skipped on that ground.
bool LinkerScriptConverter::isDefined(const QString& name) const
{
    return m_symbols.contains(name) || m_unknown.contains(name);
}

// Gives the origin or the length, as the flag says, and accepts aliases. While evaluateRegions
// runs, m_regions holds only the regions passed so far, hence the separate message for one
// declared further down.
bool LinkerScriptConverter::region(const QString& name, bool origin, uint64_t& value, QString& reason) const
{
    const auto found = m_regions.constFind(resolve(name));
    if (found != m_regions.constEnd()) {
        value = origin ? found.value().origin : found.value().length;
        return true;
    }
    reason = m_declaredRegions.contains(name) ? QStringLiteral("memory region %1 is declared after this").arg(name)
                                              : QStringLiteral("undefined memory region %1").arg(name);
    return false;
}

// An assignment's new value. A PROVIDE is skipped for a symbol assigned
// before, and, as inside SECTIONS, for a value only the link knows.
bool LinkerScriptConverter::assign(const Assignment& assignment, uint64_t& value, bool& skipped, LinkerScriptToken& at,
                                   QString& reason) const
{
    // Four outcomes. True with skipped clear: value holds the result. True with skipped set: an
    // earlier assignment stands and value is untouched. False with skipped set: a PROVIDE that has
    // to wait for the link. False with skipped clear: a fault, described by at and reason.
    const QString& name = assignment.name.text;
    skipped = assignment.provide && isDefined(name);
    if (skipped)
        return true;
    uint64_t operand = 0;
    bool linkTime = false;
    if (!assignment.value.evaluate(*this, operand, at, reason, linkTime)) {
        skipped = assignment.provide && linkTime;
        if (skipped)
            reason = QStringLiteral("%1 is only known when linking").arg(name);
        return false;
    }
    uint64_t previous = 0;
    // Only compound operators need the old value: after "x = 4", "x += 2" looks up 4 and applies 2
    // to give 6. For a plain "=" previous stays 0 and no lookup is made, so a first assignment
    // does not fail.
    if (assignment.op != QLatin1String("=") && !symbol(name, previous, reason)) {
        at = assignment.name;
        return false;
    }
    if (!LinkerScriptExpression::apply(assignment.op, previous, operand, value, reason)) {
        at = assignment.name;
        return false;
    }
    return true;
}

// The regions in the order of the script, each with what is known where it
// stands: the regions declared before it and the symbols assigned before it.
void LinkerScriptConverter::evaluateRegions()
{
    // Filled before the walk starts; built up along the way, the sets could not tell a name that
    // comes later from one that never comes.
    for (const RegionDeclaration& declaration : qAsConst(m_declarations))
        m_declaredRegions.insert(declaration.name.text);
    for (const Assignment& assignment : qAsConst(m_assignments))
        m_assignedSymbols.insert(assignment.name.text);

    for (const Statement& statement : qAsConst(m_statements)) {
        if (statement.kind == Statement::Symbol) {
            const Assignment& assignment = m_assignments.at(statement.index);
            uint64_t value = 0;
            bool skipped = false;
            LinkerScriptToken at;
            QString reason;
            if (assign(assignment, value, skipped, at, reason)) {
                if (!skipped) {
                    m_symbols.insert(assignment.name.text, value);
                    m_unknown.remove(assignment.name.text);
                }
            } else {
                // A failure is not fatal in this pass. "_estack = ORIGIN(RAM) + LENGTH(RAM);"
                // ahead of MEMORY has no value yet and gets one in evaluateStatements. The reason
                // is kept and thrown only if a region depends on the symbol, and an older value is
                // removed so that no region is computed from it.
                m_symbols.remove(assignment.name.text);
                m_unknown.insert(assignment.name.text, reason);
            }
        } else if (statement.kind == Statement::Alias) {
            const RegionAlias& alias = m_aliasDeclarations.at(statement.index);
            // Looks in m_regions only, so an alias of an alias is refused here, which is what lets
            // resolve stop after one step.
            if (!m_regions.contains(alias.region.text))
                m_lexer.fail(alias.region, QStringLiteral("memory region %1 for alias %2 is not declared")
                                               .arg(alias.region.text, alias.alias.text));
            // Regions and aliases share one set of names; the region case below makes the same
            // test from its side.
            if (m_regions.contains(alias.alias.text) || m_aliases.contains(alias.alias.text))
                m_lexer.fail(alias.alias, QStringLiteral("%1 names a memory region already").arg(alias.alias.text));
            m_aliases.insert(alias.alias.text, alias.region.text);
        } else {
            const RegionDeclaration& declaration = m_declarations.at(statement.index);
            const QString& name = declaration.name.text;
            // Both values are evaluated before the region is inserted, so a region cannot refer to
            // itself.
            const uint64_t origin = evaluate(declaration.origin);
            const uint64_t length = evaluate(declaration.length);
            if (m_regions.contains(name) || m_aliases.contains(name))
                m_lexer.fail(declaration.name, QStringLiteral("memory region %1 is declared twice").arg(name));
            if (!isPlacementName(name))
                m_lexer.fail(declaration.name, QStringLiteral("invalid memory region name \"%1\"").arg(name));
            if (origin > 0xFFFFFFFFu)
                m_lexer.fail(declaration.origin.tokens().first(),
                             QStringLiteral("memory region %1 starts past 4G at 0x%2").arg(name, hex(origin)));
            // Relies on the test of origin before it, without which the subtraction could wrap. A
            // region may end exactly at 4G: with origin 0x20000000, a length of 0xE0000000 passes
            // and one byte more throws.
            if (length > 0x100000000u - origin)
                m_lexer.fail(declaration.length.tokens().first(),
                             QStringLiteral("memory region %1 (0x%2 bytes at 0x%3) ends past 4G")
                                 .arg(name, hex(length), hex(origin)));
            Region region;
            region.origin = uint32_t(origin);
            region.length = uint32_t(std::min<uint64_t>(length, 0x10000000u));
            // Attributes after "!" are those the region lacks.
            const QString attributes = declaration.attributes.toLower().section(QLatin1Char('!'), 0, 0);
            // "rx!w" is cut to "rx" and is not writable; "RWX" is. A region without attributes
            // counts as read-only.
            region.writable = attributes.contains(QLatin1Char('w'));
            m_regions.insert(name, region);
        }
    }
}

// The "define region" and "define symbol" lines in the order of the script;
// every assignment now sees all regions, as GNU ld evaluates them after the
// whole script is read.
QString LinkerScriptConverter::evaluateStatements()
{
    // The symbols are worked out afresh. Were the results of the first pass still here, isDefined
    // would be true for each symbol and no PROVIDE would ever write its line.
    m_symbols.clear();
    m_unknown.clear();
    QString text;
    for (const Statement& statement : qAsConst(m_statements)) {
        if (statement.kind == Statement::Region) {
            const QString& name = m_declarations.at(statement.index).name.text;
            const Region region = m_regions.value(name);
            // A region at 0x8000000 with 0x80000 bytes gives "define region FLASH = [0x8000000
            // size 0x80000];".
            text += QStringLiteral("define region %1 = [0x%2 size 0x%3];\n")
                        .arg(name, hex(region.origin), hex(region.length));
            const QString access = region.writable ? QStringLiteral("RWX") : QStringLiteral("RX");
            if (!segments.isEmpty())
                segments += QLatin1Char(';');
            segments += QStringLiteral("%1 %2 0x%3 0x%4").arg(name, access, hex(region.origin), hex(region.length));
            if (!simulation.isEmpty())
                simulation += QLatin1Char(';');
            simulation += QStringLiteral("%1 0x%2,0x%3,%4")
                              .arg(access, hex(region.origin), hex(region.length),
                                   region.writable ? QStringLiteral("CDCDCDCD") : QStringLiteral("FFFFFFFF"));
            continue;
        }
        if (statement.kind != Statement::Symbol)
            continue;
        const Assignment& assignment = m_assignments.at(statement.index);
        const QString& name = assignment.name.text;
        uint64_t value = 0;
        bool skipped = false;
        LinkerScriptToken at;
        QString reason;
        if (!assign(assignment, value, skipped, at, reason)) {
            // Unlike in the first pass all regions are known now, so a failure is final, except
            // for a PROVIDE that waits for the link. That one gets no line, and its reason is kept
            // for symbols that refer to it.
            if (!skipped)
                m_lexer.fail(at, reason);
            m_unknown.insert(name, reason);
            continue;
        }
        if (skipped)
            continue;
        m_symbols.insert(name, value);
        // Stored in m_symbols like the others, so expressions can use them, but no line is
        // written. symbolText therefore has to write the number wherever another symbol refers to
        // one of them. If the script assigns the name again, the last value stands.
        if (name == m_stackName || name == m_heapName) {
            if (value > 0xFFFFFFFFu)
                m_lexer.fail(assignment.name, QStringLiteral("%1 = 0x%2 does not fit 32 bits").arg(name, hex(value)));
            (name == m_stackName ? stackSize : heapSize) = uint32_t(value);
            continue;
        }
        if (!isPlacementName(name))
            m_lexer.fail(assignment.name, QStringLiteral("invalid symbol name \"%1\"").arg(name));
        text += QStringLiteral("define symbol %1 = %2;\n").arg(name, symbolText(assignment, value));
    }
    return text;
}

// The value as the script writes it, with ORIGIN() and LENGTH() replaced by
// numbers; where the placement file's reader or GNU ld would read those
// tokens differently (a comma, a comparison, a quoted name, an operator
// assignment or a stack or heap size that no line defines), the value itself.
QString LinkerScriptConverter::symbolText(const Assignment& assignment, uint64_t value) const
{
    static const QStringList rereadDifferently = {QStringLiteral(","), QStringLiteral("=="), QStringLiteral("!="),
                                                  QStringLiteral("<"), QStringLiteral(">"),  QStringLiteral("<="),
                                                  QStringLiteral(">=")};
    const QVector<LinkerScriptToken>& tokens = assignment.value.tokens();
    // For a compound operator the tokens hold only the operand: after "x = 4; x += 2" copying them
    // would write 2, while the value gives 0x6.
    bool asValue = assignment.op != QLatin1String("=");
    for (const LinkerScriptToken& token : tokens) {
        if (token.kind == LinkerScriptToken::Quoted || token.text == m_stackName || token.text == m_heapName ||
            (token.kind == LinkerScriptToken::Punctuation && rereadDifferently.contains(token.text)))
            asValue = true;
    }
    if (asValue)
        return QStringLiteral("0x") + hex(value);

    QString text;
    LinkerScriptToken::Kind previousKind = LinkerScriptToken::End;
    QString previous;
    for (int i = 0; i < tokens.size(); ++i) {
        LinkerScriptToken::Kind kind = tokens.at(i).kind;
        QString piece = tokens.at(i).text;
        const bool origin = tokens.at(i).isName("ORIGIN");
        // Replaces four tokens, the word, "(", the region and ")", by one number; the loop's own
        // increment then moves past the ")". With RAM at 0x20000000 and 0x10000 bytes,
        // "ORIGIN(RAM) + LENGTH(RAM)" becomes "0x20000000+0x10000". Aliases are resolved first,
        // since m_regions knows only real names.
        if ((origin || tokens.at(i).isName("LENGTH")) && i + 3 < tokens.size()) {
            const Region region = m_regions.value(resolve(tokens.at(i + 2).text));
            piece = QStringLiteral("0x") + hex(origin ? region.origin : region.length);
            kind = LinkerScriptToken::Number;
            i += 3;
        }
        // The tokens carry no blanks, so one is put back only where two pieces would run together.
        // kind and piece are those after replacement: an ORIGIN() is judged as the number it has
        // become.
        if (!text.isEmpty() && needsBlank(previousKind, previous, kind, piece))
            text += QLatin1Char(' ');
        text += piece;
        previousKind = kind;
        previous = piece;
    }
    return text;
}

QString LinkerScriptConverter::writePlacements() const
{
    // Checked only now because readOutputSection may meet a region name before MEMORY has been
    // read.
    for (const LinkerScriptToken& load : m_loadRegions) {
        if (!m_regions.contains(resolve(load.text)))
            m_lexer.fail(load, QStringLiteral("undefined memory region %1").arg(load.text));
    }
    QString text;
    for (const Placement& placement : m_placements) {
        const QString& section = placement.section;
        if (placement.address) {
            const uint64_t address = evaluate(placement.addressValue);
            if (address > 0xFFFFFFFFu)
                m_lexer.fail(placement.addressValue.tokens().first(),
                             QStringLiteral("address 0x%1 is past 4G").arg(hex(address)));
            // The name goes into the text as it stands, so it must be one that the placement
            // file's reader takes; wildcards are allowed, as this is an input section.
            if (!isSectionName(section, true))
                m_lexer.fail(placement.at, QStringLiteral("invalid section name \"%1\"").arg(section));
            // A plain hexadecimal address is written as the script has it.
            const QVector<LinkerScriptToken>& tokens = placement.addressValue.tokens();
            static const QRegularExpression plain(QStringLiteral("^0x[0-9A-Fa-f]+$"));
            // "0x08001000" keeps its leading zero, while an address given as 0x8000000 + 0x1000 is
            // written as its value, 0x8001000.
            const QString target = tokens.size() == 1 && plain.match(tokens.first().text).hasMatch()
                                       ? tokens.first().text
                                       : QStringLiteral("0x") + hex(address);
            text += QStringLiteral("place at address %1 { section %2 };\n").arg(target, section);
            continue;
        }
        // The text must name the real region, because only real regions get a "define region"
        // line.
        const QString target = resolve(placement.at.text);
        if (!m_regions.contains(target))
            m_lexer.fail(placement.at, QStringLiteral("undefined memory region %1").arg(placement.at.text));
        const QString placed = placementText(section);
        // Comes after the region test, so a section that the fixed blocks already cover still
        // reports a region that does not exist.
        if (placed.isEmpty())
            continue;
        if (!isSectionName(section, false))
            m_lexer.fail(placement.name, QStringLiteral("invalid output section name \"%1\"").arg(section));
        text += QStringLiteral("place in %1 { %2 };\n").arg(target, placed);
        // .text and .data are left out because their lists are broad: one KEEP in the body would
        // hold on to all code or data and leave --gc-sections little to remove.
        if (m_kept.contains(section) && section != QLatin1String(".text") && section != QLatin1String(".data")) {
            // Keep the input sections placed there (".interrupts" holds
            // ".isr_vector"), not the output section's own name, which no
            // input section has: the vector table would fall to --gc-sections.
            QStringList kept;
            // Blocks are dropped from the list: for "._user_heap_stack" only "section .non_init"
            // and "section .fast" are kept. The split relies on placementText separating its items
            // with a comma and a blank.
            for (const QString& item : placed.split(QStringLiteral(", ")))
                if (item.startsWith(QLatin1String("section ")))
                    kept.append(item);
            if (!kept.isEmpty())
                text += QStringLiteral("keep { %1 };\n").arg(kept.join(QStringLiteral(", ")));
        }
    }
    return text;
}

// purpose is appended as it is and so has to start with a blank.
[[noreturn]] void cannotOpen(const QString& path, const char* purpose)
{
    throw HException((QStringLiteral("Cannot open ") + path + QLatin1String(purpose)).toLocal8Bit().toStdString());
}

// Whether a file could be written at path: its directory takes new files
// and what is there is a writable regular file.
bool canWrite(const QString& path)
{
    // The directory is tested first, since the file may not exist yet. Nothing is created or
    // opened.
    const QFileInfo file(path);
    const QFileInfo directory(file.absolutePath());
    if (!directory.isDir() || !directory.isWritable())
        return false;
    return !file.exists() || (file.isFile() && file.isWritable());
}

} // namespace

// The case of a single script; it behaves exactly like a list of one.
void convertLinkerScript(bool stm32Layout, ProjectElement* project, const QString& configuration,
                         const QString& directory, const QString& scriptName)
{
    convertLinkerScripts(stm32Layout, project, configuration, directory, QStringList{scriptName});
}

// Several scripts are read through one lexer as a single text, so a region in one may serve
// sections in another. They give one placement file, named after the last script. Names are taken
// relative to directory, where the placement file goes too.
void convertLinkerScripts(bool stm32Layout, ProjectElement* project, const QString& configuration,
                          const QString& directory, const QStringList& scriptNames)
{
    ProjectSystem* system = g_projectSystem;
    if (!system)
        throw HException("No project system to take the linker script options");
    if (scriptNames.isEmpty())
        throw HException("No linker script to convert");

    // Scripts named Windows-style ("..\flash.ld") are found as well.
    QStringList paths;
    QString script;
    for (const QString& name : scriptNames) {
        // script keeps its last value after the loop and names the placement file below.
        script = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
        paths.append(directory + QLatin1Char('/') + script);
    }
    LinkerScriptLexer lexer(paths, directory);
    LinkerScriptConverter converter(stm32Layout, lexer);
    // Runs before anything is stored, so a script that cannot be converted leaves the project's
    // properties untouched.
    const QByteArray text = converter.convert().toLatin1();

    // Cut at the first dot, not the last: "app.flash.ld" gives "app.icf". Directories in the
    // script's name are dropped, so the result lies directly in directory.
    const QString fileName = QFileInfo(script).fileName().section(QLatin1Char('.'), 0, 0) + QStringLiteral(".icf");
    const QString placementPath = directory + QLatin1Char('/') + fileName;
    // Tested now although the text is only queued on the next line, so an unwritable target stops
    // the conversion before the properties point to it.
    if (!canWrite(placementPath))
        cannotOpen(placementPath, " for writing");
    pendingImportFiles.insert(placementPath, text);

    const QString common = QStringLiteral("Common");
    // The STM32 layout reports no separate stack and counts its size as heap: with _Min_Stack_Size
    // = 0x400 and _Min_Heap_Size = 0x200 the stack is "0" and the heap "1536". checkLayout has
    // made sure that this sum fits 32 bits. The generic layout passes both sizes on as they are.
    system->setProperty(project, QStringLiteral("arm_linker_stack_size"), configuration,
                        QString::number(stm32Layout ? 0u : converter.stackSize));
    system->setProperty(project, QStringLiteral("arm_linker_heap_size"), configuration,
                        QString::number(stm32Layout ? converter.heapSize + converter.stackSize : converter.heapSize));
    system->setProperty(project, QStringLiteral("link_linker_script_file"), configuration, fileName);
    system->setProperty(project, QStringLiteral("linker_keep_symbols"), configuration,
                        stm32Layout ? QStringLiteral("g_pfnVectors") : QStringLiteral("__isr_vector"));
    system->setProperty(project, QStringLiteral("linker_supply_memory_segments"), configuration, QStringLiteral("No"));
    system->setProperty(project, QStringLiteral("linker_printf_width_precision_supported"), configuration,
                        QStringLiteral("Yes"));
    system->setProperty(project, QStringLiteral("linker_output_format"), configuration, QStringLiteral("hex"));
    // The memory map and the simulator's memory go to "Common", unlike the other properties here,
    // which belong to the given configuration.
    system->setProperty(project, QStringLiteral("linker_section_placements_segments"), common, converter.segments);
    system->setProperty(project, QStringLiteral("arm_simulator_memory_simulation_parameter"), common,
                        converter.simulation);
    system->setProperty(project, QStringLiteral("linker_additional_options"), configuration,
                        QStringLiteral("--no-auto-ov-region-symbols"));
}
