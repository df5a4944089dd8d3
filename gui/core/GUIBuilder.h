#pragma once

// GUIBuilder: the process-wide reader of the GUI definition. It loads the
// definition through the XML preprocessor, merges the installation's
// customisations into it, keeps the message table filled from its message
// scheme and from key schemes, finds definitions by name, and builds them into
// menus, menu bars, tool bars, widget strips and ribbon panels. It also keeps
// the settings-bound menu items it made in step with the settings store and
// collects the code templates of the definition.

#include "project/options/PropertyClass.h"
#include "project/xmlpp/XmlPP.h"

#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

class ExternalTool;
class FluentRibbon;
class MenuTitle;
class PropertyValue;
class Q3Action;
class Q3PopupMenu;
class QMenu;
class QSlider;
class QWidget;
class RezovoPopupMenu;
class WebSearchTool;

// One code template: the key that completes it, its menu name and the text it
// expands to (line feeds in place).
class CodeTemplate {
public:
    CodeTemplate(const QString& keyText, const QString& nameText, const QString& expansionText)
        : key(keyText), name(nameText), expansion(expansionText)
    {
    }
    // A suggestion's template: the texts of t, replacing prefix characters
    // before the caret and suffix characters after it.
    CodeTemplate(const QPixmap& iconPixmap, int prefix, int suffix, const CodeTemplate& t)
        : key(t.key), name(t.name), expansion(t.expansion), prefixLength(prefix), suffixLength(suffix), icon(iconPixmap)
    {
    }
    QString key;
    QString name;
    // The body: line feeds between lines, the first '|' marks the caret.
    QString expansion;
    int prefixLength = 0;
    int suffixLength = 0;
    QPixmap icon;
};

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

    // Builds the named definition into the widget; false when no definition
    // has the name, and then nothing is built (a tool bar still gets its
    // decoration).
    bool populate(QWidget* widget, const QString& name);
    // Sets populatingMenuBar to whether the widget is a menu bar, then
    // populates it.
    bool populateMenuBarAware(QWidget* widget, const QString& name);
    // Builds the node and its following siblings into the widget.
    void iterateAndPopulate(QWidget* widget, const QDomNode& node);
    // The first "define..." element under start whose "name" is name.
    QDomElement findDefinition(const QDomNode& start, const QString& name) const;
    // The non-empty "name" attributes of the elements with the tag, in
    // document order.
    QStringList definitionNames(const QString& tag) const;
    QStringList toolBarNames() const { return definitionNames(QStringLiteral("definetoolbar")); }
    // Labels the tool bar with its window title and defines its show setting,
    // shown by default, for each perspective of the ","-separated list.
    void setToolBarPerspectives(QWidget* toolBar, const QString& perspectives);

    // "File > Open": the recorded menus above the object and its own text,
    // each without "&" and "...".
    QString menuPath(const QObject* object) const;
    // The same, or empty when the object was never recorded in a menu.
    QString menuPathIfRecorded(const QObject* object) const;

    // Puts an entry for the value into the menu: a check item for a Boolean
    // (exclusive choices under a title when label is given), a slider for an
    // integer range, exclusive choices for an enumeration.
    void addPropertyMenuItem(QMenu* menu, PropertyValue* value, const QString& label);
    // Sets a registered slider and its setting to v, and its title's second
    // text; nothing for a null or unregistered slider.
    void updateSlider(QSlider* slider, int v);

    // The code templates of every "template" element built so far.
    const QList<CodeTemplate>& codeTemplates() const { return templates; }
    QString templateExpansion(int id) const { return templateExpansions.value(id); }

    // One web tool window per "window" element and one opening action per
    // "dialog" element, in document order; the web library defines them.
    void createWebWindows();
    void createWebDialogs();

    // The check item ids registered for the value's setting (tests, menus).
    QList<int> checkItemIds(const PropertyValue* value) const;
    // The registered sliders that still exist.
    QList<QSlider*> registeredSliders() const;

private slots:
    void booleanPropertyToggled(int id);
    void environmentSettingChanged(const QString& name);
    void menuDestroyed(QObject* menu);
    void sliderValueChanged(int v);
    void menuStatusText(int id);
    void templateSelected(int id);

private:
    void buildOption(QWidget* widget, const QDomElement& element);
    void buildMenu(QWidget* widget, const QDomElement& element);
    void buildDropdown(QWidget* widget, const QDomElement& element);
    void buildItem(QWidget* widget, const QDomElement& element);
    // What the named object of a menu's items was when last looked up: the
    // name's text (shared with the definition's), the object and the named
    // objects' generation then.
    struct ItemLookup {
        QString name;
        QPointer<QObject> object;
        quint64 generation = 0;
    };
    typedef std::vector<ItemLookup> ItemLookups;
    // The action of an item that goes into a menu as it is, or null; the
    // lookups of the definition being built, in the order of its items.
    Q3Action* plainMenuAction(const QDomElement& element, ItemLookups* lookups, size_t& ordinal);
    void buildWidgetItem(QWidget* widget, QWidget* object, const QDomElement& element);
    void buildSpace(QWidget* widget, const QDomElement& element);
    void buildSeparator(QWidget* widget);
    void buildTemplate(QWidget* widget, const QDomElement& element);

    void readToolItems(const QDomDocument& document, QList<ExternalTool*>& toolList);
    // Enters the item's child texts under name + "." + tag (one level deeper
    // under name + "." + tag + "." + inner tag).
    void enterItemMessages(const QDomElement& item, const QString& name);

    XmlPP m_preprocessor;
    MessageTable m_messages;
    mutable QHash<QString, QDomElement> m_definitions;
    mutable bool m_definitionsIndexed = false;
    // Per definition name, its menu items' lookups, reused while the name's
    // text and the named objects stay the same. Set by populate for the
    // iterateAndPopulate it calls.
    std::map<QString, ItemLookups> m_itemLookups;
    ItemLookups* m_pendingLookups = nullptr;

    // Settings-bound items. Sliders and menus are held weakly: a menu that a
    // window deletes and builds again leaves no dangling entry.
    QMap<int, PropertyValue*> checkItemValues;
    QMap<int, QPointer<QObject>> checkItemMenus;
    QMap<QSlider*, PropertyValue*> sliderValues;
    QMap<QSlider*, QPointer<MenuTitle>> sliderLabels;
    QMap<QSlider*, QPointer<QSlider>> sliderGuards;
    QMap<int, QString> templateExpansions;
    QList<CodeTemplate> templates;
};

// Set by the caller of GUIBuilder::populate to whether the target is a menu
// bar; while set, inserted menus and actions record the menu they went into.
extern bool populatingMenuBar;
// The ribbon that "panel" elements build into; null until the main window
// sets it.
FluentRibbon* guiBuilderRibbon();
void setGUIBuilderRibbon(FluentRibbon* ribbon);
// The popup menu built for "FileVCSMenu", or null.
RezovoPopupMenu* sourceControlFileMenu();

// Inserts a code template into a code editor; set by the code editor. Without
// one, choosing a template entry does nothing.
typedef void (*CodeTemplateInserter)(QWidget* editor, const CodeTemplate& codeTemplate);
void setCodeTemplateInserter(CodeTemplateInserter inserter);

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
