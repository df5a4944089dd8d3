/*
 * Orders register group names, gathers related neighbours into clusters and packs these into
 * columns, and converts register paths and view states to and from text. The grouping runs in
 * steps: sortRegisterGroups, then clusterRegisterGroups, which compares neighbours and so depends
 * on that order, then layoutRegisterGroups. In the text form "/" separates the names of a path and
 * ";" the paths of a list, with a backslash before either when it belongs to a name. The functions
 * share no mutable state; the view state is passed in by the caller.
 */
#include "RegisterGroupRules.h"

#include <algorithm>

namespace {

constexpr int columnSliders = 24;

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Index of the first trailing digit: 3 for "TIM12", 0 for a name of digits alone, and the length
// when the name ends in something else.
int trailingDigitsStart(const QString& name)
{
    int start = name.size();
    while (start > 0 && isDigit(name.at(start - 1)))
        --start;
    return start;
}

// Compares the trailing numbers by value without converting them, so no
// run of digits overflows.
int compareNumbers(const QString& a, int aStart, const QString& b, int bStart)
{
    while (aStart < a.size() && a.at(aStart) == QLatin1Char('0'))
        ++aStart;
    while (bStart < b.size() && b.at(bStart) == QLatin1Char('0'))
        ++bStart;
    // With leading zeros gone, the longer number is the larger, so 9 sorts before 10; equal
    // lengths are decided by the first differing digit. "R", "R0" and "R00" all come out equal
    // here, having no digits left.
    const int aDigits = a.size() - aStart;
    const int bDigits = b.size() - bStart;
    if (aDigits != bDigits)
        return aDigits < bDigits ? -1 : 1;
    for (int i = 0; i < aDigits; ++i) {
        const QChar x = a.at(aStart + i);
        const QChar y = b.at(bStart + i);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool endsInDigit(const QString& name)
{
    return !name.isEmpty() && isDigit(name.back());
}

// Everything before the last "_", the whole name without one.
QString beforeLastUnderscore(const QString& name)
{
    const int at = name.lastIndexOf(QLatin1Char('_'));
    return at < 0 ? name : name.left(at);
}

QString beforeFirstUnderscore(const QString& name)
{
    const int at = name.indexOf(QLatin1Char('_'));
    return at < 0 ? name : name.left(at);
}

// b continues a letter series after a: same length, same text but for the
// last character, which is the next one.
bool followsInSeries(const QString& a, const QString& b)
{
    if (a.isEmpty() || a.size() != b.size())
        return false;
    const int last = a.size() - 1;
    return a.leftRef(last) == b.leftRef(last) && b.at(last).unicode() == a.at(last).unicode() + 1;
}

} // namespace

QString registerGroupPrefix(const QString& name)
{
    return name.left(trailingDigitsStart(name));
}

bool registerGroupLess(const QString& a, const QString& b)
{
    const int aStart = trailingDigitsStart(a);
    const int bStart = trailingDigitsStart(b);
    const int prefixOrder = QStringRef(&a, 0, aStart).compare(QStringRef(&b, 0, bStart), Qt::CaseSensitive);
    if (prefixOrder != 0)
        return prefixOrder < 0;
    return compareNumbers(a, aStart, b, bStart) < 0;
}

QStringList sortRegisterGroups(QStringList names)
{
    // Names that compare equal, such as "R1" and "R01", keep their incoming order because the sort
    // is stable.
    std::stable_sort(names.begin(), names.end(), registerGroupLess);
    return names;
}

// The first two names of a cluster choose the rule, and the names after them join as long as they
// meet that same rule. A name that shares nothing with its successor forms a cluster of its own,
// so no cluster is empty and the input order is kept.
QList<QStringList> clusterRegisterGroups(const QStringList& sorted)
{
    QList<QStringList> clusters;
    const int count = sorted.size();
    int i = 0;
    while (i < count) {
        const QString& c = sorted.at(i);
        QStringList cluster{c};
        int next = i + 1;
        if (next < count) {
            const QString& n = sorted.at(next);
            const auto take = [&](auto belongs) {
                while (next < count && belongs(sorted.at(next)))
                    cluster.append(sorted.at(next++));
            };
            // The rules are tried from narrow to wide. "USB_OTG_FS" and "USB_OTG_HS" meet at the
            // stem "USB_OTG", so a following "USB_X" stays out, although the first-underscore rule
            // would have taken it in.
            if (endsInDigit(c) && endsInDigit(n) && registerGroupPrefix(c) == registerGroupPrefix(n)) {
                const QString prefix = registerGroupPrefix(c);
                take([&](const QString& name) { return registerGroupPrefix(name) == prefix; });
            } else if (c.count(QLatin1Char('_')) >= 2 && beforeLastUnderscore(c) == beforeLastUnderscore(n)) {
                const QString stem = beforeLastUnderscore(c);
                take([&](const QString& name) { return beforeLastUnderscore(name) == stem; });
            } else if (beforeFirstUnderscore(c) == beforeFirstUnderscore(n)) {
                const QString stem = beforeFirstUnderscore(c);
                take([&](const QString& name) { return beforeFirstUnderscore(name) == stem; });
            } else if (followsInSeries(c, n)) {
                // Compared with the name added last, not with the first, so the series can go on:
                // GPIOA, GPIOB and GPIOC join, while a GPIOE after them starts a new cluster.
                take([&](const QString& name) { return followsInSeries(cluster.back(), name); });
            }
        }
        clusters.append(cluster);
        i = next;
    }
    return clusters;
}

// The CPU groups share the first column whatever their number, as the limit of 24 applies to the
// clusters after them. Columns are opened when a group needs one, so a column that fills up
// exactly leaves no empty one behind.
std::vector<RegisterGroupColumn> layoutRegisterGroups(const QStringList& cpuGroups, const QList<QStringList>& clusters)
{
    std::vector<RegisterGroupColumn> columns;
    bool open = false;
    int sliders = 0;
    for (const QString& group : cpuGroups) {
        if (!open) {
            columns.emplace_back();
            open = true;
        }
        columns.back().entries.push_back({group, false});
        ++sliders;
    }
    for (const QStringList& cluster : clusters) {
        if (open) {
            // A cluster joins the open column if it fits whole: after 20 sliders, 4 more still go
            // in behind a separator, which is not counted, but 5 start a new column. A cluster of
            // more than 24 is spread over several.
            if (cluster.size() + sliders < columnSliders + 1)
                columns.back().entries.push_back({QString(), true});
            else
                open = false;
        }
        for (const QString& group : cluster) {
            if (!open) {
                columns.emplace_back();
                columns.back().separated = true;
                open = true;
                sliders = 0;
            }
            columns.back().entries.push_back({group, false});
            if (++sliders == columnSliders)
                open = false;
        }
    }
    return columns;
}

QString escapePathComponent(const QString& name)
{
    QString escaped;
    escaped.reserve(name.size());
    for (QChar c : name) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('/') || c == QLatin1Char(';'))
            escaped.append(QLatin1Char('\\'));
        escaped.append(c);
    }
    return escaped;
}

namespace {

// Must name the same characters as escapePathComponent, or joined paths would not split back into
// their names.
bool isEscaped(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/') || c == QLatin1Char(';');
}

// Splits on the unescaped separator; unescape turns the parts into names,
// else they keep their escapes. Empty parts are dropped.
QStringList splitEscaped(const QString& text, QChar separator, bool unescape)
{
    QStringList parts;
    QString part;
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        // A backslash before any other character, or at the end of the text, is ordinary text.
        // Stepping over the escaped character keeps it from being taken for a separator.
        if (c == QLatin1Char('\\') && i + 1 < size && isEscaped(text.at(i + 1))) {
            if (!unescape)
                part.append(c);
            part.append(text.at(++i));
        } else if (c == separator) {
            if (!part.isEmpty())
                parts.append(part);
            part.clear();
        } else {
            part.append(c);
        }
    }
    if (!part.isEmpty())
        parts.append(part);
    return parts;
}

} // namespace

QString joinRegisterPath(const QStringList& names)
{
    QStringList escaped;
    escaped.reserve(names.size());
    for (const QString& name : names)
        escaped.append(escapePathComponent(name));
    return escaped.join(QLatin1Char('/'));
}

QStringList splitRegisterPath(const QString& path)
{
    return splitEscaped(path, QLatin1Char('/'), true);
}

QStringList splitRegisterPathList(const QString& text)
{
    QStringList paths;
    // Escapes are kept in this first pass because splitRegisterPath still needs them: "A\/B/C;D"
    // gives "A\/B/C" and "D", and the former then splits into "A/B" and "C".
    for (const QString& item : splitEscaped(text, QLatin1Char(';'), false)) {
        // Rewritten in the escaped form, so that a stray backslash at the
        // end of an item cannot join it to the next one when saved again.
        const QStringList names = splitRegisterPath(item);
        if (!names.isEmpty())
            paths.append(joinRegisterPath(names));
    }
    return paths;
}

// The position is the index used by registerViewStateAttribute and its setter, so the order must
// match listAt: 0 is the name, 1 to 7 are the lists.
const char* const registerViewStateAttributes[8] = {"name",         "openNodes",     "binaryNodes", "octalNodes",
                                                    "decimalNodes", "unsignedNodes", "asciiNodes",  "visibleNodes"};

bool RegistersViewState::operator==(const RegistersViewState& other) const
{
    return name == other.name && openNodes == other.openNodes && binaryNodes == other.binaryNodes &&
           octalNodes == other.octalNodes && decimalNodes == other.decimalNodes &&
           unsignedNodes == other.unsignedNodes && asciiNodes == other.asciiNodes && visibleNodes == other.visibleNodes;
}

void RegistersViewState::clearLists()
{
    for (QStringList* list :
         {&openNodes, &binaryNodes, &octalNodes, &decimalNodes, &unsignedNodes, &asciiNodes, &visibleNodes})
        list->clear();
}

// The codes 1 and 11 are not number bases but select the ASCII and unsigned lists. Other values,
// 16 among them, have no list and give null, which callers must check.
QStringList* RegistersViewState::radixList(int radix)
{
    switch (radix) {
    case 1:
        return &asciiNodes;
    case 2:
        return &binaryNodes;
    case 8:
        return &octalNodes;
    case 10:
        return &decimalNodes;
    case 11:
        return &unsignedNodes;
    default:
        return nullptr;
    }
}

namespace {

const QStringList* listAt(const RegistersViewState& state, int index)
{
    const QStringList* lists[] = {&state.openNodes,     &state.binaryNodes, &state.octalNodes,  &state.decimalNodes,
                                  &state.unsignedNodes, &state.asciiNodes,  &state.visibleNodes};
    return index >= 1 && index <= 7 ? lists[index - 1] : nullptr;
}

} // namespace

QString registerViewStateAttribute(const RegistersViewState& state, int index)
{
    if (index == 0)
        return state.name;
    const QStringList* list = listAt(state, index);
    // The paths are joined as they are, so they must already be escaped as joinRegisterPath does
    // it; a bare ";" in a name would split the path on reading.
    return list ? list->join(QLatin1Char(';')) : QString();
}

void setRegisterViewStateAttribute(RegistersViewState& state, int index, const QString& text)
{
    if (index == 0) {
        state.name = text;
        return;
    }
    // Replaces the whole list, so empty text empties it; an index outside 0..7 changes nothing.
    // The cast is valid because state itself is not const here.
    if (auto* list = const_cast<QStringList*>(listAt(state, index)))
        *list = splitRegisterPathList(text);
}
