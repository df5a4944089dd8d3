#pragma once
// The debugger's expression evaluator over DWARF: looks names and registers
// up, applies the operators that need types and target memory, and shows
// values as trees to a VariableListBuilder. Target memory, registers and the
// stopping point come from a debugger's subclass.
#include "DebugExpressionParser.h"
#include "DwarfCompilationUnit.h"
#include "DwarfLocationExpressionEvaluator.h"
#include "VarInfo.h"

#include "qtx/Path.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class DwarfDebuggingInformationEntry;
class DwarfFile;
class ElfFile;
class Expression;
class VariableListBuilder;
class XMLElement;
struct DwarfAttributeValue;

// Where a stopping point lies: its function and the innermost lexical block
// that holds it (the function when none does).
struct DwarfScope {
    explicit DwarfScope(DwarfFile* givenFile) : file(givenFile) {}

    // False when no function holds the pc; the scope is empty then.
    bool find(uint32_t pc);
    // Makes the innermost block below the entry that holds the pc, without
    // the load bias, current.
    void narrow(uint32_t pc, DwarfDebuggingInformationEntry* entry);
    QString functionName() const;
    QString unitName() const;
    // Variables and parameters visible from the block outwards, an inner
    // name hiding outer ones.
    void collectVisible(DwarfDebuggingInformationEntry* from, std::vector<DwarfDebuggingInformationEntry*>& list) const;
    // The function's parameters but the artificial ones.
    void collectParameters(std::vector<DwarfDebuggingInformationEntry*>& list) const;

    DwarfFile* file;
    DwarfDebuggingInformationEntry* function = nullptr;
    DwarfDebuggingInformationEntry* block = nullptr;
};

class DwarfExpressionEvaluator : public DwarfLocationExpressionEvaluator, public DebugExpressionParser {
public:
    // Takes ownership of the lexer.
    DwarfExpressionEvaluator(uint32_t isBigEndian, qint32 givenAddressSize, Lexer* givenLexer);
    ~DwarfExpressionEvaluator() override;

    using DebugExpressionParser::readRegister;
    using DwarfLocationExpressionEvaluator::readRegister;

    // Lookups.
    MarkerType* lookupScopedSymbol(const QStringList& parts) override;
    MarkerType* lookupSymbol(const QString& name) override;
    MarkerType* lookupRegister(const QString& name) override;
    bool isTypeName(const QString& name) override;
    // The type of that name; "struct tag" as C writes it finds the tag.
    DwarfDebuggingInformationEntry* findTypeByName(const QString& name) const;
    // A template type or a namespace of that name exists.
    bool isTemplateName(const QString& name) override;

    // Operators.
    ExpressionValue cast(BaseType* type, const ExpressionValue& value) override;
    bool isPointer(MarkerType* marker) override;
    bool isArray(MarkerType* marker) override;
    ExpressionValue index(MarkerType* marker, qint32 index) override;
    ExpressionValue member(MarkerType* marker, const QString& name) override;
    ExpressionValue scopedMember(MarkerType* marker, const QStringList& parts) override;
    ExpressionValue addressOf(MarkerType* marker) override;
    ExpressionValue sizeofExpression(MarkerType* marker) override;
    ExpressionValue sizeofTypename(BaseType* type) override;
    ExpressionValue addressOfLine(const QString& file, int line) override;
    ExpressionValue assign(MarkerType* marker, const ExpressionValue& value) override;
    ExpressionValue markerValue(MarkerType* marker) override;
    ExpressionValue pointerAdd(MarkerType* marker, qint32 count) override;

    // What the debugger's subclass supplies.
    // The register's number, negative when unknown.
    virtual int registerNumber(const QString& name) = 0;
    // The location text of a register.
    virtual QString registerText(quint32 number, qint32 size, quint32 offset) = 0;
    // A stopping point or a source position to evaluate in.
    virtual bool hasContext() = 0;
    virtual uint32_t contextPc() = 0;
    // The file of a source-position context, empty when there is none.
    virtual Path contextSource(int32_t& line) = 0;
    // Called with 3 before each location expression runs.
    virtual void prepareLocationExpression(int kind);
    virtual quint32 defaultMemoryKind();
    // True for a member the structure display leaves out.
    virtual bool hideMember(const QString& name);
    // Visualisers.
    virtual bool isValidAddress(quint32 address);
    virtual XMLElement* visualiserDocument();
    // The element for the type name; fills parts with the name followed by
    // its template arguments.
    virtual XMLElement* findVisualiser(const QString& typeName, QStringList& parts);
    virtual QString expandVisualiserText(const QHash<QString, QString>& variables, const QString& text);

    // Set-up.
    void setBigEndian(uint32_t isBigEndian);
    // Either file may be null; an ELF file gives its byte order.
    void setObjectFile(ElfFile* elf, DwarfFile* dwarf);
    // Deletes every record the lookups and operators made.
    void releaseVarInfos();

    // Synthetic entries, owned by the synthetic unit.
    DwarfDebuggingInformationEntry* makeEntry(int32_t tag);
    DwarfDebuggingInformationEntry* appendEntryCopy(const DwarfDebuggingInformationEntry* entry);
    // A reference attribute to a copy of the entry, for a synthetic entry.
    void addTypeReference(DwarfDebuggingInformationEntry* entry, const DwarfDebuggingInformationEntry* type);
    void addConstant(DwarfDebuggingInformationEntry* entry, uint32_t attribute, uint32_t value);
    void addName(DwarfDebuggingInformationEntry* entry, const QByteArray& name);
    DwarfDebuggingInformationEntry* makePointerType(const DwarfDebuggingInformationEntry* target);
    DwarfDebuggingInformationEntry* makeArrayType(const DwarfDebuggingInformationEntry* element,
                                                  const std::vector<uint32_t>& upperBounds);
    DwarfDebuggingInformationEntry* resolveTypeReference(const DwarfAttributeValue& value, int depth) const;
    // The entry's DW_AT_type resolved, or null.
    DwarfDebuggingInformationEntry* targetType(const DwarfDebuggingInformationEntry* entry) const;
    QString locationText(const VarInfo* info, int bias) const;

    // Types and target values.
    quint32 typeSize(DwarfDebuggingInformationEntry* type, int depth = 0);
    ExpressionValue readBaseValue(DwarfDebuggingInformationEntry* type);
    void writeBaseValue(DwarfDebuggingInformationEntry* type, const ExpressionValue& value);
    ExpressionValue readEnumValue(DwarfDebuggingInformationEntry* type);
    void writeEnumValue(DwarfDebuggingInformationEntry* type, const ExpressionValue& value);
    // A member's DW_AT_data_member_location as an offset.
    quint32 memberOffset(DwarfDebuggingInformationEntry* member);
    void seekMember(quint32 address, DwarfDebuggingInformationEntry* member);
    quint32 readVtablePointer(quint32 address, DwarfDebuggingInformationEntry* type);
    // The declarator text of a type, or once the typedef name pending.
    QString typeDisplayName(DwarfDebuggingInformationEntry* type);

    // Symbols.
    VarInfo* makeVarInfo(DwarfDebuggingInformationEntry* entry);
    VarInfo* thisMember(VarInfo* info);
    DwarfDebuggingInformationEntry* classOfFunction(DwarfDebuggingInformationEntry* function);
    DwarfDebuggingInformationEntry* findMember(DwarfDebuggingInformationEntry* structure, const QString& name,
                                               bool includeBases, int depth);
    // Code or data the linker removed: DW_OP_addr 0, or a low pc of 0.
    bool isDiscarded(DwarfDebuggingInformationEntry* entry);

    // Operator helpers.
    DwarfDebuggingInformationEntry* typeEntryOf(BaseType* type);
    ExpressionValue readTyped(DwarfDebuggingInformationEntry* type);
    void writeTyped(DwarfDebuggingInformationEntry* type, const ExpressionValue& value);
    // Moves the record to the member (by name, or the very entry when member
    // is given); false when there is no such member.
    bool findMemberLocation(VarInfo* info, DwarfDebuggingInformationEntry* firstChild, const QString& name,
                            DwarfDebuggingInformationEntry* memberEntry, quint32 baseOffset, int depth = 0);
    // The record of a marker, or a parser error for another marker.
    VarInfo* varInfoOf(MarkerType* marker);
    DwarfDebuggingInformationEntry* operandType(MarkerType* marker);
    // Selects the member in the object the record designates (through a
    // pointer first); "not a structure type", "unknown field".
    void selectMember(VarInfo* info, const QString& name, DwarfDebuggingInformationEntry* memberEntry);
    // Reads the pointer at the record's location: its low 32 bits.
    quint32 readPointer(VarInfo* info);
    VarInfo* newVarInfo(quint32 kind, quint64 address, DwarfDebuggingInformationEntry* type, qint32 size);

    // Value display.
    void displayValue(const QString& name, const QString& expression, DwarfDebuggingInformationEntry* type,
                      VarInfo* info, int depth);
    void displayPointer(const QString& name, const QString& expression, DwarfDebuggingInformationEntry* target,
                        VarInfo* info, int depth);
    void displayStructure(const QString& name, const QString& expression, DwarfDebuggingInformationEntry* type,
                          VarInfo* info, const QString& separator, const QString& location, int depth);
    void displayArray(const QString& name, const QString& expression, DwarfDebuggingInformationEntry* type,
                      VarInfo* info, int depth);
    quint32 arrayDimensions(DwarfDebuggingInformationEntry* firstChild, QString& typeText,
                            std::vector<quint32>& dimensions);
    ExpressionValue arraySummary(quint32 elementSize, quint32 byteCount);
    ExpressionValue structurePlaceholder(int32_t tag, quint32 size);

    // Variable display and listings.
    bool addVariable(const QString& name, const QString& expression, VarInfo* info, VariableListBuilder* receiver,
                     int depth);
    bool addStaticMember(const QString& name, DwarfDebuggingInformationEntry* member, int depth);
    void addEnumValue(const QString& name, const QString& expression, DwarfDebuggingInformationEntry* type,
                      VarInfo* info);
    // 0 the current function's parameters, 1 what is visible at the
    // stopping point, 2 the program's external globals.
    void listVariables(int mode, VariableListBuilder* receiver);

    // Visualisers.
    bool displayByVisualiser(const QString& name, const QString& expression, DwarfDebuggingInformationEntry* type,
                             VarInfo* info);
    // Null for an empty text; "Expression <text> failed" when nothing parses.
    Expression* parseVisualiserExpression(const QHash<QString, QString>& variables, const QString& text);
    ExpressionValue evaluateAt(Expression* expression, quint32 head, quint32 current);
    quint32 evaluateIntegerAt(Expression* expression, quint32 head, quint32 current);

    // Nesting bounds: the display's type levels, visualisers and variables
    // shown through them, member and class searches, and the elements one
    // list or tree visualiser shows whatever its Length says.
    static constexpr int maxDisplayDepth = 100;
    static constexpr int maxVisualiserNesting = 16;
    static constexpr int maxSearchDepth = 100;
    static constexpr quint32 maxVisualiserElements = 4096;
    // Nodes one display shows at most, whatever sizes and nesting the types
    // give: the display of a variable ends with what it has shown then.
    static constexpr quint32 maxDisplayNodes = 16384;

    ElfFile* elfFile = nullptr;
    DwarfFile* dwarfFile = nullptr;
    VariableListBuilder* builder = nullptr;

    DwarfDebuggingInformationEntry* charType = nullptr;
    DwarfDebuggingInformationEntry* unsignedCharType = nullptr;
    DwarfDebuggingInformationEntry* shortType = nullptr;
    DwarfDebuggingInformationEntry* unsignedShortType = nullptr;
    DwarfDebuggingInformationEntry* intType = nullptr;
    // The default type.
    DwarfDebuggingInformationEntry* unsignedIntType = nullptr;
    DwarfDebuggingInformationEntry* longType = nullptr;
    DwarfDebuggingInformationEntry* unsignedLongType = nullptr;
    DwarfDebuggingInformationEntry* longLongType = nullptr;
    DwarfDebuggingInformationEntry* unsignedLongLongType = nullptr;
    DwarfDebuggingInformationEntry* voidType = nullptr;
    DwarfDebuggingInformationEntry* doubleType = nullptr;
    DwarfDebuggingInformationEntry* floatType = nullptr;

    // Owns the built-in and synthetic entries, and the texts of their names.
    DwarfCompilationUnit syntheticUnit;
    std::vector<std::unique_ptr<char[]>> syntheticTexts;
    // A typedef name met by the display, handed out once.
    QString pendingTypeName;
    // A register description with fields was cast to a synthetic structure.
    bool structureAsInteger = false;
    std::vector<VarInfo*> varInfos;
    // Visualisers and variables shown through them, nested now.
    int visualiserNesting = 0;

private:
    DwarfDebuggingInformationEntry* makeBaseType(const char* name, uint32_t encoding, uint32_t size);
    // Steps 3 to 7 of the visualiser display, with an element the builder gave or null.
    bool visualise(const QString& name, const QString& expression, DwarfDebuggingInformationEntry* type, VarInfo* info,
                   XMLElement* element);
    // The kinds of elements; the expressions are parsed with the text variables.
    bool visualiseString(const QString& name, XMLElement* element, const QHash<QString, QString>& variables,
                         quint32 head);
    bool visualiseExpression(const QString& name, XMLElement* element, const QHash<QString, QString>& variables,
                             quint32 head);
    void visualiseContainer(const QString& name, const QString& expression, const QString& typeName, VarInfo* info,
                            XMLElement* element, const QHash<QString, QString>& variables, quint32 head, bool tree);
    void showVisualiserElement(quint32 index, Expression* data, quint32 head, quint32 node);
    // Visualiser elements being shown now, one in another, and the list and
    // tree elements they may still show, all together.
    int visualiserDispatches = 0;
    quint32 visualiserElementsLeft = 0;
    DwarfDebuggingInformationEntry* classOfFunction(DwarfDebuggingInformationEntry* function, int depth);

    // The top memory block; a parser error when none is pushed.
    MemoryBlockInterface* currentBlock();
    // Counts one shown node; false once the display has shown maxDisplayNodes.
    bool countDisplayNode();
    void displayFunction(const QString& name, const QString& expression, DwarfDebuggingInformationEntry* type,
                         VarInfo* info);
    void displayBaseValue(const QString& name, const QString& expression, DwarfDebuggingInformationEntry* type,
                          VarInfo* info);
    void displayMember(const QString& expression, DwarfDebuggingInformationEntry* structure,
                       DwarfDebuggingInformationEntry* member, VarInfo* info, const QString& separator,
                       quint32 position, int depth);
    void displayMemberFunction(const QString& expression, DwarfDebuggingInformationEntry* function,
                               const QString& separator, quint32 position, int depth);

    // Nodes shown since the outermost display began.
    quint32 displayedNodes = 0;
};
