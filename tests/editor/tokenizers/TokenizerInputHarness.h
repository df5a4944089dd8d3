#pragma once

// Every registered tokenizer on one outside input, shared by the fuzz target
// and the mutation test. The input is UTF-8 text, or, after a first byte 1,
// UTF-16 code units in little-endian order (U+FDD0, U+0000 and lone
// surrogates included); its lines are tokenized with the state carried and
// spell checking on (the staged dictionary), and again from start states the
// tokenizer defines with the dictionary withheld. Answers false when a line's
// output is not the line, overruns its buffer of exactly 4n+10 units, leaves a
// state the tokenizer does not define, or takes more than linear time.

#include "TemporarySettings.h"
#include "TokenDump.h"
#include "editor/tokenizers/CodeEditAssemblyParser.h"
#include "editor/tokenizers/CodeEditBrindleParser.h"
#include "editor/tokenizers/CodeEditCMakeParser.h"
#include "editor/tokenizers/CodeEditDTSParser.h"
#include "editor/tokenizers/CodeEditDocGenParser.h"
#include "editor/tokenizers/CodeEditForthParser.h"
#include "editor/tokenizers/CodeEditMarkdownParser.h"
#include "editor/tokenizers/CodeEditRegistration.h"
#include "editor/tokenizers/CodeEditRegistry.h"
#include "editor/tokenizers/CodeEditStandardParser.h"
#include "editor/tokenizers/CodeEditVHDLParser.h"
#include "editor/tokenizers/CodeEditXMLParser.h"
#include "editor/tokenizers/SpellingDictionary.h"
#include "editor/tokenizers/TokenizerSettings.h"
#include "gui/core/EnvironmentSettings.h"
#include "tests/support/ZqPaths.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <typeinfo>

// The line states a tokenizer defines.
inline QVector<int> definedStates(CodeEditParser* parser)
{
    if (dynamic_cast<CodeEditStandardParser*>(parser))
        return {0, 1, 3, 4, 34, 39};
    if (dynamic_cast<CodeEditXMLParser*>(parser))
        return {0, 1, 2, 4};
    if (dynamic_cast<CodeEditForthParser*>(parser))
        return {0, 1};
    if (dynamic_cast<CodeEditVHDLParser*>(parser) || dynamic_cast<CodeEditYAMLParser*>(parser))
        return {0, 34, 39};
    if (dynamic_cast<CodeEditAssemblyParser*>(parser))
        return {0, 1, 34, 39};
    if (dynamic_cast<CodeEditCMakeParser*>(parser))
        return {0, 34};
    if (dynamic_cast<CodeEditDTSParser*>(parser))
        return {0, 1, 34};
    if (dynamic_cast<CodeEditDocGenParser*>(parser) || dynamic_cast<CodeEditQvDocParser*>(parser))
        return {0, 4};
    return {0};
}

inline double tokenizerThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

inline QVector<QString> tokenizerInputLines(const QByteArray& input)
{
    QString text;
    if (input.startsWith('\x01')) {
        const int units = (input.size() - 1) / 2;
        text.resize(units);
        for (int i = 0; i < units; ++i)
            text[i] = QChar(ushort(uchar(input[1 + 2 * i]) | uchar(input[2 + 2 * i]) << 8));
    } else {
        text = QString::fromUtf8(input);
    }
    return text.split(QLatin1Char('\n')).toVector();
}

// Spell checking on while an input runs: the staged dictionary and a
// settings store of the harness's own, both made once (the root user
// directory stays the store's temporary one); the process's dictionary and
// store come back afterwards.
class TokenizerInputSpelling {
public:
    TokenizerInputSpelling() : m_savedDictionary(spellingDictionary), m_savedSettings(environmentSettings())
    {
        static const std::string stem = std::string(ZQ_REZOVO_DIR) + "/bin/en_us";
        static SpellingDictionary dictionary(QString::fromStdString(stem + ".aff"),
                                             QString::fromStdString(stem + ".dic"));
        static TemporarySettings settings;
        static const bool on = (settings.setSpellChecking(true), true);
        (void)on;
        spellingDictionary = &dictionary;
        setEnvironmentSettings(settings.store());
        forgetCommentTags();
    }
    ~TokenizerInputSpelling()
    {
        spellingDictionary = m_savedDictionary;
        setEnvironmentSettings(m_savedSettings);
        forgetCommentTags();
    }
    TokenizerInputSpelling(const TokenizerInputSpelling&) = delete;
    TokenizerInputSpelling& operator=(const TokenizerInputSpelling&) = delete;

private:
    SpellingDictionary* m_savedDictionary;
    EnvironmentSettings* m_savedSettings;
};

inline bool runTokenizerInput(const QByteArray& input)
{
    static const bool registered = [] {
        registerMainWindowCodeEditParsers();
        registerEditionCodeEditParsers();
        return true;
    }();
    (void)registered;
    const TokenizerInputSpelling spelling;
    const QVector<QString> lines = tokenizerInputLines(input);
    QVector<ushort> buffer;
    for (CodeEditParser* parser : registeredCodeEditParsers()) {
        const QVector<int> states = definedStates(parser);
        parser->state = 0;
        for (int number = 0; number < lines.size(); ++number) {
            const QString& line = lines.at(number);
            for (int pass = 0; pass < 2; ++pass) {
                // The carried state first, then one the tokenizer defines,
                // as the editor's state walk runs: without the dictionary.
                std::unique_ptr<SpellingDictionaryWithheld> withheld;
                if (pass == 1) {
                    parser->state = states.at((number + (line.isEmpty() ? 0 : line.at(0).unicode())) % states.size());
                    withheld = std::make_unique<SpellingDictionaryWithheld>();
                }
                const int startState = parser->state;
                const int size = codeEditBufferSize(line.size());
                buffer.fill(tokenGuardValue, size + tokenGuardUnits);
                int delta = 0;
                const double start = tokenizerThreadSeconds();
                const ushort* end = parser->nextToken(line.utf16(), buffer.data(), &delta);
                const double seconds = tokenizerThreadSeconds() - start;
                bool guardIntact = true;
                for (int i = size; i < buffer.size(); ++i)
                    guardIntact = guardIntact && buffer.at(i) == tokenGuardValue;
                if (const char* fault =
                        tokenOutputFault(line, buffer.constData(), int(end - buffer.constData()), guardIntact)) {
                    std::fprintf(stderr, "%s: line %d from state %d: %s\n", typeid(*parser).name(), number + 1,
                                 startState, fault);
                    return false;
                }
                if (states.contains(startState) && !states.contains(parser->state)) {
                    std::fprintf(stderr, "%s: line %d leaves state %d\n", typeid(*parser).name(), number + 1,
                                 parser->state);
                    return false;
                }
                if (seconds > 0.5 + 10e-6 * line.size()) {
                    std::fprintf(stderr, "%s: line %d of %d units took %.3f s\n", typeid(*parser).name(), number + 1,
                                 int(line.size()), seconds);
                    return false;
                }
            }
        }
    }
    return true;
}
