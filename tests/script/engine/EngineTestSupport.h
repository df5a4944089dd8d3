/*
 * Each test takes a context from newContext() and hands it to the other helpers. run() flattens a
 * completion to one string, so values and thrown errors compare alike, while property() reads
 * through the object's class without running a script text. Nothing here catches an engine
 * exception, so a conversion that throws reaches the test.
 */
#pragma once
// Helpers of the engine's runtime tests: a context, script runs and reading
// properties of results.
#include "QtTestSupport.h"

#include "script/engine/ESAtom.h"
#include "script/engine/ESClass.h"
#include "script/engine/ESContext.h"

#include <QString>
#include <memory>
#include <ostream>

inline std::unique_ptr<ESContext> newContext()
{
    auto context = std::make_unique<ESContext>();
    ESContext::initialize(context.get());
    return context;
}

// The text of a completion: its value's text, or "THROW: <message> <line>".
inline QString completionText(ESContext& context, const ESCompletion& completion)
{
    if (completion.kind == ESCompletion::Normal)
        return context.toString(completion.value);
    // A thrown primitive has no message or line to read: throw 5 gives "THROW: 5".
    if (completion.value.type != ESValue::Object)
        return QStringLiteral("THROW: ") + context.toString(completion.value);
    ESObject* error = completion.value.object;
    ESValue message = error->esClass->get(&context, error, internAtom(QStringLiteral("message")));
    ESValue line = error->esClass->get(&context, error, internAtom(QStringLiteral("lineNumber")));
    return QStringLiteral("THROW: ") + context.toString(message) + QLatin1Char(' ') + context.toString(line);
}

inline QString run(ESContext& context, const QString& text)
{
    return completionText(context, context.evaluate(QString(), text));
}

inline ESValue property(ESContext& context, const ESValue& object, const char* name)
{
    // The value must hold an object, as its pointer is followed without a type check.
    ESObject* o = object.object;
    return o->esClass->get(&context, o, internAtom(QString::fromUtf8(name)));
}

inline QString propertyText(ESContext& context, const ESValue& object, const char* name)
{
    return context.toString(property(context, object, name));
}
