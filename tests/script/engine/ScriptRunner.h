#pragma once
// Runs script texts in a fresh context and reports the completion as text:
// the value's string form, or "THROW: <message> <lineNumber>".
#include "EngineTestSupport.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// A script and the text it is expected to give.
struct ScriptCase {
    const char* script;
    const char* expected;
};

class ScriptRunner {
public:
    ScriptRunner() : context(new ESContext) { ESContext::initialize(context.get()); }

    QString run(const QString& text)
    {
        ESCompletion completion = context->evaluate(QString(), text);
        if (completion.kind == ESCompletion::Normal)
            return context->toString(completion.value);
        return QStringLiteral("THROW: ") + errorText(completion.value);
    }

    QString errorText(const ESValue& value)
    {
        if (!value.isObject())
            return context->toString(value);
        QString text = property(value, "message");
        ESValue line = get(value, "lineNumber");
        if (!line.isUndefined())
            text += QStringLiteral(" ") + context->toString(line);
        return text;
    }

    ESValue get(const ESValue& object, const char* name)
    {
        ESObject* o = object.object;
        return o->esClass->get(context.get(), o, internAtom(QString::fromLatin1(name)));
    }
    QString property(const ESValue& object, const char* name) { return context->toString(get(object, name)); }
    ESValue global(const char* name) { return get(ESValue(context->globalObject), name); }

    std::unique_ptr<ESContext> context;
};

// Runs each script in a fresh context and expects its text, with the value
// stack left empty.
inline void expectAll(const std::vector<ScriptCase>& cases)
{
    for (const ScriptCase& k : cases) {
        ScriptRunner runner;
        EXPECT_EQ(runner.run(QString::fromUtf8(k.script)).toStdString(), std::string(k.expected)) << k.script;
        EXPECT_EQ(runner.context->valueStackTop, 0u) << k.script;
    }
}
