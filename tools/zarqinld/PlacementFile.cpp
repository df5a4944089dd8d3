#include "PlacementFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

// Bounds for nested and repeated blocks, so a hostile file cannot exhaust
// the stack or memory.
const int kMaxBlockDepth = 32;
const int kMaxPieces = 100000;

bool isPunctuation(QChar c)
{
    return QStringLiteral("{}[];,=").contains(c);
}

bool isIdentifier(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return pattern.match(text).hasMatch();
}

// Input-section patterns as GNU ld takes them inside "*( )".
bool isSectionPattern(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_.$*?\\-\\[\\]^!]+$"));
    return pattern.match(text).hasMatch();
}

QString hex(quint64 value)
{
    return QStringLiteral("0x%1").arg(value, 8, 16, QLatin1Char('0'));
}

// Sections that start with zeros instead of loaded contents.
bool isZeroInit(const QString& pattern, const QStringList& noInit)
{
    return pattern.startsWith(QLatin1String(".bss")) || pattern.startsWith(QLatin1String(".tbss")) ||
           noInit.contains(pattern);
}

// Constructor and destructor tables, which no code refers to by name.
bool isTable(const QString& pattern)
{
    static const char* const prefixes[] = {".ctors", ".dtors", ".preinit_array", ".init_array", ".fini_array"};
    for (const char* prefix : prefixes) {
        if (pattern.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

// The symbols the C run-time and unwinder expect at the ends of some blocks.
QStringList runtimeStartSymbols(const QString& block)
{
    if (block == QLatin1String("exidx"))
        return {QStringLiteral("__exidx_start")};
    if (block == QLatin1String("heap"))
        return {QStringLiteral("end"), QStringLiteral("_end"), QStringLiteral("_Heap_Begin")};
    return {};
}

QStringList runtimeEndSymbols(const QString& block)
{
    if (block == QLatin1String("exidx"))
        return {QStringLiteral("__exidx_end")};
    if (block == QLatin1String("heap"))
        return {QStringLiteral("_Heap_Limit")};
    return {};
}

QString provide(const QString& name, const QString& value)
{
    return QStringLiteral("PROVIDE(%1 = %2);").arg(name, value);
}

} // namespace

// A run of output-section lines of one kind; consecutive pieces of the same
// kind share an output section.
struct PlacementFile::Piece {
    enum Kind { Loaded, Zero, Exidx };
    Kind kind = Loaded;
    // A reservation of a block's size has an output section of its own.
    bool alone = false;
    QStringList lines;
    QStringList names;
};

bool PlacementFile::fail(int line, const QString& text)
{
    errorText = line > 0 ? QStringLiteral("%1:%2: %3").arg(m_path).arg(line).arg(text) : m_path + ": " + text;
    return false;
}

bool PlacementFile::load(const QString& path)
{
    m_path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        errorText = QStringLiteral("cannot read placement file ") + path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return parse(file.readAll());
}

bool PlacementFile::parse(const QByteArray& bytes)
{
    const QString text = QString::fromLatin1(bytes);
    m_tokens.clear();
    int line = 1;
    for (int i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n')) {
            ++line;
            ++i;
        } else if (c.isSpace()) {
            ++i;
        } else if (text.midRef(i, 2) == QLatin1String("//")) {
            while (i < text.size() && text.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (text.midRef(i, 2) == QLatin1String("/*")) {
            const int end = text.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                return fail(line, QStringLiteral("unterminated comment"));
            line += text.midRef(i, end - i).count(QLatin1Char('\n'));
            i = end + 2;
        } else if (isPunctuation(c)) {
            m_tokens.append({QString(c), line});
            ++i;
        } else {
            const int start = i;
            while (i < text.size() && !text.at(i).isSpace() && !isPunctuation(text.at(i)))
                ++i;
            m_tokens.append({text.mid(start, i - start), line});
        }
    }
    m_position = 0;
    while (m_position < m_tokens.size()) {
        if (!parseStatement())
            return false;
    }
    return true;
}

const PlacementFile::Token& PlacementFile::peek() const
{
    static const Token end;
    return m_position < m_tokens.size() ? m_tokens.at(m_position) : end;
}

PlacementFile::Token PlacementFile::take()
{
    const Token token = peek();
    if (m_position < m_tokens.size())
        ++m_position;
    return token;
}

bool PlacementFile::expect(const char* text)
{
    const int line = peek().line ? peek().line : (m_tokens.isEmpty() ? 0 : m_tokens.last().line);
    const Token token = take();
    if (token.text == QLatin1String(text))
        return true;
    return fail(line, QStringLiteral("expected \"%1\" but found \"%2\"")
                          .arg(QLatin1String(text), token.text.isEmpty() ? QStringLiteral("end of file") : token.text));
}

// Tokens up to ";" (or "," when stopAtComma), joined with blanks.
bool PlacementFile::parseExpression(QString& expression, bool stopAtComma)
{
    QStringList parts;
    while (peek().text != QLatin1String(";") && !(stopAtComma && peek().text == QLatin1String(","))) {
        const Token token = take();
        if (token.text.isEmpty())
            return fail(0, QStringLiteral("unexpected end of file"));
        if (token.text.size() == 1 && isPunctuation(token.text.at(0)))
            return fail(token.line, QStringLiteral("unexpected \"%1\" in expression").arg(token.text));
        // A quote or comment mark would end the GNU ld statement early.
        if (token.text.contains(QLatin1Char('"')) || token.text.contains(QLatin1String("/*")) ||
            token.text.contains(QLatin1String("*/")))
            return fail(token.line, QStringLiteral("invalid expression \"%1\"").arg(token.text));
        parts.append(token.text);
    }
    if (parts.isEmpty())
        return fail(peek().line, QStringLiteral("missing expression"));
    expression = parts.join(QLatin1Char(' '));
    return true;
}

bool PlacementFile::parseItems(QList<Item>& items, bool ordered)
{
    if (!expect("{"))
        return false;
    if (m_nesting >= kMaxBlockDepth)
        return fail(peek().line, QStringLiteral("blocks nested too deeply"));
    ++m_nesting;
    const bool parsed = parseItemList(items, ordered);
    --m_nesting;
    return parsed;
}

bool PlacementFile::parseItemList(QList<Item>& items, bool ordered)
{
    while (peek().text != QLatin1String("}")) {
        const Token token = take();
        Item item;
        if (token.text == QLatin1String("section")) {
            const Token pattern = take();
            if (!isSectionPattern(pattern.text))
                return fail(pattern.line, QStringLiteral("invalid section pattern \"%1\"").arg(pattern.text));
            item.name = pattern.text;
        } else if (token.text == QLatin1String("block") && peek().text == QLatin1String("with")) {
            take();
            item.kind = Item::Ordered;
            while (peek().text != QLatin1String("{")) {
                const Token word = take();
                if (word.text.isEmpty() || (word.text.size() == 1 && isPunctuation(word.text.at(0))))
                    return fail(word.line, QStringLiteral("expected \"{\" in block"));
            }
            QList<Item> inner;
            if (!parseItems(inner, true))
                return false;
            for (const Item& name : qAsConst(inner)) {
                if (name.kind != Item::Ordered || name.names.size() != 1)
                    return fail(token.line, QStringLiteral("an ordered block holds section names only"));
                item.names += name.names;
            }
        } else if (token.text == QLatin1String("block")) {
            const Token name = take();
            if (!isIdentifier(name.text))
                return fail(name.line, QStringLiteral("invalid block name \"%1\"").arg(name.text));
            item.kind = Item::Block;
            item.name = name.text;
        } else if (ordered && isIdentifier(token.text)) {
            item.kind = Item::Ordered;
            item.names.append(token.text);
        } else {
            return fail(token.line, token.text.isEmpty() ? QStringLiteral("unexpected end of file")
                                                         : QStringLiteral("unexpected \"%1\"").arg(token.text));
        }
        items.append(item);
        if (peek().text == QLatin1String(","))
            take();
        else if (peek().text != QLatin1String("}"))
            return expect("}");
    }
    take();
    return true;
}

bool PlacementFile::parseStatement()
{
    const Token first = take();
    const QString& word = first.text;
    if (word == QLatin1String("define") && peek().text == QLatin1String("memory")) {
        while (!peek().text.isEmpty() && peek().text != QLatin1String(";"))
            take();
    } else if (word == QLatin1String("define") && peek().text == QLatin1String("region")) {
        take();
        Region region;
        region.name = take().text;
        if (!isIdentifier(region.name))
            return fail(first.line, QStringLiteral("invalid region name \"%1\"").arg(region.name));
        if (!expect("=") || !expect("["))
            return false;
        const QString from = take().text;
        const bool range = from == QLatin1String("from");
        const QString startText = range ? take().text : from;
        const QString keyword = take().text;
        const QString endText = take().text;
        bool startOk = false;
        bool endOk = false;
        region.start = startText.toULongLong(&startOk, 0);
        const quint64 end = endText.toULongLong(&endOk, 0);
        if (!startOk || !endOk || keyword != QLatin1String(range ? "to" : "size") || region.start > 0xFFFFFFFFull ||
            end > 0x100000000ull)
            return fail(first.line, QStringLiteral("invalid region \"%1\"").arg(region.name));
        if (range && end < region.start)
            return fail(first.line, QStringLiteral("region \"%1\" ends before it starts").arg(region.name));
        region.size = range ? end - region.start + 1 : end;
        if (!expect("]"))
            return false;
        setRegion(region);
    } else if (word == QLatin1String("define") && peek().text == QLatin1String("symbol")) {
        take();
        const Token name = take();
        if (!isIdentifier(name.text))
            return fail(name.line, QStringLiteral("invalid symbol name \"%1\"").arg(name.text));
        QString expression;
        if (!expect("=") || !parseExpression(expression, false))
            return false;
        m_symbols.append({name.text, expression});
    } else if (word == QLatin1String("define") && peek().text == QLatin1String("block")) {
        take();
        Block block;
        block.line = first.line;
        block.name = take().text;
        if (!isIdentifier(block.name))
            return fail(first.line, QStringLiteral("invalid block name \"%1\"").arg(block.name));
        if (peek().text == QLatin1String("with")) {
            take();
            for (;;) {
                const Token attribute = take();
                if (attribute.text == QLatin1String("size")) {
                    if (!expect("=") || !parseExpression(block.size, true))
                        return false;
                } else if (attribute.text == QLatin1String("alignment")) {
                    const Token value = expect("=") ? take() : Token();
                    bool ok = false;
                    block.alignment = value.text.toUInt(&ok, 0);
                    if (!ok || block.alignment == 0 || (block.alignment & (block.alignment - 1)) != 0)
                        return fail(attribute.line, QStringLiteral("invalid alignment of block ") + block.name);
                } else {
                    // Access and order words of the block have no GNU counterpart.
                    while (!peek().text.isEmpty() && peek().text != QLatin1String(",") &&
                           peek().text != QLatin1String("{"))
                        take();
                }
                if (peek().text != QLatin1String(","))
                    break;
                take();
            }
        }
        if (!parseItems(block.items, false))
            return false;
        for (const Block& other : qAsConst(m_blocks)) {
            if (other.name == block.name)
                return fail(first.line, QStringLiteral("block \"%1\" is defined twice").arg(block.name));
        }
        m_blocks.append(block);
    } else if (word == QLatin1String("do") || word == QLatin1String("initialize") || word == QLatin1String("keep")) {
        const bool noInit = word == QLatin1String("do");
        if ((noInit && (!expect("not") || !expect("initialize"))) ||
            (word == QLatin1String("initialize") && (!expect("by") || !expect("copy"))))
            return false;
        QList<Item> items;
        if (!parseItems(items, false))
            return false;
        // Initialized sections outside the code region are loaded with the
        // code and copied anyway, so "initialize by copy" adds nothing.
        for (const Item& item : qAsConst(items)) {
            if (item.kind != Item::Section)
                return fail(first.line, QStringLiteral("only sections may be listed here"));
            if (noInit)
                m_noInit.append(item.name);
            else if (word == QLatin1String("keep"))
                m_keep.append(item.name);
        }
    } else if (word == QLatin1String("place")) {
        Placement placement;
        placement.line = first.line;
        const Token how = take();
        if (how.text == QLatin1String("in")) {
            placement.region = take().text;
            if (!isIdentifier(placement.region))
                return fail(how.line, QStringLiteral("invalid region name \"%1\"").arg(placement.region));
        } else if (how.text == QLatin1String("at")) {
            if (!expect("address"))
                return false;
            const QString address = take().text;
            bool ok = false;
            const quint64 value = address.toULongLong(&ok, 0);
            if (!ok || value > 0xFFFFFFFFull)
                return fail(how.line, QStringLiteral("invalid address \"%1\"").arg(address));
            placement.address = hex(value);
        } else {
            return fail(how.line, QStringLiteral("expected \"in\" or \"at address\""));
        }
        if (!parseItems(placement.items, false))
            return false;
        m_placements.append(placement);
    } else {
        return fail(first.line, QStringLiteral("unsupported statement \"%1\"").arg(word));
    }
    return expect(";");
}

void PlacementFile::setRegion(const Region& region)
{
    for (Region& existing : m_regions) {
        if (existing.name == region.name) {
            existing = region;
            return;
        }
    }
    m_regions.append(region);
}

bool PlacementFile::flatten(const QList<Item>& items, QList<Piece>& pieces, QStringList& open, bool keep)
{
    for (const Item& item : items) {
        if (++m_pieceCount > kMaxPieces) {
            errorText = m_path + QStringLiteral(": too many sections placed");
            return false;
        }
        if (item.kind == Item::Section) {
            Piece piece;
            piece.kind = item.name.startsWith(QLatin1String(".ARM.exidx")) ? Piece::Exidx
                         : isZeroInit(item.name, m_noInit)                 ? Piece::Zero
                                                                           : Piece::Loaded;
            const bool kept = keep || m_keep.contains(item.name) || isTable(item.name);
            const QString input = QStringLiteral("*(%1)").arg(item.name);
            // Start-up code points the vector table offset register here.
            if (item.name == QLatin1String(".isr_vector"))
                piece.lines << provide(QStringLiteral("__vectors_start"), QStringLiteral("."))
                            << provide(QStringLiteral("__vectors_start__"), QStringLiteral("."));
            piece.lines.append(kept ? QStringLiteral("KEEP(%1)").arg(input) : input);
            if (item.name == QLatin1String(".bss"))
                piece.lines.append(QStringLiteral("*(COMMON)"));
            if (!item.name.contains(QRegularExpression(QStringLiteral("[*?\\[]"))))
                piece.names.append(item.name);
            pieces.append(piece);
        } else if (item.kind == Item::Ordered) {
            // The C run-time walks both tables upwards (destructors from the
            // end), so both sort ascending by name, that is by priority.
            Piece piece;
            for (const QString& name : item.names) {
                if (name == QLatin1String("init_array"))
                    piece.lines << QStringLiteral("PROVIDE_HIDDEN(__preinit_array_start = .);")
                                << QStringLiteral("KEEP(*(.preinit_array .preinit_array.*))")
                                << QStringLiteral("PROVIDE_HIDDEN(__preinit_array_end = .);");
                piece.lines << QStringLiteral("PROVIDE_HIDDEN(__%1_start = .);").arg(name)
                            << QStringLiteral("KEEP(*(SORT_BY_NAME(.%1.*)))").arg(name)
                            << QStringLiteral("KEEP(*(.%1))").arg(name)
                            << QStringLiteral("PROVIDE_HIDDEN(__%1_end = .);").arg(name);
            }
            pieces.append(piece);
        } else {
            const Block* block = nullptr;
            for (const Block& candidate : m_blocks) {
                if (candidate.name == item.name)
                    block = &candidate;
            }
            if (!block) {
                errorText = m_path + QStringLiteral(": unknown block \"%1\"").arg(item.name);
                return false;
            }
            if (open.contains(block->name) || open.size() >= kMaxBlockDepth) {
                errorText = m_path + QStringLiteral(": block \"%1\" contains itself").arg(block->name);
                return false;
            }
            QStringList starts{QStringLiteral("__%1_start__").arg(block->name)};
            QStringList ends{QStringLiteral("__%1_end__").arg(block->name)};
            starts += runtimeStartSymbols(block->name);
            ends += runtimeEndSymbols(block->name);

            QList<Piece> inner;
            open.append(block->name);
            const bool ok = flatten(block->items, inner, open, keep || m_keep.contains(block->name));
            open.removeLast();
            if (!ok)
                return false;
            if (!block->size.isEmpty()) {
                Piece reserve;
                reserve.kind = Piece::Zero;
                reserve.alone = true;
                reserve.names.append(QLatin1Char('.') + block->name);
                reserve.lines.append(QStringLiteral(". += (%1);").arg(block->size));
                inner.append(reserve);
            }
            if (inner.isEmpty())
                inner.append(Piece());
            inner.first().names.append(QLatin1Char('.') + block->name);
            for (auto it = starts.crbegin(); it != starts.crend(); ++it)
                inner.first().lines.prepend(provide(*it, QStringLiteral(".")));
            if (block->alignment > 1)
                inner.first().lines.prepend(QStringLiteral(". = ALIGN(%1);").arg(block->alignment));
            for (const QString& name : qAsConst(ends))
                inner.last().lines.append(provide(name, QStringLiteral(".")));
            pieces += inner;
        }
    }
    return true;
}

// Code, and the contents that loaded sections elsewhere are copied from,
// go to the region of ".text" (else of the first placement).
QString PlacementFile::codeRegion() const
{
    for (const Placement& placement : m_placements) {
        for (const Item& item : placement.items) {
            if (!placement.region.isEmpty() && item.kind == Item::Section && item.name == QLatin1String(".text"))
                return placement.region;
        }
    }
    for (const Placement& placement : m_placements) {
        if (!placement.region.isEmpty())
            return placement.region;
    }
    return m_regions.isEmpty() ? QString() : m_regions.first().name;
}

QString PlacementFile::linkerScript(const QString& entry, const QString& core)
{
    if (m_regions.isEmpty()) {
        errorText = m_path + QStringLiteral(": no regions defined");
        return QString();
    }
    const auto findRegion = [&](const QString& name) -> const Region* {
        for (const Region& region : qAsConst(m_regions)) {
            if (region.name == name)
                return &region;
        }
        return nullptr;
    };
    for (const Placement& placement : qAsConst(m_placements)) {
        if (!placement.region.isEmpty() && !findRegion(placement.region)) {
            fail(placement.line, QStringLiteral("unknown region \"%1\"").arg(placement.region));
            return QString();
        }
    }
    const QString code = codeRegion();

    QString out = QStringLiteral("/* Written by zarqin-ld from %1. */\n\nMEMORY\n{\n").arg(m_path);
    for (const Region& region : qAsConst(m_regions)) {
        // Sections without a placement go by these attributes: read-only ones to code.
        const bool codeOnly = region.name == code && m_regions.size() > 1;
        out += QStringLiteral("  %1 (%2) : ORIGIN = %3, LENGTH = %4\n")
                   .arg(region.name, codeOnly ? QStringLiteral("rx") : QStringLiteral("rwx"), hex(region.start),
                        hex(region.size));
    }
    out += QStringLiteral("}\n\n");

    QStringList defined;
    for (const auto& symbol : qAsConst(m_symbols)) {
        out += QStringLiteral("%1 = %2;\n").arg(symbol.first, symbol.second);
        defined.append(symbol.first);
    }
    for (const Block& block : qAsConst(m_blocks)) {
        if (isIdentifier(block.size) && !defined.contains(block.size)) {
            // Not "X = DEFINED(X) ? X : 0": GNU ld sizes sections with 0 then.
            out += provide(block.size, QStringLiteral("0")) + QLatin1Char('\n');
            defined.append(block.size);
        }
    }
    if (isIdentifier(entry))
        out += provide(entry, QStringLiteral("DEFINED(Reset_Handler) ? Reset_Handler : ORIGIN(%1)").arg(code)) +
               QLatin1Char('\n');

    // The C library calls the _init and _fini hooks of the compiler's
    // start files, which a link without them lacks: both become a return.
    const bool thumb = core.startsWith(QLatin1String("cortex-m"));
    QString returnStub;
    if (!core.isEmpty()) {
        returnStub = thumb ? QStringLiteral("SHORT(0x4770)") : QStringLiteral("LONG(0xe12fff1e)");
        const QString address = thumb ? QStringLiteral("__zarqin_return__ + 1") : QStringLiteral("__zarqin_return__");
        out += provide(QStringLiteral("_init"), address) + QLatin1Char('\n') +
               provide(QStringLiteral("_fini"), address) + QLatin1Char('\n');
    }

    out += QStringLiteral("\nSECTIONS\n{\n");
    QSet<QString> usedNames;
    QString dataSection;
    QString bssSection;
    QString bssRegion;
    // The last zeroed section in the region of ".bss": a heap without a block starts after it.
    QString lastZeroSection;
    bool heapPlaced = false;
    bool stackPlaced = false;
    for (const Placement& placement : qAsConst(m_placements)) {
        QList<Piece> pieces;
        QStringList open;
        if (!flatten(placement.items, pieces, open, false))
            return QString();
        for (int first = 0; first < pieces.size();) {
            int last = first;
            while (last + 1 < pieces.size() && pieces.at(last + 1).kind == pieces.at(first).kind &&
                   !pieces.at(last).alone && !pieces.at(last + 1).alone)
                ++last;
            QStringList names;
            QStringList lines;
            for (int i = first; i <= last; ++i) {
                names += pieces.at(i).names;
                lines += pieces.at(i).lines;
            }
            const Piece::Kind kind = pieces.at(first).kind;
            first = last + 1;

            QString name;
            for (const char* preferred : {".text", ".data", ".bss"}) {
                if (names.contains(QLatin1String(preferred)))
                    name = QLatin1String(preferred);
            }
            if (name.isEmpty())
                name = kind == Piece::Exidx ? QStringLiteral(".ARM.exidx")
                       : names.isEmpty()    ? QStringLiteral(".zarqin")
                                            : names.first();
            const QString base = name;
            for (int n = 1; usedNames.contains(name); ++n)
                name = base + QStringLiteral("_%1").arg(n);
            usedNames.insert(name);
            if (names.contains(QLatin1String(".data")) && dataSection.isEmpty())
                dataSection = name;
            if (names.contains(QLatin1String(".bss")) && bssSection.isEmpty() && !placement.region.isEmpty()) {
                bssSection = name;
                bssRegion = placement.region;
            }
            if (kind == Piece::Zero && !bssRegion.isEmpty() && placement.region == bssRegion)
                lastZeroSection = name;
            if (names.contains(QLatin1String(".stack")))
                stackPlaced = true;
            if (names.contains(QLatin1String(".heap")))
                heapPlaced = true;
            if (name == QLatin1String(".text") && !returnStub.isEmpty()) {
                lines << QStringLiteral(". = ALIGN(4);") << QStringLiteral("__zarqin_return__ = .;") << returnStub;
                returnStub.clear();
            }

            out += QStringLiteral("  ") + name;
            if (!placement.address.isEmpty())
                out += QLatin1Char(' ') + placement.address;
            if (kind == Piece::Zero)
                out += QStringLiteral(" (NOLOAD)");
            out += QStringLiteral(" : ALIGN(4)\n  {\n");
            for (const QString& line : qAsConst(lines))
                out += QStringLiteral("    ") + line + QLatin1Char('\n');
            out += QStringLiteral("    . = ALIGN(4);\n  }");
            if (!placement.region.isEmpty()) {
                out += QStringLiteral(" > ") + placement.region;
                if (kind == Piece::Loaded && placement.region != code)
                    out += QStringLiteral(" AT > ") + code;
            }
            out += QLatin1Char('\n');
        }
    }

    // The names vendor start-up code copies and clears memory with; without
    // a stack block the stack ends at the top of the region of ".bss".
    const auto define = [&](const QString& name, const QString& value) {
        out += QStringLiteral("  ") + provide(name, value) + QLatin1Char('\n');
    };
    out += QLatin1Char('\n');
    if (!dataSection.isEmpty()) {
        define(QStringLiteral("_sidata"), QStringLiteral("LOADADDR(%1)").arg(dataSection));
        define(QStringLiteral("_sdata"), QStringLiteral("ADDR(%1)").arg(dataSection));
        define(QStringLiteral("_edata"), QStringLiteral("ADDR(%1) + SIZEOF(%1)").arg(dataSection));
    }
    if (!bssSection.isEmpty()) {
        const QString start = QStringLiteral("ADDR(%1)").arg(bssSection);
        const QString end = QStringLiteral("ADDR(%1) + SIZEOF(%1)").arg(bssSection);
        define(QStringLiteral("_sbss"), start);
        define(QStringLiteral("__bss_start__"), start);
        define(QStringLiteral("_ebss"), end);
        define(QStringLiteral("__bss_end__"), end);
        if (!heapPlaced) {
            define(QStringLiteral("end"), end);
            define(QStringLiteral("_end"), end);
            define(QStringLiteral("_Heap_Begin"), QStringLiteral("ADDR(%1) + SIZEOF(%1)").arg(lastZeroSection));
            define(QStringLiteral("_Heap_Limit"), QStringLiteral("ORIGIN(%1) + LENGTH(%1)").arg(bssRegion));
        }
        if (!stackPlaced)
            define(QStringLiteral("__stack_end__"), QStringLiteral("ORIGIN(%1) + LENGTH(%1)").arg(bssRegion));
    }
    out += QStringLiteral("}\n");
    return out;
}
