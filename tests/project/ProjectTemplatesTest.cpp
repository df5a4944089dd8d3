/*
 * Checks that project templates read from XML are indexed by name and expanded correctly into a
 * project and its solution. Template files come from the test data or are written as text to a
 * temporary directory, then loaded into a ProjectTemplates object. A template is looked up and
 * instantiated, and the tests read back the properties, folders, files and configurations this
 * produced. Indexing comes first, with shadowing, wildcards and broken files, followed by the
 * rules of expansion, cyclic inheritance and failures while a solution is opened. The last test
 * works on the templates file under data/targets.
 */
#include "ConfigurationNames.h"
#include "TestProjectSystem.h"
#include "project/model/SolutionFile.h"
#include "project/options/ConfigurationSets.h"
#include "project/standard/ProjectTemplates.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <iterator>

namespace {

const QString kData = QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/templates");
// Climbs two levels from the test data directory, so it relies on where that directory lies
// relative to data/targets.
const QString kInstallationTemplates =
    QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/../../data/targets/project_templates.xml");
using testconfigurations::kCommon;

QString templateFixture(const char* name)
{
    return kData + QLatin1Char('/') + QLatin1String(name);
}

QString attributeOf(const XMLElement* element, const char* name)
{
    return element ? QString::fromUtf8(element->attribute(name)) : QStringLiteral("<none>");
}

// The own value of the option in the element's configuration child, or
// "<unset>".
QString valueOf(ProjectElement* element, const char* name, const QString& configuration = kCommon)
{
    ProjectElement* child = element->configurationChild(configuration);
    const QString key = QLatin1String(name);
    // Asks this one child and does not climb to parents or inherited configurations. "<unset>"
    // tells a property that was never written from one stored with an empty value, which several
    // tests depend on.
    return child && child->hasProperty(key) ? child->property(key) : QStringLiteral("<unset>");
}

// Entries read kind:name in child order. Configuration children are included, so a folder with a
// filter begins with "configuration:Common".
QStringList childNames(ProjectElement* element)
{
    QStringList names;
    for (ProjectElement* child : element->childElements())
        names.append(child->kindTag() + QLatin1Char(':') + child->name());
    return names;
}

// Counting finds a configuration that was created twice, which a lookup by name would hide by
// returning one element.
int countConfigurations(ProjectElement* solution, const QString& name)
{
    int count = 0;
    // The condition is a bool, so each child adds 0 or 1.
    for (ProjectElement* child : solution->childElements())
        count += child->isConfiguration() && child->name() == name;
    return count;
}

// A solution with one project in a temporary directory and templates written
// there from text.
struct TemplateWorkspace {
    TemplateWorkspace()
    {
        // The project lives in the subdirectory "p", where the folder test puts its source files
        // before it expands the template.
        solution = system.createSolution(QStringLiteral("S"), dir.path());
        project = system.createProject(solution, QStringLiteral("P"), dir.path() + QStringLiteral("/p"),
                                       QStringLiteral("Executable"));
    }

    // Adds the document type line, so that callers supply only the root element, and returns the
    // path to load.
    QString write(const char* name, const QByteArray& body)
    {
        const QString path = dir.path() + QLatin1Char('/') + QLatin1String(name);
        writeTextFile(path, "<!DOCTYPE Project_Templates_File>\n" + body);
        return path;
    }

    // Expands the project template "T" of the text into the project.
    void expand(const QByteArray& body, const QStringList& configurations)
    {
        // The templates object ends with this call, so what it put into the solution and the
        // project has to stand on its own when the test reads it.
        ProjectTemplates templates(write("t.xml", body));
        XMLElement* projectTemplate = templates.findProjectTemplate(QStringLiteral("T"));
        // A failed ASSERT leaves only this function. The calling test goes on and then fails in
        // its own expectations.
        ASSERT_TRUE(projectTemplate);
        templates.instantiateProject(solution, project, projectTemplate, configurations);
    }

    // Declared before the system, so it is destroyed after it: the directory is still there while
    // the system and its project go away.
    QTemporaryDir dir;
    TestProjectSystem system;
    ProjectElement* solution = nullptr;
    ProjectElement* project = nullptr;
};

TEST(ProjectTemplates, LaterTemplatesOfANameShadowEarlierOnes)
{
    // Of the four entries one is empty and one names a file that does not exist. Both are dropped,
    // so files has 2 entries and not 4.
    ProjectTemplates templates(templateFixture("first.xml") + QStringLiteral(";;") + templateFixture("missing.xml") +
                               QLatin1Char(';') + templateFixture("second.xml"));
    ASSERT_EQ(templates.files.size(), 2u);
    EXPECT_TRUE(templates.files[0]->loadError.isEmpty());

    // The later file wins over the earlier one, and within one file the later element.
    EXPECT_EQ(attributeOf(templates.findProjectTemplate(QStringLiteral("App")), "caption"), QStringLiteral("Third"));
    EXPECT_EQ(attributeOf(templates.findTemplate(QStringLiteral("App")), "caption"), QStringLiteral("Third"));
    // Shadowed templates stay in the index. The five nodes are three called App, one Inner and one
    // without a name, although a lookup of App returns only the last one loaded.
    EXPECT_EQ(templates.projectTemplates.nodes().size(), 5u);
    // With the first file alone, the later of its App elements wins. Adding the second file above
    // turned the answer from "Second" into "Third".
    ProjectTemplates firstOnly(templateFixture("first.xml"));
    EXPECT_EQ(attributeOf(firstOnly.findProjectTemplate(QStringLiteral("App")), "caption"), QStringLiteral("Second"));

    // Projects nested in other elements, even in projects, are indexed; a
    // project without a name is indexed under the empty name but not listed.
    EXPECT_TRUE(templates.findProjectTemplate(QStringLiteral("Inner")));
    EXPECT_EQ(attributeOf(templates.findProjectTemplate(QString()), "caption"), QStringLiteral("Nameless"));
    // Shadowed names are listed once per element, so App appears three times.
    EXPECT_EQ(templates.templateNames(), (QStringList{QStringLiteral("App"), QStringLiteral("App"),
                                                      QStringLiteral("App"), QStringLiteral("Inner")}));
    // The pairs of name and element are ordered by name, which puts the empty name first. Among
    // equal names the one that wins a lookup comes first, so index 1 is "Third".
    const auto all = templates.templates();
    ASSERT_EQ(all.size(), 5);
    EXPECT_TRUE(all.first().first.isEmpty());
    EXPECT_EQ(attributeOf(all.at(1).second, "caption"), QStringLiteral("Third"));
    // Names are compared with regard to case.
    EXPECT_FALSE(templates.findProjectTemplate(QStringLiteral("app")));

    // Every child of a configurations element is a configuration template, whatever its tag.
    XMLElement* debug = templates.findConfigurationTemplate(QStringLiteral("Debug"));
    ASSERT_TRUE(debug);
    EXPECT_EQ(attributeOf(dynamic_cast<XMLElement*>(debug->firstChild()), "value"), QStringLiteral("second"));
    EXPECT_TRUE(templates.findConfigurationTemplate(QStringLiteral("Release")));
    EXPECT_FALSE(templates.findConfigurationTemplate(QStringLiteral("Other")));
}

// A pattern may stand in a directory part as well as in the file name. One without a match adds
// nothing and does not disturb the other entries. A directory named without a pattern does not
// bring in the files inside it, and an empty list gives no templates.
TEST(ProjectTemplates, ListEntriesMayHoldWildcards)
{
    const struct {
        QString list;
        QStringList names;
    } cases[] = {
        {kData + QStringLiteral("/w?ld/*.xml"), {QStringLiteral("Wild")}},
        {kData + QStringLiteral("/*/wildcard.xml"), {QStringLiteral("Wild")}},
        {kData + QStringLiteral("/sec*.xml;") + kData + QStringLiteral("/nothing*.xml"), {QStringLiteral("App")}},
        {kData + QStringLiteral("/wild"), {}},
        {QString(), {}},
    };
    for (const auto& c : cases) {
        ProjectTemplates templates(c.list);
        EXPECT_EQ(templates.templateNames(), c.names) << c.list.toStdString();
    }
}

// A broken file must neither add templates nor stop the files listed after it from being read.
TEST(ProjectTemplates, UnreadableFilesContributeNothing)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        // A byte array and not a C string, because the binary case begins with a zero byte, which
        // would otherwise end the text. Its length is passed for the same reason.
        QByteArray text;
    } cases[] = {
        {"empty.xml", QByteArray()},
        {"text.xml", "just some text"},
        {"binary.xml", QByteArray("\x00\xff<project template_name=\"Bin\"\x01", 30)},
        {"unclosed.xml", "<projects><project template_name=\"Open\">"},
        {"attribute.xml", "<projects><project template_name=\"A></projects>"},
    };
    // The order fixes the indexes checked below: malformed.xml is 0, the five generated files are
    // 1 to 5 and second.xml is 6.
    QString list = templateFixture("malformed.xml");
    for (const auto& c : cases) {
        const QString path = dir.path() + QLatin1Char('/') + QLatin1String(c.name);
        ASSERT_TRUE(writeTextFile(path, c.text));
        list += QLatin1Char(';') + path;
    }
    list += QLatin1Char(';') + templateFixture("second.xml");

    ProjectTemplates templates(list);
    // Unlike a file that does not exist, a broken one keeps its place in the list, with an error
    // text and a null root.
    ASSERT_EQ(templates.files.size(), 7u);
    EXPECT_TRUE(templates.files[0]->loadError.startsWith(templateFixture("malformed.xml") + QStringLiteral(":")))
        << templates.files[0]->loadError.toStdString();
    EXPECT_FALSE(templates.files[0]->root());
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The offset of 1 skips malformed.xml, which stands before the generated files.
        const ProjectTemplateFile& file = *templates.files[i + 1];
        EXPECT_EQ(file.loadError, file.path + QStringLiteral(": no root element")) << cases[i].name;
        EXPECT_FALSE(file.root()) << cases[i].name;
    }
    EXPECT_TRUE(templates.files[6]->loadError.isEmpty());
    // Nothing of a broken file is indexed; the files after it still are.
    EXPECT_EQ(templates.templateNames(), QStringList{QStringLiteral("App")});
}

// A template element is repeated for each listed configuration when its configuration attribute
// holds the macro $(Configuration). The same macro in the value alone does not make it repeat. The
// body is expanded twice, first with two configurations and then with none.
TEST(ProjectTemplates, PropertiesAreAppliedOncePerListedConfiguration)
{
    const QByteArray body = "<projects><project template_name=\"T\" type=\"Library\">"
                            "<property name=\"inc\" value=\"a\" configuration=\"$(Configuration)\"/>"
                            "<property name=\"def\" value=\"X_$(Configuration)\"/>"
                            "<property name=\"named\" value=\"n\" configuration=\"Only $(Configuration)\"/>"
                            "<property name=\"nameless\"/>"
                            "<property value=\"valueless\"/>"
                            "<solutionproperty name=\"sol\" value=\"s\" configuration=\"$(Configuration)\"/>"
                            "<property name=\"dir\" value=\"$(ProjectName)\" expand=\"YES\"/>"
                            "<property name=\"raw\" value=\"$(ProjectName)\"/>"
                            "<folder name=\"F\"><property name=\"inc\" value=\"f\" "
                            "configuration=\"$(Configuration)\"/></folder>"
                            "<unknown name=\"inc\" value=\"u\"/>"
                            "</project></projects>";
    {
        TemplateWorkspace w;
        // With these two names, "inc" is written to Debug and to Release, and "named" to "Only
        // Debug" and "Only Release".
        w.expand(body, {QStringLiteral("Debug"), QStringLiteral("Release")});
        EXPECT_EQ(valueOf(w.project, "project_type"), QStringLiteral("Library"));
        EXPECT_EQ(valueOf(w.project, "inc", QStringLiteral("Debug")), QStringLiteral("a"));
        EXPECT_EQ(valueOf(w.project, "inc", QStringLiteral("Release")), QStringLiteral("a"));
        // Without a configuration attribute the property goes to Common once, and the macro in its
        // value is stored as text.
        EXPECT_EQ(valueOf(w.project, "def"), QStringLiteral("X_$(Configuration)"));
        EXPECT_EQ(valueOf(w.project, "named", QStringLiteral("Only Debug")), QStringLiteral("n"));
        EXPECT_EQ(valueOf(w.project, "named", QStringLiteral("Only Release")), QStringLiteral("n"));
        // A solutionproperty is written to the solution and leaves the project without the value.
        EXPECT_EQ(valueOf(w.solution, "sol", QStringLiteral("Release")), QStringLiteral("s"));
        EXPECT_EQ(valueOf(w.project, "sol", QStringLiteral("Release")), QStringLiteral("<unset>"));
        // Values are stored as written unless expand asks otherwise: "dir" becomes the project's
        // name "P", while "raw" keeps the macro. The upper-case "YES" shows that case does not
        // matter.
        EXPECT_EQ(valueOf(w.project, "dir"), QStringLiteral("P"));
        EXPECT_EQ(valueOf(w.project, "raw"), QStringLiteral("$(ProjectName)"));
        // Here "nameless" is the name of a property that has no value attribute, and such a
        // property is skipped.
        EXPECT_EQ(valueOf(w.project, "nameless"), QStringLiteral("<unset>"));
        // Contents of folders and files get no configurations.
        ProjectElement* folder = w.system.findFolder(w.project, QStringLiteral("F"));
        ASSERT_TRUE(folder);
        // Inside a folder the configuration attribute is taken literally. The value lands in a
        // configuration that is really called "$(Configuration)", and Debug gets nothing.
        EXPECT_EQ(valueOf(folder, "inc", QStringLiteral("$(Configuration)")), QStringLiteral("f"));
        EXPECT_EQ(valueOf(folder, "inc", QStringLiteral("Debug")), QStringLiteral("<unset>"));
    }
    {
        // Without configurations every element is applied once, as written.
        TemplateWorkspace w;
        w.expand(body, {});
        EXPECT_EQ(valueOf(w.project, "inc", QStringLiteral("$(Configuration)")), QStringLiteral("a"));
        EXPECT_EQ(valueOf(w.project, "named", QStringLiteral("Only $(Configuration)")), QStringLiteral("n"));
        EXPECT_FALSE(w.project->configurationChild(QStringLiteral("Debug")));
    }
}

// A template must not override what a project already settles. Before writing for Debug, the
// expansion looks in Debug itself, in the configurations Debug inherits and in Common.
TEST(ProjectTemplates, ValuesAlreadyPresentAreKept)
{
    TemplateWorkspace w;
    ProjectElement* debug = addConfigurationElement(w.solution, QStringLiteral("Debug"));
    // Makes Debug inherit Base, so that a value stored for Base counts as present in Debug.
    debug->setProperty(QStringLiteral("inherited_configurations"), QStringLiteral("Base"));
    // The next three values cover the places that are searched: Common, the inherited Base and
    // Debug itself.
    w.system.setProperty(w.project, QStringLiteral("common"), kCommon, QStringLiteral("mine"));
    w.system.setProperty(w.project, QStringLiteral("base"), QStringLiteral("Base"), QStringLiteral("mine"));
    w.system.setProperty(w.project, QStringLiteral("own"), QStringLiteral("Debug"), QStringLiteral("mine"));
    w.expand("<projects><project template_name=\"T\">"
             "<property name=\"common\" value=\"t\" configuration=\"$(Configuration)\"/>"
             "<property name=\"base\" value=\"t\" configuration=\"$(Configuration)\"/>"
             "<property name=\"own\" value=\"t\" configuration=\"$(Configuration)\"/>"
             "<property name=\"own\" value=\"t\"/>"
             "<property name=\"fresh\" value=\"t\" configuration=\"$(Configuration)\"/>"
             "</project></projects>",
             {QStringLiteral("Debug")});
    // The template has no type attribute, and project_type is then stored as an empty text and not
    // left unset.
    EXPECT_EQ(valueOf(w.project, "project_type"), QString());
    // Debug already sees "mine" from Common, so a copy there would only hide it. The same holds
    // for the value from Base in the next check.
    EXPECT_EQ(valueOf(w.project, "common", QStringLiteral("Debug")), QStringLiteral("<unset>"));
    EXPECT_EQ(valueOf(w.project, "base", QStringLiteral("Debug")), QStringLiteral("<unset>"));
    EXPECT_EQ(valueOf(w.project, "own", QStringLiteral("Debug")), QStringLiteral("mine"));
    // The search does not run backwards: a value in Debug says nothing about Common, so the entry
    // without a configuration is still written there.
    EXPECT_EQ(valueOf(w.project, "own"), QStringLiteral("t"));
    // This option was not set anywhere, so it shows that the skipped ones were held back by their
    // present values.
    EXPECT_EQ(valueOf(w.project, "fresh", QStringLiteral("Debug")), QStringLiteral("t"));
}

TEST(ProjectTemplates, FoldersAndFiles)
{
    TemplateWorkspace w;
    // The dynamic folder takes its contents from disk, so these files have to exist before the
    // template is expanded.
    ASSERT_TRUE(writeTextFile(w.dir.path() + QStringLiteral("/p/src/a.c"), "x"));
    ASSERT_TRUE(writeTextFile(w.dir.path() + QStringLiteral("/p/src/sub/b.c"), "x"));
    // One folder without a filter and one with "h" stand ready, and the template offers "s" to
    // both.
    ProjectElement* existing = w.system.addFolder(w.project, QStringLiteral("Existing"), QString());
    ProjectElement* filtered = w.system.addFolder(w.project, QStringLiteral("Filtered"), QStringLiteral("h"));
    w.expand("<projects><project template_name=\"T\" type=\"Executable\">"
             "<folder name=\"Existing\" filter=\"s\"/>"
             "<folder name=\"Filtered\" filter=\"s\"/>"
             "<folder name=\"Source Files\" filter=\"c;cpp\">"
             "<file name=\"main.c\"><property name=\"opt\" value=\"1\"/></file>"
             "<folder name=\"Nested\"/></folder>"
             "<folder name=\"Dynamic\" path=\"src\" filter=\"*.c\" recurse=\"No\"/>"
             "<folder name=\"Chosen\" path=\"src\" choose=\"Yes\"><file name=\"never.c\"/></folder>"
             "<file name=\"$(ProjectName).c\"/>"
             "<file name=\"$(ProjectName).txt\" expand=\"nO\"/>"
             "<file name=\"wizard.c\" source=\"w.c\"/>"
             "<file name=\"extra.c\"/>"
             "</project></projects>",
             {QStringLiteral("Debug")});
    // An existing folder gains a filter only when it has none.
    EXPECT_EQ(valueOf(existing, "filter"), QStringLiteral("s"));
    // The folder's own "h" is kept over the "s" of the template.
    EXPECT_EQ(valueOf(filtered, "filter"), QStringLiteral("h"));

    ProjectElement* sources = w.system.findFolder(w.project, QStringLiteral("Source Files"));
    ASSERT_TRUE(sources);
    EXPECT_EQ(valueOf(sources, "filter"), QStringLiteral("c;cpp"));
    // P.c and extra.c stand directly below the project in the template but are sorted into this
    // folder, because its filter accepts the extension c. main.c and Nested come first because
    // they were added along with the folder.
    EXPECT_EQ(childNames(sources), (QStringList{QStringLiteral("configuration:Common"), QStringLiteral("file:main.c"),
                                                QStringLiteral("folder:Nested"), QStringLiteral("file:P.c"),
                                                QStringLiteral("file:extra.c")}));
    EXPECT_EQ(valueOf(w.system.findFile(sources, QStringLiteral("main.c")), "opt"), QStringLiteral("1"));

    // A dynamic folder recurses whenever "recurse" is present.
    ProjectElement* dynamic = w.system.findFolder(w.project, QStringLiteral("Dynamic"));
    ASSERT_TRUE(dynamic);
    EXPECT_EQ(dynamic->property(QStringLiteral("path")), QStringLiteral("src"));
    EXPECT_EQ(dynamic->property(QStringLiteral("recurse")), QStringLiteral("Yes"));
    // The file keeps its path from the project directory, "src/a.c", while the subfolder is called
    // just "sub".
    EXPECT_TRUE(w.system.findFile(dynamic, QStringLiteral("src/a.c")));
    EXPECT_TRUE(w.system.findFolder(dynamic, QStringLiteral("sub")));

    // A folder marked with choose is left out together with its contents, so never.c is not added
    // either.
    EXPECT_FALSE(w.system.findFolder(w.project, QStringLiteral("Chosen")));
    QStringList projectChildren = childNames(w.project);
    // File names are expanded by default, the opposite of property values. Only expand="no", in
    // any case, keeps the macro, and this file stays directly below the project because no filter
    // accepts txt.
    EXPECT_TRUE(projectChildren.contains(QStringLiteral("file:$(ProjectName).txt")));
    // A file entry that has a source attribute is not added by the expansion.
    EXPECT_FALSE(projectChildren.contains(QStringLiteral("file:wizard.c")));
    // The six are main.c, P.c and extra.c in Source Files, a.c and b.c in Dynamic, and the txt
    // file below the project.
    EXPECT_EQ(w.system.countFiles(w.project), 6);
}

TEST(ProjectTemplates, ConfigurationElements)
{
    // Configuration elements inside the project create configurations in the solution, one per
    // listed name if their own name holds the macro. The ones under "configurations" are
    // templates, used when a configuration of that name is created or inherited.
    const QByteArray body =
        "<projects><project template_name=\"T\">"
        "<configuration name=\"$(Configuration)\"/>"
        "<configuration name=\"Plain\"/>"
        "<configuration name=\"$(Configuration) Ext\" inherited_configurations=\"$(Configuration);Ext\"/>"
        "<configuration name=\"Fixed\" inherited_configurations=\"$(Configuration);Base\"/>"
        "<configuration name=\"Templated\" inherited_configurations=\"Ignored\"/>"
        "</project>"
        "<configurations>"
        "<configuration name=\"Base\"><c name=\"opt\" value=\"base\"/><c name=\"empty\" value=\"\"/>"
        "<c value=\"nameless\"/></configuration>"
        "<configuration name=\"Templated\"><c name=\"opt\" value=\"templated\"/></configuration>"
        "</configurations></projects>";
    {
        TemplateWorkspace w;
        // Release exists beforehand with its own "opt", so the expansion must neither add a second
        // Release nor overwrite the value.
        addConfigurationElement(w.solution, QStringLiteral("Release"))
            ->setProperty(QStringLiteral("opt"), QStringLiteral("kept"));
        w.expand(body, {QStringLiteral("Debug"), QStringLiteral("Release")});
        // Exactly one of each, even though Base is inherited by Fixed and Debug and Release are
        // named by several elements.
        for (const char* name : {"Debug", "Release", "Plain", "Debug Ext", "Release Ext", "Fixed", "Base"})
            EXPECT_EQ(countConfigurations(w.solution, QLatin1String(name)), 1) << name;
        ProjectElement* debugExt = w.solution->configurationChild(QStringLiteral("Debug Ext"));
        // The name and the inheritance are expanded with the same configuration: Debug gives
        // "Debug Ext" with "Debug;Ext", and Release gives "Release Ext" with "Release;Ext".
        EXPECT_EQ(debugExt->property(QStringLiteral("inherited_configurations")), QStringLiteral("Debug;Ext"));
        EXPECT_TRUE(debugExt->isModified());
        EXPECT_EQ(valueOf(w.solution, "inherited_configurations", QStringLiteral("Release Ext")),
                  QStringLiteral("Release;Ext"));
        // The key has no macro, so the one pass substitutes the first configuration.
        EXPECT_EQ(valueOf(w.solution, "inherited_configurations", QStringLiteral("Fixed")),
                  QStringLiteral("Debug;Base"));
        // No configuration element in the project creates Base. It appears because Fixed inherits
        // it and a template of that name exists.
        EXPECT_EQ(valueOf(w.solution, "opt", QStringLiteral("Base")), QStringLiteral("base"));
        // A template entry with an empty value is not stored at all.
        EXPECT_EQ(valueOf(w.solution, "empty", QStringLiteral("Base")), QStringLiteral("<unset>"));
        // A configuration template replaces the element's own inheritance.
        EXPECT_EQ(valueOf(w.solution, "opt", QStringLiteral("Templated")), QStringLiteral("templated"));
        EXPECT_EQ(valueOf(w.solution, "inherited_configurations", QStringLiteral("Templated")),
                  QStringLiteral("<unset>"));
        // The inheritance that was replaced is not followed either, so this name never becomes a
        // configuration.
        EXPECT_FALSE(w.solution->configurationChild(QStringLiteral("Ignored")));
        EXPECT_EQ(valueOf(w.solution, "opt", QStringLiteral("Release")), QStringLiteral("kept"));
    }
    {
        TemplateWorkspace w;
        w.expand(body, {});
        // With no configurations listed, an element that has only a name creates nothing. One with
        // inherited_configurations is still applied once, macro and all, and Base is still reached
        // through Fixed.
        EXPECT_FALSE(w.solution->configurationChild(QStringLiteral("Plain")));
        EXPECT_FALSE(w.solution->configurationChild(QStringLiteral("$(Configuration)")));
        EXPECT_EQ(valueOf(w.solution, "inherited_configurations", QStringLiteral("$(Configuration) Ext")),
                  QStringLiteral("$(Configuration);Ext"));
        EXPECT_EQ(valueOf(w.solution, "opt", QStringLiteral("Base")), QStringLiteral("base"));
    }
}

// A configuration template belongs to the solution and touches the project only on conflict. A
// property the solution lacks is added there, an equal one is left alone, and a different one is
// written to the project, so that the solution's value survives for its other projects.
TEST(ProjectTemplates, ConfigurationTemplatesFillTheSolutionFirst)
{
    TemplateWorkspace w;
    ProjectElement* debug = addConfigurationElement(w.solution, QStringLiteral("Debug"));
    debug->setProperty(QStringLiteral("same"), QStringLiteral("1"));
    debug->setProperty(QStringLiteral("differs"), QStringLiteral("solution"));
    // Cleared, so that the flag checked at the end can only come from applying the template.
    debug->setModified(false);
    ProjectTemplates templates(w.write("c.xml", "<projects><configurations>"
                                                "<configuration name=\"Debug\">"
                                                "<c name=\"same\" value=\"1\"/>"
                                                "<c name=\"differs\" value=\"template\"/>"
                                                "<c name=\"new\" value=\"n\"/>"
                                                "<c name=\"inherited_configurations\" value=\"Shared\"/>"
                                                "</configuration>"
                                                "<configuration name=\"Shared\"><c name=\"s\" value=\"1\"/>"
                                                "</configuration>"
                                                "</configurations></projects>"));
    // An unknown name is reported by the return value and must not leave an empty configuration in
    // the solution.
    EXPECT_FALSE(templates.instantiateConfiguration(w.solution, w.project, QStringLiteral("Missing")));
    EXPECT_FALSE(w.solution->configurationChild(QStringLiteral("Missing")));
    EXPECT_TRUE(templates.instantiateConfiguration(w.solution, w.project, QStringLiteral("Debug")));
    // Traced for Debug: "differs" stays "solution" here and becomes "template" on the project,
    // "same" is 1 on both sides and needs no write, and "new" is added to the solution.
    EXPECT_EQ(debug->property(QStringLiteral("differs")), QStringLiteral("solution"));
    EXPECT_EQ(valueOf(w.project, "differs", QStringLiteral("Debug")), QStringLiteral("template"));
    EXPECT_EQ(valueOf(w.project, "same", QStringLiteral("Debug")), QStringLiteral("<unset>"));
    EXPECT_EQ(debug->property(QStringLiteral("new")), QStringLiteral("n"));
    EXPECT_TRUE(debug->isModified());
    // Shared was never asked for by name. It is created because the template of Debug lists it as
    // inherited.
    EXPECT_EQ(valueOf(w.solution, "s", QStringLiteral("Shared")), QStringLiteral("1"));
    EXPECT_EQ(countConfigurations(w.solution, QStringLiteral("Debug")), 1);
}

// Debug and Base inherit each other. The strict call has to end with an error that shows the ring,
// starting at the configuration that was asked for, so each entry point gives its own text.
TEST(ProjectTemplates, CyclicInheritanceStopsWithAnError)
{
    const struct {
        const char* name;
        const char* cycle;
    } cases[] = {
        {"Debug", "(Debug -> Base -> Debug)"},
        {"Base", "(Base -> Debug -> Base)"},
    };
    for (const auto& c : cases) {
        TemplateWorkspace w;
        ProjectTemplates templates(templateFixture("cyclic.xml"));
        try {
            templates.instantiateConfiguration(w.solution, w.project, QLatin1String(c.name));
            // Reached only when nothing was thrown. Without it the test would pass silently if the
            // cycle went unnoticed.
            ADD_FAILURE() << "no error for " << c.name;
        } catch (const SolutionLoadError& error) {
            // The error names the templates file, which is where the cycle has to be broken.
            EXPECT_EQ(error.fileName, templateFixture("cyclic.xml"));
            EXPECT_TRUE(error.reason.contains(QStringLiteral("inherits itself through inherited_configurations")));
            EXPECT_TRUE(error.reason.endsWith(QLatin1String(c.cycle))) << error.reason.toStdString();
        }
        // The quiet form applies each configuration once and ends.
        TemplateWorkspace quiet;
        // This runs in a fresh workspace, so nothing the throwing call left behind can satisfy the
        // checks. Shared still receives its value although the configurations form a ring.
        EXPECT_TRUE(templates.applyConfiguration(quiet.solution, quiet.project, QLatin1String(c.name)));
        EXPECT_EQ(valueOf(quiet.solution, "build_debug_information", QStringLiteral("Shared")), QStringLiteral("Yes"));
    }

    // Two paths to one configuration are no cycle.
    TemplateWorkspace w;
    ProjectTemplates templates(templateFixture("cyclic.xml"));
    // The check has to follow the current chain and not every configuration seen so far. Otherwise
    // a second route to the same configuration would be taken for a cycle.
    templates.instantiateProject(w.solution, w.project, templates.findProjectTemplate(QStringLiteral("Chain")), {});
    EXPECT_EQ(valueOf(w.solution, "build_debug_information", QStringLiteral("Shared")), QStringLiteral("Yes"));
    EXPECT_EQ(valueOf(w.solution, "inherited_configurations", QStringLiteral("Top")), QStringLiteral("Left;Right"));
}

// Here the template is found and the error arises in the middle of expanding it. By then the
// solution is partly built, so the failed open has to take it down again.
TEST(ProjectTemplates, AFailedExpansionClosesTheSolution)
{
    QTemporaryDir dir;
    const QString importing = dir.path() + QStringLiteral("/importing.xml");
    // The import names a project file that this test never writes, so expanding the template
    // fails.
    ASSERT_TRUE(writeTextFile(importing, "<projects><project template_name=\"Importing\">"
                                         "<import name=\"missing.qvProject\"/></project></projects>"));
    const struct {
        QString templates;
        const char* templateName;
        QString error;
    } cases[] = {
        {templateFixture("cyclic.xml"), "Cyclic", QStringLiteral("(Debug -> Base -> Debug)")},
        {importing, "Importing", QStringLiteral("missing.qvProject")},
    };
    for (const auto& c : cases) {
        const QString file = dir.path() + QStringLiteral("/failing.qvProject");
        // Opening this file triggers the expansion: the solution names the templates file, and its
        // project names the template and the configurations to expand it for.
        ASSERT_TRUE(writeTextFile(file, "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"C\" templates_file=\"" +
                                            c.templates.toUtf8() + "\"><project Name=\"App\" template_name=\"" +
                                            c.templateName +
                                            "\" template_configurations=\"Release;Debug\"/>"
                                            "</solution>"));
        // A new system for each case, so that a solution left from one cannot affect the next.
        TestProjectSystem system;
        RecordingProgress progress;
        try {
            system.openSolution(file, nullptr, nullptr, &progress);
            ADD_FAILURE() << "no error for " << c.templateName;
        } catch (const SolutionLoadError& error) {
            // The whole text is searched, because one case expects the chain of configurations and
            // the other the name of a file.
            EXPECT_TRUE(error.text().contains(c.error)) << error.text().toStdString();
        }
        EXPECT_FALSE(system.hasSolution());
        // No progress may be left open when the exception leaves openSolution().
        EXPECT_EQ(progress.open, 0);
    }
}

// A templates file that cannot be parsed is not itself the reported error. It contributes no
// templates, so the lookup of "Broken" fails and that is what stops the load.
TEST(ProjectTemplates, MalformedTemplatesFileMeansTemplateNotFound)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/broken.qvProject");
    ASSERT_TRUE(writeTextFile(file, "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"B\" templates_file=\"" +
                                        templateFixture("malformed.xml").toUtf8() +
                                        "\"><project Name=\"App\" template_name=\"Broken\"/></solution>"));
    TestProjectSystem system;
    try {
        system.openSolution(file, nullptr, nullptr, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const SolutionLoadError& error) {
        // For this error the file name field holds the name of the template and not a path.
        EXPECT_EQ(error.fileName, QStringLiteral("Broken"));
        EXPECT_EQ(error.reason, QStringLiteral("project template not found"));
    }
    EXPECT_FALSE(system.hasSolution());
}

// A property group entry stores a choice under the name of the group and also applies the
// properties and files that belong to that choice.
TEST(ProjectTemplates, PropertyGroupChoices)
{
    TemplateWorkspace w;
    // The definitions of the groups are found through this property of the project, so it is set
    // before the template is expanded.
    w.system.setProperty(w.project, QStringLiteral("property_groups_file_path"), kCommon,
                         templateFixture("groups.xml"));
    w.system.addFolder(w.project, QStringLiteral("Board Files"), QString());
    // Release has its choice before the expansion, while Debug has none and takes the template's.
    w.system.setProperty(w.project, QStringLiteral("Board"), QStringLiteral("Release"), QStringLiteral("Small"));
    w.expand("<projects><project template_name=\"T\">"
             "<propertygroup name=\"Board\" value=\"Large\" configuration=\"$(Configuration)\"/>"
             "<propertygroup name=\"NoSuchGroup\" value=\"Large\"/>"
             "<propertygroup value=\"Large\"/>"
             "</project></projects>",
             {QStringLiteral("Debug"), QStringLiteral("Release")});
    // Debug takes "Large" from the template, and that choice brings build_quietly with it.
    EXPECT_EQ(valueOf(w.project, "Board", QStringLiteral("Debug")), QStringLiteral("Large"));
    EXPECT_EQ(valueOf(w.project, "build_quietly", QStringLiteral("Debug")), QStringLiteral("Yes"));
    // A choice the element already has is applied again.
    EXPECT_EQ(valueOf(w.project, "Board", QStringLiteral("Release")), QStringLiteral("Small"));
    // Release keeps "Small" although the template says "Large". The No was not there before, so it
    // shows that the properties of "Small" were applied.
    EXPECT_EQ(valueOf(w.project, "build_quietly", QStringLiteral("Release")), QStringLiteral("No"));
    // A group that is not defined leaves no trace, not even the stored choice.
    EXPECT_EQ(valueOf(w.project, "NoSuchGroup"), QStringLiteral("<unset>"));
    ProjectElement* boardFiles = w.system.findFolder(w.project, QStringLiteral("Board Files"));
    // The file is listed once although the group was applied for both Debug and Release.
    EXPECT_EQ(childNames(boardFiles), QStringList{QStringLiteral("file:board.c")});
}

TEST(ProjectTemplates, InstallationTemplatesFile)
{
    // The tool is optional: where it is not installed this check is left out and the rest of the
    // test still runs.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (!xmllint.isEmpty()) {
        EXPECT_EQ(QProcess::execute(xmllint, {QStringLiteral("--noout"), kInstallationTemplates}), 0);
    }

    ProjectTemplates templates(kInstallationTemplates);
    ASSERT_EQ(templates.files.size(), 1u);
    EXPECT_TRUE(templates.files[0]->loadError.isEmpty()) << templates.files[0]->loadError.toStdString();
    // The whole list is compared in name order, so adding, removing or renaming a template in the
    // installed file means changing this list too.
    EXPECT_EQ(templates.templateNames(),
              (QStringList{QStringLiteral("ARM_CM_GNU_EXE"), QStringLiteral("ARM_CM_GNU_LIB"),
                           QStringLiteral("ARM_CM_IAR_EXE"), QStringLiteral("ARM_CM_Keil ARMCC_EXE"),
                           QStringLiteral("ARM_CM_Keil ARMCLANG_EXE"), QStringLiteral("ARM_IAR_LIB"),
                           QStringLiteral("ARM_KEIL_LIB"), QStringLiteral("Cortex-M Executable"),
                           QStringLiteral("Cortex-M Library")}));
    XMLElement* executable = templates.findProjectTemplate(QStringLiteral("ARM_CM_GNU_EXE"));
    ASSERT_TRUE(executable);
    EXPECT_EQ(attributeOf(executable, "type"), QStringLiteral("Executable"));
    EXPECT_EQ(attributeOf(templates.findProjectTemplate(QStringLiteral("ARM_CM_GNU_LIB")), "type"),
              QStringLiteral("Library"));
    // The device property is found by position. It has to stay the first child of this template,
    // or the name check below fails. The lengths 5 and 11 passed further down count the letters of
    // "value" and "STM32F401RE".
    XMLElement* device = dynamic_cast<XMLElement*>(executable->firstChild());
    ASSERT_TRUE(device);
    EXPECT_EQ(attributeOf(device, "name"), QStringLiteral("arm_target_device_name"));

    // An import writes the device into the template and expands it for the
    // foreign project's configurations.
    device->setAttribute(duplicateString("value", 5), duplicateString("STM32F401RE", 11));
    TemplateWorkspace w;
    // Takes the template element itself, so the device name just written into the loaded tree is
    // what gets expanded.
    templates.instantiate(w.solution, w.project, executable, {QStringLiteral("Debug"), QStringLiteral("Release")});
    EXPECT_EQ(valueOf(w.project, "project_type"), QStringLiteral("Executable"));
    EXPECT_EQ(valueOf(w.project, "arm_target_device_name"), QStringLiteral("STM32F401RE"));
    // These four are building blocks: each must exist once and be hidden from the public list. The
    // combined ones, such as "Debug External", are the ones meant to be seen, which is why hidden
    // is expected to be unset there.
    for (const char* name : {"Internal", "External GNU", "Debug", "Release"}) {
        ASSERT_EQ(countConfigurations(w.solution, QLatin1String(name)), 1) << name;
        EXPECT_EQ(valueOf(w.solution, "hidden", QLatin1String(name)), QStringLiteral("Yes")) << name;
    }
    EXPECT_EQ(valueOf(w.solution, "use_external_gcc", QStringLiteral("External GNU")), QStringLiteral("Yes"));
    EXPECT_EQ(valueOf(w.solution, "gcc_prefix", QStringLiteral("External GNU")), QStringLiteral("arm-none-eabi-"));
    // A combined configuration takes its settings from its two parts by inheritance, here the
    // listed Debug and the toolchain part "External GNU".
    EXPECT_EQ(valueOf(w.solution, "inherited_configurations", QStringLiteral("Debug External")),
              QStringLiteral("Debug;External GNU"));
    EXPECT_EQ(valueOf(w.solution, "inherited_configurations", QStringLiteral("Release Internal")),
              QStringLiteral("Release;Internal"));
    EXPECT_EQ(valueOf(w.solution, "hidden", QStringLiteral("Debug External")), QStringLiteral("<unset>"));
    EXPECT_TRUE(w.system.findFolder(w.project, QStringLiteral("Source Files")));
}

} // namespace
