#pragma once
// The symbol browser's rules without widgets: where one symbol goes under a
// grouping mode and a filter, the texts of its optional columns, their sort
// order, and the code, data and const sizes that rows and file totals hold.
#include <QString>

#include <cstdint>

class SymbolInformation;

// The grouping modes, by the index the grouping setting stores.
enum SymbolGrouping {
    SymbolGroupBySection = 0,
    SymbolGroupBySourceFile = 1,
    SymbolGroupByType = 2,
    SymbolGroupByNone = 3,
};

// The optional fields, in the order of the settings, the column menu and new
// columns.
enum SymbolField {
    SymbolFieldValue,
    SymbolFieldRange,
    SymbolFieldSize,
    SymbolFieldSection,
    SymbolFieldType,
    SymbolFieldFrameSize,
    SymbolFieldCode,
    SymbolFieldData,
    SymbolFieldConst,
    SymbolFieldCount
};

// The column header of a field.
QString symbolFieldHeader(int field);
// Size, Frame Size, Code, Data and Const are numbers, shown right-aligned.
bool isRightAlignedSymbolField(int field);
// The first six read the symbol; the last three the row's own sizes.
bool isSymbolRecordField(int field);

// The group of a kind code for grouping by type; empty for an unknown kind.
QString symbolKindGroupName(int kind);

// One row's code, writable-data and read-only sizes: a symbol counts whole
// in the one class its record gives it, in none when it has none.
struct SymbolSizes {
    uint32_t code = 0;
    uint32_t data = 0;
    uint32_t constant = 0;

    static SymbolSizes of(const SymbolInformation& symbol);
    // Adds the symbol's size to its class; 32-bit sums wrap.
    void add(const SymbolInformation& symbol);
};

// Where one symbol goes in the list.
struct SymbolPlacement {
    enum Target {
        // Not shown: the filter does not match.
        Rejected,
        // At the top level.
        TopLevel,
        // A section entry grouped by section: its own top-level row, unless
        // a top-level row of that name exists, then nothing.
        SectionRow,
        // Under the top-level group row of groupName, made when missing.
        Group,
        // Under the source file's row: the first top-level row of
        // groupName, else a new source-file row.
        SourceFileGroup,
    };
    enum GroupIcon { NoIcon, DataIcon, FileIcon };

    Target target = Rejected;
    QString groupName;
    GroupIcon icon = NoIcon;
    // Grouping by type opens the group each time a row goes into it.
    bool openGroup = false;
    // Where the filter text starts in the name; 0 without a filter.
    int matchPosition = 0;
};

// filterText is trimmed and lower-cased by the caller; a filter lists the
// symbols flat whatever the mode, and an unknown mode lists them flat too.
SymbolPlacement placeSymbol(const SymbolInformation& symbol, int grouping, const QString& filterText);

// The text of a field on a row: symbol may be null (a group row), sizes are
// the row's own.
QString symbolFieldText(int field, const SymbolInformation* symbol, const SymbolSizes& sizes);

// The order of two rows in a field's column: -1, 0 or 1; false when the
// field has no numeric order for these rows (then their texts decide).
bool compareSymbolField(int field, const SymbolInformation* a, const SymbolSizes& aSizes, const SymbolInformation* b,
                        const SymbolSizes& bSizes, int& result);
