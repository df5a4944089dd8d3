#include "StringWords.h"

#include "OutputWords.h"

#include "forth/core/ForthInterpreter.h"

#include <QRegularExpression>

// Letters and digits stay; every other UTF-16 unit becomes "%" and its code in
// lower-case hexadecimal, at least two digits.
void PHTMLEscape::execute(ForthInterpreter& interp)
{
    const QString text = stringValue(interp.dataStack.pop());
    QString escaped;
    escaped.reserve(text.size());
    for (QChar c : text) {
        if (c.isLetterOrNumber())
            escaped += c;
        else
            escaped += QString::asprintf("%%%02x", unsigned(c.unicode()));
    }
    interp.dataStack.push(ForthCell(escaped));
}

void PCommaComma::execute(ForthInterpreter& interp)
{
    const ForthCell second = interp.dataStack.pop();
    const ForthCell first = interp.dataStack.pop();
    interp.dataStack.push(ForthCell(formatCell(first) + formatCell(second)));
}

// Fills the lowest-numbered place marker (%1 to %99); a string without one is
// returned as it is.
void PStringArg::execute(ForthInterpreter& interp)
{
    const ForthCell x = interp.dataStack.pop();
    const QString text = stringValue(interp.dataStack.pop());
    static const QRegularExpression marker(QStringLiteral("%[0-9]"));
    if (!text.contains(marker)) {
        interp.dataStack.push(ForthCell(text));
        return;
    }
    interp.dataStack.push(ForthCell(text.arg(formatCell(x))));
}
