/*
 * Turns one block of target memory into a character grid and back: cell texts, column positions,
 * hit tests, copy texts, tool tips and value entry. The cells lie in a buffer by rising address,
 * and m_anchorIndex with m_descending maps a displayed cell to its buffer index. setRange sizes
 * the buffer and clears the read marks, after which setEntry fills in the values. The layout
 * methods share the digit, column and group counts, so dataColumn, textColumn, totalChars, hitTest
 * and rowsText must keep to the same spacing.
 */
#include "MemoryViewModel.h"

#include <QtMath>

namespace {

// Counts the extra blanks before cell n when one follows each group of g cells: with g 8, cell 7
// has none before it and cell 8 has one. A g of 0 means no grouping.
int groupTerm(int n, int g)
{
    return g > 0 ? n / g : 0;
}

// 0xFF is -1 in a one-byte cell but 255 in a two-byte cell.
qint64 signExtended(quint32 value, int cellBytes)
{
    if (cellBytes == 1)
        return qint8(value & 0xFF);
    if (cellBytes == 2)
        return qint16(value & 0xFFFF);
    return qint32(value);
}

// Leaves the bold and centre tags open, so that toolTipText can append a second address before
// closing them.
QString tipHeading(const QString& address)
{
    return QStringLiteral("<center><b>&nbsp;&nbsp;&nbsp;<u>") + address + QStringLiteral("</u>");
}

} // namespace

// The three texts go in with a single arg call, so a value that itself contains a place marker is
// not replaced again.
QString toolTipRow(const QString& label, const QString& value, const QString& colour)
{
    return QStringLiteral("<tr><td align=\"right\" width=\"50%\"><b>%1</b>&nbsp;</td><td width=\"50%\"><font "
                          "color=\"%3\">&nbsp;%2</font></td></tr>")
        .arg(label, value, colour);
}

namespace {

const char* const TableStart = "<p><table border=\"0\" cellpadding=\"0\" cellspacing=\"0\">";
const char* const TableEnd = "<tr><td/><td/></tr></table></p>";

} // namespace

// Padding only widens: text longer than the width stays whole. The cell width matters for signed
// values alone, where it decides which bit is the sign.
QString MemoryViewModel::formatValue(quint32 value, bool isSigned, int radix, bool zeroFill, bool pad, int width,
                                     int cellBytes)
{
    QString text = isSigned ? QString::number(signExtended(value, cellBytes), radix) : QString::number(value, radix);
    text = text.toUpper();
    if (pad && text.size() < width)
        text = text.rightJustified(width, zeroFill ? QLatin1Char('0') : QLatin1Char(' '));
    return text;
}

QString MemoryViewModel::formatCell(quint32 value, bool pad) const
{
    return formatValue(value, m_signed, m_radix, m_zeroFill, pad, m_digits, m_cellBytes);
}

// Zero-filled unsigned cells are written digit by digit: a copy of every row
// of a large block formats each of its cells.
void MemoryViewModel::appendCell(QString& text, quint32 value) const
{
    if (m_signed || !m_zeroFill || m_radix < 2 || m_radix > 36) {
        text += formatCell(value);
        return;
    }
    // 32 characters hold the longest case, a 32-bit value in radix 2. The lowest digit is stored
    // first, and the loop runs at least once so that 0 gives a digit. With four digits, 0x2F is
    // stored as F, 2 and written as 002F.
    char digits[32];
    int n = 0;
    const quint32 radix = quint32(m_radix);
    do {
        const quint32 digit = value % radix;
        digits[n++] = char(digit < 10 ? '0' + digit : 'A' + digit - 10);
        value /= radix;
    } while (value);
    for (int i = n; i < m_digits; ++i)
        text += QLatin1Char('0');
    while (n > 0)
        text += QLatin1Char(digits[--n]);
}

QString MemoryViewModel::formatAddress(quint32 address) const
{
    return QString::number(address, 16).toUpper().rightJustified(m_addressDigits, QLatin1Char('0'));
}

QChar MemoryViewModel::plainDisplayChar(quint32 value)
{
    const QChar character(ushort(value & 0xFFFF));
    return character.isPrint() ? character : QLatin1Char('.');
}

quint32 MemoryViewModel::parseCell(const QString& text) const
{
    bool ok = false;
    if (m_signed) {
        const qint64 value = text.toLongLong(&ok, m_radix);
        return ok ? quint32(value) : 0;
    }
    const quint64 value = text.toULongLong(&ok, m_radix);
    return ok ? quint32(value) : 0;
}

// A signed value must arrive sign-extended to 32 bits: in one-byte cells 0xFFFFFF80 is -128 and
// fits, while 0x80 is 128 and does not.
bool MemoryViewModel::valueFits(quint32 value) const
{
    if (m_signed) {
        const qint64 limit = qint64(1) << (8 * m_cellBytes - 1);
        const qint64 v = qint32(value);
        return -limit <= v && v < limit;
    }
    return (value & m_mask) == value;
}

// Gives the characters the widest value needs. An octal digit covers three bits, so 16 bits take
// 15 / 3 + 1 = 6; signed decimal adds a place for the minus sign. The -1 for another radix makes
// updateDigits keep the former width.
int MemoryViewModel::digitsFor(int radix, bool isSigned, int cellBytes)
{
    switch (radix) {
    case 2:
        return 8 * cellBytes;
    case 8:
        return (8 * cellBytes - 1) / 3 + 1;
    case 10: {
        const int digits = cellBytes == 2 ? 5 : cellBytes == 4 ? 10 : cellBytes == 8 ? 20 : 3;
        return isSigned ? digits + 1 : digits;
    }
    case 16:
        return 2 * cellBytes;
    default:
        return -1;
    }
}

void MemoryViewModel::updateDigits()
{
    const int digits = digitsFor(m_radix, m_signed, m_cellBytes);
    if (digits > 0)
        m_digits = digits;
}

// The order of steps matters: the digits depend on the cell width, the automatic columns on the
// digits, and the automatic count on the columns. Only the buffer is limited to MaxCells; the
// count handed back is not.
void MemoryViewModel::setRange(quint32 start, int addressDigits, int cellBytes, quint32& count, int columns,
                               int visibleChars, int visibleRows)
{
    const quint32 oldStart = m_start;
    m_start = start;
    m_addressDigits = qBound(1, addressDigits, 16);
    m_cellBytes = cellBytes == 2 || cellBytes == 4 ? cellBytes : 1;
    // Four bytes need their own case, because shifting a 32-bit 1 by 32 places is undefined.
    m_mask = m_cellBytes == 4 ? 0xFFFFFFFFu : (1u << (8 * m_cellBytes)) - 1;
    updateDigits();
    setColumns(columns, visibleChars);
    if (count > 0) {
        m_autoSize = false;
    } else {
        count = quint32(m_columns) * quint32(qMax(0, visibleRows));
        m_autoSize = true;
    }
    const size_t wanted = qMin(count, MaxCells);
    if (wanted != m_entries.size()) {
        m_entries.assign(wanted, MemoryViewEntry());
    } else if (start == oldStart) {
        // The same block is being read again. Values and HasPrevious stay so that setEntry can
        // detect changes, while a cell the new read does not reach counts as unread.
        for (MemoryViewEntry& e : m_entries)
            e.flags &= ~quint32(MemoryViewEntry::Read);
    } else {
        std::fill(m_entries.begin(), m_entries.end(), MemoryViewEntry());
    }
    m_count = int(wanted);
    updateGrouping();
    updateAnchor();
}

// Returns a buffer index, not a displayed cell. An address just below the start wraps to a huge
// unsigned index, so one test refuses both sides. Changed is set when a former value differs and
// cleared when the same value comes again.
int MemoryViewModel::setEntry(quint32 address, quint32 value)
{
    const quint32 index = (address - m_start) / quint32(m_cellBytes);
    if (index >= quint32(m_count))
        return -1;
    MemoryViewEntry& e = m_entries[index];
    if ((e.flags & MemoryViewEntry::HasPrevious) && e.value != value)
        e.flags = MemoryViewEntry::Read | MemoryViewEntry::HasPrevious | MemoryViewEntry::Changed;
    else
        e.flags = MemoryViewEntry::Read | MemoryViewEntry::HasPrevious;
    e.value = value;
    return int(index);
}

// Takes a displayed cell and goes through its address, so a typed value gets its Changed mark by
// the same rule as one read from the target.
void MemoryViewModel::storeEntry(int cell, quint32 value)
{
    if (cell < 0 || cell >= m_count)
        return;
    setEntry(cellAddress(cell), value);
}

void MemoryViewModel::clear()
{
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_count = 0;
    m_anchorIndex = 0;
}

// Bit 0 is the sign and the rest the radix: 10 is unsigned decimal, 11 signed decimal. Decimal
// cells are padded with blanks, the others with zeros.
bool MemoryViewModel::setRadix(int code)
{
    const int radix = code & ~1;
    const bool isSigned = code & 1;
    const int oldDigits = m_digits;
    const bool changed = radix != m_radix || isSigned != m_signed;
    m_radix = radix;
    m_signed = isSigned;
    m_zeroFill = radix != 10;
    updateDigits();
    return changed || oldDigits != m_digits;
}

void MemoryViewModel::setColumns(int n, int visibleChars)
{
    if (n > 0) {
        m_autoColumns = false;
        m_columns = qMin(n, MaxColumns);
    } else {
        m_autoColumns = true;
        m_columns = autoColumnCount(visibleChars);
    }
    updateGrouping();
}

void MemoryViewModel::setAddressOrder(int order)
{
    m_addressOrder = qBound(0, order, 3);
    m_descending = m_addressOrder == DecrementFromAddress || m_addressOrder == DecrementToAddress;
    updateAnchor();
}

// Finds the buffer index of displayed cell 0. With 20 cells in the buffer and 16 displayed, the
// four orders in the order of their values start at 0, 19, 15 and 4. It must run again whenever
// the order, the count or the buffer size changes.
void MemoryViewModel::updateAnchor()
{
    const int buffer = bufferCount();
    switch (m_addressOrder) {
    case DecrementFromAddress:
        m_anchorIndex = qMax(0, buffer - 1);
        break;
    case DecrementToAddress:
        m_anchorIndex = qMax(0, m_count - 1);
        break;
    case IncrementToAddress:
        m_anchorIndex = qMax(0, buffer - m_count);
        break;
    default:
        m_anchorIndex = 0;
    }
}

// A group holds 8 bytes, and a row is grouped only when it is made of two or more whole groups: 16
// one-byte columns are grouped, 8 or 12 are not.
void MemoryViewModel::updateGrouping()
{
    if (m_autoColumns) {
        m_groupSize = 0;
        return;
    }
    const int g = 8 / m_cellBytes;
    m_groupSize = m_columns > g && m_columns % g == 0 ? g : 0;
}

// Solves totalChars for the columns, without group blanks since automatic columns have none. With
// 80 characters, 8 address digits and 2-digit cells, (80 - 8 - 3) / 4 gives 17 columns, which take
// 79 characters.
int MemoryViewModel::autoColumnCount(int visibleChars) const
{
    const int a = m_addressDigits;
    int n;
    if (m_displayMode == DataOnly)
        n = (visibleChars - a - 1) / (m_digits + 1);
    else if (m_displayMode == TextOnly)
        n = visibleChars - a - 2;
    else
        n = (visibleChars - a - 3) / (m_digits + 2);
    return qBound(1, n, MaxColumns);
}

// While the buffer covers the visible rows, a resize changes just the count and the anchor. When
// it is too small the count stays as it is until the owner reads again.
int MemoryViewModel::checkAutoSize(int visibleRows)
{
    if (!m_autoSize || m_entries.empty())
        return 0;
    const qint64 needed = qint64(m_columns) * qMax(0, visibleRows);
    if (needed == m_count)
        return 0;
    if (needed > bufferCount())
        return 1;
    m_count = int(needed);
    updateAnchor();
    return 2;
}

// The inverse of entryIndex. The second test drops cells that are in the buffer but not displayed,
// as after checkAutoSize has lowered the count.
int MemoryViewModel::cellOfAddress(quint32 address) const
{
    const quint32 index = (address - m_start) / quint32(m_cellBytes);
    if (index >= quint32(bufferCount()))
        return -1;
    const int i = m_descending ? m_anchorIndex - int(index) : int(index) - m_anchorIndex;
    return i >= 0 && i < m_count ? i : -1;
}

// With 8 address digits, 2-digit cells and groups of 8, cell 8 starts at 8 + 2 + 24 + 1 = 35.
int MemoryViewModel::dataColumn(int k) const
{
    return m_addressDigits + 2 + k * (m_digits + 1) + groupTerm(k, m_groupSize);
}

// Two blanks part the data from the text. For 16 columns of the same cells the text starts at 8 +
// 3 + 48 + 1 = 60; the last group adds no blank, hence the columns less one.
int MemoryViewModel::textColumn(int k) const
{
    if (m_displayMode == TextOnly)
        return m_addressDigits + 2 + k;
    return m_addressDigits + 3 + m_columns * (m_digits + 1) + groupTerm(m_columns - 1, m_groupSize) + k;
}

int MemoryViewModel::totalChars() const
{
    const int a = m_addressDigits;
    const int n = m_columns;
    const int d = m_digits;
    switch (m_displayMode) {
    case DataOnly:
        return a + 1 + n * (d + 1) + groupTerm(n - 1, m_groupSize);
    case TextOnly:
        return a + 2 + n;
    default:
        return a + 3 + n * (d + 2) + groupTerm(n - 1, m_groupSize);
    }
}

int MemoryViewModel::totalRows() const
{
    return m_count > 0 ? (m_count + m_columns - 1) / m_columns : 0;
}

// Undoes dataColumn and textColumn. A position in the address, between data and text, or past the
// row gives cell -1. A blank after a cell belongs to that cell, but onCharacter stays false there.
MemoryViewHit MemoryViewModel::hitTest(int column, int row) const
{
    MemoryViewHit hit;
    const int n = m_columns;
    const int d = m_digits;
    const int e = d + 1;
    const int g = m_groupSize;
    const int c = column - (m_addressDigits + 2);
    if (c < 0)
        return hit;
    auto finish = [&](int cell) {
        hit.cell = cell;
        hit.displayed = row >= 0 && cell >= n * row && cell < m_count;
        return hit;
    };
    if (m_displayMode == TextOnly) {
        if (c >= n)
            return hit;
        hit.inText = true;
        hit.onCharacter = true;
        return finish(n * row + c);
    }
    // A full group is g * e + 1 characters wide, the last one being its extra blank. With 2-digit
    // cells and groups of 8 that is 25: offset 25 is the first digit of cell 8, and offset 24
    // counts as the blank of cell 7.
    if (g > 0 && c < n * e + (n - 1) / g - 1) {
        const int group = c / (g * e + 1);
        const int p = c % (g * e + 1);
        if (p < g * e) {
            hit.digit = p % e;
            hit.onCharacter = hit.digit != d;
            return finish(n * row + g * group + p / e);
        }
        hit.digit = d;
        return finish(n * row + g * group + g - 1);
    }
    if (g == 0 && c < n * e - 1) {
        hit.digit = c % e;
        hit.onCharacter = hit.digit != d;
        return finish(n * row + c / e);
    }
    if (m_displayMode == DataAndText) {
        const int t = c - n * e - 1 - groupTerm(n - 1, g);
        if (t >= 0 && t < n) {
            hit.inText = true;
            hit.onCharacter = true;
            return finish(n * row + t);
        }
    }
    return hit;
}

// The selection is kept as addresses, so it stays on the same memory when the address order
// changes.
bool MemoryViewModel::isSelected(int i) const
{
    if (!hasSelection())
        return false;
    const quint32 address = cellAddress(i);
    return m_selection.low() <= address && address <= m_selection.high();
}

// In a descending order cell 0 has the highest address, so the two ends are sorted first.
void MemoryViewModel::selectAll()
{
    if (m_count == 0)
        return;
    const quint32 first = cellAddress(0);
    const quint32 last = cellAddress(m_count - 1);
    m_selection.setAddress(0, qMin(first, last));
    m_selection.setAddress(1, qMax(first, last));
}

QString MemoryViewModel::selectionText(bool textCaret) const
{
    QStringList parts;
    for (int i = 0; i < m_count; ++i) {
        if (!isSelected(i))
            continue;
        if (textCaret)
            parts << QString(isRead(i) ? displayChar(entry(i).value) : QLatin1Char('-'));
        else if (!isRead(i))
            parts << placeholder();
        else
            parts << formatValue(entry(i).value, m_signed, m_radix, m_zeroFill, m_radix != 10, m_digits, m_cellBytes);
    }
    return parts.join(textCaret ? QString() : QStringLiteral(" "));
}

QString MemoryViewModel::rowsText(int firstRow, int rowLimit, int pendingCell, const QString& pendingText) const
{
    QString text;
    if (m_count == 0)
        return text;
    const int n = m_columns;
    const QChar fill = m_zeroFill ? QLatin1Char('0') : QLatin1Char(' ');
    // The estimate only reserves space; it is limited to 1 << 20 rows, and to 0 when firstRow lies
    // past the end. A negative rowLimit means all rows to the end.
    const qint64 wanted = (m_count + n - 1) / n - firstRow;
    text.reserve(int(qBound<qint64>(0, rowLimit >= 0 ? qMin<qint64>(rowLimit, wanted) : wanted, 1 << 20) *
                     qint64(totalChars() + 1)));
    int rows = 0;
    for (qint64 first = qint64(firstRow) * n; first < m_count; first += n) {
        if (rowLimit >= 0 && rows++ >= rowLimit)
            break;
        const int last = int(qMin<qint64>(first + n, m_count));
        text += formatAddress(cellAddress(int(first)));
        text += QLatin1String("  ");
        if (m_displayMode != TextOnly) {
            for (int i = int(first); i < last; ++i) {
                // The cell being edited shows its unfinished text instead of its stored value.
                if (i == pendingCell && !pendingText.isEmpty())
                    text += pendingText.rightJustified(m_digits, fill);
                else if (isRead(i))
                    appendCell(text, entry(i).value);
                else
                    text += placeholder();
                const int k = i - int(first);
                if (i + 1 < last) {
                    text += QLatin1Char(' ');
                    if (m_groupSize > 0 && (k + 1) % m_groupSize == 0)
                        text += QLatin1Char(' ');
                }
            }
        }
        if (m_displayMode == DataAndText)
            text += QLatin1String("  ");
        if (m_displayMode != DataOnly) {
            for (int i = int(first); i < last; ++i)
                text += isRead(i) ? displayChar(entry(i).value) : QLatin1Char('-');
        }
        text += QLatin1Char('\n');
    }
    return text;
}

QString MemoryViewModel::toolTipText(const MemoryViewHit& hit, const MemoryViewTipRows& rows, const QString& darkColour,
                                     bool* hasValuePart) const
{
    if (hasValuePart)
        *hasValuePart = false;
    if (!hit.displayed)
        return QString();
    const quint32 address = cellAddress(hit.cell);
    const int b = m_cellBytes;
    QString valuePart;
    if (hit.onCharacter && isRead(hit.cell)) {
        const quint32 value = entry(hit.cell).value;
        QString tableRows;
        auto add = [&](bool on, const char* label, const QString& text) {
            if (on)
                tableRows += toolTipRow(QLatin1String(label), text, darkColour);
        };
        add(rows.binary, "binary", formatValue(value, false, 2, true, true, 8 * b, b));
        add(rows.octal, "octal", formatValue(value, false, 8, true, true, (8 * b - 1) / 3 + 1, b));
        add(rows.decimal, "decimal", formatValue(value, true, 10, false, false, 0, b));
        add(rows.unsignedDecimal, "unsigned", formatValue(value, false, 10, false, false, 0, b));
        add(rows.hexadecimal, "hexadecimal", formatValue(value, false, 16, true, true, 2 * b, b));
        if (!tableRows.isEmpty()) {
            valuePart = tipHeading(formatAddress(address)) + QStringLiteral("&nbsp;&nbsp;&nbsp;</b></center>") +
                        QLatin1String(TableStart) + tableRows + QLatin1String(TableEnd);
            if (hasValuePart)
                *hasValuePart = true;
        }
    }
    QString selectionPart;
    if (m_selection.isSet(0) && m_selection.isComplete()) {
        // The ends are widened to whole cells: with four-byte cells, 0x1002 to 0x1004 becomes
        // 0x1000 to 0x1007, 8 bytes. The size is computed in 64 bits because the full 32-bit range
        // would wrap to 0.
        const quint32 lo = m_selection.low() & ~quint32(b - 1);
        const quint32 hi = m_selection.high() | quint32(b - 1);
        if (lo <= address && address <= hi && (hit.onCharacter || address != hi)) {
            selectionPart = tipHeading(formatAddress(lo)) + QStringLiteral(" to <u>") + formatAddress(hi) +
                            QStringLiteral("</u>&nbsp;&nbsp;&nbsp;</b></center>") + QLatin1String(TableStart) +
                            QStringLiteral("<tr><td width=\"100%\" align=\"center\"><i>") +
                            QString::number(quint64(hi) - lo + 1) + QStringLiteral(" bytes selected</i></td></tr>") +
                            QLatin1String(TableEnd);
        }
    }
    return valuePart + selectionPart;
}

// Replaces one character of the padded text and parses the result. In an octal byte, 7 typed over
// the first digit of 377 gives 777, which is 511 and refused. On refusal value is left untouched.
bool MemoryViewModel::overwriteDigit(int cell, int caretDigit, int digit, quint32& value) const
{
    if (digit < 0 || digit >= m_radix || caretDigit < 0 || caretDigit >= m_digits)
        return false;
    QString text = formatCell(entry(cell).value);
    if (caretDigit >= text.size())
        return false;
    text[caretDigit] = QString::number(digit, m_radix).toUpper().at(0);
    bool ok = false;
    const quint64 parsed = text.toULongLong(&ok, m_radix);
    if (!ok || parsed > 0xFFFFFFFFu || !valueFits(quint32(parsed)))
        return false;
    value = quint32(parsed);
    return true;
}

// pending and value change together, and only on success. In signed one-byte cells, 8 after -12
// gives -128 and is taken, while 9 would give -129 and is refused. Empty text and a lone minus
// count as 0.
bool MemoryViewModel::decimalEntry(QString& pending, int digit, bool backspace, bool minus, quint32& value) const
{
    QString working = pending;
    if (digit >= 0 && digit < 10)
        working += QChar('0' + digit);
    else if (backspace)
        working.chop(1);
    else if (minus && m_signed && working.isEmpty())
        working = QStringLiteral("-");
    else
        return false;
    // Backspace on empty text changes nothing, so the key counts as ignored.
    if (working == pending)
        return false;
    // Text past 32 bits does not fit; it must not read as 0.
    qint64 parsed = 0;
    if (!working.isEmpty() && working != QLatin1String("-")) {
        bool ok = false;
        parsed = working.toLongLong(&ok, 10);
        if (!ok || parsed > qint64(0xFFFFFFFFu) || parsed < -qint64(0x80000000u))
            return false;
        // Without this test 3000000000 would turn negative in the cast to 32 bits and then pass
        // valueFits in a signed four-byte cell.
        if (m_signed && parsed > qint64(0x7FFFFFFF))
            return false;
    }
    const quint32 v = quint32(parsed);
    if (!valueFits(v))
        return false;
    pending = working;
    value = v;
    return true;
}

// Code 0 stands for a key without a character. The euro sign, 0x20AC, fits a two-byte cell but not
// a one-byte cell.
bool MemoryViewModel::characterEntry(QChar character, quint32& value) const
{
    const quint32 code = character.unicode();
    if (code == 0 || !valueFits(code))
        return false;
    value = code;
    return true;
}
