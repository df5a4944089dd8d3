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
#include <QList>
#include <QObject>
#include <QString>

class ExternalTool;
class WebSearchTool;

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

    // Appends one ExternalTool per "item" of every "tools" element of the
    // definition, in document order, entering the items' texts in the table.
    void readTools(QList<ExternalTool*>& toolList);
    // The same for "searchproviders" elements, one WebSearchTool per item.
    void readSearchProviders(QList<WebSearchTool*>& providerList);
    // Appends the tools of a user's tools file (read through the XML
    // preprocessor); false with the parser's message when the file cannot be
    // read or parsed, and then the list and the table stay as they were.
    bool readUserTools(const QString& path, QList<ExternalTool*>& toolList, QString* errorMessage = nullptr);

private:
    void readToolItems(const QDomDocument& document, QList<ExternalTool*>& toolList);
    // Enters the item's child texts under name + "." + tag (one level deeper
    // under name + "." + tag + "." + inner tag).
    void enterItemMessages(const QDomElement& item, const QString& name);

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
