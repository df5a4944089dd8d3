// tokdump: tokenizes the UTF-8 lines of standard input as the code editor's
// walk does (state carried from line to line, brace deltas summed into a depth
// that never goes below 0, a buffer of exactly 4n+10 units per line) with the
// tokenizer that the file-kind registry gives an extension or a file name.
//
//   tokdump (--kind EXT | --name FILE) [--states | --counts] [--spell]
//
// Prints per line its runs "S:text" separated by TABs; with --states per line
// its start state and start depth; with --counts per style the number of
// characters. --spell loads the staged dictionary and turns spell checking on
// in a temporary settings store. Exits with 1 when a line's output is not the
// line or overruns the buffer, with 2 on a usage error.
#include "TemporarySettings.h"
#include "TokenDump.h"
#include "editor/tokenizers/CodeEditParser.h"
#include "editor/tokenizers/CodeEditRegistration.h"
#include "editor/tokenizers/CodeEditRegistry.h"
#include "editor/tokenizers/SpellingDictionary.h"
#include "qtx/Directories.h"

#include <QByteArray>
#include <QFile>
#include <QTextStream>

#include "tests/support/ZqPaths.h"
#include <cstdio>
#include <map>
#include <memory>

namespace {

int usage()
{
    std::fputs("usage: tokdump (--kind EXT | --name FILE) [--states | --counts] [--spell]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QString kind;
    QString name;
    bool states = false;
    bool counts = false;
    bool spell = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument = argv[i];
        if (argument == "--kind" && i + 1 < argc)
            kind = QString::fromLocal8Bit(argv[++i]);
        else if (argument == "--name" && i + 1 < argc)
            name = QString::fromLocal8Bit(argv[++i]);
        else if (argument == "--states")
            states = true;
        else if (argument == "--counts")
            counts = true;
        else if (argument == "--spell")
            spell = true;
        else
            return usage();
    }
    if (kind.isEmpty() == name.isEmpty() || (states && counts))
        return usage();

    setRezovoDirFromExecutable(QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/tokdump"), 1);
    registerMainWindowCodeEditParsers();
    registerEditionCodeEditParsers();
    CodeEditParser* parser = name.isEmpty() ? codeEditParserForExtension(kind) : codeEditParserForFileName(name);
    if (!parser) {
        std::fprintf(stderr, "tokdump: no tokenizer for %s\n", qPrintable(name.isEmpty() ? kind : name));
        return 2;
    }
    std::unique_ptr<TemporarySettings> settings;
    if (spell) {
        settings = std::make_unique<TemporarySettings>();
        settings->setSpellChecking(true);
        if (!loadSpellingDictionary()) {
            std::fprintf(stderr, "tokdump: no dictionary in %s/bin\n", qPrintable(rezovoDir()));
            return 2;
        }
    }

    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 2;
    QList<QByteArray> lines = input.readAll().split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    QTextStream output(stdout);
    output.setCodec("UTF-8");
    std::map<int, qint64> styleCounts;
    int depth = 0;
    int status = 0;
    parser->state = 0;
    for (int number = 0; number < lines.size(); ++number) {
        const QString line = QString::fromUtf8(lines.at(number));
        if (states)
            output << parser->state << ' ' << depth << '\n';
        const TokenizedLine tokenized = tokenizeLine(*parser, line);
        const QString fault = tokenized.fault(line);
        if (!fault.isEmpty()) {
            std::fprintf(stderr, "tokdump: line %d: %s\n", number + 1, qPrintable(fault));
            status = 1;
            continue;
        }
        depth = qMax(0, depth + tokenized.braceDelta);
        if (counts) {
            for (const TokenRun& run : tokenized.runs)
                styleCounts[run.style] += run.text.size();
        } else if (!states) {
            output << tokenRunsLine(tokenized.runs) << '\n';
        }
    }
    if (counts) {
        for (const auto& entry : styleCounts)
            output << entry.first << ' ' << entry.second << '\n';
    }
    return status;
}
