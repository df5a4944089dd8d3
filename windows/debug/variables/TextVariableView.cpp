/*
 * Turns the debugger's builder callbacks into one line or block of text. Leaf values go through
 * addValue, while structures and arrays go through open and close, which add the brackets and
 * track the nesting depth. Each of these ends in writeItem, which puts in the separator and the
 * type, name and value parts that are switched on. Begin and end calls must nest, because close
 * takes back the name setting that open saved.
 */
#include "TextVariableView.h"

TextVariableView::TextVariableView(int radix, int maxArrayElements, bool showTypes, bool showNames, bool showValues,
                                   bool charPtrAsString, const QString& floatFormat, bool expandAggregates,
                                   bool showAggregateValue, bool multiLine)
    : m_multiLine(multiLine), m_radix(radix), m_maxArrayElements(maxArrayElements), m_floatFormat(floatFormat),
      m_showTypes(showTypes), m_showNames(showNames), m_showValues(showValues), m_charPtrAsString(charPtrAsString),
      m_expandAggregates(expandAggregates), m_showAggregateValue(showAggregateValue)
{
}

// Mode 3 shows the pointer as a string; other types, and char pointers with the option off, get 0.
// The type text must match exactly, so "unsigned char" gets 0.
int TextVariableView::charArrayDisplayMode(const QString&, const QString& typeText, quint32, int&)
{
    const bool isChar = typeText == QLatin1String("const char") || typeText == QLatin1String("char");
    return isChar && m_charPtrAsString ? 3 : 0;
}

int TextVariableView::limitArrayElements(const QString&, const QString&, int& count)
{
    // The unsigned comparison makes a negative maximum mean no limit, as -1 becomes 4294967295.
    // With a maximum of 10, an array of 50 is cut to 10 and its text ends in ",...]".
    if (quint32(m_maxArrayElements) < quint32(count)) {
        count = m_maxArrayElements;
        m_truncated = true;
    } else {
        m_truncated = false;
    }
    return 2;
}

void TextVariableView::writeItem(const QString& name, const QString& type, const QString& valueText)
{
    // Only top-level items are put on lines of their own in multi-line mode; members and elements
    // are parted by commas at every depth.
    if (!atStart)
        m_text += m_multiLine && m_depth == 0 ? QStringLiteral("\n") : QStringLiteral(", ");
    if (m_showTypes) {
        m_text += type + QLatin1Char(' ');
        atStart = false;
    }
    if (m_showNames) {
        m_text += name;
        atStart = false;
    }
    if (m_showValues) {
        if (m_showNames)
            m_text += QLatin1Char('=');
        m_text += valueText;
        atStart = false;
    }
}

void TextVariableView::addValue(const QString& name, const QString&, const ExpressionValue& value,
                                const QString& typeText, const QString&)
{
    if (collapsed())
        return;
    // Radix codes 11 and 1 are not number bases: 11 asks for unsigned decimal and 1 for
    // characters.
    const QString valueText = m_radix == 11 ? value.toString(10, true, false, m_floatFormat)
                                            : value.toString(m_radix, false, m_radix == 1, m_floatFormat);
    writeItem(name, typeText, valueText);
    // Members and elements are left out of the result, so it stays a top-level leaf.
    if (m_depth == 0) {
        m_result = value;
        hasResult = true;
    }
}

void TextVariableView::open(const QString& name, const ExpressionValue& value, const QString& typeText, bool array)
{
    if (!collapsed()) {
        QString text = m_showAggregateValue ? value.toString(16) : QString();
        if (m_expandAggregates)
            text += array ? QStringLiteral("[") : QStringLiteral("{");
        else
            text += array ? QStringLiteral("[...]") : QStringLiteral("{...}");
        writeItem(name, typeText, text);
    }
    // The first member must follow the bracket without a comma, though writeItem has just cleared
    // this flag.
    atStart = true;
    ++m_depth;
    m_savedShowNames.append(m_showNames);
    // Members are named and elements are not, whatever the setting outside: a structure reads
    // {x=1, y=2} and an array [1, 2].
    m_showNames = !array;
}

void TextVariableView::close(bool array)
{
    // An unbalanced close (more ends than opens) leaves the text as it is.
    if (m_depth == 0)
        return;
    if (m_expandAggregates) {
        // Only the outermost collapsed aggregate wrote anything.
        if (array)
            m_text += m_truncated ? QStringLiteral(",...]") : QStringLiteral("]");
        else
            m_text += QLatin1Char('}');
    }
    // Whatever follows the aggregate needs a separator, even if the aggregate was empty or
    // collapsed.
    atStart = false;
    --m_depth;
    m_showNames = m_savedShowNames.takeLast();
}

VariableListBuilder::Handle TextVariableView::beginStructure(const QString& name, const QString&,
                                                             const ExpressionValue& value, const QString& typeText,
                                                             const QString&, quint32)
{
    open(name, value, typeText, false);
    return nullptr;
}

void TextVariableView::endStructure(Handle)
{
    close(false);
}

VariableListBuilder::Handle TextVariableView::beginArray(const QString& name, const QString&,
                                                         const ExpressionValue& value, const QString& typeText,
                                                         const QString&, quint32)
{
    open(name, value, typeText, true);
    return nullptr;
}

void TextVariableView::endArray(Handle)
{
    close(true);
}

bool TextVariableView::result(ExpressionValue& value) const
{
    // The output is overwritten even when false is returned, with a default value then.
    value = m_result;
    return hasResult;
}
