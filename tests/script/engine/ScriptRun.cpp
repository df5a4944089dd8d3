/*
 * Runs a script text in a context that lives for one call and reduces the result to a kind and a
 * text, converted while the context still exists. Script errors arrive as a completion or, from
 * conversions, as ESException; ESFatalError can end the run at any step, initialization included.
 */
#include "ScriptRun.h"

#include "script/engine/ESAtom.h"
#include "script/engine/ESClass.h"

namespace {

// A property through the object's class, or undefined for a value that is no object.
ESValue propertyOf(ESContext& context, const ESValue& value, const char* name)
{
    if (!value.isObject() || !value.object || !value.object->esClass)
        return esUndefined;
    return value.object->esClass->get(&context, value.object, internAtom(QString::fromLatin1(name)));
}

} // namespace

QString thrownText(ESContext& context, const ESValue& thrown)
{
    // The engine's own errors carry a text message; a message whose conversion
    // throws is named as such rather than thrown on.
    QString message;
    QString line;
    try {
        message =
            thrown.isObject() ? context.toString(propertyOf(context, thrown, "message")) : context.toString(thrown);
        line = context.toString(propertyOf(context, thrown, "lineNumber"));
    } catch (const ESException&) {
        // Either conversion can land here: a failing line number also replaces a message already
        // read, and line stays empty.
        message = QStringLiteral("(message not convertible)");
    }
    return QStringLiteral("THROW: ") + message + QLatin1Char(' ') + line;
}

ScriptOutcome runScriptText(const QString& fileName, const QString& text, const ScriptLimits& limits)
{
    PollLimitContext context(limits.maxPolls);
    ScriptOutcome outcome;
    try {
        ESContext::initialize(&context);
        // Set after the built-ins exist, so creating them is not cut short by this budget; zero
        // keeps the context's own limit.
        if (limits.memoryLimit)
            context.setMemoryLimit(limits.memoryLimit);
        const ESCompletion completion = context.evaluate(fileName, text);
        // Tested before the kind, so a stopped run counts as Stopped whatever completion came
        // back.
        if (context.stopped) {
            outcome.kind = ScriptOutcome::Stopped;
            outcome.text = QStringLiteral("STOPPED: poll limit %1 reached").arg(limits.maxPolls);
        } else if (completion.kind == ESCompletion::Throw) {
            outcome.kind = ScriptOutcome::Thrown;
            outcome.text = thrownText(context, completion.value);
        } else {
            // Converting an object can call its script-defined toString, which may throw although
            // evaluation ended normally.
            try {
                outcome.text = context.toString(completion.value);
            } catch (const ESException& e) {
                outcome.kind = ScriptOutcome::Thrown;
                outcome.text = thrownText(context, e.value);
            }
        }
    } catch (const ESFatalError& e) {
        outcome.kind = ScriptOutcome::Fatal;
        outcome.text = QStringLiteral("FATAL: ") + e.message;
    }
    return outcome;
}
