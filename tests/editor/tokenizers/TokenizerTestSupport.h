#pragma once

// Golden tables of tokenizer output: a line's runs in tokdump's text form,
// checked against the buffer bound and the line's own text.

#include "QtTestSupport.h"
#include "TokenDump.h"
#include "editor/tokenizers/CodeEditRegistration.h"
#include "editor/tokenizers/CodeEditRegistry.h"

#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

// The expected runs, written "S:text" each.
inline QString runs(std::initializer_list<const char*> parts)
{
    QStringList texts;
    for (const char* part : parts)
        texts.append(QString::fromUtf8(part));
    return texts.join(QLatin1Char('\t'));
}

// The runs of the line tokenized from the state; the state the call leaves
// stays in the parser.
inline QString runsOf(CodeEditParser& parser, const QString& line, int state = 0, int* braceDelta = nullptr)
{
    parser.state = state;
    const TokenizedLine tokenized = tokenizeLine(parser, line);
    EXPECT_EQ(tokenized.fault(line), QString()) << line.toStdString();
    if (braceDelta)
        *braceDelta = tokenized.braceDelta;
    return tokenRunsLine(tokenized.runs);
}

inline QString runsOf(CodeEditParser& parser, const char* line, int state = 0, int* braceDelta = nullptr)
{
    return runsOf(parser, QString::fromUtf8(line), state, braceDelta);
}

struct GoldenRow {
    const char* line;
    QString expected;
    int state = 0;
};

inline void expectGoldenRows(CodeEditParser& parser, const std::vector<GoldenRow>& rows)
{
    for (const GoldenRow& row : rows)
        EXPECT_EQ(runsOf(parser, row.line, row.state), row.expected) << row.line;
}

// Lines tokenized in order from state 0; the state after each line.
inline std::vector<int> statesAfter(CodeEditParser& parser, std::initializer_list<const char*> lines,
                                    QStringList* lineRuns = nullptr)
{
    std::vector<int> states;
    parser.state = 0;
    for (const char* text : lines) {
        const QString line = QString::fromUtf8(text);
        const TokenizedLine tokenized = tokenizeLine(parser, line);
        EXPECT_EQ(tokenized.fault(line), QString()) << text;
        if (lineRuns)
            lineRuns->append(tokenRunsLine(tokenized.runs));
        states.push_back(parser.state);
    }
    return states;
}

// The start-up registration, done once per process.
inline void registerAllCodeEditParsers()
{
    static const bool registered = [] {
        registerMainWindowCodeEditParsers();
        registerEditionCodeEditParsers();
        return true;
    }();
    (void)registered;
}
