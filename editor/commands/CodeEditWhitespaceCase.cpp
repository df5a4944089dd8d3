// Tabify and untabify, and the case conversions of the code editor.
#include "editor/CodeEdit.h"

#include <QVarLengthArray>

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

enum CaseConversion { ToUpper, ToLower, SwitchCase };

QChar convertCase(QChar c, CaseConversion how)
{
    switch (how) {
    case ToUpper:
        return c.toUpper();
    case ToLower:
        return c.toLower();
    case SwitchCase:
        break;
    }
    if (c.toUpper() != c)
        return c.toUpper();
    return c.toLower();
}

QString convertCase(QString text, CaseConversion how)
{
    for (QChar& c : text)
        c = convertCase(c, how);
    return text;
}

} // namespace

QString spaceString(int n)
{
    return repeatedCharacter(QLatin1Char(' '), n);
}

int CodeEdit::whitespaceWidth(const QString& text, int startColumn) const
{
    const int t = tabWidth();
    int d = startColumn;
    for (const QChar c : text) {
        if (c == QLatin1Char('\t'))
            d = (d / t + 1) * t;
        else if (c.isSpace())
            ++d;
        else
            break;
    }
    return d - startColumn;
}

namespace {

// QChar::isSpace, with the common printable ASCII answered first.
inline bool isSpaceUnit(ushort c)
{
    if (c > 0x20 && c < 0x80)
        return false;
    return c == 0x20 || (c >= 0x09 && c <= 0x0d) || (c >= 0x80 && QChar::isSpace(c));
}

// The index of the first unit that is white space other than the plain
// space, or may be (any unit from 0x80 on); n when there is none.
inline int firstOtherThanPlain(const ushort* text, int n)
{
    int k = 0;
#ifdef __SSE2__
    const __m128i high = _mm_set1_epi16(short(0xff80));
    const __m128i zero = _mm_setzero_si128();
    const __m128i eight = _mm_set1_epi16(8);
    const __m128i fourteen = _mm_set1_epi16(14);
    for (; k + 8 <= n; k += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + k));
        // Units 0x09-0x0d, or any unit with a bit from 0x80 up.
        const __m128i control = _mm_and_si128(_mm_cmpgt_epi16(units, eight), _mm_cmplt_epi16(units, fourteen));
        const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(units, high), zero);
        const int bits = _mm_movemask_epi8(_mm_or_si128(control, _mm_xor_si128(ascii, _mm_cmpeq_epi16(zero, zero))));
        if (bits)
            return k + __builtin_ctz(unsigned(bits)) / 2;
    }
#endif
    for (; k < n; ++k) {
        if (ushort(text[k] - 0x09) < 5 || text[k] >= 0x80)
            return k;
    }
    return n;
}

// The line with every white-space run rewritten, keeping each character's
// display column; a null text when nothing changes.
QString convertedWhitespace(const QString& lineText, int t, bool useTabs)
{
    const int n = lineText.size();
    const ushort* text = reinterpret_cast<const ushort*>(lineText.constData());
    if (!useTabs) {
        // Only white space other than the plain space changes; most lines
        // have none, which a branch-free look finds fast.
        const int k0 = firstOtherThanPlain(text, n);
        if (k0 == n)
            return QString();
        // Up to the first such unit every unit is one column wide. Every
        // white-space character becomes spaces up to where it ended; the
        // rest is written on the stack in one pass and copied once.
        const int mask = (t & (t - 1)) == 0 ? t - 1 : -1;
        auto nextStop = [t, mask](int column) { return mask >= 0 ? (column | mask) + 1 : (column / t + 1) * t; };
        // Room for every unit, grown at a tab that needs more.
        QVarLengthArray<ushort, 1024> spaced(n);
        ushort* out = spaced.data();
        std::copy(text, text + k0, out);
        int column = k0;
        bool changed = false;
        for (int k = k0; k < n; ++k) {
            const ushort c = text[k];
            if (c == '\t') {
                const int next = nextStop(column);
                const int needed = next + (n - k - 1);
                if (needed > spaced.size()) {
                    spaced.resize(std::max(needed, 2 * spaced.size()));
                    out = spaced.data();
                }
                std::fill(out + column, out + next, ushort(' '));
                column = next;
                changed = true;
            } else if (c != ' ' && isSpaceUnit(c)) {
                out[column++] = ' ';
                changed = true;
            } else {
                out[column++] = c;
            }
        }
        return changed ? QString(reinterpret_cast<const QChar*>(out), column) : QString();
    }
    // One pass: the display column of the original text is tracked as the
    // runs are rewritten, since every rewritten run keeps its width. The new
    // text is gathered on the stack from the first run that changes, and
    // leaves it in one allocation of its exact size.
    QVarLengthArray<ushort, 1024> converted;
    bool changed = false;
    int column = 0;
    int i = 0;
    while (i < n) {
        if (!isSpaceUnit(text[i])) {
            // The stretch up to the next run is copied whole.
            const int from = i;
            while (i < n && !isSpaceUnit(text[i]))
                ++i;
            if (changed)
                converted.append(text + from, i - from);
            column += i - from;
            continue;
        }
        const int runStart = i;
        const int start = column;
        while (i < n && isSpaceUnit(text[i])) {
            column = text[i] == '\t' ? (column / t + 1) * t : column + 1;
            ++i;
        }
        // makeWhitespace's rule, written straight into the line.
        int width = column - start;
        int tabs = 0;
        if (useTabs) {
            const int toStop = t - start % t;
            if (width >= toStop) {
                tabs = 1 + (width - toStop) / t;
                width = (width - toStop) % t;
            }
        }
        const int length = tabs + width;
        bool same = length == i - runStart;
        for (int k = 0; same && k < length; ++k)
            same = text[runStart + k] == (k < tabs ? '\t' : ' ');
        if (same && !changed)
            continue;
        if (!changed) {
            converted.append(text, runStart);
            changed = true;
        }
        const int at = converted.size();
        converted.resize(at + length);
        ushort* out = converted.data() + at;
        std::fill(out, out + tabs, ushort('\t'));
        std::fill(out + tabs, out + length, ushort(' '));
    }
    return changed ? QString(reinterpret_cast<const QChar*>(converted.constData()), converted.size()) : QString();
}

} // namespace

void CodeEdit::convertLineWhitespace(int line, const QString& lineText, bool useTabs)
{
    beginEdit(0, 0);
    const QString converted = lineText.isNull() || line < 0 || line >= document.lineCount()
                                  ? QString()
                                  : convertedWhitespace(lineText, tabWidth(), useTabs);
    if (!converted.isNull() && checkEditable()) {
        // The line's text is replaced in place, recorded as one replacement
        // of the whole old text by the new; the line keeps its marks.
        ++editCounter;
        recordAction(new CodeEditReplaceAction(lineText, converted, CodeBufferPosition(line, 0)));
        document.setLineText(line, converted);
        contentsChanged = true;
        setCaretPosition(CodeBufferPosition(line, document.lineLength(line)));
        pendingEditFlags |= EditRepaintAll | EditScrolled;
    }
    endEdit(0);
}

namespace {
constexpr int whitespacePrefetchDistance = 8;
}

void CodeEdit::convertWhitespace(int first, int last, bool useTabs)
{
    const CodeBufferPosition display = visualPosition(caret);
    beginEdit(0, useTabs ? 20 : 21);
    const int count = document.lineCount();
    if (first >= 0 && first < count) {
        const int t = tabWidth();
        std::unique_ptr<CodeEditLineTextsAction> record;
        const int lastLine = std::min(last, count - 1);
        for (int line = first; line <= lastLine; ++line) {
            // The texts lie apart in memory: the one a few lines on is asked
            // for while this one is converted.
            if (line + whitespacePrefetchDistance <= lastLine) {
                const char* ahead = reinterpret_cast<const char*>(
                    document.lineRecord(line + whitespacePrefetchDistance)->text.constData());
                __builtin_prefetch(ahead - sizeof(QArrayData));
                __builtin_prefetch(ahead + 64 - sizeof(QArrayData));
            }
            QString& lineText = document.lineRecord(line)->text;
            QString converted = convertedWhitespace(lineText, t, useTabs);
            if (converted.isNull())
                continue;
            if (!record) {
                if (!checkEditable())
                    break;
                record = std::make_unique<CodeEditLineTextsAction>();
            }
            // The line keeps its marks; one record holds every changed line.
            ++editCounter;
            // The old text moves into the record before the line gets the new one.
            record->lines.push_back({line, std::move(lineText), converted});
            document.setLineText(line, converted);
        }
        // Each line's conversion leaves the caret at its end; the view
        // follows the first and the last changed line as it would each one,
        // since the lines go down in order.
        if (record) {
            const int firstChanged = record->lines.front().line;
            const int lastChanged = record->lines.back().line;
            recordAction(record.release());
            contentsChanged = true;
            setCaretPosition(CodeBufferPosition(firstChanged, document.lineLength(firstChanged)));
            setCaretPosition(CodeBufferPosition(lastChanged, document.lineLength(lastChanged)));
            pendingEditFlags |= EditRepaintAll | EditScrolled;
        }
        restartSkippedRangesTimer();
    }
    setCaretPosition(characterPosition(display));
    endEdit(EditRepaintAll | EditClearSelection | EditClearColumnSelection);
}

void CodeEdit::tabify(int first, int last)
{
    convertWhitespace(first, last, true);
}

void CodeEdit::untabify(int first, int last)
{
    convertWhitespace(first, last, false);
}

CodeEditLineRange CodeEdit::spannedLines() const
{
    CodeEditLineRange range;
    if (selecting()) {
        range.first = std::min(anchor, end).line;
        range.last = std::max(anchor, end).line;
    } else {
        range.first = range.last = caret.line;
    }
    return range;
}

void CodeEdit::tabify()
{
    const CodeEditLineRange range = spannedLines();
    tabify(range.first, range.last);
}

void CodeEdit::untabify()
{
    const CodeEditLineRange range = spannedLines();
    untabify(range.first, range.last);
}

void CodeEdit::replaceSelection(const QString& text)
{
    if (!checkEditable())
        return;
    beginEdit(0, 0);
    if (hasSelection() && selectionMode == StreamSelection) {
        deleteSelection();
        insertText(text);
    } else if (selecting()) {
        const CodeBufferPosition first = std::min(anchor, end);
        const CodeBufferPosition last = std::max(anchor, end);
        replaceBlock(visualPosition(first), visualPosition(last), text, true);
    }
    endEdit(0);
}

void CodeEdit::replaceCharacterAtCaret(QChar c)
{
    beginEdit(0, 0);
    removeText(caret, CodeBufferPosition(caret.line, caret.column + 1), true);
    insertTextAt(caret, QString(c), true);
    endEdit(0);
}

void CodeEdit::insertIndentWhitespace(CodeBufferPosition at, int width, bool recordUndo)
{
    widenWhitespace(options.useTabs, at, width, recordUndo);
}

void CodeEdit::convertSelectionCase(int how, int transactionKind, bool hexPrefix)
{
    if (!checkEditable())
        return;
    beginEdit(0, transactionKind);
    const CodeBufferPosition a = anchor;
    const CodeBufferPosition e = end;
    const bool had = selecting();
    QString text = convertCase(selectedText(), CaseConversion(how));
    if (hexPrefix)
        text.replace(QLatin1String("0X"), QLatin1String("0x"));
    replaceSelection(text);
    if (had)
        setSelection(CodeEditSelection(a, e), false);
    endEdit(0);
}

void CodeEdit::uppercaseSelection()
{
    convertSelectionCase(ToUpper, 10, false);
}

void CodeEdit::lowercaseSelection()
{
    convertSelectionCase(ToLower, 11, false);
}

void CodeEdit::uppercaseHexSelection()
{
    convertSelectionCase(ToUpper, 10, true);
}

void CodeEdit::switchcaseSelection()
{
    convertSelectionCase(SwitchCase, 12, false);
}

void CodeEdit::camelcaseSelection()
{
    if (!checkEditable())
        return;
    beginEdit(0, 0);
    QString result;
    bool underscorePending = false;
    for (const QChar c : selectedText()) {
        if (c == QLatin1Char('_')) {
            if (underscorePending)
                result += c;
            underscorePending = true;
            continue;
        }
        result += underscorePending && c.isLetter() ? c.toUpper() : c;
        underscorePending = false;
    }
    if (underscorePending)
        result += QLatin1Char('_');
    replaceSelection(result);
    endEdit(EditClearSelection | EditClearColumnSelection);
}

void CodeEdit::splitcaseSelection()
{
    if (!checkEditable())
        return;
    beginEdit(0, 0);
    QString result;
    bool afterLower = false;
    for (const QChar c : selectedText()) {
        if (c.category() == QChar::Letter_Lowercase) {
            result += c;
            afterLower = true;
        } else if (c.category() == QChar::Letter_Uppercase && afterLower) {
            result += QLatin1Char('_');
            result += c.toLower();
            afterLower = false;
        } else {
            result += c;
            afterLower = false;
        }
    }
    replaceSelection(result);
    endEdit(EditClearSelection | EditClearColumnSelection);
}

void CodeEdit::convertCharacterCase(int how, int transactionKind)
{
    if (!checkEditable())
        return;
    beginEdit(0, transactionKind);
    if (caret.line < document.lineCount() && caret.column < document.lineLength(caret.line))
        replaceCharacterAtCaret(convertCase(characterAtCaret(), CaseConversion(how)));
    else
        charRight();
    endEdit(0);
}

void CodeEdit::uppercaseCharacter()
{
    convertCharacterCase(ToUpper, 10);
}

void CodeEdit::lowercaseCharacter()
{
    convertCharacterCase(ToLower, 11);
}

void CodeEdit::switchcaseCharacter()
{
    convertCharacterCase(SwitchCase, 12);
}

void CodeEdit::uppercaseWord()
{
    selectWord();
    uppercaseSelection();
}

void CodeEdit::lowercaseWord()
{
    selectWord();
    lowercaseSelection();
}

void CodeEdit::switchcaseWord()
{
    selectWord();
    switchcaseSelection();
}

void CodeEdit::uppercase()
{
    recordCommand(92);
    if (!checkEditable())
        return;
    if (selecting())
        uppercaseSelection();
    else
        uppercaseWord();
}

void CodeEdit::lowercase()
{
    recordCommand(93);
    if (!checkEditable())
        return;
    if (selecting())
        lowercaseSelection();
    else
        lowercaseWord();
}

void CodeEdit::uppercaseHex()
{
    recordCommand(94);
    if (!checkEditable())
        return;
    if (!selecting())
        selectWord();
    uppercaseHexSelection();
}

void CodeEdit::switchcase()
{
    recordCommand(95);
    if (!checkEditable())
        return;
    if (selecting())
        switchcaseSelection();
    else
        switchcaseWord();
}

void CodeEdit::camelcase()
{
    if (!selecting())
        selectWord();
    camelcaseSelection();
}

void CodeEdit::splitcase()
{
    if (!selecting())
        selectWord();
    splitcaseSelection();
}
