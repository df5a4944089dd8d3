#include "ConsoleWidget.h"

#include "project/options/PropertyValue.h"
#include "qtx/q3/Q3PopupMenu.h"

#include <QKeyEvent>
#include <QMenu>

#include <limits>

namespace {

// Control characters would start escape sequences or break the line.
QString printableConsoleText(const QString& text)
{
    if (text.isEmpty())
        return QString();
    QString result;
    result.reserve(text.size());
    for (QChar c : text)
        if (c.isPrint() || c == QLatin1Char(' '))
            result.append(c);
    return result;
}

int commonPrefixLength(const QStringList& texts)
{
    if (texts.isEmpty())
        return 0;
    int length = texts.first().size();
    for (const QString& text : texts) {
        int same = 0;
        while (same < length && same < text.size() && text.at(same) == texts.first().at(same))
            ++same;
        length = same;
    }
    return length;
}

} // namespace

ConsoleWidget::ConsoleWidget(QWidget* parent, PropertyValue* historySetting, AutocompleteInterface* autocomplete)
    : TextLogWidget(parent), setting(historySetting), completer(autocomplete)
{
    if (setting) {
        historyLines = setting->valueOrDefault(false);
        while (historyLines.size() > kMaxHistory)
            historyLines.removeFirst();
    }
    historyIndex = historyLines.size();
    setFocusPolicy(Qt::StrongFocus);
    setCanPaste(true);
}

ConsoleWidget::~ConsoleWidget() = default;

void ConsoleWidget::startInput(const QString& text)
{
    // Most lines end with no prompt.
    if (!text.isEmpty() || !prompt.isEmpty())
        prompt = printableConsoleText(text);
    if (!lastLineEmpty())
        append(QStringLiteral("\n"));
    if (!prompt.isEmpty())
        append(prompt);
    input.clear();
    draft.clear();
    historyIndex = historyLines.size();
    inputEnabled = true;
    moveCaretToEnd();
    setCaretVisible(true);
}

void ConsoleWidget::setInputText(const QString& text)
{
    if (!inputEnabled)
        return;
    const QString replacement = printableConsoleText(text);
    beginUpdate();
    removeTrailingText(input.size());
    input = replacement;
    append(input);
    endUpdate();
    moveCaretToEnd();
}

void ConsoleWidget::keyInput(const QString& text)
{
    QString chunk;
    for (QChar c : text) {
        if (!inputEnabled)
            return;
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (!chunk.isEmpty()) {
                input += chunk;
                append(chunk);
                chunk.clear();
            }
            enterLine();
        } else if (c.isPrint() || c == QLatin1Char(' ')) {
            chunk.append(c);
        }
    }
    if (!chunk.isEmpty() && inputEnabled) {
        input += chunk;
        append(chunk);
        moveCaretToEnd();
    }
}

void ConsoleWidget::enterLine()
{
    const QString line = input;
    inputEnabled = false;
    setCaretVisible(false);
    append(QStringLiteral("\n"));
    input.clear();
    if (!line.trimmed().isEmpty() && (historyLines.isEmpty() || historyLines.last() != line)) {
        historyLines.append(line);
        while (historyLines.size() > kMaxHistory)
            historyLines.removeFirst();
        if (setting)
            setting->setValueFromList(historyLines);
    }
    historyIndex = historyLines.size();
    emit inputReady(line);
}

void ConsoleWidget::browseHistory(int step)
{
    const int index = historyIndex + step;
    if (!inputEnabled || index < 0 || index > historyLines.size())
        return;
    if (historyIndex == historyLines.size())
        draft = input;
    historyIndex = index;
    setInputText(index == historyLines.size() ? draft : historyLines.at(index));
}

void ConsoleWidget::complete()
{
    if (!inputEnabled || !completer)
        return;
    int start = input.size();
    while (start > 0 && !input.at(start - 1).isSpace())
        --start;
    const QString word = input.mid(start);
    QStringList candidates;
    for (const QString& candidate : completer->completions(word))
        if (!candidates.contains(candidate))
            candidates.append(candidate);
    if (candidates.isEmpty())
        return;
    const QString head = input.left(start);
    if (candidates.size() == 1) {
        setInputText(head + candidates.first());
        return;
    }
    const int common = commonPrefixLength(candidates);
    if (common > word.size()) {
        setInputText(head + candidates.first().left(common));
        return;
    }
    delete completions;
    completions = new QMenu(this);
    completions->setAttribute(Qt::WA_DeleteOnClose);
    // A popup taller than the screen helps nobody.
    for (const QString& candidate : candidates.mid(0, 50)) {
        QString shown = candidate;
        shown.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction* action = completions->addAction(shown);
        connect(action, &QAction::triggered, this, [this, head, candidate] { setInputText(head + candidate); });
    }
    const QPoint at(2 + fontMetrics().horizontalAdvance(lastLineText()) - contentsX(),
                    (caretLine() - contentsY() + 1) * lineHeight());
    completions->popup(viewport()->mapToGlobal(at));
}

void ConsoleWidget::addHistoryMenu(Q3PopupMenu* menu)
{
    if (!menu)
        return;
    auto* submenu = new Q3PopupMenu(menu);
    for (int i = historyLines.size() - 1; i >= 0; --i) {
        const QString line = historyLines.at(i);
        QString shown = line;
        shown.replace(QLatin1Char('&'), QLatin1String("&&"));
        const int id = submenu->insertItem(shown);
        submenu->findItem(id)->setData(line);
    }
    connect(submenu, &QMenu::triggered, this, [this](QAction* action) { setInputText(action->data().toString()); });
    menu->insertItem(QStringLiteral("History"), submenu);
}

void ConsoleWidget::moveCaretToEnd()
{
    // The column is clamped to the line's visible length.
    setCaretPosition(std::max(0, lineCount() - 1), std::numeric_limits<int>::max());
}

bool ConsoleWidget::focusNextPrevChild(bool next)
{
    if (inputEnabled && completer)
        return false;
    return TextLogWidget::focusNextPrevChild(next);
}

void ConsoleWidget::keyPressEvent(QKeyEvent* event)
{
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (inputEnabled)
            enterLine();
        return;
    case Qt::Key_Backspace:
        if (inputEnabled && !input.isEmpty()) {
            input.chop(1);
            removeTrailingText(1);
            moveCaretToEnd();
        }
        return;
    case Qt::Key_Up:
        browseHistory(-1);
        return;
    case Qt::Key_Down:
        browseHistory(1);
        return;
    case Qt::Key_Tab:
        complete();
        return;
    case Qt::Key_Escape:
        setInputText(QString());
        return;
    default:
        break;
    }
    if (plain && !event->text().isEmpty() && event->text().at(0).isPrint()) {
        keyInput(event->text());
        return;
    }
    TextLogWidget::keyPressEvent(event);
}
