/*
 * Keeps the environment's actions findable by name or key and moves their key assignments to and
 * from XML files. The constructor creates the actions under the registry's own parent, and the
 * lookups walk that parent's children, so they also see actions added there later. Key assignments
 * travel as a KeyMap whose entries are an action name plus a primary or secondary suffix:
 * currentKeyMap collects one, keyboardSchemeText writes it out, parseKeyboardScheme reads it back
 * and applyKeyMap puts it on the actions. With a null parent the registry finds nothing.
 */
#include "Actions.h"

#include "RezovoAction.h"
#include "gui/core/MainWindowInterface.h"
#include "qtx/AtomicSave.h"
#include "qtx/q3/Q3Accel.h"

#include <QFile>
#include <QSet>
#include <QWidget>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

Actions* publishedActionRegistry = nullptr;

// The QPointer turns null when the accelerator is destroyed, and the next alternateAccel call can
// then make a new one.
QPointer<Q3Accel>& sharedAlternateAccel()
{
    static QPointer<Q3Accel> accel;
    return accel;
}

const QString kActionPrimarySuffix = QStringLiteral(".primary");
const QString kActionSecondarySuffix = QStringLiteral(".secondary");

// Larger keyboard map files are refused unread.
const qint64 kMaxKeyboardSchemeBytes = 16 * 1024 * 1024;
// Deeper files are refused: the reader keeps every open element.
const int kMaxKeyboardSchemeDepth = 100000;

bool actionKeysOverlap(const QKeySequence& a, const QKeySequence& b, bool exact)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (a == b)
        return true;
    // matches() sees a prefix from one side only, so both directions are tried: Ctrl+K overlaps
    // Ctrl+K, Ctrl+C unless exact is set.
    return !exact && (a.matches(b) != QKeySequence::NoMatch || b.matches(a) != QKeySequence::NoMatch);
}

QString actionKeyText(const QKeySequence& key)
{
    return key.toString(QKeySequence::PortableText);
}

// A sequence read from a file; false for text that names no key.
bool actionKeyFromText(const QString& text, QKeySequence& key)
{
    key = QKeySequence::fromString(text, QKeySequence::PortableText);
    // Blank text is valid and gives an empty key, so callers must test the key as well as the
    // result.
    if (key.isEmpty())
        return text.trimmed().isEmpty();
    // A stroke holds key and modifiers in one number; the mask strips the modifiers before the
    // test for an unknown key.
    for (int i = 0; i < key.count(); ++i)
        if ((key[i] & ~Qt::KeyboardModifierMask) == Qt::Key_unknown)
            return false;
    return true;
}

} // namespace

Actions::Actions(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("actions"));
// ActionsTable.h is expanded with this macro: an entry creates its action, stores it in its member
// and, when target is not empty, keeps the target as the action's data.
#define ZQ_ACTION(member, name, toggle, target)                                                                        \
    member = new RezovoAction(parent, name, toggle);                                                                   \
    if (*target)                                                                                                       \
        member->setData(QString::fromLatin1(target));
#include "ActionsTable.h"
#undef ZQ_ACTION
    publishedActionRegistry = this;
}

Actions::~Actions()
{
    // A registry created later may have published itself meanwhile; its pointer must survive this
    // one's end.
    if (publishedActionRegistry == this)
        publishedActionRegistry = nullptr;
}

Actions* Actions::instance()
{
    return publishedActionRegistry;
}

Q3Accel* Actions::alternateAccel(QObject* near)
{
    QPointer<Q3Accel>& accel = sharedAlternateAccel();
    if (accel || !near)
        return accel;
    // The host is the registry's parent if that is a widget, else the main window, else the
    // nearest widget from near upwards. Without one the result is null and a later call tries
    // again.
    QWidget* host = nullptr;
    if (publishedActionRegistry)
        host = qobject_cast<QWidget*>(publishedActionRegistry->parent());
    if (!host && mainWindowInterface())
        host = mainWindowInterface()->mainWidget();
    for (QObject* object = near; !host && object; object = object->parent())
        host = qobject_cast<QWidget*>(object);
    if (host)
        accel = new Q3Accel(host, "alternate-key accel");
    return accel;
}

QList<Q3Action*> Actions::namedActions() const
{
    QList<Q3Action*> actions;
    if (!parent())
        return actions;
    for (QObject* child : parent()->children()) {
        auto* action = qobject_cast<Q3Action*>(child);
        if (action && !action->objectName().isEmpty())
            actions.append(action);
    }
    return actions;
}

QStringList Actions::actionNames() const
{
    QStringList names;
    for (Q3Action* action : namedActions())
        names.append(action->objectName());
    return names;
}

Q3Action* Actions::findAction(const QString& name) const
{
    if (name.isEmpty() || !parent())
        return nullptr;
    // A remembered action still counts while it is the parent's child of
    // that name: children are added behind it, so it stays the first of
    // its name unless an earlier one is renamed to it.
    const auto found = m_found.constFind(name);
    // A remembered action that was deleted, moved or renamed fails these tests, and the search
    // below replaces its entry if it finds another. Names not found are not remembered, so an
    // action added later is still found.
    if (found != m_found.constEnd()) {
        Q3Action* action = found.value().data();
        if (action && action->parent() == parent() && action->objectName() == name)
            return action;
    }
    for (QObject* child : parent()->children()) {
        auto* action = qobject_cast<Q3Action*>(child);
        if (action && action->objectName() == name) {
            m_found.insert(name, action);
            return action;
        }
    }
    return nullptr;
}

QList<Q3Action*> Actions::actionsUsingKey(const QKeySequence& key, bool exact, bool secondary) const
{
    QList<Q3Action*> found;
    if (!parent())
        return found;
    for (QObject* child : parent()->children()) {
        auto* action = qobject_cast<Q3Action*>(child);
        if (!action)
            continue;
        if (secondary) {
            auto* rezovo = qobject_cast<RezovoAction*>(action);
            if (rezovo && actionKeysOverlap(rezovo->alternateAccel(), key, exact))
                found.append(action);
        } else if (actionKeysOverlap(action->accel(), key, exact)) {
            found.append(action);
        }
    }
    return found;
}

void Actions::currentKeyMap(KeyMap& map) const
{
    map.clear();
    for (Q3Action* action : namedActions()) {
        const QString name = action->objectName();
        // Empty keys are left out; applyKeyMap reads a missing entry as no key, so nothing is
        // lost.
        if (!action->accel().isEmpty())
            map.insert(name + kActionPrimarySuffix, action->accel());
        auto* rezovo = qobject_cast<RezovoAction*>(action);
        if (rezovo && !rezovo->alternateAccel().isEmpty())
            map.insert(name + kActionSecondarySuffix, rezovo->alternateAccel());
    }
}

void Actions::applyKeyMap(const KeyMap& map)
{
    for (Q3Action* action : namedActions()) {
        const QString name = action->objectName();
        // value() gives an empty sequence for a missing entry, so a map that names only a few
        // actions clears the keys of the others.
        action->setAccel(map.value(name + kActionPrimarySuffix));
        if (auto* rezovo = qobject_cast<RezovoAction*>(action))
            rezovo->setAlternateAccel(map.value(name + kActionSecondarySuffix));
    }
}

QString Actions::keyConflicts() const
{
    // Every non-empty sequence with its owner, primary ones first.
    struct Binding {
        QString name;
        QKeySequence key;
    };
    QList<Binding> bindings;
    const QList<Q3Action*> actions = namedActions();
    for (Q3Action* action : actions)
        if (!action->accel().isEmpty())
            bindings.append({action->objectName(), action->accel()});
    for (Q3Action* action : actions) {
        auto* rezovo = qobject_cast<RezovoAction*>(action);
        if (rezovo && !rezovo->alternateAccel().isEmpty())
            bindings.append({action->objectName(), rezovo->alternateAccel()});
    }
    // Sequences by their first stroke, so that only candidates are compared.
    QMap<int, QList<int>> byFirstStroke;
    // Overlapping sequences are equal or one begins the other, so they share their first stroke
    // and grouping loses no pair. key[0] exists because empty sequences were not collected.
    for (int i = 0; i < bindings.size(); ++i)
        byFirstStroke[bindings[i].key[0]].append(i);
    QStringList lines;
    for (const QList<int>& group : qAsConst(byFirstStroke)) {
        for (int i = 0; i < group.size(); ++i) {
            for (int j = i + 1; j < group.size(); ++j) {
                const Binding& a = bindings[group[i]];
                const Binding& b = bindings[group[j]];
                if (a.name == b.name || !actionKeysOverlap(a.key, b.key, false))
                    continue;
                // The shorter sequence is what both have in common: Ctrl+K on Save and Ctrl+K,
                // Ctrl+F on Find give "Ctrl+K is used by Save and Find".
                lines.append(QStringLiteral("%1 is used by %2 and %3")
                                 .arg(actionKeyText(a.key.count() <= b.key.count() ? a.key : b.key), a.name, b.name));
            }
        }
    }
    return lines.join(QLatin1Char('\n'));
}

bool Actions::activateByKey(const QKeySequence& key)
{
    if (key.isEmpty() || !parent())
        return false;
    for (QObject* child : parent()->children()) {
        auto* action = qobject_cast<Q3Action*>(child);
        // A disabled action does not end the search, so an enabled one with the same key further
        // on is still activated. Alternate keys are not looked at.
        if (action && action->isEnabled() && action->accel() == key) {
            emit action->activated();
            // Leaving at once matters: a slot may have changed the list of children that the loop
            // walks.
            return true;
        }
    }
    return false;
}

bool activateNamedAction(QObject* parent, const QString& name)
{
    if (!parent || name.isEmpty())
        return false;
    for (QObject* child : parent->children()) {
        auto* action = qobject_cast<Q3Action*>(child);
        if (action && action->isEnabled() && action->objectName() == name) {
            emit action->activated();
            return true;
        }
    }
    return false;
}

QString sourceControlActionName(int code)
{
    static const char* const operations[] = {"Commit", "Update", "Revert",   "Lock", "Unlock",
                                             "Add",    "Remove", "Resolved", "Get"};
    // The low four bits pick the operation, 0x10 adds Recursive and 0x20 Immediate. An operation
    // above 8 would read past the table, and higher bits are refused. For example, 0x31 gives
    // "SourceControlUpdateImmediateRecursive".
    if (code < 0 || (code & ~0x3F) != 0 || (code & 0x0F) > 8)
        return QString();
    QString name = QLatin1String("SourceControl") + QLatin1String(operations[code & 0x0F]);
    if (code & 0x20)
        name += QLatin1String("Immediate");
    if (code & 0x10)
        name += QLatin1String("Recursive");
    return name;
}

bool parseKeyboardScheme(const QByteArray& bytes, KeyMap& map)
{
    QXmlStreamReader xml(bytes);
    xml.setNamespaceProcessing(false);
    // Entries gather here and reach map only at the end, so a failed parse leaves the caller's map
    // untouched.
    KeyMap found;
    // 0 outside the first scheme, 1 in it, 2 in an item, 3 in a key element.
    int level = 0;
    // depth counts all open elements, while level follows only the nesting that matters. For an
    // item Save with a key element, level goes 0, 1, 2, 3 and back, and the text is stored under
    // Save.primary.
    int depth = 0;
    int schemes = 0;
    QString item;
    QString tag;
    QString text;
    bool rootSeen = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > kMaxKeyboardSchemeDepth)
                return false;
            if (depth == 1) {
                if (xml.name() != QLatin1String("keyboard"))
                    return false;
                rootSeen = true;
            } else if (level == 0 && depth == 2 && xml.name() == QLatin1String("keyscheme")) {
                // Later schemes keep level at 0, so their items are ignored.
                if (schemes++ == 0)
                    level = 1;
            } else if (level == 1 && xml.name() == QLatin1String("item")) {
                level = 2;
                item = xml.attributes().value(QLatin1String("name")).toString();
            } else if (level == 2) {
                level = 3;
                tag = xml.name().toString();
                text.clear();
            } else if (level == 3) {
                level = 4;
            } else if (level >= 4) {
                ++level;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            if (level >= 4) {
                --level;
            } else if (level == 3) {
                level = 2;
                QKeySequence key;
                const QString suffix = tag == QLatin1String("key")   ? kActionPrimarySuffix
                                       : tag == QLatin1String("alt") ? kActionSecondarySuffix
                                                                     : QString();
                // Blank or unknown keys make no entry, so the action ends up without that key once
                // the map is applied.
                if (!item.isEmpty() && !suffix.isEmpty() && actionKeyFromText(text, key) && !key.isEmpty())
                    found.insert(item + suffix, key);
            } else if (level == 2) {
                level = 1;
            } else if (level == 1 && depth == 1) {
                // depth tells the scheme's own end from that of an unknown element inside it,
                // which leaves level at 1.
                level = 0;
            }
            break;
        case QXmlStreamReader::Characters:
            // Only the text directly inside a key element counts.
            if (level == 3 && text.size() < 256)
                text += xml.text();
            break;
        default:
            break;
        }
    }
    if (xml.hasError() || !rootSeen)
        return false;
    map = found;
    return true;
}

bool readKeyboardScheme(const QString& path, KeyMap& map)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxKeyboardSchemeBytes)
        return false;
    // One byte more than the limit is asked for, so a file that grew after the size check is
    // noticed.
    const QByteArray bytes = file.read(kMaxKeyboardSchemeBytes + 1);
    if (bytes.size() > kMaxKeyboardSchemeBytes)
        return false;
    return parseKeyboardScheme(bytes, map);
}

QByteArray keyboardSchemeText(const Actions* registry, const KeyMap& map)
{
    // Names in the registry's order, then the map's other names.
    QStringList names;
    QSet<QString> seen;
    if (registry) {
        for (const QString& name : registry->actionNames()) {
            if (seen.contains(name))
                continue;
            seen.insert(name);
            if (map.contains(name + kActionPrimarySuffix) || map.contains(name + kActionSecondarySuffix))
                names.append(name);
        }
    }
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        QString name = it.key();
        if (name.endsWith(kActionPrimarySuffix))
            name.chop(kActionPrimarySuffix.size());
        else if (name.endsWith(kActionSecondarySuffix))
            name.chop(kActionSecondarySuffix.size());
        else
            continue;
        // A name with both keys turns up twice in the map but gets one item.
        if (!name.isEmpty() && !seen.contains(name)) {
            seen.insert(name);
            names.append(name);
        }
    }

    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("keyboard"));
    xml.writeStartElement(QStringLiteral("keyscheme"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Default"));
    for (const QString& name : qAsConst(names)) {
        xml.writeStartElement(QStringLiteral("item"));
        xml.writeAttribute(QStringLiteral("name"), name);
        // Both elements are written even when a key is missing; the empty text is dropped again on
        // reading.
        xml.writeTextElement(QStringLiteral("key"), actionKeyText(map.value(name + kActionPrimarySuffix)));
        xml.writeTextElement(QStringLiteral("alt"), actionKeyText(map.value(name + kActionSecondarySuffix)));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

bool writeKeyboardScheme(const Actions* registry, const QString& path, const KeyMap& map, QString* reason)
{
    // The text is built completely in memory before the save begins.
    return saveFileAtomically(path, keyboardSchemeText(registry, map), SaveBackup::Keep, reason);
}
