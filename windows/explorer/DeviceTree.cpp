#include "DeviceTree.h"

#include "base/ByteReader.h"

namespace {

bool isWordCharacter(uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ',' || c == '.' ||
           c == '_' || c == '+' || c == '-' || c == '#';
}

bool isBlank(uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Tokens one at a time; an exhausted list yields empty tokens.
class TokenStream {
public:
    explicit TokenStream(const QByteArray& text) : m_tokens(tokenizeDeviceTree(text)) {}
    QString next() { return m_index < m_tokens.size() ? m_tokens.at(m_index++) : QString(); }
    bool atEnd() const { return m_index >= m_tokens.size(); }

private:
    QStringList m_tokens;
    int m_index = 0;
};

bool startsLabel(const QString& token)
{
    return !token.isEmpty() && (token.at(0).isLetter() || token.at(0) == QLatin1Char('_'));
}

// Tokens up to ";" (or the end), joined with single blanks; the ";" is taken.
// References ("&label", "&{/path}") and "/bits/" stay whole: dtc reads them
// only so.
QString valueTokens(TokenStream& tokens)
{
    QStringList parts;
    for (QString token = tokens.next(); !token.isEmpty() && token != QLatin1String(";"); token = tokens.next())
        parts << token;
    QStringList joined;
    for (int i = 0; i < parts.size(); ++i) {
        QString part = parts.at(i);
        if (part == QLatin1String("&") && i + 1 < parts.size() && startsLabel(parts.at(i + 1))) {
            part += parts.at(++i);
        } else if (part == QLatin1String("&") && i + 1 < parts.size() && parts.at(i + 1) == QLatin1String("{")) {
            while (i + 1 < parts.size()) {
                const QString& next = parts.at(++i);
                // Words that stood apart stay apart (a path never has two).
                if (isWordCharacter(uint8_t(part.back().toLatin1())) &&
                    isWordCharacter(uint8_t(next.front().toLatin1())))
                    part += QLatin1Char(' ');
                part += next;
                if (next == QLatin1String("}"))
                    break;
            }
        } else if (part == QLatin1String("/") && i + 2 < parts.size() && parts.at(i + 1) == QLatin1String("bits") &&
                   parts.at(i + 2) == QLatin1String("/")) {
            part = QStringLiteral("/bits/");
            i += 2;
        }
        joined << part;
    }
    return joined.join(QLatin1Char(' '));
}

} // namespace

QString readAsciiText(const QByteArray& bytes)
{
    const int end = bytes.indexOf('\0');
    return QString::fromLatin1(end < 0 ? bytes : bytes.left(end));
}

QStringList tokenizeDeviceTree(const QByteArray& text)
{
    QStringList tokens;
    const int nul = text.indexOf('\0');
    const QByteArray ascii = nul < 0 ? text : text.left(nul);
    ByteReader reader(ascii.constData(), size_t(ascii.size()), false);
    ByteCursor cursor;
    while (!reader.atEnd(cursor)) {
        const size_t start = cursor.offset();
        const uint8_t c = reader.readU8(cursor);
        if (isBlank(c))
            continue;
        if (c == '"') {
            while (!reader.atEnd(cursor) && reader.readU8(cursor) != '"') {
            }
            if (ascii.at(int(cursor.offset()) - 1) != '"' || cursor.offset() == start + 1)
                break;
        } else if (isWordCharacter(c)) {
            while (!reader.atEnd(cursor) && isWordCharacter(uint8_t(ascii.at(int(cursor.offset())))))
                reader.readU8(cursor);
        }
        tokens << QString::fromLatin1(ascii.constData() + start, int(cursor.offset() - start));
    }
    return tokens;
}

const char* const DeviceTreeOverlay::Header = "// Zarqin Orvelle auto generated";

int DeviceTreeOverlay::find(const QString& node, const QString& property) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).node == node && m_entries.at(i).property == property)
            return i;
    return -1;
}

void DeviceTreeOverlay::setValue(const QString& node, const QString& property, const QString& value)
{
    const int found = find(node, property);
    if (found >= 0) {
        if (value.isEmpty()) {
            m_entries.removeAt(found);
        } else {
            m_entries[found].value = value;
            m_entries[found].assigned = true;
        }
        return;
    }
    if (!value.isEmpty())
        m_entries.append({node, property, value, true});
}

bool DeviceTreeOverlay::hasValue(const QString& node, const QString& property) const
{
    return find(node, property) >= 0;
}

void DeviceTreeOverlay::read(const QByteArray& text)
{
    TokenStream tokens(text);
    while (!tokens.atEnd()) {
        if (tokens.next() != QLatin1String("&"))
            continue;
        QString node = tokens.next();
        // A path reference "&{/a/b@1}" comes back whole.
        if (node == QLatin1String("{")) {
            for (QString token = tokens.next(); !token.isEmpty(); token = tokens.next()) {
                node += token;
                if (token == QLatin1String("}"))
                    break;
            }
        }
        if (tokens.next() != QLatin1String("{"))
            continue;
        for (QString property = tokens.next(); !property.isEmpty() && property != QLatin1String("}");
             property = tokens.next()) {
            if (property == QLatin1String(";"))
                continue;
            // A name the tokenizer split at a character outside the word set
            // comes back whole, as the tree reader takes it.
            QString token = tokens.next();
            while (!token.isEmpty() && token != QLatin1String("=") && token != QLatin1String(";") &&
                   token != QLatin1String("}")) {
                property += token;
                token = tokens.next();
            }
            const QString value = token == QLatin1String("=") ? valueTokens(tokens) : QString();
            if (!value.isEmpty())
                setValue(node, property, value);
            else if (find(node, property) < 0)
                m_entries.append({node, property, QString(), false});
            if (token == QLatin1String("}"))
                break;
        }
        tokens.next();
    }
}

QString DeviceTreeOverlay::text() const
{
    QString text;
    for (const DeviceTreeOverlayEntry& entry : m_entries) {
        text += QLatin1Char('&') + entry.node + QStringLiteral(" { ") + entry.property;
        text +=
            entry.assigned ? QStringLiteral(" = ") + entry.value + QStringLiteral("; };\n") : QStringLiteral("; };\n");
    }
    return text;
}

QByteArray DeviceTreeOverlay::fileText() const
{
    return (QLatin1String(Header) + QLatin1Char('\n') + text()).toLatin1();
}

QList<DeviceTreeRow> readDeviceTree(const QByteArray& text)
{
    QList<DeviceTreeRow> rows;
    int current = -1;
    TokenStream tokens(text);
    while (!tokens.atEnd()) {
        QString token = tokens.next();
        if (token.isEmpty())
            break;
        if (token == QLatin1String("/")) {
            token = tokens.next();
            if (token == QLatin1String("dts-v1")) {
                tokens.next();
                tokens.next();
            } else if (token == QLatin1String("{")) {
                DeviceTreeRow root;
                root.node = true;
                root.name = QStringLiteral("/");
                rows << root;
                current = rows.size() - 1;
            }
            continue;
        }
        if (token == QLatin1String("}")) {
            if (current >= 0)
                current = rows.at(current).parent;
            tokens.next();
            continue;
        }
        QString name = token;
        QString label;
        token = tokens.next();
        if (token == QLatin1String(":")) {
            label = name;
            name.clear();
            token = tokens.next();
        }
        while (!token.isEmpty() && token != QLatin1String("{") && token != QLatin1String("=") &&
               token != QLatin1String(";")) {
            name += token;
            token = tokens.next();
        }
        if (token == QLatin1String("{")) {
            if (current < 0) {
                // Nodes before the root are read and dropped, with their depth.
                int depth = 1;
                while (depth > 0 && !tokens.atEnd()) {
                    const QString inner = tokens.next();
                    depth += inner == QLatin1String("{") ? 1 : inner == QLatin1String("}") ? -1 : 0;
                }
                tokens.next();
                continue;
            }
            DeviceTreeRow row;
            row.node = true;
            row.parent = current;
            row.name = label.isEmpty() ? name : label;
            row.value = label.isEmpty() ? QString() : name;
            row.reference = label;
            row.nodeName = name;
            rows << row;
            current = rows.size() - 1;
            continue;
        }
        const QString value = token == QLatin1String("=") ? valueTokens(tokens) : QString();
        if (current < 0)
            continue;
        DeviceTreeRow row;
        row.parent = current;
        row.name = name;
        row.value = value;
        rows << row;
    }
    return rows;
}

QString deviceTreeReference(const QList<DeviceTreeRow>& rows, int index)
{
    if (index < 0 || index >= rows.size())
        return QString();
    if (!rows.at(index).reference.isEmpty())
        return rows.at(index).reference;
    QStringList names;
    for (int up = index; up >= 0 && rows.at(up).parent >= 0; up = rows.at(up).parent)
        names.prepend(rows.at(up).nodeName);
    return QStringLiteral("{/") + names.join(QLatin1Char('/')) + QLatin1Char('}');
}

QString editedDeviceTreeValue(const QString& oldValue, const QString& newValue)
{
    QString value = newValue.simplified();
    if (value.isEmpty())
        return value;
    if (oldValue.startsWith(QLatin1Char('<')) || oldValue.endsWith(QLatin1Char('>'))) {
        if (!value.startsWith(QLatin1Char('<')))
            value.prepend(QLatin1Char('<'));
        if (!value.endsWith(QLatin1Char('>')))
            value.append(QLatin1Char('>'));
    } else if (oldValue.startsWith(QLatin1Char('"')) || oldValue.endsWith(QLatin1Char('"'))) {
        // A quote is put back only where it closes a string: an odd count
        // would leave the overlay with a string that never ends.
        const int quotes = value.count(QLatin1Char('"'));
        const bool front = !value.startsWith(QLatin1Char('"'));
        const bool back = !value.endsWith(QLatin1Char('"')) || value.size() == 1;
        if (quotes == 0 || (front && back && quotes % 2 == 0)) {
            value = QLatin1Char('"') + value + QLatin1Char('"');
        } else if (quotes % 2 == 1) {
            if (front)
                value.prepend(QLatin1Char('"'));
            else if (back)
                value.append(QLatin1Char('"'));
        }
    }
    return value;
}
