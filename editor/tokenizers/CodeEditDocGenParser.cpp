/*
 * Tokenizes whole documentation files line by line by handing each line, the carried state and the
 * owned nested tokenizer to a markup scanner, and maps a code block's language name to a new
 * tokenizer. codeParser goes to the scanner by address, so a nested tokenizer put there for one
 * line is still there for the next, and lines have to be fed in order.
 */
#include "CodeEditDocGenParser.h"

#include "CodeEditAssemblyParser.h"
#include "CodeEditBrindleParser.h"
#include "CodeEditLanguages.h"
#include "CodeEditXMLParser.h"
#include "DocGenMarkup.h"

CodeEditDocGenParser::CodeEditDocGenParser() = default;

CodeEditDocGenParser::~CodeEditDocGenParser() = default;

ushort* CodeEditDocGenParser::nextToken(const ushort* line, ushort* output, int*)
{
    TokenWriter out(output, line);
    scanDocGenMarkup(line, out, false, state, &codeParser);
    // nextToken must return the position just past the terminating 0, so this relies on the
    // scanner leaving the writer standing on that 0.
    return out.position() + 1;
}

CodeEditQvDocParser::CodeEditQvDocParser() = default;

CodeEditQvDocParser::~CodeEditQvDocParser() = default;

ushort* CodeEditQvDocParser::nextToken(const ushort* line, ushort* output, int*)
{
    TokenWriter out(output, line);
    scanQvDocMarkup(line, out, false, state, &codeParser);
    return out.position() + 1;
}

CodeEditParser* codeParserForLanguage(const QString& language)
{
    if (language == QLatin1String("basic") || language == QLatin1String("classic-basic"))
        return new CodeEditBrindleParser;
    if (language == QLatin1String("c"))
        return new CodeEditCParser;
    if (language == QLatin1String("xml"))
        return new CodeEditXMLParser;
    if (language == QLatin1String("asm"))
        return new CodeEditAssemblyParser;
    if (language == QLatin1String("javascript") || language == QLatin1String("js"))
        return new CodeEditJavaScriptParser;
    return nullptr;
}
