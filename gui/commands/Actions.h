#pragma once

// Actions: the process-wide registry of named actions. Its actions are the
// Q3Action children of its action parent, named by their object names, in
// creation order; the table of ActionsTable.h makes the fixed ones. Key maps
// map an action's name + ".primary" or ".secondary" to a key sequence; the
// keyboard map file ("keyboard.xml") stores one.

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class Q3Accel;
class Q3Action;
class RezovoAction;

typedef QMap<QString, QKeySequence> KeyMap;

class Actions : public QObject {
    Q_OBJECT
public:
    // Makes the table's actions as children of parent, which becomes the
    // action parent, and publishes the registry.
    explicit Actions(QObject* parent);
    ~Actions() override;

    // The published registry; null before one exists.
    static Actions* instance();
    QObject* actionParent() const { return parent(); }

    // Object names of the named Q3Action children, in child order.
    QStringList actionNames() const;
    Q3Action* findAction(const QString& name) const;
    // Exact: equal sequences; otherwise also a partial match either way.
    // Primary: every action's accelerator; secondary: RezovoActions'
    // alternate sequences. Empty sequences never match.
    QList<Q3Action*> actionsUsingKey(const QKeySequence& key, bool exact, bool secondary) const;
    // Clears the map, then stores every named action's non-empty sequences.
    void currentKeyMap(KeyMap& map) const;
    // Every named action takes the map's sequences; absent entries clear them.
    void applyKeyMap(const KeyMap& map);
    // One line per conflict between sequences, joined with "\n".
    QString keyConflicts() const;
    // The first enabled action whose accelerator equals the key emits
    // activated(); true when one did.
    bool activateByKey(const QKeySequence& key);

    // The one accelerator that binds alternate keys, made on first use on the
    // registry's widget, else the main window, else the nearest widget above
    // the asking object; null when there is no widget at all.
    static Q3Accel* alternateAccel(QObject* near);

#define ZQ_ACTION(member, name, toggle, target) RezovoAction* member = nullptr;
#include "ActionsTable.h"
#undef ZQ_ACTION

private:
    QList<Q3Action*> namedActions() const;

    // Actions found by name; each hit is checked before it is trusted.
    mutable QHash<QString, QPointer<Q3Action>> m_found;
};

// The enabled child of parent with that object name emits activated(); true
// when one did.
bool activateNamedAction(QObject* parent, const QString& name);

// "SourceControl" + the operation name of the code's low four bits (0
// "Commit" to 8 "Get"), + "Immediate" for bit 0x20, + "Recursive" for bit
// 0x10; empty for a code outside the 36 valid ones of 0 to 56.
QString sourceControlActionName(int code);

// Reads the keyboard map file into map. False, with the map unchanged, when
// the file cannot be read, is not a whole keyboard map or nests elements
// deeper than 100,000 levels; items without a name and keys that are not key
// sequences are skipped.
bool readKeyboardScheme(const QString& path, KeyMap& map);
// The same over the file's bytes.
bool parseKeyboardScheme(const QByteArray& bytes, KeyMap& map);
// Writes the map as a keyboard map file: items in the registry's action
// order, then any other names of the map in their order. False when the file
// could not be written (reason, when given, gets the cause); an existing file
// then stays as it was. The file is replaced atomically, the previous one kept
// as its ".bak".
bool writeKeyboardScheme(const Actions* registry, const QString& path, const KeyMap& map, QString* reason = nullptr);
// The file's bytes.
QByteArray keyboardSchemeText(const Actions* registry, const KeyMap& map);
