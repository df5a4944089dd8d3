#include "StringWords.h"

#include "OutputWords.h"

#include "forth/core/ForthInterpreter.h"

#include <QRegularExpression>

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
    static const QRegularExpression marker(QStringLiteral("%[0-9]"));
    if (!text.contains(marker)) {
        interp.dataStack.push(ForthCell(text));
        return;
    }
    // The lowest marker's occurrences bound the result before it is built.
    static const QRegularExpression markers(QStringLiteral("%(\\d\\d?)"));
    int lowest = 100;
    int64_t occurrences = 0;
    for (auto it = markers.globalMatch(text); it.hasNext();) {
        const int number = it.next().captured(1).toInt();
        if (number < lowest) {
            lowest = number;
            occurrences = 0;
        }
        occurrences += number == lowest ? 1 : 0;
    }
    const QString argument = formatCell(x);
    checkBuiltLength(int64_t(text.size()) + occurrences * argument.size());
    interp.dataStack.push(ForthCell(text.arg(argument)));
}
