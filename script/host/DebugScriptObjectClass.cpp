/*
 * Puts a global Debug object into a script context and answers its calls from the debugger and the
 * loaded object file. Registration attaches every table row to a single DebugScriptObjectClass,
 * whose call method switches on the row's id. Evaluation first tries a symbol lookup for texts
 * that start with an ampersand, then runs the expression in the innermost frame and collects the
 * value through the shared variableView. The argument slot arguments[0] doubles as the result
 * slot, so each argument is converted before the result is stored.
 */
#include "DebugScriptObjectClass.h"

#include "JavaScriptVariableView.h"
#include "ScriptEnvironment.h"

#include "dwarf/SymbolicDebuggerInterface.h"
#include "dwarf/expression/ParserException.h"
#include "objfile/ObjectFileInterface.h"
#include "script/engine/ESContext.h"
#include "script/engine/ESNatives.h"

namespace {

// Unlike a table numbered by position, each row carries its own id, because the rows are not in id
// order: stepout is 11 and comes before go, which is 10. Rows can be moved freely, but the ids of
// evaluate and getfunction must stay equal to the constants that call switches on.
struct DebugMethod {
    const char* name;
    const char* qualifiedName;
    int argumentCount;
    int id;
    const char* help;
};

// In registration order.
const DebugMethod debugMethods[] = {
    {"breakexpr", "Debug.property.breakexpr", 1, 0,
     "<b>Debug.breakexpr(expression, count, hardware)</b> set a breakpoint on <i>expression</i>, with optional "
     "ignore <i>count</i> and use <i>hardware</i> parameters. Return the, none zero, allocated breakpoint number."},
    {"breakline", "Debug.property.breakline", 2, 1,
     "<b>Debug.breakline(filename, linenumber, temporary, count, hardware)</b> set a breakpoint on <i>filename</i> "
     "and <i>linenumber</i>, with optional <i>temporary</i>, ignore <i>count</i> and use <i>hardware</i> "
     "parameters. Return the, none zero, allocated breakpoint number."},
    {"breaknow", "Debug.property.breaknow", 0, 3, "<b>Debug.breaknow()</b> break execution now."},
    {"deletebreak", "Debug.property.deletebreak", 1, 4,
     "<b>Debug.deletebreak(number)</b> delete the specified breakpoint or all breakpoints if zero is supplied."},
    {"showbreak", "Debug.property.showbreak", 1, 5,
     "<b>Debug.showbreak(number)</b> show information on the specified breakpoint or all breakpoints if zero is "
     "supplied."},
    {"showexceptions", "Debug.property.showexceptions", 1, 6, "<b>Debug.showexceptions()</b> show the exceptions."},
    {"enableexception", "Debug.property.enableexception", 1, 7,
     "<b>Debug.enableexception(exception, enable)</b> <i>enable</i> break on <i>exception</i>."},
    {"stepinto", "Debug.property.stepinto", 0, 8, "<b>Debug.stepinto()</b> step an instruction or a statement."},
    {"stepover", "Debug.property.stepover", 0, 9,
     "<b>Debug.stepover()</b> step an instruction or a statement stepping over function calls."},
    {"stepout", "Debug.property.stepout", 0, 11,
     "<b>Debug.stepout()</b> continue execution and break on return from current function."},
    {"go", "Debug.property.go", 0, 10, "<b>Debug.go()</b> continue execution."},
    {"evaluate", "Debug.prototype.evaluate", 1, 12,
     "<b>Debug.evaluate(expression)</b> evaluates debug <i>expression</i> and returns it as a JavaScript value."},
    {"print", "Debug.property.print", 1, 14,
     "<b>Debug.print(expression, fmt)</b> evaluate and display debug<i>expression</i> using optional <i>fmt</i>. "
     "Supported formats are <i>b</i> binary, <i>c</i> character, <i>d</i> decimal, <i>e</i> scientific float, "
     "<i>f</i> decimal float, <i>g</i> scientific or decimal float, <i>i</i> signed decimal, <i>o</i> octal, "
     "<i>p</i> pointer value, <i>s</i> null terminated string, <i>u</i> unsigned decimal, <i>x</i> hexadecimal."},
    {"printregisters", "Debug.property.printregisters", 0, 15, "<b>Debug.printregisters()</b> display CPU registers."},
    {"printlocals", "Debug.property.printlocals", 1, 16, "<b>Debug.printlocals()</b> display local variables."},
    {"printglobals", "Debug.property.printglobals", 1, 17, "<b>Debug.printglobals()</b> display global variables."},
    {"wait", "Debug.property.wait", 1, 18,
     "<b>Debug.wait(ms)</b> wait <i>ms</i> millseconds for a breakpoint and return the number of the breakpoint "
     "that hit."},
    {"stopped", "Debug.property.stopped", 0, 19, "<b>Debug.stopped()</b> return stopped state."},
    {"quit", "Debug.property.quit", 0, 20, "<b>Debug.quit()</b> stop debugging."},
    {"locate", "Debug.property.locate", 0, 22,
     "<b>Debug.locate(frame)</b> locate the debugger to the optional <i>frame</i> context."},
    {"locatepc", "Debug.property.locatepc", 1, 23,
     "<b>Debug.locatepc(pc)</b> locate the debugger to the specified <i>pc</i>."},
    {"locateregisters", "Debug.property.locateregisters", 0, 24,
     "<b>Debug.locateregisters(registers)</b> locate the debugger to the specified <i>register</i> context."},
    {"where", "Debug.property.where", 0, 21, "<b>Debug.where()</b> display call stack."},
    {"disassembly", "debug.property.disassembly", 0, 25,
     "<b>Debug.disassembly(source, labels, before, after)</b> set debugger mode to disassembly mode. Optionally "
     "specify <i>source</i> and <i>labels</i> to be displayed and the number of bytes to disassemble "
     "<i>before</i> and <i>after</i> the located program counter."},
    {"source", "debug.property.source", 0, 26,
     "<b>Debug.source(before, after)</b> set debugger mode to source mode. Optionally specify the number of source "
     "lines to display <i>before</i> and <i>after</i> the location."},
    {"getfilename", "Debug.property.getfilename", 0, 27, "<b>Debug.getfilename()</b> return located filename."},
    {"getlinenumber", "Debug.property.getlinenumber", 0, 28, "<b>Debug.getlineumber()</b> return located linenumber."},
    {"setprintradix", "Debug.property.setprintradix", 1, 29,
     "<b>Debug.setprintradix(radix)</b> set the default radix for printing variables."},
    {"setprintarray", "Debug.property.setprintarray", 1, 30,
     "<b>Debug.setprintarray(elements)</b> set the maximum number of array elements for printing variables."},
    {"setprintstring", "Debug.property.setprintstring", 1, 31,
     "<b>Debug.setprintstring(c)</b> set the default to print character pointers as strings."},
    {"echo", "Debug.property.echo", 1, 32, "<b>Debug.echo(s)</b> display string."},
    {"getfunction", "Debug.property.getfunction", 1, 33,
     "<b>Debug.getfunction(address)</b> return function name containing address."},
};

// Asked for again on each call instead of being kept, and null when there is no main window, so
// callers test the result every time.
SymbolicDebuggerInterface* debugActiveDebugger()
{
    return scriptMainWindow ? scriptMainWindow->debugger() : nullptr;
}

} // namespace

DebugScriptObjectClass::DebugScriptObjectClass() : ESClass("Object"), variableView(new JavaScriptVariableView) {}

DebugScriptObjectClass::~DebugScriptObjectClass() = default;

// Makes a plain object, publishes it as the global Debug and binds all methods to debugClass. The
// caller supplies that class object and must keep it alive for as long as scripts can call the
// methods.
ESObject* registerDebugObject(ESContext* context, DebugScriptObjectClass* debugClass)
{
    ESObject* object = context->newObject(context->objectPrototype, context->objectClass);
    context->putProperty(context->globalObject, internAtom(QStringLiteral("Debug")), ESValue(object));
    for (const DebugMethod& method : debugMethods) {
        const ESMethodDescriptor descriptor(method.name, method.qualifiedName, method.argumentCount, 0, method.id,
                                            method.help);
        context->defineHostMethod(object, descriptor, context->functionPrototype, debugClass);
    }
    return object;
}

// Reads the text as UTF-8 and wraps the interned atom, whereas the results built in call and
// evaluate go through the context's internString.
ESValue atomValue(const char* text)
{
    return ESValue(internAtom(QString::fromUtf8(text)));
}

void DebugScriptObjectClass::call(ESContext* context, ESObject* function, ESObject*, int, ESValue* arguments)
{
    switch (function->methodId) {
    case EvaluateMethod:
        evaluate(context, arguments);
        return;
    case GetFunctionMethod: {
        // The address is taken out first because the same slot receives the function name below.
        const quint32 address = context->toUint32(arguments[0]);
        QString functionName;
        quint32 functionAddress = 0;
        // Without a debugger the name stays empty and the script gets an empty string, not an
        // error. The call also needs a place for the function's address, which is not used here.
        if (SymbolicDebuggerInterface* debugger = debugActiveDebugger())
            debugger->functionNameAt(address, functionName, functionAddress);
        arguments[0] = ESValue(context->internString(functionName));
        return;
    }
    // Every table row other than evaluate and getfunction ends here, so scripts can see those
    // methods but get an error on calling them.
    default:
        context->throwError(context->errorConstructor(), QStringLiteral("Not supported"));
    }
}

// Produces a value in one of two ways: the address of a symbol from the object file, which needs
// no running debugger, or the result of evaluating the text in frame 0. When neither works, the
// script gets undefined.
void DebugScriptObjectClass::evaluate(ESContext* context, ESValue* arguments)
{
    const QString text = context->toString(arguments[0]);
    if (text.startsWith(QLatin1Char('&')) && scriptMainWindow) {
        if (ObjectFileInterface* objectFile = scriptMainWindow->activeObjectFile(false)) {
            // The ampersand is dropped and white space tidied, so "& main " looks up "main". An
            // unknown symbol is not an error: the whole text, ampersand included, goes on to the
            // debugger below.
            if (std::unique_ptr<SymbolInformation> symbol = objectFile->findSymbol(text.mid(1).simplified())) {
                // The cast to a signed 32-bit value makes addresses from 0x80000000 upwards
                // negative: 0x20000000 gives 536870912, but 0xE000E000 gives -536813568. A script
                // that wants the unsigned number can apply >>> 0.
                arguments[0] = ESValue(double(int32_t(symbol->address())));
                return;
            }
        }
    }

    // One view serves all evaluations, so it is reset for this context before it takes in a new
    // value.
    variableView->reset(context);
    // Without frames there is nothing to evaluate in.
    arguments[0] = esUndefined;
    SymbolicDebuggerInterface* debugger = debugActiveDebugger();
    // Undefined is already in the result slot, so this return and the one after a ParserException
    // need only leave.
    if (!debugger || debugger->frameCount() <= 0)
        return;
    // The expression is evaluated at a place in the program: the address comes from frame 0, and
    // the file and line are then derived from it. The address must therefore be set before
    // locateAddress is called.
    EvaluationContext where;
    where.address = debugger->frameAddress(0);
    QString functionName;
    QString sourceText;
    int column = 0;
    int extra = 0;
    // Only the file and line are kept. The function name, source text, column and extra value are
    // there because the call asks for them.
    debugger->locateAddress(where.address, functionName, where.file, sourceText, where.line, column, extra);
    try {
        // The value is not returned here but delivered to the view, from which result() reads it
        // afterwards.
        debugger->evaluateExpression(where, text, text, variableView.get());
    } catch (const ParserException&) {
        // A text rejected by the parser gives undefined instead of a script error. Other exception
        // types are not caught and pass on to the caller.
        return;
    }
    arguments[0] = variableView->result();
}
