/*
 * Loads the GUI definition and key schemes from XML, merges the installation's customisations in,
 * and answers lookups of message texts and named definitions. loadMessageScheme parses the file,
 * merges into the parsed document and only then copies the texts into the message table, so
 * customised texts take effect. loadKeyScheme adds to the same table but leaves the definition
 * alone. findDefinition searches the merged document through an index that each new load discards.
 * Outside callers reach the texts through guiMessage, which asks whichever builder
 * currentGUIBuilder points to.
 */
#include "GUIBuilder.h"

#include "project/environment/RezovoConfiguration.h"
#include "project/macros/MacroExpansion.h"

#include "base/BuildIdentity.h"

// Not owned here: constructing or destroying a GUIBuilder leaves this pointer unchanged, so
// whoever sets it must also clear it before the builder goes away.
GUIBuilder* currentGUIBuilder = nullptr;

namespace {

// The node after node in document order (depth first) within the subtree of
// top, without recursion; null at the end.
QDomNode guiNextInOrder(const QDomNode& node, const QDomNode& top)
{
    QDomNode child = node.firstChild();
    if (!child.isNull())
        return child;
    // Climbs until an ancestor has a next sibling. Stopping at top keeps the walk from leaving the
    // subtree; a childless top passed as node gives null at once.
    for (QDomNode current = node; !current.isNull() && current != top; current = current.parentNode()) {
        const QDomNode sibling = current.nextSibling();
        if (!sibling.isNull())
            return sibling;
    }
    return QDomNode();
}

// The first element named tag in document order below top.
QDomElement guiFirstElement(const QDomNode& top, const QString& tag)
{
    // The walk starts behind top, so top itself is never a match.
    for (QDomNode node = guiNextInOrder(top, top); !node.isNull(); node = guiNextInOrder(node, top)) {
        if (node.isElement() && node.toElement().tagName() == tag)
            return node.toElement();
    }
    return QDomElement();
}

// The first element named tag below top whose "name" is name.
QDomElement guiFirstNamedElement(const QDomNode& top, const QString& tag, const QString& name)
{
    for (QDomNode node = guiNextInOrder(top, top); !node.isNull(); node = guiNextInOrder(node, top)) {
        if (!node.isElement())
            continue;
        const QDomElement element = node.toElement();
        if (element.tagName() == tag && element.attribute(QStringLiteral("name")) == name)
            return element;
    }
    return QDomElement();
}

QString guiDefines()
{
    // A name and value definition handed to the XML preprocessor with every file loaded here.
    return QStringLiteral("REZOVO_NAME=") + QString::fromUtf8(ideName());
}

// The text of the node's first child when that is a text node, else empty.
QString guiFirstChildText(const QDomElement& element)
{
    const QDomNode first = element.firstChild();
    // Text after a nested element or comment is not read, since only the first child counts.
    return first.isText() ? first.toText().data() : QString(QLatin1String(""));
}

// Enters every child element of the scheme's "item" children into the table.
void guiReadScheme(const QDomElement& scheme, GUIBuilder::MessageTable& table, const MacroMap& macros, bool expand)
{
    for (QDomElement item = scheme.firstChildElement(QStringLiteral("item")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("item"))) {
        // The item's name and the child's tag form the key: item "open" with a child "label" is
        // stored as "open.label".
        const QString prefix = item.attribute(QStringLiteral("name")) + QLatin1Char('.');
        for (QDomElement child = item.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
            if (child.tagName().isEmpty())
                continue;
            const QString text = guiFirstChildText(child);
            // Only "$" starts a reference.
            const bool references = expand && text.contains(QLatin1Char('$'));
            // insert overwrites, so the last text for a key wins. Items that a customisation
            // appended to the scheme therefore replace the shipped ones, and a scheme loaded later
            // replaces texts of an earlier one.
            table.insert(prefix + child.tagName(),
                         references ? expandMacroReferences(systemMacroTable, macros, text, false, false) : text);
        }
    }
}

QDomElement guiImportCopy(QDomDocument& document, const QDomElement& element)
{
    // A node belongs to its document. The deep copy gives the definition its own nodes and leaves
    // the configuration as it was.
    return document.importNode(element, true).toElement();
}

void guiMergeMessageScheme(const QDomElement& source, QDomDocument& definition)
{
    const QString name = source.attribute(QStringLiteral("name"));
    if (name.isEmpty())
        return;
    // A customisation extends only a scheme that already exists under its name; otherwise it is
    // dropped. The search starts below the root element.
    QDomElement scheme = guiFirstNamedElement(definition.documentElement(), QStringLiteral("messagescheme"), name);
    if (scheme.isNull())
        return;
    // Appending at the end matters: guiReadScheme reads in order and lets later items overwrite
    // earlier ones.
    for (QDomElement child = source.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        scheme.appendChild(guiImportCopy(definition, child));
}

void guiMergeMenu(const QDomElement& source, QDomDocument& definition)
{
    const QString name = source.attribute(QStringLiteral("name"));
    if (name.isEmpty())
        return;
    QDomElement menu = guiFirstNamedElement(definition, QStringLiteral("definemenu"), name);
    if (menu.isNull())
        return;
    // "insert-after" takes precedence; "insert-before" is read only when it is missing or empty.
    QString anchorName = source.attribute(QStringLiteral("insert-after"));
    const bool before = anchorName.isEmpty();
    if (before)
        anchorName = source.attribute(QStringLiteral("insert-before"));
    QDomElement anchor;
    if (!anchorName.isEmpty())
        anchor = guiFirstNamedElement(menu, QStringLiteral("item"), anchorName);
    // Without an anchor attribute, or when no item has that name, the additions go to the end of
    // the menu instead of being lost.
    if (anchor.isNull()) {
        for (QDomElement child = source.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
            menu.appendChild(guiImportCopy(definition, child));
        return;
    }
    // The anchor can lie deeper than the menu's direct children, so the insertion goes through its
    // actual parent.
    QDomNode parent = anchor.parentNode();
    QDomNode next = anchor;
    for (QDomElement child = source.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QDomElement copy = guiImportCopy(definition, child);
        next = before ? parent.insertBefore(copy, next) : parent.insertAfter(copy, next);
    }
}

// Appends a new element tag to the first container element (created at the
// end of the root element when missing) with the listed attributes copied;
// optional ones only when not empty.
void guiMergeWebElement(const QDomElement& source, QDomDocument& definition, const QString& container,
                        const QStringList& required, const QStringList& optional)
{
    // Checked before anything is changed, so an incomplete element does not leave an empty
    // container behind.
    for (const QString& attribute : required) {
        if (source.attribute(attribute).isEmpty())
            return;
    }
    QDomElement root = definition.documentElement();
    if (root.isNull())
        return;
    QDomElement list = guiFirstElement(definition, container);
    if (list.isNull())
        list = root.appendChild(definition.createElement(container)).toElement();
    // Built fresh instead of imported, so child elements and attributes outside the two lists do
    // not reach the definition.
    QDomElement element = definition.createElement(source.tagName());
    for (const QString& attribute : required)
        element.setAttribute(attribute, source.attribute(attribute));
    for (const QString& attribute : optional) {
        if (!source.attribute(attribute).isEmpty())
            element.setAttribute(attribute, source.attribute(attribute));
    }
    list.appendChild(element);
}

} // namespace

GUIBuilder::GUIBuilder()
{
    // The provider holds nothing and reads currentGUIBuilder: one object
    // serves every builder, and none is lost when a builder replaces it.
    static GUIStringProvider provider;
    stringProvider = &provider;
}

GUIBuilder::~GUIBuilder() = default;

bool GUIBuilder::loadMessageScheme(const QString& path)
{
    // Parsed into a local object first, so a failed load returns before any member has changed.
    XmlPP loaded;
    if (!loaded.loadFile(path, guiDefines(), false))
        return false;
    m_preprocessor = loaded;
    // The index and the item lookups describe the previous document and must go with it.
    // m_messages is kept: texts from earlier loads stay until a new one has the same key.
    m_definitions.clear();
    m_definitionsIndexed = false;
    m_itemLookups.clear();
    // QDomDocument is a shared handle, so merging through this copy changes the document that
    // m_preprocessor keeps and findDefinition searches.
    QDomDocument document = m_preprocessor.document();
    // Must come before the scheme is read below, or customised texts would miss the table.
    mergeGUICustomisations(rezovoConfiguration()->document(), document);

    const MacroMap macros{{QStringLiteral("REZOVO_NAME"), QString::fromUtf8(ideName())},
                          {QStringLiteral("OWNER"), QString::fromUtf8(ideOwner())}};
    const QDomElement scheme = guiFirstElement(document, QStringLiteral("messagescheme"));
    // A definition without a message scheme still counts as loaded.
    if (!scheme.isNull())
        guiReadScheme(scheme, m_messages, macros, true);
    return true;
}

bool GUIBuilder::loadKeyScheme(const QString& path)
{
    // Local, because only the texts are needed; they outlive the document in the table.
    XmlPP preprocessor;
    if (!preprocessor.loadFile(path, guiDefines(), false))
        return false;
    const QDomElement scheme = guiFirstElement(preprocessor.document(), QStringLiteral("keyscheme"));
    // Expansion is off, so a "$" in a key text stays as it is.
    if (!scheme.isNull())
        guiReadScheme(scheme, m_messages, MacroMap(), false);
    return true;
}

QString GUIBuilder::message(const QString& key) const
{
    return m_messages.value(key);
}

// Fills the mutable index on the first call although it is const, so calls from several threads
// need a lock. All "define..." tags share one set of names: a menu hides a later tool bar of the
// same name. Elements added to the document after indexing are not found.
QDomElement GUIBuilder::findDefinition(const QString& name) const
{
    // One walk indexes every definition; the first of a name wins.
    if (!m_definitionsIndexed) {
        const QDomDocument document = m_preprocessor.document();
        for (QDomNode node = guiNextInOrder(document, document); !node.isNull();
             node = guiNextInOrder(node, document)) {
            if (!node.isElement())
                continue;
            const QDomElement element = node.toElement();
            if (element.tagName().startsWith(QLatin1String("define"))) {
                const QString key = element.attribute(QStringLiteral("name"));
                if (!m_definitions.contains(key))
                    m_definitions.insert(key, element);
            }
        }
        m_definitionsIndexed = true;
    }
    return m_definitions.value(name);
}

QString GUIStringProvider::message(const QString& key)
{
    // Looks up the builder at each call, so the provider follows a change of currentGUIBuilder.
    return guiMessage(key);
}

QString guiMessage(const QString& key)
{
    return currentGUIBuilder ? currentGUIBuilder->message(key) : QString();
}

void mergeGUICustomisations(const QDomDocument& configuration, QDomDocument& definition)
{
    if (configuration.isNull() || definition.isNull())
        return;
    // Elements are collected at any depth first and merged afterwards, schemes before the rest.
    // Each list keeps document order, so a later "definemenu" can anchor on an item that an
    // earlier one added.
    QList<QDomElement> schemes;
    QList<QDomElement> others;
    for (QDomNode node = guiNextInOrder(configuration, configuration); !node.isNull();
         node = guiNextInOrder(node, configuration)) {
        if (!node.isElement())
            continue;
        const QDomElement element = node.toElement();
        const QString tag = element.tagName();
        if (tag == QLatin1String("messagescheme"))
            schemes.append(element);
        else if (tag == QLatin1String("definemenu") || tag == QLatin1String("dialog") || tag == QLatin1String("window"))
            others.append(element);
    }
    for (const QDomElement& scheme : schemes)
        guiMergeMessageScheme(scheme, definition);
    // Copied when present, but its absence does not stop a dialog or window from being added,
    // unlike the required attributes below.
    const QStringList optional{QStringLiteral("style")};
    for (const QDomElement& element : others) {
        const QString tag = element.tagName();
        if (tag == QLatin1String("definemenu"))
            guiMergeMenu(element, definition);
        else if (tag == QLatin1String("dialog"))
            guiMergeWebElement(element, definition, QStringLiteral("dialogs"),
                               {QStringLiteral("name"), QStringLiteral("url"), QStringLiteral("open-action")},
                               optional);
        else
            guiMergeWebElement(element, definition, QStringLiteral("windows"),
                               {QStringLiteral("name"), QStringLiteral("url")}, optional);
    }
}
