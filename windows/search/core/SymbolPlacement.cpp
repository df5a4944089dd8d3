/*
 * Decides where a symbol's row belongs and supplies the text and sort order of its columns.
 * placeSymbol applies the filter first, and only a symbol that passes reaches the grouping switch.
 * Column functions split the fields in two: Code, Data and Const come from the SymbolSizes passed
 * in, the rest from the symbol record, which may be null. No state is kept between calls;
 * SymbolSizes is the only running total, and its owner holds it.
 */
#include "SymbolPlacement.h"

#include "objfile/SymbolInformation.h"

namespace {

// Indexed by SymbolField, so the texts must follow the enum's order. A text left out still
// compiles and leaves a null entry at the end.
const char* const SymbolFieldHeaders[SymbolFieldCount] = {"Value",      "Range", "Size", "Section", "Type",
                                                          "Frame Size", "Code",  "Data", "Const"};

// Compares instead of subtracting, because an unsigned difference such as 1 - 2 wraps to a large
// positive number.
template <class T> int symbolOrder(T a, T b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

// Accepts both separators, even mixed: "src\lib/a.c" gives "a.c". Without a separator cut stays -1
// and mid(0) returns the whole path.
QString symbolFileName(const QString& path)
{
    int cut = -1;
    for (int i = path.size() - 1; i >= 0; --i) {
        if (path.at(i) == QLatin1Char('/') || path.at(i) == QLatin1Char('\\')) {
            cut = i;
            break;
        }
    }
    return path.mid(cut + 1);
}

QString symbolSizeCell(uint32_t size)
{
    return size ? QString::number(size) + QLatin1Char(' ') : QString();
}

} // namespace

QString symbolFieldHeader(int field)
{
    return field >= 0 && field < SymbolFieldCount ? QString::fromLatin1(SymbolFieldHeaders[field]) : QString();
}

bool isRightAlignedSymbolField(int field)
{
    // The second test relies on Frame Size, Code, Data and Const being the last fields of the
    // enum; a text field added after them would be right-aligned too.
    return field == SymbolFieldSize || field >= SymbolFieldFrameSize;
}

bool isSymbolRecordField(int field)
{
    return field >= SymbolFieldValue && field <= SymbolFieldFrameSize;
}

QString symbolKindGroupName(int kind)
{
    switch (kind) {
    case SymbolKindSourceFile:
        return QStringLiteral("Source Files");
    case SymbolKindVariable:
        return QStringLiteral("Variables");
    case SymbolKindSection:
        return QStringLiteral("Sections");
    case SymbolKindLabel:
        return QStringLiteral("Labels");
    case SymbolKindEquate:
        return QStringLiteral("Equates");
    case SymbolKindFunction:
        return QStringLiteral("Functions");
    default:
        return QString();
    }
}

SymbolSizes SymbolSizes::of(const SymbolInformation& symbol)
{
    SymbolSizes sizes;
    sizes.add(symbol);
    return sizes;
}

void SymbolSizes::add(const SymbolInformation& symbol)
{
    // The order of the tests settles overlaps: a symbol that answers to both isConst and isData
    // counts as const only.
    if (symbol.isCode())
        code += symbol.size();
    else if (symbol.isConst())
        constant += symbol.size();
    else if (symbol.isData())
        data += symbol.size();
}

SymbolPlacement placeSymbol(const SymbolInformation& symbol, int grouping, const QString& filterText)
{
    SymbolPlacement placement;
    if (!filterText.isEmpty()) {
        // Only the name is lower-cased here, so a filter holding a capital letter could not match.
        placement.matchPosition = symbol.name().toLower().indexOf(filterText);
        if (placement.matchPosition < 0) {
            // Puts the -1 of a failed search back to 0; the target is still the default, Rejected.
            placement.matchPosition = 0;
            return placement;
        }
        // Sends a match to the default case below, so it lands at the top level with no group
        // name.
        grouping = SymbolGroupByNone;
    }
    switch (grouping) {
    case SymbolGroupBySection:
        // A section symbol stands for the row itself, so it leaves before the Group target is set;
        // other symbols go under the name of their section.
        if (symbol.kind() == SymbolKindSection) {
            placement.target = SymbolPlacement::SectionRow;
            placement.groupName = symbol.name();
            break;
        }
        placement.target = SymbolPlacement::Group;
        placement.groupName = symbol.sectionName();
        if (placement.groupName.isEmpty())
            placement.groupName = QStringLiteral("(No section)");
        placement.icon = SymbolPlacement::DataIcon;
        break;
    case SymbolGroupBySourceFile: {
        const QString file = symbol.sourceFile();
        if (file.isEmpty()) {
            placement.target = SymbolPlacement::Group;
            placement.groupName = QStringLiteral("(Unknown)");
            placement.icon = SymbolPlacement::FileIcon;
        } else {
            placement.target = SymbolPlacement::SourceFileGroup;
            // Only the part after the last separator names the group, so "x/a.c" and "y/a.c" give
            // the same groupName.
            placement.groupName = symbolFileName(file);
        }
        break;
    }
    case SymbolGroupByType:
        placement.groupName = symbolKindGroupName(symbol.kind());
        // An unknown kind has no group name; its symbol goes to the top level and openGroup stays
        // false.
        placement.target = placement.groupName.isEmpty() ? SymbolPlacement::TopLevel : SymbolPlacement::Group;
        placement.openGroup = !placement.groupName.isEmpty();
        break;
    default:
        placement.target = SymbolPlacement::TopLevel;
        break;
    }
    return placement;
}

QString symbolFieldText(int field, const SymbolInformation* symbol, const SymbolSizes& sizes)
{
    // These fields are answered before the null check, since a group row has sizes but no symbol.
    switch (field) {
    case SymbolFieldCode:
        return symbolSizeCell(sizes.code);
    case SymbolFieldData:
        return symbolSizeCell(sizes.data);
    case SymbolFieldConst:
        return symbolSizeCell(sizes.constant);
    default:
        break;
    }
    if (!symbol)
        return QString();
    switch (field) {
    case SymbolFieldValue:
        return symbol->addressText();
    case SymbolFieldRange:
        return symbol->rangeText();
    case SymbolFieldSize:
        return symbol->size() ? symbol->sizeText() + QLatin1Char(' ') : QString();
    case SymbolFieldSection:
        return symbol->sectionName();
    case SymbolFieldType:
        return symbol->dataType();
    case SymbolFieldFrameSize:
        // A frame size of -1 gives a blank cell, while 0 is still shown; the Size field above
        // blanks 0 instead.
        return symbol->frameSize() == -1 ? QString() : symbol->frameSizeText() + QLatin1Char(' ');
    default:
        return QString();
    }
}

bool compareSymbolField(int field, const SymbolInformation* a, const SymbolSizes& aSizes, const SymbolInformation* b,
                        const SymbolSizes& bSizes, int& result)
{
    switch (field) {
    case SymbolFieldCode:
        result = symbolOrder(aSizes.code, bSizes.code);
        return true;
    case SymbolFieldData:
        result = symbolOrder(aSizes.data, bSizes.data);
        return true;
    case SymbolFieldConst:
        result = symbolOrder(aSizes.constant, bSizes.constant);
        return true;
    default:
        break;
    }
    // From here on both records are needed. Every path that returns false leaves result untouched,
    // so the caller must not read it then.
    if (!a || !b)
        return false;
    switch (field) {
    case SymbolFieldValue:
    case SymbolFieldRange:
        // Range sorts by address alone, so two symbols at one address compare equal whatever their
        // ranges show.
        result = symbolOrder(a->address(), b->address());
        return true;
    case SymbolFieldSize:
        result = symbolOrder(int32_t(a->size()), int32_t(b->size()));
        return true;
    case SymbolFieldFrameSize:
        // Read as signed, so the -1 that symbolFieldText leaves blank sorts before a frame size of
        // 0.
        result = symbolOrder(int32_t(a->frameSize()), int32_t(b->frameSize()));
        return true;
    default:
        return false;
    }
}
