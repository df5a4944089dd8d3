// A script context for the target's script tests, script runs as texts and
// property reads.
#pragma once

#include "script/engine/ESAtom.h"
#include "script/engine/ESClass.h"
#include "script/engine/ESContext.h"

#include <QString>
#include <memory>

inline std::unique_ptr<ESContext> newContext()
{
    // A context needs initialize() before scripts can be evaluated or globalObject read, so tests
    // take theirs from here. The caller owns it.
    auto context = std::make_unique<ESContext>();
    ESContext::initialize(context.get());
    return context;
}

// The completion's value as text, or "THROW: <message> <line>".
inline QString run(ESContext& context, const QString& text)
{
    // An HException from a host method is not caught here and passes on to the caller.
    const ESCompletion completion = context.evaluate(QString(), text);
    if (completion.kind == ESCompletion::Normal)
        return context.toString(completion.value);
    // A script may throw a plain value, which has no line number: throw 5 gives "THROW: 5".
    if (completion.value.type != ESValue::Object)
        return QStringLiteral("THROW: ") + context.toString(completion.value);
    ESObject* error = completion.value.object;
    const ESValue message = error->esClass->get(&context, error, internAtom(QStringLiteral("message")));
    const ESValue line = error->esClass->get(&context, error, internAtom(QStringLiteral("lineNumber")));
    return QStringLiteral("THROW: ") + context.toString(message) + QLatin1Char(' ') + context.toString(line);
}

// The value must hold an object, as its pointer is followed unchecked; callers assert isObject()
// first.
inline ESValue property(ESContext& context, const ESValue& object, const char* name)
{
    ESObject* o = object.object;
    return o->esClass->get(&context, o, internAtom(QString::fromUtf8(name)));
}

inline QString propertyText(ESContext& context, const ESValue& object, const char* name)
{
    return context.toString(property(context, object, name));
}
