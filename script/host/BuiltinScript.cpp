/*
 * Gives scripts an Echo method in two forms. BuiltinScript builds one object with Echo and the
 * argument array and sends text to the console window, while WScriptESClass installs its own
 * object and writes to standard output. Both read the text from the first argument and leave
 * undefined in slot 0 as the result.
 */
#include "BuiltinScript.h"

#include "JavaScriptConsoleInterface.h"

#include "script/engine/ESContext.h"

#include <cstdio>
#include <vector>

namespace {

// Ids are private to each class, so the two Echo methods can differ: 1 here and 0 for
// WScriptESClass.
enum BuiltinScriptMethod { BuiltinScriptEcho = 1 };
enum WScriptMethod { WScriptEcho = 0 };

} // namespace

BuiltinScript::BuiltinScript() : ESClass("Object") {}

BuiltinScript::~BuiltinScript() = default;

ESObject* BuiltinScript::defineScriptObject(ESContext* context, int argc, const char* const* argv)
{
    ESObject* script = context->newPlainObject();
    context->putProperty(context->globalObject, internAtom(QStringLiteral("Script")), ESValue(script));
    // Both global names refer to the same object, so Echo and Arguments, added below, show up
    // under either.
    context->putProperty(context->globalObject, internAtom(QStringLiteral("WScript")), ESValue(script));
    ESMethodDescriptor echo("Echo", "Script.prototype.Echo", 0, 0, BuiltinScriptEcho,
                            "<b>WScript.Echo(s)</b> echos string <i>s</i> to the output terminal.");
    context->defineHostMethod(script, echo, context->functionPrototype, this);
    std::vector<ESValue> texts;
    // A negative count is clamped to 0, since converting it to size_t would ask for an enormous
    // reservation.
    texts.reserve(size_t(argc > 0 ? argc : 0));
    for (int i = 0; i < argc; ++i)
        texts.push_back(ESValue(context->internString(QString::fromLatin1(argv[i]))));
    arguments = context->newArray(int(texts.size()), texts.data());
    context->putProperty(script, internAtom(QStringLiteral("Arguments")), ESValue(arguments));
    return script;
}

void BuiltinScript::call(ESContext* context, ESObject* function, ESObject*, int argumentCount, ESValue* values)
{
    if (function->methodId != BuiltinScriptEcho)
        context->throwError(context->errorConstructor(), QStringLiteral("bad signature in BuiltinScript::call"));
    QString text = context->toString(ESContext::argument(argumentCount, values, 0));
    // Without a console (a context outside the windowed environment) the
    // text goes nowhere.
    if (javaScriptConsole)
        javaScriptConsole->append(text);
    values[0] = esUndefined;
}

WScriptESClass::WScriptESClass() : ESClass("WScript") {}

ESObject* WScriptESClass::install(ESContext* context)
{
    ESObject* object = ESClass::install(context);
    ESMethodDescriptor echo("Echo", "WScript.prototype.Echo", 1, 0, WScriptEcho, nullptr);
    context->defineHostMethod(object, echo, context->functionPrototype, this);
    return object;
}

void WScriptESClass::call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
                          ESValue* arguments)
{
    if (function->methodId != WScriptEcho) {
        ESClass::call(context, function, thisObject, argumentCount, arguments);
        return;
    }
    QByteArray bytes = context->toString(ESContext::argument(argumentCount, arguments, 0)).toLatin1();
    // No line break is added, so successive calls run together unless the script supplies one.
    // Characters outside Latin-1 have already been lost in the conversion.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    // Flushing makes the text appear at once even when standard output is buffered, as it is for a
    // pipe.
    std::fflush(stdout);
    arguments[0] = esUndefined;
}
