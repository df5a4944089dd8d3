#pragma once

// The wiring table of the named actions (ActionWiringTable.h) as data the
// main window connects and tests read: each row names its action, how it is
// carried out, its receiver and its slot; and the thirty build actions in
// the order of their kinds.

#include <QList>
#include <QObject>
#include <QString>

struct ActionWiringRow {
    enum Kind {
        // A slot of the main window.
        Direct,
        // A proxy to the focus widget whose slot the action's name gives.
        RuleProxy,
        // A proxy with a slot of its own.
        Proxy,
        // A slot of a single tool window, found by its role.
        ToolWindow
    };
    Kind kind;
    QString action;
    // The tool window's role ("ScriptSystem" and "SourceControl" name the
    // script system and the source-control provider); empty otherwise.
    QString receiver;
    QString slot;
    QString signal;
};

// Every row, in table order.
const QList<ActionWiringRow>& actionWiringRows();
// The slot a rule-named proxy row calls: the name without its group word
// (Edit, HTML, Compare, Tool, View, File, Debug), first letter in lower case,
// with "()".
QString ruleProxySlot(const QString& action);

// The thirty build actions, kinds 0 to 29.
extern const char* const kBuildActionNames[30];

// The receiver of the rows that name the source-control provider.
class SourceControlRelay : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    void showLog();
};

// A connection between a window's signal and another window's slot; an
// empty role is the main window, "StatusBar" its status bar, "ScriptSystem"
// the script system.
struct WindowSignalRow {
    QString senderRole;
    QString signal;
    QString receiverRole;
    QString slot;
};

const QList<WindowSignalRow>& windowSignalRows();
