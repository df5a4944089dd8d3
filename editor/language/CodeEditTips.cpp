// Hover tips: the gutter tip, the declaration of the symbol under the mouse
// from libclang, and while debugging the value of the expression under it.
#include "LanguageSupport.h"

#include "editor/CodeEdit.h"
#include "editor/CodeEditTip.h"
#include "editor/clang/ClangInterface.h"
#include "gui/core/EnvironmentSettings.h"

namespace {

// The expression of member accesses around column, or empty.
QString dataTipExpression(const QString& text, int column, int* start, int* end)
{
    // Over white space or an operator there is no expression.
    if (column < 0 || column >= text.size())
        return QString();
    const QChar under = text.at(column);
    if (!isIdentifierCharacter(under) && under != QLatin1Char('.') && under != QLatin1Char('-') &&
        under != QLatin1Char('>'))
        return QString();
    int s = column;
    while (s > 0) {
        const QChar c = text.at(s - 1);
        if (isIdentifierCharacter(c) || c == QLatin1Char('.'))
            --s;
        else if (c == QLatin1Char('>') && s >= 2 && text.at(s - 2) == QLatin1Char('-'))
            s -= 2;
        else
            break;
    }
    if (!isIdentifierCharacter(text.at(s)))
        return QString();
    int e = column;
    while (e < text.size()) {
        const QChar c = text.at(e);
        if (isIdentifierCharacter(c) || c == QLatin1Char('.'))
            ++e;
        else if (c == QLatin1Char('-') && e + 1 < text.size() && text.at(e + 1) == QLatin1Char('>'))
            e += 2;
        else
            break;
    }
    *start = s;
    *end = e;
    return text.mid(s, e - s);
}

} // namespace

QRect CodeEdit::wordRectangle(const CodeBufferPosition& p)
{
    const QString text = p.line >= 0 && p.line < document.lineCount() ? document.lineText(p.line) : QString();
    if (p.column < 0 || p.column >= text.size() || !isIdentifierCharacter(text.at(p.column)))
        return QRect();
    int s = p.column;
    while (s > 0 && isIdentifierCharacter(text.at(s - 1)))
        --s;
    int e = p.column;
    while (e < text.size() && isIdentifierCharacter(text.at(e)))
        ++e;
    const int gutter = gutterWidth();
    const int left = gutter + int(columnX(visualPosition(CodeBufferPosition(p.line, s))));
    const int right = gutter + int(columnX(visualPosition(CodeBufferPosition(p.line, e))));
    return QRect(left, lineY(p.line), std::max(1, right - left), lineHeight);
}

void CodeEdit::maybeTip(const QPoint& point)
{
    const int gutter = gutterWidth();
    if (point.x() < gutter) {
        const int line = m_topLine + point.y() / std::max(1, lineHeight);
        tipText.clear();
        emit marginTipRequested(this, line);
        if (!tipText.isEmpty() && tipHelper)
            tipHelper->tip(QRect(0, lineY(line), gutter, lineHeight), tipText);
        return;
    }
    if (!languageDebugging()) {
        ClangInterface* clang = languageClangInterface();
        EnvironmentSettings* settings = environmentSettings();
        if (!clang || clang->isBusy() || !settings || !settings->textEditorShowTooltip->boolValue() ||
            !clang->tryLock())
            return;
        struct Unlock {
            ClangInterface* clang;
            ~Unlock() { clang->unlock(); }
        } unlock{clang};
        const CodeBufferPosition pos = positionAt(point);
        const QRect word = wordRectangle(pos);
        if (!word.isValid())
            return;
        CXTranslationUnit tu = clangTranslationUnit(true, false);
        if (!tu)
            return;
        const CXCursor cursor =
            clang->cursorAt(tu, documentPath.toString(), unsigned(pos.line + 1), unsigned(pos.column + 1));
        if (!clang->isNullCursor(cursor)) {
            const QString declaration = clang->declarationText(tu, cursor);
            if (!declaration.isEmpty() && tipHelper)
                tipHelper->tip(word, declaration);
        }
        clang->disposeTranslationUnit(tu);
        return;
    }
    tipText.clear();
    const CodeBufferPosition pos = positionAt(point);
    const QString text = pos.line >= 0 && pos.line < document.lineCount() ? document.lineText(pos.line) : QString();
    QString expression;
    int start = 0;
    int stop = 0;
    if (selecting() && anchor.line == pos.line && end.line == pos.line) {
        start = std::min(anchor.column, end.column);
        stop = std::max(anchor.column, end.column);
        if (pos.column >= start && pos.column < stop)
            expression = selectedText();
    }
    if (expression.isEmpty())
        expression = dataTipExpression(text, pos.column, &start, &stop);
    if (expression.isEmpty())
        return;
    emit dataTipRequested(this, pos.line, expression);
    if (tipText.isEmpty() || !tipHelper)
        return;
    const int left = gutter + int(columnX(visualPosition(CodeBufferPosition(pos.line, start))));
    const int right = gutter + int(columnX(visualPosition(CodeBufferPosition(pos.line, stop)))) - 1;
    tipHelper->tip(QRect(QPoint(left, lineY(pos.line)), QPoint(right, lineY(pos.line) + lineHeight - 1)), tipText);
}
