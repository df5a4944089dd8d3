#include "STAPLDriver.h"

#include "STAPLCompiler.h"
#include "STAPLLog.h"

#include "project/environment/PunctuationProvider.h"

#include <QFileInfo>

namespace {

const int groupFlags = 0x4100;
const int messageFlags = 0x100;

void readNotes(STAPLCompiler& compiler)
{
    while (compiler.token == STAPLNote) {
        compiler.nextToken();
        compiler.expect(STAPLString);
        compiler.expect(STAPLString);
        compiler.expect(STAPLSemicolon);
    }
}

void readTopLevel(STAPLCompiler& compiler)
{
    while (compiler.token != STAPLEnd && compiler.token != STAPLCrc) {
        STAPLTree* node = nullptr;
        switch (compiler.token) {
        case STAPLAction:
            compiler.nextToken();
            node = compiler.parseAction();
            break;
        case STAPLData:
            compiler.nextToken();
            node = compiler.parseDataBlock();
            break;
        case STAPLProcedureKeyword:
            compiler.nextToken();
            node = compiler.parseProcedure();
            break;
        default:
            compiler.reportError(QStringLiteral("unexpected token"));
            compiler.nextToken();
            break;
        }
        if (node)
            compiler.appendToRoot(node);
        if (compiler.aborted())
            return;
    }
}

} // namespace

bool compileStaplScript(STAPLCompiler& compiler, const QString& fileName, const QString& text, STAPLLog& log)
{
    log.clear();
    log.beginGroup(QStringLiteral("Parsing STAPL Script ") +
                       g_punctuationProvider.quoted(QFileInfo(fileName).fileName()),
                   groupFlags);
    compiler.setLog(&log);
    compiler.start(text, fileName);
    readNotes(compiler);
    readTopLevel(compiler);
    log.endGroup();
    if (log.errorCount() > 0) {
        log.addMessage(QStringLiteral("Compilation failed"), messageFlags);
        return false;
    }
    log.addMessage(QStringLiteral("Parsing successful"), messageFlags);
    if (!compiler.root)
        return true;
    log.beginGroup(QStringLiteral("Semantic checking"), groupFlags);
    STAPLScope programScope;
    checkStaplProgram(compiler, programScope, log);
    log.endGroup();
    return log.errorCount() == 0;
}
