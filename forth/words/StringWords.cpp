#include "StringWords.h"

#include "OutputWords.h"

#include "forth/core/ForthInterpreter.h"

namespace {

// -17 for a result past the bound, before it is built.
void checkBuiltLength(int64_t length)
{
    if (length > maxBuiltString)
        throw ForthException(-17, QStringLiteral("string longer than %1 characters").arg(maxBuiltString));
}

} // namespace

// Letters and digits stay; every other UTF-16 unit becomes "%" and its code in
// lower-case hexadecimal, at least two digits.
void PHTMLEscape::execute(ForthInterpreter& interp)
{
    const QString text = stringValue(interp.dataStack.pop());
    int64_t length = 0;
    for (QChar c : text)
        length += c.isLetterOrNumber() ? 1 : c.unicode() > 0xff ? 5 : 3;
    checkBuiltLength(length);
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
    const QString firstText = formatCell(first);
    const QString secondText = formatCell(second);
    checkBuiltLength(int64_t(firstText.size()) + secondText.size());
    interp.dataStack.push(ForthCell(firstText + secondText));
}

// Fills the lowest-numbered place marker (%1 to %99); a string without one is
// returned as it is.
void PStringArg::execute(ForthInterpreter& interp)
{
    const ForthCell x = interp.dataStack.pop();
    const QString text = stringValue(interp.dataStack.pop());
    // The lowest marker's occurrences bound the result before it is built;
    // they are found as QString::arg finds them ("%L1" counts as "%1").
    int lowest = 100;
    int64_t occurrences = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('%'))
            continue;
        int at = i + 1;
        if (at < text.size() && text.at(at) == QLatin1Char('L'))
            ++at;
        if (at >= text.size() || text.at(at).digitValue() < 0)
            continue;
        int number = text.at(at++).digitValue();
        if (at < text.size() && text.at(at).digitValue() >= 0)
            number = number * 10 + text.at(at++).digitValue();
        if (number < lowest) {
            lowest = number;
            occurrences = 0;
        }
        occurrences += number == lowest ? 1 : 0;
        i = at - 1;
    }
    if (occurrences == 0) {
        interp.dataStack.push(ForthCell(text));
        return;
    }
    const QString argument = formatCell(x);
    checkBuiltLength(int64_t(text.size()) + occurrences * argument.size());
    interp.dataStack.push(ForthCell(text.arg(argument)));
}
