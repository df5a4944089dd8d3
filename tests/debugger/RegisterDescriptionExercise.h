// A register description document and a memory map through the debugger
// interface's register descriptions: every group, register, bit field and
// enumerator of both. The input is the document's text, a NUL, then the
// memory map's text. Shared by the fuzz target
// tests/fuzz/RegisterDescriptionFuzzer.cpp and the mutation test.
#pragma once

#include "base/XMLDocument.h"
#include "base/XMLElement.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "project/standard/MemoryMap.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace registerdescriptionexercise {

// A debugger with no target that hands out the two documents and accepts
// every element but those marked for another core.
class DocumentDebugger : public SymbolicDebuggerInterface {
public:
    int frameCount() override { return 0; }
    quint32 frameAddress(int) override { return 0; }
    void functionNameAt(quint32, QString&, quint32&) override {}
    void locateAddress(quint32, QString&, Path&, QString&, int&, int&, int&) override {}
    bool evaluateExpression(const EvaluationContext&, const QString&, const QString&, VariableListBuilder*) override
    {
        return false;
    }
    DebuggerCallFrame* callFrame(int) override { return nullptr; }
    void listLocals(DebuggerCallFrame*, VariableListBuilder*) override {}

    int registerNumber(const QString& name) override { return name.size() < 4 ? name.size() : -1; }
    XMLDocument* registerDescriptionDocument() override { return document; }
    XMLDocument* memoryMapDocument() override { return memoryMap; }
    bool acceptsRegisterElement(const XMLElement* element) override { return !element->hasAttribute("cores"); }

    XMLDocument* document = nullptr;
    XMLDocument* memoryMap = nullptr;
};

inline unsigned sumOf(const std::vector<RegisterDescription>* registers)
{
    unsigned sum = 0;
    for (size_t i = 0; registers && i < registers->size(); ++i) {
        const RegisterDescription& description = (*registers)[i];
        sum += description.location + description.size + description.access + unsigned(description.name.size());
        for (const RegisterBitField& field : description.bitFields) {
            sum += field.start + field.size + field.secondStart + field.secondSize;
            for (const RegisterEnumerator& enumerator : field.enumerators)
                sum += enumerator.value + unsigned(enumerator.name.size());
        }
    }
    return sum;
}

inline void exercise(const QByteArray& input)
{
    const int split = input.indexOf('\0');
    const QByteArray documentText = split < 0 ? input : input.left(split);
    const QByteArray mapText = split < 0 ? QByteArray() : input.mid(split + 1);
    XMLDocument document;
    MemoryMap map;
    DocumentDebugger debugger;
    if (document.parse(documentText.constData()))
        debugger.document = &document;
    if (map.loadText(QString::fromLatin1(mapText)))
        debugger.memoryMap = &map;
    unsigned sum = 0;
    for (int round = 0; round < 2; ++round) {
        for (const QString& group : debugger.readRegisterGroups()) {
            bool visible = false;
            bool open = false;
            debugger.registerGroupFlags(group, visible, open);
            sum += sumOf(debugger.readRegisters(group)) + unsigned(visible) + unsigned(open);
        }
        for (const QString& group : debugger.readPeripheralGroups()) {
            bool visible = false;
            bool open = false;
            debugger.registerFlags(group, visible, open);
            sum += sumOf(debugger.findRegister(group)) + unsigned(visible) + unsigned(open);
        }
        debugger.clearRegisterDescriptions(false);
    }
    volatile unsigned keep = sum;
    (void)keep;
}

} // namespace registerdescriptionexercise
