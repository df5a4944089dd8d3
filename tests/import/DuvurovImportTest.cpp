/*
 * Checks the import of Eclipse CDT projects from the smallest part to the whole: XML lookup
 * helpers, the option mappers of the toolchain dialects, then complete imports. Mapper tests parse
 * a literal toolChain element, let the mapper fill a Fields record and compare its strings. Import
 * tests write .project and .cproject into the fixture's temporary folder, call
 * importDuvurovProject, reopen the solution file it returns and query the stored properties. Those
 * tests share the fixture's project system and the global commandLineDeviceName, which has to be
 * set before an import whose toolchain names no device.
 */
#include "ImportTestSupport.h"
#include "base/HException.h"
#include "import/DuvurovImport.h"
#include "import/DuvurovOptionMappings.h"
#include "import/ImporterHelpers.h"

#include "QtTestSupport.h"
#include "TestSupport.h"
#include "import/ProjectCreation.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectSystem.h"
#include "toolchains/ARMProjectSystem.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/ZqPaths.h"
#include <cstdio>
#include <functional>

namespace {

QString dataDir(const QString& name)
{
    // The literal part already ends in a slash, so name goes in without a leading one and may
    // reach deeper, as "blinky/.cproject" does.
    return QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/duvurov/") + name;
}

QDomElement parse(QDomDocument& document, const char* xml)
{
    // The caller owns the document, so the tree outlives the returned element, which is just a
    // handle into it. The check is EXPECT_TRUE because the ASSERT macros of gtest return void and
    // cannot be used in a function with a result. Namespace processing is off, so tag names are
    // matched as written.
    QString error;
    EXPECT_TRUE(document.setContent(QByteArray(xml), false, &error)) << error.toStdString();
    return document.documentElement();
}

// ---------------------------------------------------------------------------
// Document helpers

TEST(ImporterHelpers, LoadDomDocumentFailuresNameTheFile)
{
    QTemporaryDir dir;
    const QString missing = dir.path() + QStringLiteral("/missing.xml");
    EXPECT_EQ(messageOf([&] { loadDomDocument(missing); }), "Cannot open " + missing.toStdString() + " for reading");

    // Unlike the missing file, an empty one opens without trouble and fails in the parser. The
    // message therefore has a different form: the path, then a position.
    const QString empty = dir.path() + QStringLiteral("/empty.xml");
    ASSERT_TRUE(writeFile(empty, QByteArray()));
    const std::string emptyMessage = messageOf([&] { loadDomDocument(empty); });
    // Searching backwards from position 0 can match nowhere but at the start, so a result of 0
    // means "begins with". The parser's own wording is left open, since it belongs to Qt.
    EXPECT_EQ(emptyMessage.rfind(empty.toStdString() + ": ", 0), 0u) << emptyMessage;
    EXPECT_NE(emptyMessage.find(" line: "), std::string::npos) << emptyMessage;
    EXPECT_NE(emptyMessage.find(" column: "), std::string::npos) << emptyMessage;

    const QString broken = dir.path() + QStringLiteral("/.cproject");
    ASSERT_TRUE(writeFile(broken, "<a>\n  <b></a>\n"));
    const std::string brokenMessage = messageOf([&] { loadDomDocument(broken); });
    EXPECT_EQ(brokenMessage.rfind(broken.toStdString() + ": ", 0), 0u) << brokenMessage;
    EXPECT_NE(brokenMessage.find(" line: 2 column: "), std::string::npos) << brokenMessage;

    // Overwrites the same path with well-formed text, which shows that the failures above came
    // from the content and not from the dotted file name.
    ASSERT_TRUE(writeFile(broken, "<a><b x='1'>t</b></a>"));
    EXPECT_EQ(loadDomDocument(broken).documentElement().firstChildElement().attribute("x"), "1");

    // A named pipe or a directory is no file to read: no wait for a writer.
    for (const QString& name : {QStringLiteral("/pipe"), QStringLiteral("/folder")}) {
        const QString path = dir.path() + name;
        // The mode 0600 lets the owner read the pipe, so the refusal must come from its kind and
        // not from missing permission. Opening a pipe for reading normally blocks until a writer
        // appears, so a loader without that check would hang here instead of failing.
        ASSERT_TRUE(name == "/pipe" ? mkfifo(QFile::encodeName(path).constData(), 0600) == 0 : QDir().mkdir(path));
        EXPECT_EQ(messageOf([&] { loadDomDocument(path); }), "Cannot open " + path.toStdString() + " for reading");
    }
}

TEST(ImporterHelpers, ChildLookupIsDirectAndExact)
{
    QDomDocument document;
    // The element x comes first and hides an a with a c inside it, so a lookup that descends would
    // find those before the direct children. The pair A and a differ in case alone, and the t, e
    // and n elements hold the text cases checked at the end.
    const QDomElement root = parse(document, "<r><!-- c --><x><a><c>deep</c></a></x><A/><a><b>one</b><b>two</b></a>"
                                             "<t>first<!-- split -->second</t><e/><n><i/>text</n></r>");
    EXPECT_TRUE(findChildElement(root, "c").isNull());
    EXPECT_TRUE(findChildElement(root, "B").isNull());
    EXPECT_EQ(findChildElement(root, "A").tagName(), "A");
    // The direct a follows A, while the a inside x has no previous sibling. Asking for the sibling
    // thus proves which of the two was found, which the tag name could not.
    EXPECT_EQ(findChildElement(root, "a").previousSiblingElement().tagName(), "A");

    EXPECT_EQ(findChildElementByPath(root, {"a", "b"}).text(), "one");
    // The first "a" is the direct child; a deeper "a"/"c" is not reached.
    EXPECT_TRUE(findChildElementByPath(root, {"a", "c"}).isNull());
    EXPECT_TRUE(findChildElementByPath(root, {"missing", "b"}).isNull());
    // An empty path yields the starting node itself when that is an element. The document is a
    // node but no element, so the same call on it gives a null element.
    EXPECT_EQ(findChildElementByPath(root, {}).tagName(), "r");
    EXPECT_TRUE(findChildElementByPath(document, {}).isNull());

    // The two b elements are children of a and not of the root, so the same search gives two hits
    // here and none from the root.
    const QList<QDomElement> bs = findChildElements(findChildElement(root, "a"), "b");
    ASSERT_EQ(bs.size(), 2);
    EXPECT_EQ(bs[1].text(), "two");
    EXPECT_TRUE(findChildElements(root, "b").isEmpty());

    // The text is that of the first child node alone. A comment splits t into two text nodes, so
    // "first" comes back without "second". In n the first child is the element i, so the result is
    // empty although text follows it. An empty or missing element gives an empty string too.
    EXPECT_EQ(childElementText(root, "t"), "first");
    EXPECT_EQ(childElementText(root, "e"), "");
    EXPECT_EQ(childElementText(root, "n"), "");
    EXPECT_EQ(childElementText(root, "missing"), "");
    EXPECT_EQ(childElementText(findChildElement(root, "a"), "b"), "one");
}

TEST(ImporterHelpers, NormalizeSlashes)
{
    // Backslashes become slashes, then a single trailing slash is dropped. So "a//" keeps one
    // slash and gives "a/", "a\\" in the C source is two backslashes removed the same way, and a
    // lone "/" ends up empty. The leading ".." is untouched here; replacing it is the mappers'
    // job.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"..\\Drivers\\CMSIS\\Include\\", "../Drivers/CMSIS/Include"},
        {"a//", "a/"},
        {"a\\\\", "a/"},
        {"plain", "plain"},
        {"/", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        QString text = QString::fromLatin1(c.in);
        // The function changes its argument in place and returns the same text, and callers may
        // use either, so both are compared.
        const QString returned = normalizeSlashes(text);
        EXPECT_EQ(text, c.out) << c.in;
        EXPECT_EQ(returned, c.out) << c.in;
    }
}

// ---------------------------------------------------------------------------
// Option mappings

struct Fields {
    // Receives what a mapper writes. The two presets stand for the settings a project has before
    // mapping: a mapper that meets no usable level leaves them alone, so a test can tell "kept"
    // from "written". The compiler flags are appended with a leading semicolon, which is why
    // expected values look like ";-g3".
    QString device, definitions, includes, floatAbi, linkerFiles, linkerScript, libraryDirectory;
    QString optimization = QStringLiteral("Optimize For Size");
    QString debugging = QStringLiteral("Level 2");
    QString compiler, linker;
};

void runAc6(const QString& projectDir, const QDomElement& toolChain, Fields& f)
{
    // The mapper takes a long row of strings of the same type, so two swapped arguments would
    // still compile. Keeping the call in one place means the order has to be right just once.
    mapAc6Options(projectDir, toolChain, f.device, f.definitions, f.includes, f.floatAbi, f.linkerFiles, f.linkerScript,
                  f.libraryDirectory, f.optimization, f.debugging, f.compiler, f.linker);
}

void runAtollic(const QString& projectDir, const QDomElement& toolChain, Fields& f)
{
    // This mapper has no parameters for the library directory and the linker flags, so those two
    // fields keep their empty start values.
    mapAtollicOptions(projectDir, toolChain, f.device, f.definitions, f.includes, f.floatAbi, f.linkerFiles,
                      f.linkerScript, f.optimization, f.debugging, f.compiler);
}

TEST(DuvurovOptionMappings, ReadListOptionValuesWalksSiblings)
{
    QDomDocument document;
    // The walk starts at the given node and follows its siblings. Elements with another tag are
    // skipped, and so is an item without a value attribute, while an item whose value is empty is
    // kept as an empty string. Hence "a", "", "b" from five elements.
    const QDomElement option = parse(document, "<option><listOptionValue value='a'/><x value='no'/>"
                                               "<listOptionValue/><listOptionValue value=''/>"
                                               "<listOptionValue value='b'/></option>");
    EXPECT_EQ(readListOptionValues(option.firstChild()), QStringList({"a", "", "b"}));
    // A null node is a valid start and means an option without children.
    EXPECT_TRUE(readListOptionValues(QDomNode()).isEmpty());
}

TEST(DuvurovOptionMappings, Ac6IncludesDefinitionsAndTargetOptions)
{
    QDomDocument document;
    // Repeated entries do not follow one rule. For Mcu the later value wins. For include paths the
    // first option is empty, so the second supplies the list and "../Other" is not added; for
    // definitions the first list stays and C is dropped. The tool with an unknown name contributes
    // nothing, so X must not show up.
    const QDomElement toolChain = parse(document, R"x(<toolChain name="Ac6 STM32 MCU GCC">
        <option name="Mcu" value="STM32F103C8Tx"/>
        <option name="Mcu" value="STM32F407VGTx"/>
        <option name="Floating-point ABI" value="fr.ac6.floatabi.hard"/>
        <tool name="MCU GCC Compiler">
          <option name="Include paths (-I)" valueType="includePath"/>
          <option name="Include paths (-I)" valueType="includePath">
            <listOptionValue value="../Inc"/>
            <listOptionValue value="..\Drivers\CMSIS\Include\"/>
            <listOptionValue value="&quot;${workspace_loc:/${ProjName}/Lib}&quot;"/>
          </option>
          <option valueType="includePath"><listOptionValue value="../Other"/></option>
          <option valueType="definedSymbols"><listOptionValue value="A"/><listOptionValue value="B=1"/></option>
          <option valueType="definedSymbols"><listOptionValue value="C"/></option>
          <option name="Optimization Level" value="gnu.c.optimization.level.none"/>
          <option name="Debug Level" value="gnu.c.debugging.level.max"/>
        </tool>
        <tool name="Unknown Tool"><option valueType="definedSymbols"><listOptionValue value="X"/></option></tool>
      </toolChain>)x");
    Fields f;
    runAc6(QStringLiteral("/nowhere"), toolChain, f);
    EXPECT_EQ(f.device, "STM32F407VGTx");
    EXPECT_EQ(f.floatAbi, "Hard");
    // A leading ".." becomes $(ProjectDir), because the paths are written relative to a build
    // folder one level below the project: "..\Drivers\CMSIS\Include\" turns into
    // "$(ProjectDir)/Drivers/CMSIS/Include". The workspace_loc item loses its quotes and otherwise
    // stays as written; it is resolved later, during the whole import.
    EXPECT_EQ(f.includes, "$(ProjectDir)/Inc;$(ProjectDir)/Drivers/CMSIS/Include;${workspace_loc:/${ProjName}/Lib}");
    EXPECT_EQ(f.definitions, "A;B=1");
    // The level "none" has no mapping, so the preset survives and no -O flag is added. The debug
    // level "max" does map, and so ";-g3" is the whole flag string.
    EXPECT_EQ(f.optimization, "Optimize For Size");
    EXPECT_EQ(f.debugging, "Level 3");
    EXPECT_EQ(f.compiler, ";-g3");
    EXPECT_EQ(f.linkerScript, "");
}

TEST(DuvurovOptionMappings, LevelTables)
{
    // A row that expects "O?" or "D?" claims that the mapper did not touch that field. The values
    // carry a made-up prefix, so the tables must be matched by the end of the value:
    // "x.level.more" gives "Level 2" and ";-O2", and an ending that is not in the table, such as
    // "bogus", changes nothing.
    const struct {
        bool ac6;
        const char* option;
        const char* value;
        const char* optimization;
        const char* debugging;
        const char* compiler;
    } cases[] = {
        {true, "Optimization Level", "x.level.none", "O?", "D?", ""},
        {true, "Optimization Level", "x.level.size", "Optimize For Size", "D?", ";-Os"},
        {true, "Optimization Level", "x.level.optimize", "Level 1", "D?", ";-O1"},
        {true, "Optimization Level", "x.level.more", "Level 2", "D?", ";-O2"},
        {true, "Optimization Level", "x.level.most", "Level 3", "D?", ";-O3"},
        {true, "Optimization Level", "x.level.debug", "Debug", "D?", ";-Os"},
        {true, "Optimization Level", "x.level.bogus", "O?", "D?", ""},
        {true, "Debug Level", "x.level.none", "O?", "D?", ""},
        {true, "Debug Level", "x.level.minimal", "O?", "Level 1", ";-g1"},
        {true, "Debug Level", "x.level.default", "O?", "Level 2", ";-g"},
        {true, "Debug Level", "x.level.max", "O?", "Level 3", ";-g3"},
        {false, "Optimization Level", "x.optimization.00", "O?", "D?", ""},
        {false, "Optimization Level", "x.optimization.0s", "Optimize For Size", "D?", ";-Os"},
        {false, "Optimization Level", "x.optimization.01", "Level 1", "D?", ";-O1"},
        {false, "Optimization Level", "x.optimization.02", "Level 2", "D?", ";-O2"},
        {false, "Optimization Level", "x.optimization.03", "Level 3", "D?", ";-O3"},
        {false, "Optimization Level", "x.optimization.0g", "Debug", "D?", ";-Os"},
        {false, "Debug Level", "x.debug.0", "O?", "D?", ""},
        {false, "Debug Level", "x.debug.1", "O?", "Level 1", ";-g1"},
        {false, "Debug Level", "x.debug.2", "O?", "Level 2", ";-g"},
        {false, "Debug Level", "x.debug.3", "O?", "Level 3", ";-g3"},
    };
    for (const auto& c : cases) {
        const QString xml =
            QStringLiteral("<toolChain><tool name='%1'><option name='%2' value='%3'/></tool></toolChain>")
                .arg(c.ac6 ? "MCU GCC Compiler" : "C++ Compiler", c.option, c.value);
        QDomDocument document;
        ASSERT_TRUE(document.setContent(xml));
        Fields f;
        // These markers replace the normal presets. With "Optimize For Size" as the start value, a
        // "size" row would pass even if the mapper wrote nothing.
        f.optimization = "O?";
        f.debugging = "D?";
        if (c.ac6)
            runAc6(QString(), document.documentElement(), f);
        else
            runAtollic(QString(), document.documentElement(), f);
        EXPECT_EQ(f.optimization, c.optimization) << c.value;
        EXPECT_EQ(f.debugging, c.debugging) << c.value;
        EXPECT_EQ(f.compiler, c.compiler) << c.value;
    }
}

TEST(DuvurovOptionMappings, Ac6LinkerLibrariesOnDiskAndOtherOptions)
{
    QTemporaryDir dir;
    // Libraries are looked up on disk, so one of the two named below has to exist. The content is
    // just the opening signature of an ar archive.
    ASSERT_TRUE(writeFile(dir.path() + "/Lib/libextra.a", "!<arch>\n"));
    QDomDocument document;
    // The item ":libextra.a" is the linker's form for an exact file name, to be joined with a
    // search path. Of the four combinations in the first linker tool, "../Lib" with libextra.a is
    // the one that exists, so "../None" and libmissing.a leave no trace in the result.
    const QDomElement toolChain = parse(document, R"x(<toolChain>
        <tool name="MCU GCC Linker">
          <option name="Library search path (-L)"><listOptionValue value="&quot;../Lib&quot;"/><listOptionValue value="../None"/></option>
          <option name="Libraries (-l)"><listOptionValue value=":libextra.a"/><listOptionValue value=":libmissing.a"/></option>
          <option name="Linker Script (-T)" value="../first.ld"/>
          <option name="Linker Script (-T)" value="..\STM32F103C8Tx_FLASH.ld"/>
          <option name="Other options (-Xlinker [option])">
            <listOptionValue value="-L ../lib1"/><listOptionValue value="-Map=out.map"/><listOptionValue value="-L ../lib2"/>
          </option>
          <option name="Linker flags" value="-specs=nosys.specs -specs=rdimon.specs"/>
        </tool>
        <tool name="MCU G++ Linker">
          <option name="Library search path (-L)"><listOptionValue value="../Lib"/></option>
          <option name="Libraries (-l)"><listOptionValue value=":libextra.a"/></option>
        </tool>
      </toolChain>)x");
    Fields f;
    runAc6(dir.path(), toolChain, f);
    // Each linker tool searches its own lists, so the file comes twice.
    EXPECT_EQ(f.linkerFiles, "Lib/libextra.a;Lib/libextra.a");
    // Of two script options the later one counts here, while the Atollic mapper keeps the earlier.
    EXPECT_EQ(f.linkerScript, "STM32F103C8Tx_FLASH.ld");
    // The list has three items and the result three slots: each -L item gives its folder without
    // the leading "../", and the -Map item leaves its slot empty. That is where the double
    // semicolon comes from.
    EXPECT_EQ(f.libraryDirectory, "lib1;;lib2");
    // One flags value names two specs files, and the last of them is the one kept.
    EXPECT_EQ(f.linker, "-specs=rdimon.specs");

    // The same options against a folder that does not exist find no library, which shows that the
    // list depends on the disk and is not copied from the XML.
    Fields none;
    runAc6(dir.path() + "/elsewhere", toolChain, none);
    EXPECT_EQ(none.linkerFiles, "");
}

TEST(DuvurovOptionMappings, AtollicOptions)
{
    QDomDocument document;
    // Spreads the same options over several tools to pin which one counts. The includes come from
    // the C compiler and "../Other" from the C++ compiler is not added, but the definitions come
    // from the C++ compiler because the C tool has none.
    const QDomElement toolChain = parse(document, R"x(<toolChain>
        <tool name="C Compiler">
          <option valueType="includePath"><listOptionValue value="..\Inc\"/><listOptionValue value="  ../Drivers/STM32F1xx  HAL/Inc  "/></option>
          <option name="Floating point" value="com.atollic.fpu.soft"/>
          <option name="Debug Level" value="com.atollic.debug.3"/>
        </tool>
        <tool name="C++ Compiler">
          <option valueType="includePath"><listOptionValue value="../Other"/></option>
          <option valueType="definedSymbols"><listOptionValue value="STM32F103xB"/></option>
          <option name="Floating point" value="com.atollic.fpu.hard"/>
        </tool>
        <tool name="C Linker">
          <option name="Linker script" value="..\first.ld"/>
          <option name="Linker script" value="../second.ld"/>
          <option name="Microcontroller" value="STM32F103C8"/>
        </tool>
        <tool name="C++ Linker"><option name="Microcontroller" value="STM32F407VG"/></tool>
      </toolChain>)x");
    Fields f;
    runAtollic(QString(), toolChain, f);
    // Beyond the slashes, outer blanks are trimmed and a run of blanks inside a path shrinks to
    // one: "STM32F1xx  HAL" becomes "STM32F1xx HAL".
    EXPECT_EQ(f.includes, "$(ProjectDir)/Inc;$(ProjectDir)/Drivers/STM32F1xx HAL/Inc");
    EXPECT_EQ(f.definitions, "STM32F103xB");
    // The later hard setting prevails over the earlier soft one, whereas for the script and the
    // device below the first value is the one that stays.
    EXPECT_EQ(f.floatAbi, "Hard");
    EXPECT_EQ(f.debugging, "Level 3");
    EXPECT_EQ(f.compiler, ";-g3");
    EXPECT_EQ(f.linkerScript, "first.ld");
    EXPECT_EQ(f.device, "STM32F103C8");
}

TEST(DuvurovOptionMappings, NxpAndRiscVLinkerOptions)
{
    QDomDocument document;
    // The linker options here are recognised by their superClass and not by a display name, so the
    // elements carry no name at all. The second list of objects is there to show that it is not
    // added to the first.
    const QDomElement nxp = parse(document, R"x(<toolChain>
        <tool name="MCU C Compiler">
          <option valueType="includePath"><listOptionValue value="../source"/></option>
          <option superClass="com.crt.advproject.gcc.fpu" value="com.crt.advproject.gcc.fpu.fpv4.hard"/>
        </tool>
        <tool name="MCU Linker">
          <option superClass="com.crt.advproject.link.script" value="app.ld"/>
          <option superClass="gnu.c.link.option.other.linker.otherobjs">
            <listOptionValue value="${ProjDirPath}/lib/x.a"/><listOptionValue value="../obj/y.o"/>
          </option>
          <option superClass="gnu.c.link.option.other.linker.otherobjs"><listOptionValue value="../z.o"/></option>
        </tool>
      </toolChain>)x");
    Fields f;
    mapNxpOptions("Debug", nxp, f.definitions, f.includes, f.floatAbi, f.linkerFiles, f.linkerScript,
                  f.libraryDirectory);
    EXPECT_EQ(f.includes, "$(ProjectDir)/source");
    EXPECT_EQ(f.floatAbi, "Hard");
    // A script given as a plain value lies in the build folder, so the configuration name passed
    // as first argument is put in front: "Debug" and "app.ld" give "Debug/app.ld". The same folder
    // becomes the library directory.
    EXPECT_EQ(f.linkerScript, "Debug/app.ld");
    EXPECT_EQ(f.libraryDirectory, "Debug");
    // Both ways of pointing into the project, the ProjDirPath macro and the leading "../", end as
    // a path relative to the project folder.
    EXPECT_EQ(f.linkerFiles, "lib/x.a;obj/y.o");

    QDomDocument earlier;
    // Once a script file list has set the script, the later link.script value neither replaces it
    // nor sets a library directory. Order matters, so the list stands first here.
    const QDomElement scriptFirst = parse(earlier, R"x(<toolChain><tool name="MCU Linker">
          <option superClass="x.linker.scriptfile"><listOptionValue value="../flash.ld"/></option>
          <option superClass="com.crt.advproject.link.script" value="app.ld"/>
        </tool></toolChain>)x");
    Fields g;
    mapNxpOptions("Debug", scriptFirst, g.definitions, g.includes, g.floatAbi, g.linkerFiles, g.linkerScript,
                  g.libraryDirectory);
    EXPECT_EQ(g.linkerScript, "flash.ld");
    EXPECT_EQ(g.libraryDirectory, "");

    QDomDocument riscv;
    const QDomElement rv = parse(riscv, R"x(<toolChain>
        <tool name="GNU RISC-V Cross C Compiler">
          <option valueType="definedSymbols"><listOptionValue value="CH32V003"/></option>
        </tool>
        <tool name="GNU RISC-V Cross C Linker">
          <option superClass="ilg.gnurisc.linker.scriptfile"><listOptionValue value="../Ld/Link.ld"/></option>
        </tool></toolChain>)x");
    Fields h;
    // The device is filled in beforehand to show that the RISC-V mapper overwrites it with "RV32"
    // whatever was there.
    h.device = "CH32V003F4";
    mapRiscVOptions(rv, h.device, h.definitions, h.includes, h.linkerFiles, h.linkerScript);
    EXPECT_EQ(h.device, "RV32");
    EXPECT_EQ(h.definitions, "CH32V003");
    EXPECT_EQ(h.linkerScript, "Ld/Link.ld");
}

// Every dialect reads quoted items as the same paths and definitions as
// unquoted ones, and keeps macro forms for the importer.
TEST(DuvurovOptionMappings, QuotedItemsInEveryDialect)
{
    // One text serves all four dialects, so any difference in the result comes from the mapper. It
    // holds the same folder quoted and unquoted, a quoted Windows path, two macro forms, a
    // definition quoted as a whole and one with quotes just around its value.
    const char* const items = R"x(
          <option valueType="includePath">
            <listOptionValue value="&quot;../inc&quot;"/><listOptionValue value="../inc"/>
            <listOptionValue value="&quot;..\Drivers\CMSIS\&quot;"/>
            <listOptionValue value="&quot;${ProjDirPath}/src&quot;"/>
            <listOptionValue value="${workspace_loc:/${ProjName}/lib}"/>
          </option>
          <option valueType="definedSymbols">
            <listOptionValue value="&quot;A=1&quot;"/><listOptionValue value="B=&quot;x y&quot;"/><listOptionValue value="C"/>
          </option>)x";
    // Repeats are kept, so "../inc" appears twice. The macro items lose their quotes but are not
    // expanded, because a mapper does not know the project's name or its linked folders.
    const QString includes = "$(ProjectDir)/inc;$(ProjectDir)/inc;$(ProjectDir)/Drivers/CMSIS;${ProjDirPath}/src;"
                             "${workspace_loc:/${ProjName}/lib}";
    // A pair of quotes around the whole item goes away, while quotes inside it are part of the
    // value: "A=1" is stripped, B keeps its quoted text.
    const QString definitions = "A=1;B=\"x y\";C";
    // The mappers have different parameter lists. The wrappers give them one shape, so that the
    // loop below can run the same checks for each tool name. A new dialect needs a row here with
    // the name of its compiler tool.
    const struct {
        const char* tool;
        std::function<void(const QDomElement&, Fields&)> map;
    } dialects[] = {
        {"MCU GCC Compiler", [](const QDomElement& t, Fields& f) { runAc6(QString(), t, f); }},
        {"C Compiler", [](const QDomElement& t, Fields& f) { runAtollic(QString(), t, f); }},
        {"MCU C Compiler",
         [](const QDomElement& t, Fields& f) {
             mapNxpOptions("Debug", t, f.definitions, f.includes, f.floatAbi, f.linkerFiles, f.linkerScript,
                           f.libraryDirectory);
         }},
        {"GNU RISC-V Cross C Compiler",
         [](const QDomElement& t, Fields& f) {
             mapRiscVOptions(t, f.device, f.definitions, f.includes, f.linkerFiles, f.linkerScript);
         }},
    };
    for (const auto& dialect : dialects) {
        QDomDocument document;
        ASSERT_TRUE(document.setContent(QStringLiteral("<toolChain><tool name='%1'>%2</tool></toolChain>")
                                            .arg(QLatin1String(dialect.tool), QLatin1String(items))));
        Fields f;
        dialect.map(document.documentElement(), f);
        EXPECT_EQ(f.includes, includes) << dialect.tool;
        EXPECT_EQ(f.definitions, definitions) << dialect.tool;
    }
}

TEST(DuvurovOptionMappings, ProjectRelativePaths)
{
    // The two functions differ for a bare file name. An item that is neither a known macro form
    // nor empty loses its first three characters, the length of "../": "../Lib" gives "Lib", but
    // also "mem.ld" gives ".ld" and "${ProjDirPathX}/a" gives "rojDirPathX}/a". The script
    // function keeps a bare name whole and agrees with the other one in the remaining rows.
    const struct {
        const char* item;
        const char* relative; // projectRelativeItem
        const char* script;   // projectLinkerScript
    } cases[] = {
        {"../Lib", "Lib", "Lib"},
        {"\"../Lib\"", "Lib", "Lib"},
        {"..\\Lib", "Lib", "Lib"},
        {"\"${ProjDirPath}/ldscripts\"", "ldscripts", "ldscripts"},
        {"${ProjDirPath}", ".", "."},
        {"\"${workspace_loc:/${ProjName}/Ld/Link.ld}\"", "Ld/Link.ld", "Ld/Link.ld"},
        {"${workspace_loc:/${ProjName}/Debug/}", "Debug", "Debug"},
        // Another workspace project names nothing of this one.
        {"\"${workspace_loc:/boot_param/Debug}\"", "orkspace_loc:/boot_param/Debug}",
         "orkspace_loc:/boot_param/Debug}"},
        {"${ProjDirPathX}/a", "rojDirPathX}/a", "rojDirPathX}/a"},
        // The linker searches for a bare script name itself.
        {"mem.ld", ".ld", "mem.ld"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(projectRelativeItem(QString::fromLatin1(c.item)), QString::fromLatin1(c.relative)) << c.item;
        EXPECT_EQ(projectLinkerScript(QString::fromLatin1(c.item)), QString::fromLatin1(c.script)) << c.item;
    }
    // Null, and not merely empty, is the answer for an item without a project macro, so a caller
    // can go on to treat it as an ordinary path.
    EXPECT_TRUE(projectMacroPath(QStringLiteral("../x")).isNull());
    // Scripts are converted one by one and joined with semicolons in the given order, which later
    // decides which of them is the main script.
    EXPECT_EQ(projectLinkerScripts({"mem.ld", "\"../ldscripts/sections.ld\""}), "mem.ld;ldscripts/sections.ld");
}

// ---------------------------------------------------------------------------
// Whole imports through the ARM project system, the installed templates and
// the probe library.

struct ImportFixture : ArmImportTest {
    QString value(ProjectElement* project, const char* name, const QString& configuration)
    {
        // Asks the project system for a value by option name. Tests that must tell an unset option
        // from an empty one call findPropertyValue on the project instead, because that reports
        // whether a value was found.
        return system.propertyValueByName(project, QLatin1String(name), configuration);
    }

    // Copies the worked example and lets the test change its .cproject.
    QString blinky(const std::function<void(QByteArray&)>& edit = nullptr)
    {
        EXPECT_TRUE(copyTree(dataDir("blinky"), dir.path() + "/blinky"));
        // The example refers to "../Drivers", a folder beside the project, so it has to be copied
        // to the same level.
        EXPECT_TRUE(copyTree(dataDir("Drivers"), dir.path() + "/Drivers"));
        if (edit) {
            // The change is made on the copy, so the shared test data stays as it is. The edit
            // function gets the bytes by reference, and what it leaves there is written back
            // before the import reads the file.
            QByteArray cproject = readFile(dir.path() + "/blinky/.cproject");
            edit(cproject);
            EXPECT_TRUE(writeFile(dir.path() + "/blinky/.cproject", cproject));
        }
        return dir.path() + "/blinky/.project";
    }
};

TEST_F(ImportFixture, WorkedExampleOptionTable)
{
    inChild([&] {
        const QString solutionFile = importDuvurovProject(blinky());
        EXPECT_EQ(solutionFile, dir.path() + "/blinky/project.qvProject");
        ASSERT_TRUE(QFileInfo::exists(solutionFile));
        // The import writes the solution and leaves none open. That is why the tests load the
        // result through reopen before they ask for any property.
        EXPECT_FALSE(system.hasSolution());
        // The import writes a placement file next to the GNU linker script, with the same base
        // name and the ending .icf.
        EXPECT_TRUE(QFileInfo::exists(dir.path() + "/blinky/STM32F407VGTx_FLASH.icf"));

        ProjectElement* project = reopen(solutionFile);
        ASSERT_TRUE(project);
        EXPECT_EQ(project->name(), "blinky");
        EXPECT_EQ(value(project, "arm_core_type", "Common"), "Cortex-M4");
        EXPECT_EQ(value(project, "arm_fpu_type", "Common"), "FPv4-SP-D16");

        // These flags follow from the core and the FPU checked above. They must be identical for
        // assembler, compiler and linker, otherwise the objects would not link together, so the
        // rows share one string.
        const QString target = ";-mcpu=cortex-m4;-mfloat-abi=hard;-mfpu=fpv4-sp-d16";
        // One Eclipse configuration is spread over several names here: the includes and
        // definitions are stored under "Debug", the flags, build folders and commands for the
        // external tools under "Debug External". The compiler flags are the debug and optimisation
        // levels followed by the target flags, so they begin with ";-g2;-Os;-mcpu=cortex-m4".
        const struct {
            const char* configuration;
            const char* option;
            QString value;
        } rows[] = {
            {"Debug External", "asm_additional_options", target},
            {"Debug External", "build_output_directory", "Debug"},
            {"Debug External", "build_intermediate_directory", "Debug"},
            {"Debug External", "build_output_file_name", "Debug/blinky.elf"},
            {"Debug External", "c_additional_options", ";-g2;-Os" + target},
            {"Debug External", "link_linker_script_file", "STM32F407VGTx_FLASH.ld"},
            {"Debug External", "link_use_linker_script_file", "Yes"},
            {"Debug External", "linker_additional_options", target},
            {"Debug External", "linker_pre_build_command", "cmd /c prebuild.bat"},
            {"Debug External", "linker_pre_build_command_wd", "$(ProjectDir)/Debug"},
            {"Debug External", "linker_post_build_command",
             "$(ToolChainDir)/arm-none-eabi-size blinky.elf && cmd /c copy.bat"},
            {"Debug External", "linker_post_build_command_wd", "$(ProjectDir)/Debug"},
            {"Internal", "build_output_directory", "$(Configuration)"},
            {"Internal", "build_intermediate_directory", "$(Configuration)"},
            {"Debug", "c_user_include_directories",
             "$(ProjectDir)/Inc;$(ProjectDir)/Src;$(ProjectDir)/../Drivers/CMSIS;$(ProjectDir)"},
            {"Debug", "c_preprocessor_definitions", "STM32F407xx;USE_HAL_DRIVER"},
            {"Debug", "arm_fp_abi", "Hard"},
            {"Debug", "linker_additional_files", ""},
            {"Debug", "gcc_optimization_level", "Optimize For Size"},
            {"Debug", "gcc_debugging_level", "Level 2"},
        };
        for (const auto& row : rows) {
            // The value must be the project's own one for that configuration.
            QString own;
            EXPECT_TRUE(project->findPropertyValue(row.configuration, row.option, own, nullptr))
                << row.configuration << " " << row.option;
            EXPECT_EQ(own, row.value) << row.configuration << " " << row.option;
        }
    });
}

TEST_F(ImportFixture, ImportTwiceWritesTheSameSolution)
{
    inChild([&] {
        const QString projectFile = blinky();
        const QString first = importDuvurovProject(projectFile);
        const QByteArray firstText = readFile(first);
        // Without this check two unreadable files would compare as equal and the test would pass
        // for nothing.
        ASSERT_FALSE(firstText.isEmpty());
        // The second run starts from a folder that already holds the solution and the placement
        // file of the first. Comparing the bytes shows that such leftovers do not leak into the
        // result.
        const QString second = importDuvurovProject(projectFile);
        EXPECT_EQ(second, first);
        EXPECT_EQ(readFile(second), firstText);
    });
}

TEST_F(ImportFixture, ImportFailures)
{
    inChild([&] {
        // The replaced text includes the attribute name and its quotes, so just the toolchain's
        // name changes and the rest of the file stays valid.
        const QString projectFile =
            blinky([](QByteArray& text) { text.replace("name=\"Ac6 STM32 MCU GCC\"", "name=\"MCU ARM GCC\""); });
        EXPECT_EQ(messageOf([&] { importDuvurovProject(projectFile); }), "Unsupported toolchain MCU ARM GCC");
        // A refused import must not leave a solution behind that a user could open by mistake.
        EXPECT_FALSE(QFileInfo::exists(dir.path() + "/blinky/project.qvProject"));

        // The name has to match exactly: a lower-case letter, a trailing blank and an empty name
        // are refused alike. For the empty one the message ends right after the blank that follows
        // "toolchain".
        for (const char* name : {"ac6 STM32 MCU GCC", "Ac6 STM32 MCU GCC ", ""}) {
            ASSERT_TRUE(writeFile(dir.path() + "/blinky/.cproject",
                                  readFile(dataDir("blinky/.cproject")).replace("Ac6 STM32 MCU GCC", name)));
            EXPECT_EQ(messageOf([&] { importDuvurovProject(projectFile); }),
                      std::string("Unsupported toolchain ") + name);
        }

        // No executable configuration leaves no project for the source tree.
        ASSERT_TRUE(writeFile(
            dir.path() + "/blinky/.cproject",
            readFile(dataDir("blinky/.cproject")).replace("buildArtefactType.exe", "buildArtefactType.staticLib")));
        EXPECT_EQ(messageOf([&] { importDuvurovProject(projectFile); }),
                  "No executable build configuration in " + (dir.path() + "/blinky/.cproject").toStdString());

        // Two elements are left open, so the parser fails. Just the path at the start of the
        // message is compared, since the rest is the parser's own text.
        ASSERT_TRUE(writeFile(dir.path() + "/blinky/.cproject", "<cproject><storageModule>"));
        const std::string broken = messageOf([&] { importDuvurovProject(projectFile); });
        EXPECT_EQ(broken.rfind((dir.path() + "/blinky/.cproject: ").toStdString(), 0), 0u) << broken;

        // With the file gone the failure moves from parsing to opening, and the message from
        // loadDomDocument reaches the caller unchanged.
        QFile::remove(dir.path() + "/blinky/.cproject");
        EXPECT_EQ(messageOf([&] { importDuvurovProject(projectFile); }),
                  "Cannot open " + (dir.path() + "/blinky/.cproject").toStdString() + " for reading");
        // Repeated at the end, this covers all the failed imports since the first check.
        EXPECT_FALSE(QFileInfo::exists(dir.path() + "/blinky/project.qvProject"));
    });
}

TEST_F(ImportFixture, LongUnknownDeviceNameFailsCleanly)
{
    inChild([&] {
        // The full name has to come back in the message. A message built in a buffer of fixed size
        // would cut it, and the prefix comparison below would fail.
        const std::string longName(5000, 'X');
        const QString projectFile =
            blinky([&](QByteArray& text) { text.replace("STM32F407VGTx", QByteArray::fromStdString(longName)); });
        const std::string message = messageOf([&] { importDuvurovProject(projectFile); });
        // The name of the unsupporting side is left open. On failure just the first 80 characters
        // are printed, which keeps the log readable with a name of 5000.
        EXPECT_EQ(message.rfind("Device " + longName + " is not supported by ", 0), 0u) << message.substr(0, 80);
    });
}

// Build configurations of one project, each a "cdtBuildSystem" module.
const char* const kConfigurationsProject = R"x(<?xml version="1.0"?>
<projectDescription>
  <name>multi</name>
  <variableList>
    <variable><name>DRV</name><value>$%7BPARENT-1-PROJECT_LOC%7D</value></variable>
    <variable><name>EMPTY</name><value></value></variable>
  </variableList>
  <linkedResources>
    <link><name>Drivers</name><type>2</type><locationURI>DRV/Drivers</locationURI></link>
  </linkedResources>
</projectDescription>)x";

// Puts several rules into one file. The first module has a moduleId that merely begins like the
// right one, so it must be ignored. Lib is a static library and NoBuilder has no builder element,
// so neither yields settings. Debug and Release are imported. In Release the quotes of the command
// are escaped twice, so after XML parsing the text still contains quote entities that the import
// has to decode.
const char* const kConfigurationsCproject = R"x(<?xml version="1.0"?>
<cproject>
  <storageModule moduleId="cdtBuildSystemX"><configuration name="Ignored" buildArtefactType="x.exe"/></storageModule>
  <storageModule moduleId="cdtBuildSystem">
    <configuration name="Lib" buildArtefactType="org.eclipse.cdt.build.core.buildArtefactType.staticLib">
      <folderInfo><toolChain name="Ac6 STM32 MCU GCC"><builder/></toolChain></folderInfo>
      <sourceEntries><entry excluding="Src/lib.c" kind="sourcePath" name=""/></sourceEntries>
    </configuration>
  </storageModule>
  <storageModule moduleId="cdtBuildSystem">
    <configuration name="NoBuilder" buildArtefactType="x.exe">
      <folderInfo><toolChain name="Ac6 STM32 MCU GCC"><option name="Mcu" value="STM32F103C8"/></toolChain></folderInfo>
    </configuration>
  </storageModule>
  <storageModule moduleId="cdtBuildSystem">
    <configuration name="Debug" buildArtefactType="x.exe" artifactName="${ProjName}" artifactExtension="elf"
                   postbuildStep="# only a comment">
      <folderInfo><toolChain name="Ac6 STM32 MCU GCC">
        <option name="Mcu" value="STM32F407VG"/>
        <builder buildPath="${workspace_loc:/multi/Debug"/>
        <tool name="MCU GCC Compiler">
          <option valueType="includePath"><listOptionValue value="&quot;${workspace_loc:/${ProjName}/Drivers}&quot;"/>
            <listOptionValue value="${workspace_loc:/${ProjName}/Missing}"/></option>
          <option name="Optimization Level" value="x.level.most"/>
          <option name="Debug Level" value="x.level.max"/>
        </tool>
      </toolChain></folderInfo>
    </configuration>
  </storageModule>
  <storageModule moduleId="cdtBuildSystem">
    <configuration name="Release" buildArtefactType="x.exe" artifactName="${ProjName}" artifactExtension="elf"
                   postbuildStep="arm-none-eabi-objcopy -O binary &amp;quot;${BuildArtifactFileName}&amp;quot; &amp;quot;${BuildArtifactFileBaseName}.bin&amp;quot; # copy">
      <folderInfo><toolChain name="Ac6 STM32 MCU GCC">
        <option name="Mcu" value="STM32F103C8"/>
        <builder/>
      </toolChain></folderInfo>
    </configuration>
  </storageModule>
</cproject>)x";

TEST_F(ImportFixture, ConfigurationRules)
{
    inChild([&] {
        ASSERT_TRUE(writeFile(dir.path() + "/multi/.project", kConfigurationsProject));
        ASSERT_TRUE(writeFile(dir.path() + "/multi/.cproject", kConfigurationsCproject));
        ProjectElement* project = reopen(importDuvurovProject(dir.path() + "/multi/.project"));
        ASSERT_TRUE(project);
        EXPECT_EQ(project->name(), "multi");
        // The first executable configuration's device made the project.
        EXPECT_EQ(value(project, "arm_core_type", "Common"), "Cortex-M4");

        // Returns a marker for an option that has no value of its own. This keeps "not set" apart
        // from "set to an empty string", and the checks below rely on the difference.
        auto own = [&](const char* configuration, const char* option) {
            QString text;
            return project->findPropertyValue(configuration, option, text, nullptr) ? text : QStringLiteral("<none>");
        };
        EXPECT_EQ(own("Lib", "c_preprocessor_definitions"), "<none>");
        EXPECT_EQ(own("NoBuilder", "c_preprocessor_definitions"), "<none>");
        // The first item goes through the linked folder: the link points to DRV/Drivers, DRV holds
        // the percent-encoded macro for the project's parent folder, and so the path becomes
        // "$(ProjectDir)/../Drivers". No link is called Missing, so that item is taken as a folder
        // of the project, even though none exists on disk.
        EXPECT_EQ(own("Debug", "c_user_include_directories"), "$(ProjectDir)/../Drivers;$(ProjectDir)/Missing");
        EXPECT_EQ(own("Debug", "gcc_optimization_level"), "Level 3");
        EXPECT_EQ(own("Debug", "gcc_debugging_level"), "Level 3");
        // The flags repeat the two levels mapped above. No floating-point option is given, so the
        // target part consists of the core alone, unlike in the worked example.
        EXPECT_EQ(own("Debug External", "c_additional_options"), ";-O3;-g3;-mcpu=cortex-m4");
        // Ac6 builds in a folder named after the configuration, whatever the builder says.
        EXPECT_EQ(own("Debug External", "build_output_directory"), "Debug");
        // The command is nothing but a comment, so it is stored as an empty string and its working
        // directory is still set. The pre-build step has no attribute at all, and there the option
        // stays unset.
        EXPECT_EQ(own("Debug External", "linker_post_build_command"), "");
        EXPECT_EQ(own("Debug External", "linker_post_build_command_wd"), "$(ProjectDir)/Debug");
        EXPECT_EQ(own("Debug External", "linker_pre_build_command"), "<none>");
        EXPECT_EQ(own("Debug External", "link_linker_script_file"), "");
        // Release names an STM32F103C8 and still gets the Cortex-M4 flag, because the core belongs
        // to the project and was fixed by the first imported configuration. With no compiler tool
        // the levels are the presets, -g2 and -Os.
        EXPECT_EQ(own("Release External", "c_additional_options"), ";-g2;-Os;-mcpu=cortex-m4");
        EXPECT_EQ(own("Release External", "build_output_directory"), "Release");
        // Traces the whole treatment of a command: the "# copy" comment is cut off, the entities
        // become quotes, ${BuildArtifactFileName} becomes "multi.elf" and the base name "multi",
        // and the toolchain folder is put before the arm-none-eabi program.
        EXPECT_EQ(own("Release External", "linker_post_build_command"),
                  "$(ToolChainDir)/arm-none-eabi-objcopy -O binary \"multi.elf\" \"multi.bin\"");
    });
}

// This toolchain names no device and states its build folder in the builder's buildPath. Debug has
// a complete workspace_loc macro there, Release one without its closing brace. The include items
// mix backslashes with outer blanks, and the second compiler tool is there to show that its list
// is not added.
const char* const kCrossArmCproject = R"x(<?xml version="1.0"?>
<cproject>
  <storageModule moduleId="cdtBuildSystem">
    <configuration name="Debug" buildArtefactType="x.exe" artifactName="${ProjName}" artifactExtension="elf"
                   prebuildStep="make-version.sh" postbuildStep="arm-none-eabi-size ${BuildArtifactFileName}">
      <folderInfo><toolChain name="Cross ARM GCC">
        <builder buildPath="${workspace_loc:/cross}/Debug"/>
        <tool name="Cross ARM C Compiler">
          <option valueType="includePath"><listOptionValue value="..\Inc\"/><listOptionValue value=" ../Src "/></option>
          <option valueType="definedSymbols"><listOptionValue value="DEBUG"/><listOptionValue value="STM32F103xB"/></option>
        </tool>
        <tool name="Cross ARM C++ Compiler">
          <option valueType="includePath"><listOptionValue value="../Other"/></option>
        </tool>
        <tool name="Cross ARM C Linker">
          <option superClass="ilg.gnuarmeclipse.managedbuild.cross.option.c.linker.scriptfile">
            <listOptionValue value="..\flash.ld"/></option>
          <option superClass="ilg.gnuarmeclipse.managedbuild.cross.option.c.linker.otherobjs">
            <listOptionValue value="${ProjDirPath}/lib/x.a"/><listOptionValue value="../obj/y.o"/></option>
        </tool>
      </toolChain></folderInfo>
    </configuration>
  </storageModule>
  <storageModule moduleId="cdtBuildSystem">
    <configuration name="Release" buildArtefactType="x.exe" artifactName="cross" artifactExtension="elf">
      <folderInfo><toolChain name="Cross ARM GCC"><builder buildPath="${workspace_loc:/cross/Release"/></toolChain></folderInfo>
    </configuration>
  </storageModule>
</cproject>)x";

TEST_F(ImportFixture, CrossArmGccMapping)
{
    inChild([&] {
        ASSERT_TRUE(
            writeFile(dir.path() + "/cross/.project", "<projectDescription><name>cross</name></projectDescription>"));
        ASSERT_TRUE(writeFile(dir.path() + "/cross/.cproject", kCrossArmCproject));
        // QFile::copy does not create folders, so this has to come after the files above have been
        // written into "cross". The script must really exist, because the placement file checked
        // below is derived from it.
        ASSERT_TRUE(QFile::copy(dataDir("blinky/STM32F407VGTx_FLASH.ld"), dir.path() + "/cross/flash.ld"));
        // Supplies the device that the project files do not name. It is global, so it is set just
        // before the import and cleared right after it, to keep it from deciding the device of a
        // later one.
        commandLineDeviceName = "STM32F103C8";
        const QString solutionFile = importDuvurovProject(dir.path() + "/cross/.project");
        commandLineDeviceName = nullptr;
        ProjectElement* project = reopen(solutionFile);
        ASSERT_TRUE(project);
        EXPECT_TRUE(QFileInfo::exists(dir.path() + "/cross/flash.icf"));
        auto own = [&](const char* configuration, const char* option) {
            QString text;
            return project->findPropertyValue(configuration, option, text, nullptr) ? text : QStringLiteral("<none>");
        };
        EXPECT_EQ(own("Debug", "c_user_include_directories"), "$(ProjectDir)/Inc;$(ProjectDir)/Src");
        EXPECT_EQ(own("Debug", "c_preprocessor_definitions"), "DEBUG;STM32F103xB");
        EXPECT_EQ(own("Debug", "linker_additional_files"), "lib/x.a;obj/y.o");
        // The project has no floating-point option, so nothing is stored. A default written here
        // would look like a choice the project had made.
        EXPECT_EQ(own("Debug", "arm_fp_abi"), "<none>");
        EXPECT_EQ(own("Debug External", "link_linker_script_file"), "flash.ld");
        EXPECT_EQ(own("Debug External", "build_output_directory"), "Debug");
        // The core comes from the device given above: an STM32F103 part has a Cortex-M3. The
        // levels are the presets again, as the project names none.
        EXPECT_EQ(own("Debug External", "c_additional_options"), ";-g2;-Os;-mcpu=cortex-m3");
        // A command of the project's own passes through unchanged. The arm-none-eabi tool in the
        // next check gets the toolchain folder in front, because it need not be on the search
        // path.
        EXPECT_EQ(own("Debug External", "linker_pre_build_command"), "make-version.sh");
        EXPECT_EQ(own("Debug External", "linker_post_build_command"), "$(ToolChainDir)/arm-none-eabi-size cross.elf");
        // Without a "}" the build path stays whole.
        EXPECT_EQ(own("Release External", "build_output_directory"), "${workspace_loc:/cross/Release");
        // The file name is still appended to the folder with a slash, even when that folder is the
        // unresolved macro text.
        EXPECT_EQ(own("Release External", "build_output_file_name"), "${workspace_loc:/cross/Release/cross.elf");
    });
}

// The output folder and file of each form a builder's build path takes.
TEST_F(ImportFixture, CrossArmGccBuildPaths)
{
    // The folder is what follows the closed workspace_loc macro: "${workspace_loc:/cross}/Debug"
    // gives "Debug" and the file "Debug/cross.elf". When nothing follows, the folder is empty and
    // the file name stands alone, without a leading slash. The row with ${ProjName} inside the
    // macro has two closing braces and must give the same result. Without a closing brace the text
    // is kept whole.
    const struct {
        const char* builder;
        const char* directory;
        const char* file;
    } rows[] = {
        {"<builder/>", "", "cross.elf"},
        {R"(<builder buildPath="${workspace_loc:/cross}"/>)", "", "cross.elf"},
        {R"(<builder buildPath="${workspace_loc:/cross}/Debug"/>)", "Debug", "Debug/cross.elf"},
        {R"(<builder buildPath="${workspace_loc:/${ProjName}}/Debug"/>)", "Debug", "Debug/cross.elf"},
        {R"(<builder buildPath="${workspace_loc:/cross/Release"/>)", "${workspace_loc:/cross/Release",
         "${workspace_loc:/cross/Release/cross.elf"},
    };
    QByteArray cproject = "<cproject>";
    // Each row becomes a configuration named after its index, so a single import covers the whole
    // table. The number is put in first and the builder text last, so that the second arg call
    // does not have to search the inserted XML for markers.
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i)
        cproject += QStringLiteral("<storageModule moduleId=\"cdtBuildSystem\"><configuration name=\"C%1\" "
                                   "buildArtefactType=\"x.exe\" artifactName=\"${ProjName}\" "
                                   "artifactExtension=\"elf\"><folderInfo><toolChain name=\"Cross ARM GCC\">%2"
                                   "</toolChain></folderInfo></configuration></storageModule>")
                        .arg(i)
                        .arg(QLatin1String(rows[i].builder))
                        .toUtf8();
    cproject += "</cproject>";
    inChild([&] {
        ASSERT_TRUE(
            writeFile(dir.path() + "/cross/.project", "<projectDescription><name>cross</name></projectDescription>"));
        ASSERT_TRUE(writeFile(dir.path() + "/cross/.cproject", cproject));
        commandLineDeviceName = "STM32F103C8";
        const QString solutionFile = importDuvurovProject(dir.path() + "/cross/.project");
        commandLineDeviceName = nullptr;
        ProjectElement* project = reopen(solutionFile);
        ASSERT_TRUE(project);
        auto own = [&](const QString& configuration, const char* option) {
            QString text;
            return project->findPropertyValue(configuration, option, text, nullptr) ? text : QStringLiteral("<none>");
        };
        for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
            // The index leads back to the configuration written for that row, so the order of the
            // table and of the generated modules has to stay the same.
            const QString configuration = QStringLiteral("C%1 External").arg(i);
            SCOPED_TRACE(rows[i].builder);
            EXPECT_EQ(own(configuration, "build_output_directory"), rows[i].directory);
            EXPECT_EQ(own(configuration, "build_output_file_name"), rows[i].file);
        }
    });
}

// One configuration of each dialect with the same include items, quoted and
// not, in every macro form Eclipse writes.
const char* const kDialectCproject = R"x(<?xml version="1.0"?>
<cproject>
  <storageModule moduleId="cdtBuildSystem">
    <configuration name="Debug" buildArtefactType="x.exe" artifactName="${ProjName}">
      <folderInfo><toolChain name="%1">
        <builder buildPath="${workspace_loc:/quoted}/Debug"/>
        <tool name="%2">
          <option valueType="includePath">
            <listOptionValue value="&quot;../inc&quot;"/>
            <listOptionValue value="../inc"/>
            <listOptionValue value="&quot;${ProjDirPath}/src&quot;"/>
            <listOptionValue value="${ProjDirPath}"/>
            <listOptionValue value="&quot;${workspace_loc:/${ProjName}/src/}&quot;"/>
            <listOptionValue value="${workspace_loc:/${ProjName}/}"/>
            <listOptionValue value="&quot;${workspace_loc:/quoted/inc}&quot;"/>
            <listOptionValue value="&quot;${workspace_loc:/${ProjName}/Drivers/CMSIS}&quot;"/>
            <listOptionValue value="&quot;${workspace_loc:/Other/inc}&quot;"/>
          </option>
          <option valueType="definedSymbols"><listOptionValue value="&quot;DEBUG=1&quot;"/></option>
        </tool>
      </toolChain></folderInfo>
    </configuration>
  </storageModule>
</cproject>)x";

TEST_F(ImportFixture, IncludeItemsOfEveryDialectNameProjectFolders)
{
    // Pairs each toolchain name with the name of its compiler tool. Both are needed, since the
    // toolchain selects the mapper and the mapper finds its options by the tool's name.
    const struct {
        const char* toolChain;
        const char* compiler;
    } dialects[] = {
        {"Ac6 STM32 MCU GCC", "MCU GCC Compiler"},
        {"Atollic ARM Tools", "C Compiler"},
        {"Cross ARM GCC", "Cross ARM C Compiler"},
        {"NXP MCU Tools", "MCU C Compiler"},
    };
    for (const auto& dialect : dialects) {
        SCOPED_TRACE(dialect.toolChain);
        inChild([&] {
            const QString projectDir = dir.path() + "/quoted";
            // The link places Drivers in a vendor folder beside the project. That differs from the
            // plain project path, so the result shows whether the link was followed or the item
            // was just taken as a folder of the project.
            ASSERT_TRUE(writeFile(projectDir + "/.project", R"x(<projectDescription><name>quoted</name>
              <linkedResources><link><name>Drivers</name><type>2</type><locationURI>PARENT-1-PROJECT_LOC/vendor/Drivers</locationURI></link>
              </linkedResources></projectDescription>)x"));
            // Nine include items go in and nine must come out in the same order, with repeats
            // kept. This is where the macro forms that the mappers passed through are resolved:
            // "${workspace_loc:/quoted/inc}" names this very project and becomes
            // "$(ProjectDir)/inc", while the same form with Other in it stays as it is.
            ASSERT_TRUE(writeFile(projectDir + "/.cproject",
                                  QString::fromLatin1(kDialectCproject)
                                      .arg(QLatin1String(dialect.toolChain), QLatin1String(dialect.compiler))
                                      .toUtf8()));
            // Set for all four dialects, since the shared configuration text contains no device
            // option for any of them.
            commandLineDeviceName = "STM32F407VG";
            ProjectElement* project = reopen(importDuvurovProject(projectDir + "/.project"));
            ASSERT_TRUE(project);
            // The same folder quoted or not; the project's own folder by every
            // name; a link still wins; another project's folder stays as written.
            EXPECT_EQ(value(project, "c_user_include_directories", "Debug"),
                      "$(ProjectDir)/inc;$(ProjectDir)/inc;$(ProjectDir)/src;$(ProjectDir);$(ProjectDir)/src;"
                      "$(ProjectDir);$(ProjectDir)/inc;$(ProjectDir)/../vendor/Drivers/CMSIS;"
                      "${workspace_loc:/Other/inc}");
            EXPECT_EQ(value(project, "c_preprocessor_definitions", "Debug"), "DEBUG=1");
        });
    }
}

// "Cross ARM GCC" scripts given by bare name are found on the linker's search
// path and read in order; the output is an ELF file.
TEST_F(ImportFixture, CrossArmScriptListsAndSearchPaths)
{
    inChild([&] {
        const QString projectDir = dir.path() + "/scripts";
        ASSERT_TRUE(
            writeFile(projectDir + "/.project", "<projectDescription><name>scripts</name></projectDescription>"));
        // The scripts lie in a subfolder, so their bare names can be resolved through the search
        // path alone.
        ASSERT_TRUE(writeFile(projectDir + "/ldscripts/mem.ld", "MEMORY { FLASH (rx) : ORIGIN = 0, LENGTH = 512K }\n"));
        ASSERT_TRUE(writeFile(projectDir + "/ldscripts/sections.ld", "SECTIONS { .text : { *(.text) } >FLASH }\n"));
        // The list names three scripts, and libs.ld is deliberately not written to disk. The
        // configuration also has no artifactExtension attribute, which the last check of this test
        // depends on.
        ASSERT_TRUE(writeFile(projectDir + "/.cproject", R"x(<?xml version="1.0"?>
<cproject><storageModule moduleId="cdtBuildSystem">
  <configuration name="Debug" buildArtefactType="x.exe" artifactName="${ProjName}">
    <folderInfo><toolChain name="Cross ARM GCC">
      <builder buildPath="${workspace_loc:/scripts}/Debug"/>
      <tool name="Cross ARM C Linker">
        <option superClass="ilg.gnuarmeclipse.managedbuild.cross.option.c.linker.scriptfile">
          <listOptionValue value="mem.ld"/><listOptionValue value="libs.ld"/><listOptionValue value="sections.ld"/>
        </option>
        <option superClass="ilg.gnuarmeclipse.managedbuild.cross.option.c.linker.paths">
          <listOptionValue value="&quot;../ldscripts&quot;"/>
        </option>
      </tool>
    </toolChain></folderInfo>
  </configuration>
</storageModule></cproject>)x"));
        commandLineDeviceName = "STM32F103C8";
        ProjectElement* project = reopen(importDuvurovProject(projectDir + "/.project"));
        ASSERT_TRUE(project);
        auto own = [&](const char* configuration, const char* option) {
            QString text;
            return project->findPropertyValue(configuration, option, text, nullptr) ? text : QStringLiteral("<none>");
        };
        // There is room for one script file, so the last of the list takes it. The earlier ones
        // are passed as -T options in their original order, because sections.ld uses the FLASH
        // region that mem.ld defines. The search folder goes in front as -L, so that the linker
        // can look for libs.ld there.
        EXPECT_EQ(own("Debug External", "link_linker_script_file"), "ldscripts/sections.ld");
        // A script not found on the search path stays a bare name for the linker to report.
        EXPECT_EQ(own("Debug External", "linker_additional_options"),
                  ";-L$(ProjectDir)/ldscripts;-T$(ProjectDir)/ldscripts/mem.ld;-Tlibs.ld;-mcpu=cortex-m3");
        // With no extension given in the project, the output name still ends in .elf.
        EXPECT_EQ(own("Debug External", "build_output_file_name"), "Debug/scripts.elf");
    });
}

// Import work grows linearly with the number of configurations: hundreds of
// them take seconds, not minutes.
TEST_F(ImportFixture, ManyConfigurationsImportInSeconds)
{
    inChild([&] {
        // Large enough to tell the growth rates apart: going from 80 to 800 configurations costs
        // ten times as much with linear work, but a hundred times with quadratic work.
        constexpr int kConfigurations = 800;
        const QString projectDir = dir.path() + "/many";
        ASSERT_TRUE(writeFile(projectDir + "/.project", "<projectDescription><name>many</name></projectDescription>"));
        // Copying needs an existing folder, so this follows the first file written there. All
        // configurations share the one script.
        ASSERT_TRUE(QFile::copy(dataDir("blinky/STM32F407VGTx_FLASH.ld"), projectDir + "/flash.ld"));
        QByteArray cproject = "<?xml version=\"1.0\"?>\n<cproject>\n";
        for (int i = 0; i < kConfigurations; ++i) {
            // The marker appears several times in the text, and one arg call replaces every
            // occurrence. Configuration 7 is thus Cfg7 with the folder Inc7 and the exclusion
            // only7.c, so no two configurations have the same settings.
            cproject += QStringLiteral(R"x(<storageModule moduleId="cdtBuildSystem">
  <configuration name="Cfg%1" buildArtefactType="x.exe" artifactName="${ProjName}" artifactExtension="elf">
    <folderInfo><toolChain name="Ac6 STM32 MCU GCC"><option name="Mcu" value="STM32F407VG"/><builder/>
      <tool name="MCU GCC Compiler"><option valueType="includePath"><listOptionValue value="../Inc%1"/></option></tool>
      <tool name="MCU GCC Linker"><option name="Linker Script (-T)" value="../flash.ld"/></tool>
    </toolChain></folderInfo>
    <sourceEntries><entry excluding="Src/only%1.c" kind="sourcePath" name=""/></sourceEntries>
  </configuration>
</storageModule>
)x")
                            .arg(i)
                            .toUtf8();
        }
        cproject += "</cproject>\n";
        ASSERT_TRUE(writeFile(projectDir + "/.cproject", cproject));

        QElapsedTimer timer;
        // The clock covers the import alone. Generating the XML and reopening the large solution
        // stay outside the limit.
        timer.start();
        const QString solutionFile = importDuvurovProject(projectDir + "/.project");
        const qint64 elapsed = timer.elapsed();
        EXPECT_LT(elapsed, 15000) << "a quadratic import takes a minute here";
        ProjectElement* project = reopen(solutionFile);
        ASSERT_TRUE(project);
        // Samples the first, the middle and the last configuration, 0, 400 and 799. The numbered
        // include folder reveals settings that ended up under a neighbour's name.
        for (int i : {0, kConfigurations / 2, kConfigurations - 1}) {
            const QString name = QStringLiteral("Cfg%1").arg(i);
            EXPECT_EQ(value(project, "c_user_include_directories", name), QStringLiteral("$(ProjectDir)/Inc%1").arg(i));
            EXPECT_EQ(value(project, "link_linker_script_file", name + " External"), "flash.ld");
        }
    });
}

// Every file of a reopened project, resolved against the project directory,
// with the element that lists it.
QMultiMap<QString, ProjectElement*> projectFiles(ProjectElement* element, const QString& projectDir)
{
    // The key is the cleaned absolute path, so two spellings of one file fall together. A multimap
    // keeps both entries then, and this is what lets the tests notice a file that is listed twice.
    QMultiMap<QString, ProjectElement*> files;
    // A lambda has no name of its own to call, so it is held in a std::function and captured by
    // reference for the recursion. Folders are descended into and not recorded, and elements that
    // are neither file nor folder are passed over.
    std::function<void(ProjectElement*)> collect = [&](ProjectElement* at) {
        for (ProjectElement* child : at->childElements()) {
            if (child->isFile())
                files.insert(QDir::cleanPath(QDir(projectDir).absoluteFilePath(child->fileName())), child);
            else if (child->isFolder())
                collect(child);
        }
    };
    collect(element);
    return files;
}

// The project folder as its own source folder: the reopened solution lists
// each source once, nothing of the output folders or hidden ones, and each
// configuration's excluded paths as excluded from that configuration only.
TEST_F(ImportFixture, RootSourceFolderReopensWithEachFileOnce)
{
    inChild([&] {
        const QString projectDir = dir.path() + "/rootfolder";
        const QString projectFile = writeRootFolderProject(projectDir, cdtDialects().front());
        const QString solutionFile = importDuvurovProject(projectFile);
        const QByteArray first = readFile(solutionFile);
        // The output of the first run now lies inside the folder that is being scanned for
        // sources, and the result must still be the same to the byte.
        EXPECT_EQ(readFile(importDuvurovProject(projectFile)), first);

        ProjectElement* project = reopen(solutionFile);
        ASSERT_TRUE(project);
        const QMultiMap<QString, ProjectElement*> files = projectFiles(project, projectDir);
        // The keys come in ascending order and with repeats, so one comparison with the exact list
        // checks completeness, duplicates and unwanted files together. A new file in the generated
        // project has to be added to the expected list at its sorted place.
        QStringList relative;
        for (const QString& path : files.keys())
            relative.append(QDir(projectDir).relativeFilePath(path));
        // Linker scripts and inputs come from the options alone; the placement
        // file the import wrote beside the script is a project file too.
        EXPECT_EQ(relative, (QStringList{"common/only_b.c", "common/util.c", "common/util.h", "example/a/main.c",
                                         "example/b/main.c", "flash.icf", "project.qvProject", "startup/startup.c"}));
        // Asks for the effective setting, including one inherited from a parent element, since a
        // whole folder may carry the exclusion. A path that is not in the project gives the
        // marker, so it cannot be mistaken for "No".
        auto excluded = [&](const char* path, const char* configuration) {
            ProjectElement* file = files.value(projectDir + "/" + path);
            return file ? system.inheritedPropertyValue(file, system.builtin.build_exclude_from_build,
                                                        QLatin1String(configuration))
                        : QStringLiteral("<none>");
        };
        // The columns a and b hold the expected setting for the configurations A and B. The two
        // main.c files mirror each other, so an exclusion that spread to the other configuration
        // would show in either row.
        const struct {
            const char* path;
            const char* a;
            const char* b;
        } rows[] = {
            {"example/a/main.c", "No", "Yes"}, {"example/b/main.c", "Yes", "No"}, {"common/only_b.c", "Yes", "No"},
            {"common/util.c", "No", "No"},     {"startup/startup.c", "No", "No"},
        };
        // Both the External and the Internal variant of a configuration must agree, as they stem
        // from the same Eclipse entry.
        for (const auto& row : rows) {
            for (const char* configuration : {"A External", "A Internal"})
                EXPECT_EQ(excluded(row.path, configuration), row.a) << row.path << " " << configuration;
            for (const char* configuration : {"B External", "B Internal"})
                EXPECT_EQ(excluded(row.path, configuration), row.b) << row.path << " " << configuration;
        }
    });
}

// A path excluded from a configuration costs the same however many others
// there are: 5,000 excluded files of 5,000 import in a few seconds.
TEST_F(ImportFixture, ThousandsOfExclusionsImportInLinearTime)
{
    inChild([&] {
        const QString projectDir = dir.path() + "/many";
        ASSERT_TRUE(writeFile(projectDir + "/.project", "<projectDescription><name>many</name></projectDescription>"));
        QStringList excluded;
        // Fifty folders of a hundred empty files make 5,000 paths, and all of them go into the
        // exclusion list. Looking up each path by a scan of that list would take up to 25 million
        // comparisons.
        for (int d = 0; d < 50; ++d) {
            for (int f = 0; f < 100; ++f) {
                const QString path = QStringLiteral("d%1/f%2.c").arg(d).arg(f);
                ASSERT_TRUE(writeFile(projectDir + "/" + path, ""));
                excluded.append(path);
            }
        }
        // A single entry carries all the paths, separated by a vertical bar, which is how CDT
        // writes several patterns into one excluding attribute.
        ASSERT_TRUE(writeFile(projectDir + "/.cproject", QStringLiteral(R"x(<?xml version="1.0"?>
<cproject><storageModule moduleId="cdtBuildSystem">
  <configuration name="Debug" buildArtefactType="x.exe" artifactName="${ProjName}" artifactExtension="elf">
    <folderInfo><toolChain name="Ac6 STM32 MCU GCC"><option name="Mcu" value="STM32F030R8Tx"/><builder/>
    </toolChain></folderInfo>
    <sourceEntries><entry excluding="%1" kind="sourcePath" name=""/></sourceEntries>
  </configuration>
</storageModule></cproject>)x")
                                                             .arg(excluded.join('|'))
                                                             .toUtf8()));
        // Measures the processor time of this thread and not the time on the clock, so other load
        // on the machine disturbs the tight limit less.
        const double start = threadCpuMs();
        const QString solutionFile = importDuvurovProject(projectDir + "/.project");
        const double ms = threadCpuMs() - start;
        EXPECT_LT(ms, 2000);
        ProjectElement* project = reopen(solutionFile);
        ASSERT_TRUE(project);
        const QMultiMap<QString, ProjectElement*> files = projectFiles(project, projectDir);
        // Excluded files stay listed in the project, because exclusion is a setting on the file
        // and not its removal. The one beyond the 5,000 sources fits the root folder test above,
        // where the solution file itself is among the listed files.
        EXPECT_EQ(files.size(), 5000 + 1);
        // The first and the last path of the list, where an error in splitting it would show.
        for (const char* path : {"d0/f0.c", "d49/f99.c"}) {
            ProjectElement* file = files.value(projectDir + "/" + path);
            ASSERT_TRUE(file) << path;
            EXPECT_EQ(system.inheritedPropertyValue(file, system.builtin.build_exclude_from_build,
                                                    QStringLiteral("Debug External")),
                      "Yes");
        }
    });
}

// Part numbers as a user of each board gives them.
const QMap<QString, QString> kFallbackDevices = {
    {"STM32F103C8-STM32CubeMX-GnuARMEclipse", "STM32F103C8"},
    {"eclipse-demo-projects", "STM32F407VG"},
    {"protoThreadMcuxpresso", "MKL25Z128xxx4"},
    {"kinetis-K60-smartCar-using-pid", "MK60DN512VLQ10"},
    {"imxrt1060_lcd_arduino", "MIMXRT1062DVL6A"},
};

// Maps a repository to the exact message its import must fail with. A repository that is not
// listed looks up as an empty string, so an unexpected exception fails the comparison as well.
const QMap<QString, QString> kImportErrors = {
    {"LX_Play_S32K148", "Unsupported toolchain ARM Bare-Metal 32-bit Target Binary Toolchain"},
};

// Repositories whose include items are quoted, macro forms and repeats.
const QStringList kIncludeChecked = {"altshuler-Atollic", "imxrt1060_lcd_arduino"};

// Every include directory of every configuration is a folder of the copied
// tree, or names another workspace project that the repository lacks.
void expectIncludeFolders(ProjectElement* project, const QString& projectDir)
{
    for (const QString& configuration : project->configurationMap().keys()) {
        QString includes;
        // A configuration without include directories of its own has nothing to check and is
        // skipped.
        if (!project->findPropertyValue(configuration, QStringLiteral("c_user_include_directories"), includes, nullptr))
            continue;
        for (const QString& entry : includes.split(';', Qt::SkipEmptyParts)) {
            SCOPED_TRACE((configuration + ": " + entry).toStdString());
            EXPECT_FALSE(entry.contains('"'));
            if (entry.startsWith("${workspace_loc:/")) {
                // The prefix "${workspace_loc:/" is 17 characters long, so what follows begins
                // with the project's name. Cutting at the next slash and removing the brace gives
                // "Other" both for "${workspace_loc:/Other/inc}" and for
                // "${workspace_loc:/Other}".
                const QString named = entry.mid(17).section('/', 0, 0).remove('}');
                // The closing brace has been removed by the line above, so an unresolved
                // ${ProjName} shows up as "${ProjName". Neither this nor the project's own name
                // may remain, since both mean a folder that the import could have resolved.
                EXPECT_NE(named, "${ProjName");
                EXPECT_NE(named, project->name());
                // The macro may stay just when the named project is not there. If a sibling folder
                // had a .project file, the reference would have a target.
                EXPECT_FALSE(QFileInfo::exists(projectDir + "/../" + named + "/.project"));
                continue;
            }
            // Past the workspace case no macro is left that would be legitimate, so any remaining
            // "${" is a form the import did not resolve.
            EXPECT_FALSE(entry.contains("${"));
            QString path = entry;
            path.replace("$(ProjectDir)", projectDir);
            EXPECT_TRUE(QFileInfo(path).isDir());
        }
    }
}

// The keys consist of the repository and the project's name, because one repository can hold
// several projects. Projects without an entry give an empty string and are not checked for a
// placement file.
const QMap<QString, QString> kPlacementFiles = {
    {"STM32CubeF0/STM32F0308-Discovery", "STM32F030R8Tx_FLASH.icf"},
    {"ch32v003/GPIO_Toggle", "Link.icf"},
};

// Every CDT project of the corpus imports and its solution reopens.
TEST_F(ImportFixture, CorpusProjectsImportAndReopen)
{
    inChild([&] {
        const QString corpus = QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/cdt-projects");
        if (!QFileInfo(corpus).isDir())
            GTEST_SKIP() << "no corpus";
        int imported = 0;
        // The wanted files begin with a dot and count as hidden, so without the Hidden flag the
        // search would find none of them.
        QDirIterator it(corpus, {".project"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        QStringList projects;
        while (it.hasNext())
            projects.append(it.next());
        // The iterator promises no particular order. Sorting makes the runs repeatable, which
        // matters because projects of one repository share a copied tree.
        projects.sort();
        for (const QString& projectFile : projects) {
            const QString relative = projectFile.mid(corpus.size() + 1);
            const QString repository = relative.section('/', 0, 0);
            const QString copy = dir.path() + "/" + repository;
            // Copies the whole repository and does so once, so that links and relative paths to
            // neighbouring folders still lead somewhere. Later projects of the same repository
            // find the files that earlier imports wrote.
            if (!QFileInfo(copy).isDir()) {
                ASSERT_TRUE(copyTree(corpus + "/" + repository, copy)) << repository.toStdString();
            }
            const QString copiedProject = dir.path() + "/" + relative;
            SCOPED_TRACE(relative.toStdString());
            // "Cross ARM GCC" and "NXP MCU Tools" name no device: the tool's
            // -device supplies it, as a user of those projects would.
            const std::string device = kFallbackDevices.value(repository).toStdString();
            commandLineDeviceName = device.empty() ? nullptr : device.c_str();
            QString solutionFile;
            try {
                solutionFile = importDuvurovProject(copiedProject);
            } catch (const HException& e) {
                EXPECT_EQ(QString::fromStdString(e.message), kImportErrors.value(repository));
                // The exception jumps over the reset further down, so the device has to be cleared
                // here too before the next project.
                commandLineDeviceName = nullptr;
                // An expected failure counts as handled, otherwise the total at the end could not
                // match the number of projects.
                ++imported;
                continue;
            }
            commandLineDeviceName = nullptr;
            // Reached just when nothing was thrown, so a repository that is listed with an error
            // must not get this far.
            EXPECT_FALSE(kImportErrors.contains(repository));
            EXPECT_EQ(solutionFile, QFileInfo(copiedProject).absolutePath() + "/project.qvProject");
            ProjectElement* project = reopen(solutionFile);
            ASSERT_TRUE(project);
            EXPECT_FALSE(project->name().isEmpty());
            // Scripts read through a linked folder, or kept over a stale one, are converted.
            if (kIncludeChecked.contains(repository))
                expectIncludeFolders(project, QFileInfo(copiedProject).absolutePath());
            const QString placement = kPlacementFiles.value(repository + "/" + project->name());
            if (!placement.isEmpty()) {
                EXPECT_TRUE(QFileInfo::exists(QFileInfo(copiedProject).absolutePath() + "/" + placement));
            }
            // No source twice, none of a folder a build writes into.
            const QString projectDir = QFileInfo(copiedProject).absolutePath();
            const QMultiMap<QString, ProjectElement*> files = projectFiles(project, projectDir);
            // Goes through the distinct paths and counts the entries for each, where keys() would
            // visit a doubled file twice.
            for (const QString& path : files.uniqueKeys()) {
                EXPECT_EQ(files.count(path), 1) << path.toStdString();
                // The first folder of the path is compared with the configuration names, because
                // Eclipse builds into a folder named after the configuration. A file from "Debug/"
                // would be a build product and not a source.
                const QString first = QDir(projectDir).relativeFilePath(path).section('/', 0, 0);
                EXPECT_FALSE(project->configurationMap().contains(first)) << path.toStdString();
            }
            // A configuration's exclusions inside a source folder hold for it alone.
            if (relative == "altshuler-Atollic/Atollic/TMDM/.project") {
                // Three variants of the same heap, of which the Debug configuration builds
                // heap_2.c alone. For heap_1.c this means "Yes" in "Debug External" but "No" in
                // "Release External", and heap_2.c is "No" in both. An exclusion stored without
                // its configuration would turn the Release results to "Yes".
                for (const char* heap : {"heap_1.c", "heap_2.c", "heap_3.c"}) {
                    ProjectElement* file = files.value(projectDir + "/FreeRTOS/portable/MemMang/" + heap);
                    ASSERT_TRUE(file) << heap;
                    const bool used = QLatin1String(heap) == QLatin1String("heap_2.c");
                    for (const char* configuration : {"Debug External", "Release External"}) {
                        const bool excluded = QLatin1String(configuration).startsWith(QLatin1String("Debug")) && !used;
                        EXPECT_EQ(system.inheritedPropertyValue(file, system.builtin.build_exclude_from_build,
                                                                QLatin1String(configuration)),
                                  excluded ? "Yes" : "No")
                            << heap << " " << configuration;
                    }
                }
            }
            // Closes the solution before the next round, since the loop reopens another one
            // through the same project system.
            system.closeSolution();
            ++imported;
        }
        // Each turn of the loop either adds one or leaves the test through an ASSERT, so an equal
        // count means that no project was passed over silently.
        EXPECT_EQ(imported, projects.size());
        // Guards against a corpus that is present but nearly empty, where the comparison above
        // would hold even for zero projects.
        EXPECT_GE(imported, 19);
    });
}

} // namespace
