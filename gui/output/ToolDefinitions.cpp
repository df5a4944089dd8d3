/*
 * Turns XML item elements into tool and web search actions, and supplies the user's own tools
 * file. Each item's child texts are first entered in the message table under dotted keys, then
 * read back from there to build the action, so entering must precede construction. Built-in
 * definitions come from the builder's own document and user tools from a separately loaded one,
 * but both go through readToolItems. Opening the tools file shows the existing one or a new
 * document with a default example.
 */
#include "ToolDefinitions.h"

#include "BuildTools.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"
#include "gui/core/MainWindowInterface.h"
#include "project/macros/MacroExpansion.h"

#include <QFileInfo>
#include <QStringList>
#include <QWidget>

namespace {

// Blanks and line feeds, and only those, off both ends.
QString toolDefinitionTrimmed(const QString& text)
{
    // For " \nab \n" begin stops at 2 and end at 4, giving "ab". Text of blanks alone ends with
    // begin equal to end and gives an empty string. Tabs stop the trimming, and line feeds inside
    // the text stay.
    int begin = 0;
    int end = text.size();
    auto isTrimmed = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\n'); };
    while (begin < end && isTrimmed(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString toolDefinitionFirstText(const QDomElement& element)
{
    // Just the first child node is looked at: an element that starts with a comment or another
    // element gives an empty string, even if text follows.
    const QDomNode first = element.firstChild();
    return first.isText() ? first.toText().data() : QString();
}

// Every element of that tag in document order, wherever it stands.
QList<QDomElement> toolDefinitionElements(const QDomDocument& document, const QString& tag)
{
    QList<QDomElement> found;
    const QDomNodeList nodes = document.elementsByTagName(tag);
    for (int i = 0; i < nodes.count(); ++i)
        found.append(nodes.at(i).toElement());
    return found;
}

QObject* toolDefinitionParent()
{
    // With a main window its widget becomes the Qt parent and deletes the actions along with
    // itself. Without one the parent is null.
    MainWindowInterface* window = mainWindowInterface();
    return window ? static_cast<QObject*>(window->mainWidget()) : nullptr;
}

} // namespace

void GUIBuilder::enterItemMessages(const QDomElement& item, const QString& name)
{
    for (QDomElement child = item.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        // An item named "Tool.PClint" with a menu child gives the key "Tool.PClint.menu"; an
        // element x inside that menu gives "Tool.PClint.menu.x". Deeper levels are not entered.
        const QString key = name + QLatin1Char('.') + child.tagName();
        m_messages.insert(key, toolDefinitionFirstText(child));
        for (QDomElement inner = child.firstChildElement(); !inner.isNull(); inner = inner.nextSiblingElement())
            m_messages.insert(key + QLatin1Char('.') + inner.tagName(), toolDefinitionFirstText(inner));
    }
}

void GUIBuilder::readToolItems(const QDomDocument& document, QList<ExternalTool*>& toolList)
{
    for (const QDomElement& tools : toolDefinitionElements(document, QStringLiteral("tools"))) {
        for (QDomElement item = tools.firstChildElement(QStringLiteral("item")); !item.isNull();
             item = item.nextSiblingElement(QStringLiteral("item"))) {
            const QString name = item.attribute(QStringLiteral("name"));
            // Must run before the message lookups below, which read the texts entered here.
            enterItemMessages(item, name);
            // Texts in the file usually stand on indented lines of their own, so the surrounding
            // blanks and line feeds are cut off before use.
            const QString title = toolDefinitionTrimmed(message(name + QStringLiteral(".message")));
            const QString commands = toolDefinitionTrimmed(message(name + QStringLiteral(".commands")));
            const QString match = toolDefinitionTrimmed(message(name + QStringLiteral(".match")));
            const QString wait = item.attribute(QStringLiteral("wait")).toLower();
            // A missing or empty attribute means waiting, as does "yes" in any case. Any other
            // value, such as "no" or "true", means not waiting.
            const bool waits = wait.isEmpty() || wait == QLatin1String("yes");
            // The UTF-8 bytes of the name are a temporary that lasts until the end of this
            // statement, so the pointer is good for the constructor call but not beyond it.
            toolList.append(new ExternalTool(QPixmap(), title, commands, match, waits, toolDefinitionParent(),
                                             name.toUtf8().constData()));
        }
    }
}

void GUIBuilder::readTools(QList<ExternalTool*>& toolList)
{
    readToolItems(m_preprocessor.document(), toolList);
}

void GUIBuilder::readSearchProviders(QList<WebSearchTool*>& providerList)
{
    const QDomDocument document = m_preprocessor.document();
    for (const QDomElement& providers : toolDefinitionElements(document, QStringLiteral("searchproviders"))) {
        for (QDomElement item = providers.firstChildElement(QStringLiteral("item")); !item.isNull();
             item = item.nextSiblingElement(QStringLiteral("item"))) {
            const QString name = item.attribute(QStringLiteral("name"));
            // The WebSearchTool constructor reads name + ".query" at once, so the item's texts
            // have to be entered first.
            enterItemMessages(item, name);
            providerList.append(new WebSearchTool(QPixmap(), toolDefinitionParent(), name.toUtf8().constData()));
        }
    }
}

bool GUIBuilder::readUserTools(const QString& path, QList<ExternalTool*>& toolList, QString* errorMessage)
{
    // A preprocessor of its own keeps the user's file apart from the document in m_preprocessor.
    // The messages of both still share m_messages.
    XmlPP preprocessor;
    int errorLine = 0;
    int errorColumn = 0;
    if (!preprocessor.loadFile(path, QString(), false, &errorLine, &errorColumn)) {
        // The caller may pass null to go without a message. A file that exists but fails to load
        // is reported with its line, a missing one as impossible to open. Either way toolList is
        // left as it was.
        if (errorMessage) {
            *errorMessage = QFileInfo::exists(path)
                                ? QStringLiteral("%1 : line %2: not a valid tools file").arg(path).arg(errorLine)
                                : QStringLiteral("Cannot open %1").arg(path);
        }
        return false;
    }
    readToolItems(preprocessor.document(), toolList);
    return true;
}

QString defaultUserToolsText()
{
    // The command is split over several literals without line feeds between them, so it forms one
    // line in the file. Quotes and ampersands are written as XML entities and come back as plain
    // characters when the file is parsed.
    return QStringLiteral("<tools>\n"
                          "\n"
                          "  <!-- PC-lint by Gimpel Software (a Vector company) -->\n"
                          "\n"
                          "  <if host_os=\"win\">\n"
                          "    <item name=\"Tool.PClint\">\n"
                          "      <menu>&amp;PC-lint (Unit Check)</menu>\n"
                          "      <text>PC-lint (Unit Check)</text>\n"
                          "      <tip>Run a PC-lint unit checkout on the selected file or folder</tip>\n"
                          "      <key>Ctrl+L, Ctrl+P</key>\n"
                          "      <match>*.c;*.cpp</match>\n"
                          "      <message>Linting</message>\n"
                          "      <commands>\n"
                          "        &quot;$(LINTDIR)/lint-nt&quot; -v -incvar(__HS_ARM) -i$(LINTDIR)/lnt co-gcc.lnt "
                          "$(DEFINES) $(INCLUDES) -D__GNUC__ -u -b +macros +macros -w2 -e537 +fie +ffn -width(0,4) "
                          "-hF1 &quot;-format=%f:%l:%C:\\s%t:\\s%m [-e%n]&quot; &quot;$(InputPath)&quot;\n"
                          "      </commands>\n"
                          "    </item>\n"
                          "  </if>\n"
                          "\n"
                          "</tools>\n");
}

QString userToolsFilePath()
{
    // Without a macro table the directory comes straight from the environment settings, so the
    // path can be formed even then.
    if (systemMacroTable)
        return expandMacros(systemMacroTable, QStringLiteral("$(RezovoUserDir)/tools.xml"));
    return EnvironmentSettings::rezovoUserDir() + QStringLiteral("/tools.xml");
}

void openUserToolsFile()
{
    MainWindowInterface* window = mainWindowInterface();
    if (!window)
        return;
    const QString path = userToolsFilePath();
    if (QFileInfo::exists(path)) {
        window->openFile(path);
        return;
    }
    // Nothing is written to disk here. The text ends in a line feed, so the split gives an empty
    // last line: "a\nb\n" becomes "a", "b" and "".
    window->newTextDocument(path, defaultUserToolsText().split(QLatin1Char('\n')));
}
