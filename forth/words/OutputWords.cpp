#include "OutputWords.h"

#include "forth/core/ForthInterpreter.h"
#include "forth/core/ForthNodes.h"

namespace {

// SPACES makes at most this many.
constexpr int64_t maxSpaces = 500;

void writeOutput(ForthInterpreter& interp, const QString& text)
{
    if (interp.messageInterface)
        interp.messageInterface->output(text);
}

} // namespace

QString formatCell(const ForthCell& cell)
{
    switch (cell.kind) {
    case CellDataAddress: {
        QString text = QLatin1String("#<DATA-ADDRESS ");
        if (cell.region)
            text += cell.region->name;
        if (cell.value > 0)
            text += QLatin1Char('+');
        if (cell.value != 0)
            text += QString::number(cell.value);
        return text + QLatin1Char('>');
    }
    case CellCodeAddress:
        return QStringLiteral("#<CODE-ADDRESS %1>").arg(cell.code ? cell.code->name : QString());
    case CellFloat:
        return QString::asprintf("%g", cell.fvalue);
    case CellString:
        return cell.text;
    default:
        return QString::number(cell.value);
    }
}

void PDot::execute(ForthInterpreter& interp)
{
    const ForthCell x = interp.dataStack.pop();
    if (interp.messageInterface)
        interp.messageInterface->output(formatCell(x) + QLatin1Char(' '));
}

// The width is not examined: the text is written unpadded.
void PDotR::execute(ForthInterpreter& interp)
{
    interp.dataStack.pop();
    const ForthCell x = interp.dataStack.pop();
    writeOutput(interp, formatCell(x));
}

void PDotS::execute(ForthInterpreter& interp)
{
    StackwrenMessageInterface* messages = interp.messageInterface;
    if (!messages)
        return;
    messages->output(QStringLiteral("\n"));
    for (int32_t i = interp.dataStack.depth() - 1; i >= 0; --i)
        messages->output(formatCell(interp.dataStack.at(i)) + QLatin1Char(' '));
    messages->output(QStringLiteral("<-Top "));
}

// Compiles the text and a node that prints it.
void PDotQuote::execute(ForthInterpreter& interp)
{
    interp.requireCompiling();
    const QString text = interp.parseTo('"');
    interp.compileNode(interp.make<PLiteralChild>(ForthCell(text)));
    auto* dot = interp.make<PDot>();
    dot->name = QStringLiteral(".");
    interp.compileNode(dot);
}

// Shown as a line of its own, in both states.
void PDotParen::execute(ForthInterpreter& interp)
{
    const QString text = interp.parseTo(')');
    if (interp.messageInterface)
        interp.messageInterface->error(text);
}

void PEmit::execute(ForthInterpreter& interp)
{
    const int64_t code = literalValue(interp.dataStack.pop());
    writeOutput(interp, QString(QChar(ushort(code & 0xff))));
}

void PSpace::execute(ForthInterpreter& interp)
{
    writeOutput(interp, QStringLiteral(" "));
}

void PSpaces::execute(ForthInterpreter& interp)
{
    const int64_t n = literalValue(interp.dataStack.pop());
    const int count = int(std::max<int64_t>(0, std::min(n, maxSpaces)));
    interp.dataStack.push(ForthCell(QString(count, QLatin1Char(' '))));
}

void PCR::execute(ForthInterpreter& interp)
{
    interp.dataStack.push(ForthCell(QStringLiteral("\n")));
}

// Decimal digits from the start of the string, wrapping on overflow; no sign.
void PToNumber::execute(ForthInterpreter& interp)
{
    const QString text = stringValue(interp.dataStack.pop());
    uint64_t value = 0;
    int i = 0;
    for (; i < text.size(); ++i) {
        const ushort c = text.at(i).unicode();
        if (c < '0' || c > '9')
            break;
        value = value * 10 + uint64_t(c - '0');
    }
    interp.dataStack.push(ForthCell(int64_t(value)));
    interp.dataStack.push(ForthCell(text.mid(i)));
}
