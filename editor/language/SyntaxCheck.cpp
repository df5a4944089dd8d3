// Check Syntax: the file kind's checker on the buffer as it stands, else a
// syntax-only compile of the saved file through the project system.
#include "LanguageSupport.h"

#include "app/mainwindow/RezovoWindow.h"
#include "editor/CodeEdit.h"
#include "editor/tokenizers/CodeSyntaxChecker.h"
#include "gui/output/BuildLog.h"
#include "gui/output/RezovoBuilder.h"
#include "project/model/ProjectSystem.h"

// Tests the same two routes, in the same order, as checkSyntax(). A checker of the editor's own is
// enough and needs no project.
bool CodeEdit::canCheckSyntax() const
{
    if (syntaxChecker)
        return true;
    ProjectElement* element = languageFileElement(documentPath);
    return element && g_projectSystem && g_projectSystem->canCheckSyntax(element, languageBuildConfiguration());
}

void CodeEdit::checkSyntax()
{
    if (syntaxChecker) {
        QString text;
        for (int line = 0; line < document.lineCount(); ++line) {
            // The break goes between lines, not after the last, so the checker's line numbers
            // match the buffer's.
            if (line > 0)
                text += QLatin1Char('\n');
            text += document.lineText(line);
        }
        QString messageText;
        int line = 0;
        int column = 0;
        if (syntaxChecker->check(text, &messageText, &line, &column, 0)) {
            emit message(QStringLiteral("No syntax errors detected"));
            return;
        }
        emit error(QStringLiteral("Syntax error: %1").arg(messageText));
        gotoLine(line, -1);
        // gotoLine() has to run first, because the new position is built from caret.line. The
        // reported column is lowered by one and kept from going negative: 5 becomes 4, and 0 stays
        // 0.
        setCaretPosition(CodeBufferPosition(caret.line, std::max(0, column - 1)));
        return;
    }
    ProjectElement* element = languageFileElement(documentPath);
    const QString configuration = languageBuildConfiguration();
    if (!element || !g_projectSystem || !g_projectSystem->canCheckSyntax(element, configuration))
        return;
    // Without a main window or builder the request ends silently.
    RezovoBuilder* builder = g_rezovoWindow ? g_rezovoWindow->builder(0) : nullptr;
    if (builder)
        g_projectSystem->checkSyntax(element, configuration, builder);
}
