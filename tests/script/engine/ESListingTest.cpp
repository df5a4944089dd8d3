/*
 * Checks the text listing of compiled code and the byte record behind it. Code comes either from
 * the small emit helpers, which append opcodes and operands by hand, or from ESCompiler working on
 * script text. Both kinds go through the same listing helper and are compared in full, offsets
 * included, so a change in an instruction's length or in code generation shows up as a different
 * text. Two further tests read the record directly, to see how its buffer grows and how chains of
 * forward jumps are patched.
 */
#include "ScriptRunner.h"
#include "script/engine/ESCompiledCode.h"
#include "script/engine/ESCompiler.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

QString listing(ESObject* globalObject, const ESCompiledCode* code)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    listCompiledCode(globalObject, code, out);
    // The buffer and size of a memory stream are only settled by a flush or close, so the stream
    // is closed before they are read. The buffer then belongs to the caller and is released with
    // free.
    fclose(out);
    QString text = QString::fromUtf8(buffer, int(size));
    free(buffer);
    return text;
}

void emitOp(ESCompiledCode& code, uint8_t op)
{
    // The second argument is the source line kept for the byte. It is fixed at 1 because the
    // listing does not print lines.
    code.emitByte(op, 1);
}

void emitOp(ESCompiledCode& code, uint8_t op, uint32_t operand)
{
    // Operands are 16 bits with the high byte first, so 0xabcd is stored as ab cd and the
    // instruction takes three bytes.
    code.emitByte(op, 1);
    code.emitByte(uint8_t(operand >> 8), 1);
    code.emitByte(uint8_t(operand), 1);
}

void emitCall(ESCompiledCode& code, uint8_t op, uint32_t operand, uint32_t count)
{
    // A call carries its argument count in two more bytes, five in all: CALLG at 0018 is followed
    // by CALLW at 001d.
    emitOp(code, op, operand);
    code.emitByte(uint8_t(count >> 8), 1);
    code.emitByte(uint8_t(count), 1);
}

TEST(ESListing, EveryOperandForm)
{
    ESObject globalObject;
    globalObject.properties.push_back(ESSlot{internAtom("alpha"), 0, esUndefined});
    // A slot without a name has to be listed as "(null)" instead of being dereferenced.
    globalObject.properties.push_back(ESSlot{nullptr, 0, esUndefined});
    ESCompiledCode code;
    // NUM and STR operands are indexes into these pools, so NUM 1 is listed as 1e+21 and STR 0 as
    // hello.
    code.numberPool = {1.5, 1e21};
    code.atoms = {internAtom("hello")};
    // Parameters and variables are numbered separately: operand 0 means p for GETA and l for GETL,
    // although both names share this one list.
    code.variableSlots.push_back(ESSlot{internAtom("p"), ESCompiledCode::ParameterSlot, esUndefined});
    code.variableSlots.push_back(ESSlot{internAtom("l"), ESCompiledCode::VarSlot, esUndefined});
    code.parameterCount = 1;
    code.localCount = 1;
    emitOp(code, OP_NUM, 0u);
    emitOp(code, OP_NUM, 1u);
    emitOp(code, OP_STR, 0u);
    emitOp(code, OP_GETG, 0u);
    emitOp(code, OP_PUTG, 1u);
    emitOp(code, OP_GETA, 0u);
    emitOp(code, OP_GETL, 0u);
    emitOp(code, OP_INCM, 0u);
    emitCall(code, OP_CALLG, 0, 2);
    emitCall(code, OP_CALLW, 0, 1);
    emitCall(code, OP_CALLLM, 0, 0);
    emitOp(code, OP_CALLX, 3u);
    emitOp(code, OP_NEWA, 2u);
    emitOp(code, OP_CLOSURE, 4u);
    emitOp(code, OP_MKARRAY, 5u);
    // Jump operands are absolute offsets printed in hex. The listing does not ask whether the
    // target lies inside the code, as 0xabcd below shows.
    emitOp(code, OP_J, 0u);
    emitOp(code, OP_NEXT, 0x33u);
    emitOp(code, OP_JT_DROP, 0xabcdu);
    emitOp(code, OP_ADD);
    // This opcode and the value 200 have no name in the listing. Each gets a line with just its
    // offset, and the walk goes on at the next byte, so RETU still appears at 003f.
    emitOp(code, OP_NOT_IDENTITY);
    emitOp(code, 200);
    emitOp(code, OP_RETU);
    // With no operand bytes left, the listing prints the offset alone and must not read past the
    // end.
    emitOp(code, OP_GETW); // cut off by the end of the code
    EXPECT_EQ(listing(&globalObject, &code), "0000:  NUM\t1.5\n"
                                             "0003:  NUM\t1e+21\n"
                                             "0006:  STR\thello\n"
                                             "0009:  GETG\talpha [idx=0]\n"
                                             "000c:  PUTG\t(null) [idx=1]\n"
                                             "000f:  GETA\tp\n"
                                             "0012:  GETL\tl\n"
                                             "0015:  INCM\tp\n"
                                             "0018:  CALLG\talpha [idx=0], #2\n"
                                             "001d:  CALLW\thello, #1\n"
                                             "0022:  CALLLM\tl, #0\n"
                                             "0027:  CALLX\t#3\n"
                                             "002a:  NEWA\t#2\n"
                                             "002d:  CLOSURE\t#4\n"
                                             "0030:  MKARRAY\t#5\n"
                                             "0033:  J\t0000\n"
                                             "0036:  NEXT\t0033\n"
                                             "0039:  JT_DROP\tabcd\n"
                                             "003c:  ADD\n"
                                             "003d:  \n"
                                             "003e:  \n"
                                             "003f:  RETU\n"
                                             "0040:  \n");
}

TEST(ESListing, RecordGrowth)
{
    ESCompiledCode code;
    std::vector<int> capacities;
    for (int i = 0; i < 1000; ++i) {
        // The capacity is noted before each emit, so the first entry is the 0 of an empty record.
        // The step to 1600 happens when byte 801 is added and is seen on the next round.
        if (capacities.empty() || capacities.back() != code.capacity)
            capacities.push_back(code.capacity);
        code.emitByte(uint8_t(i), i + 1);
    }
    EXPECT_EQ(capacities, (std::vector<int>{0, 200, 400, 800, 1600}));
    EXPECT_EQ(code.length, 1000);
    // There is one line entry per byte, and the entries must survive every growth of the buffer.
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(code.lines[size_t(i)], i + 1);
}

TEST(ESListing, PatchChains)
{
    ScriptRunner runner;
    ESCompiledCode code;
    ESCompiler compiler(runner.context.get());
    compiler.setCurrentCompiledCode(&code);
    // Three forward jumps on one chain, each operand linking to the one before.
    uint32_t head = ESCompiledCode::ChainEnd;
    // The operands end up at offsets 1, 4 and 7. The first holds ChainEnd, the one at 4 holds 1,
    // the one at 7 holds 4, and head is left at 7, the newest link.
    for (int i = 0; i < 3; ++i) {
        emitOp(code, OP_J, uint32_t(head));
        head = uint32_t(code.length - 2);
    }
    // Patching starts at 7, reads the link to 4 and then to 1, and replaces each link with the
    // target.
    compiler.patchChain(head, 0x1234);
    for (int offset : {1, 4, 7})
        EXPECT_EQ(code.operandAt(offset), 0x1234u);
    // The target does not fit 16 bits either, but an empty chain ends the call before that
    // matters.
    compiler.patchChain(ESCompiledCode::ChainEnd, 0x12345); // nothing to patch
    try {
        compiler.patchChain(0x10000, 5);
        ADD_FAILURE() << "a chain head past 16 bits was followed";
    } catch (const ESFatalError& error) {
        EXPECT_EQ(error.message, "compiler error: patch constant too large");
    }
    // Here the chain has a real operand at 1, so a target one past 0xffff must be refused.
    EXPECT_THROW(compiler.patchChain(1, 0x10000), ESFatalError);
}

// The code of a program, listed.
QString compiled(ScriptRunner& runner, const QString& text)
{
    // The text must be parsed before the program can be compiled. The caller owns the returned
    // code, hence the unique_ptr.
    ESCompiler compiler(runner.context.get());
    compiler.parseScript(text);
    std::unique_ptr<ESCompiledCode> program(compiler.compileProgram());
    return listing(runner.context->globalObject, program.get());
}

TEST(ESListing, GeneratedCode)
{
    ScriptRunner runner;
    int x = int(runner.context->globalObject->properties.size());
    // Global names get slots after the x that existed at the start, in the order the compiler
    // meets them: b is x + 0 and i is x + 1. The dropped a takes none, and the shared runner keeps
    // b's slot for the second listing.
    auto slot = [&](int i) { return QStringLiteral("[idx=%1]").arg(x + i); };
    // > evaluates its right operand first; a discarded pure expression is
    // dropped whole; the last statement's value is kept.
    EXPECT_EQ(compiled(runner, "a; b > 2.5"), "0000:  NUM\t2.5\n"
                                              "0003:  GETG\tb " +
                                                  slot(0) +
                                                  "\n"
                                                  "0006:  LT\n"
                                                  "0007:  RET\n");
    // Loops test with JLT at the bottom; a break leaves through the chain.
    QString i = "i " + slot(1) + "\n";
    // The jump at 0004 enters at the test, 0013, so the body is skipped if the first test fails.
    // JF at 000a goes to the increment at 0010, the break at 000d goes to 001a just behind JLT,
    // and JLT returns to the body at 0007. The loop leaves no value, so UNDEFINED is returned.
    EXPECT_EQ(compiled(runner, "for (i = 0; i < 3; i++) if (i) break;"), "0000:  NUM_0\n"
                                                                         "0001:  PUTG\t" +
                                                                             i +
                                                                             "0004:  J\t0013\n"
                                                                             "0007:  GETG\t" +
                                                                             i +
                                                                             "000a:  JF\t0010\n"
                                                                             "000d:  J\t001a\n"
                                                                             "0010:  INCG\t" +
                                                                             i + "0013:  GETG\t" + i +
                                                                             "0016:  NUM_3\n"
                                                                             "0017:  JLT\t0007\n"
                                                                             "001a:  UNDEFINED\n"
                                                                             "001b:  RET\n");
}

} // namespace
