#include "StackwrenConsole.h"

#include "EnvironmentWords.h"

#include "forth/core/ForthSource.h"
#include "forth/words/ForthWords.h"

#include "app/mainwindow/RezovoWindow.h"
#include "base/HException.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/MainWindowInterface.h"

#include <QContextMenuEvent>

#include <algorithm>
#include <cstring>
#include <exception>

namespace {

PropertyValue* consoleHistorySetting()
{
    EnvironmentSettings* settings = environmentSettings();
    return settings ? settings->environmentStackwrenConsoleHistory : nullptr;
}

// Keeps the first of every run of equal neighbours.
void removeAdjacentDuplicates(QStringList& list)
{
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

} // namespace

StackwrenConsole::StackwrenConsole(QWidget* parent) : ConsoleWidget(parent, consoleHistorySetting(), this)
{
    connect(this, &ConsoleWidget::inputReady, this, &StackwrenConsole::process);
    append(QStringLiteral("Dravon Stackwren Interpreter v1.0.0\n"));
    append(QStringLiteral("OK\n"));
    startInput(QString());
    interp.messageInterface = this;
    registerForthWords(interp);
    addEnvironmentWords(*this, wrappers);
}

StackwrenConsole::~StackwrenConsole()
{
    interp.messageInterface = nullptr;
}

void StackwrenConsole::output(const QString& text)
{
    if (!collecting) {
        append(text);
        return;
    }
    pendingOutput += text;
    if (pendingOutput.size() >= maxPendingOutput)
        flushOutput();
}

void StackwrenConsole::error(const QString& text)
{
    output(text + QLatin1Char('\n'));
}

void StackwrenConsole::warning(int32_t, const QString&, const QString& text)
{
    output(text + QLatin1Char('\n'));
}

void StackwrenConsole::flushOutput()
{
    // A short line's storage goes to the pane, which hands back the room of
    // its empty last line; longer output is copied and the buffer keeps its
    // room.
    if (!pendingOutput.isEmpty())
        appendTaking(pendingOutput);
}

void StackwrenConsole::addMethod(const QString& name, MethodWrapper* wrapper)
{
    addUnwrapper(interp, *this, name, wrapper);
}

void StackwrenConsole::pushString(const QString& text)
{
    interp.dataStack.push(ForthCell(text));
}

void StackwrenConsole::pushInteger(int32_t value)
{
    interp.dataStack.push(ForthCell(value));
}

QString StackwrenConsole::popString()
{
    return stringValue(interp.dataStack.pop());
}

int32_t StackwrenConsole::popInteger()
{
    return int32_t(literalValue(interp.dataStack.pop()));
}

QStringList StackwrenConsole::completions(const QString& prefix)
{
    const QString upper = prefix.toUpper();
    QStringList found;
    for (const QString& name : interp.topWordListNames()) {
        if (name.toUpper().startsWith(upper))
            found.append(name);
    }
    std::sort(found.begin(), found.end());
    removeAdjacentDuplicates(found);
    return found;
}

void StackwrenConsole::startPrompt()
{
    if (interp.state != 0) {
        flushOutput();
        startInput(QStringLiteral(">"));
    } else {
        // The line is ended here, so the prompt adds no break of its own.
        static const QString ok = QStringLiteral(" OK");
        pendingOutput += ok;
        appendLineTaking(pendingOutput);
        startInput(QString());
    }
}

void StackwrenConsole::process(const QString& text)
{
    // The line's characters are read below, after the pane's bookkeeping.
    __builtin_prefetch(text.constData());
    // The line's output is collected and reaches the pane in one append (or
    // in bounded pieces), and the pane lays itself out once for it.
    struct Batch {
        StackwrenConsole* console;
        bool wasCollecting;
        explicit Batch(StackwrenConsole* c) : console(c), wasCollecting(c->collecting)
        {
            console->beginUpdate();
            console->collecting = true;
        }
        ~Batch()
        {
            console->flushOutput();
            console->collecting = wasCollecting;
            console->endUpdate(UpdateRepaint | UpdateScroll);
        }
    } batch(this);
    // The pane hands back an empty line's storage, which has no room while it
    // fills: room for a short line is made at once rather than grown twice.
    if (pendingOutput.capacity() == 0)
        pendingOutput.reserve(shortOutputRoom);
    pendingOutput += QLatin1Char(' ');
    // A string source holds at most 255 characters: a longer line is refused
    // whole rather than run cut short.
    if (text.size() > maxLineLength) {
        error(QStringLiteral("line too long"));
        flushOutput();
        startInput(interp.state != 0 ? QStringLiteral(">") : QString());
        focusConsole();
        return;
    }
    static_assert(maxLineLength < Source::bufferSize, "the line and its end fit the buffer");
    // A line entered while another runs (a word that enters one) gets a
    // source of its own, and the running line goes on where it was.
    struct Resume {
        ForthInterpreter& interp;
        Source* source;
        int64_t toIn;
        pcode* ip;
        ~Resume()
        {
            interp.source = source;
            if (source) {
                interp.toIn = toIn;
                interp.ip = ip;
            }
        }
    } resume{interp, interp.source, interp.toIn, interp.ip};
    std::unique_ptr<StringSource> nested;
    StringSource* source = &lineSource;
    if (interp.source) {
        nested.reset(new StringSource(QByteArray()));
        source = nested.get();
    } else {
        // Cleared as a new source would be.
        const int length = text.size();
        if (lineSourceLength > length)
            memset(source->buffer + length, 0, size_t(lineSourceLength - length));
        lineSourceLength = length;
        source->column = 0;
        source->line = 0;
    }
    // The line in Latin-1 as QString::toLatin1 gives it, written straight
    // into the source's buffer.
    const QChar* characters = text.constData();
    const int length = text.size();
    char* buffer = source->buffer;
    for (int i = 0; i < length; ++i) {
        const ushort unit = characters[i].unicode();
        buffer[i] = unit > 0xff ? '?' : char(unit);
    }
    buffer[length] = 0;
    interp.source = source;
    try {
        interp.interpretForth();
    } catch (const HException& exception) {
        error(QString::fromStdString(exception.message));
    } catch (const std::exception& exception) {
        error(QString::fromLocal8Bit(exception.what()));
    } catch (...) {
        error(QStringLiteral("unexpected exception"));
    }
    startPrompt();
    focusConsole();
}

void StackwrenConsole::focusConsole()
{
    if (auto* window = dynamic_cast<RezovoWindow*>(mainWindowInterface()))
        window->focusWindow(static_cast<QWidget*>(this));
}

void StackwrenConsole::fillContextMenu(RezovoPopupMenu* menu)
{
    addContextMenuItems(menu);
    if (!history().isEmpty()) {
        menu->insertSeparator();
        addHistoryMenu(menu);
    }
    clearMenuShortcuts(menu);
}

void StackwrenConsole::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = new RezovoPopupMenu(this);
    fillContextMenu(menu);
    execPopupMenu(menu, event->globalPos(), -1);
    delete menu;
}
