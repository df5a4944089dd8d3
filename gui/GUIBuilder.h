#pragma once

// GUIBuilder: the process-wide reader of the GUI definition. It loads the
// definition through the XML preprocessor, merges the installation's
// customisations into it, keeps the message table filled from its message
// scheme and from key schemes, and finds definitions by name.

#include "project/options/PropertyClass.h"
#include "project/xmlpp/XmlPP.h"

#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QObject>
#include <QString>

class GUIBuilder : public QObject {
    Q_OBJECT

public:
    typedef QHash<QString, QString> MessageTable;

    // Installs the process's GUIStringProvider in stringProvider; does not set
    // currentGUIBuilder.
    GUIBuilder();
    ~GUIBuilder() override;

    // Loads the definition at path, merges the installation configuration's
    // customisations into it and adds its first message scheme to the table.
    // False when the file cannot be read or parsed; the table and the loaded
    // definition then stay as they were.
    bool loadMessageScheme(const QString& path);
    // Adds the first key scheme of the file at path to the table, texts as
    // written; the loaded definition is not touched.
    bool loadKeyScheme(const QString& path);

    // The table's text for key; a null text when there is none.
    QString message(const QString& key) const;
    const MessageTable& messages() const { return m_messages; }

    // The first element in document order whose tag begins with "define" and
    // whose "name" is name; a null element when there is none.
    QDomElement findDefinition(const QString& name) const;
    // The loaded (merged) definition.
    QDomDocument document() const { return m_preprocessor.document(); }

private:
    XmlPP m_preprocessor;
    MessageTable m_messages;
};

// The one builder of the windowed environment; null until start-up sets it.
extern GUIBuilder* currentGUIBuilder;

// Serves messages of currentGUIBuilder; empty texts while it is null.
class GUIStringProvider : public StringProvider {
public:
    QString message(const QString& key) override;
};

// The text of key in currentGUIBuilder's table; empty while there is none.
QString guiMessage(const QString& key);

// Adds the installation configuration's "messagescheme", "definemenu",
// "dialog" and "window" customisations to a freshly loaded definition.
void mergeGUICustomisations(const QDomDocument& configuration, QDomDocument& definition);
