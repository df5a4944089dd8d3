/*
 * Fills the process-wide registry with one table row per language: the extensions, the exact file
 * names, the menu text and a newly allocated tokenizer. Both functions only register and keep
 * nothing themselves, so lookups by extension, name or menu text find these objects through the
 * registry. Each run allocates new objects, so a second run would list every tokenizer twice while
 * the maps point to the newer set.
 */
#include "CodeEditRegistration.h"

#include "CodeEditAssemblyParser.h"
#include "CodeEditBrindleParser.h"
#include "CodeEditCMakeParser.h"
#include "CodeEditDTSParser.h"
#include "CodeEditDocGenParser.h"
#include "CodeEditForthParser.h"
#include "CodeEditLanguages.h"
#include "CodeEditMarkdownParser.h"
#include "CodeEditRegistry.h"
#include "CodeEditVHDLParser.h"
#include "CodeEditXMLParser.h"
#include "CodeSyntaxChecker.h"
#include "base/BuildIdentity.h"

void registerMainWindowCodeEditParsers()
{
    // The ampersand belongs to the description key, so a lookup by description has to pass the
    // text exactly as written here, such as JavaScri&pt.
    registerCodeEditParser({"java"}, {}, QStringLiteral("&Java"), new CodeEditJavaParser);
    registerCodeEditParser({"js", "jse"}, {}, QStringLiteral("JavaScri&pt"), new CodeEditJavaScriptParser);
    registerCodeEditParser({"xml", "xsl", "fo", "htm", "qvProject", "qvSession", "wqp"}, {},
                           QStringLiteral("&XML and HTML"), new CodeEditXMLParser);
    registerCodeEditParser({"vhd", "vhdl", "bsd", "bsdl"}, {}, QStringLiteral("&VHDL"), new CodeEditVHDLParser);
    // Checkers live in maps of their own, so sharing extensions such as xsl with a tokenizer
    // replaces nothing.
    registerCodeSyntaxChecker({"xml", "xsl", "fo", "htm", "html", "qvProject", "qvSession", "wqp"},
                              QStringLiteral("&XML"), new CodeSyntaxXMLChecker);
    registerCodeEditParser({"c", "cpp", "cxx", "cc", "h", "hpp", "hxx", "hh"}, {}, QStringLiteral("&C/C++"),
                           new CodeEditCParser);
    registerCodeEditParser({"ld", "icf"}, {}, QStringLiteral("Link script"), new CodeEditIARLinkScriptParser);
    registerCodeEditParser({"xc"}, {}, QStringLiteral("XC"), new CodeEditXCParser);
    registerCodeEditParser({"fth", "f", "fs"}, {}, QStringLiteral("&Forth"), new CodeEditForthParser);
    registerCodeEditParser({"bas"}, {}, QStringLiteral("Brindle"), new CodeEditBrindleParser);
    registerCodeEditParser({"md"}, {}, QStringLiteral("Markdown"), new CodeEditMarkdownParser);
    // The registry lower-cases extensions, so s and S end up as one key.
    QStringList assembly = {"asm", "s", "S", "inc"};
    // A null result leaves just the four extensions above.
    if (const char* extra = extraAssemblerExtension())
        assembly.prepend(QString::fromLatin1(extra));
    registerCodeEditParser(assembly, {}, QStringLiteral("&Assembly Language"), new CodeEditAssemblyParser);
    registerCodeEditParser({"bat"}, {}, QStringLiteral("&Batch File"), new CodeEditBatchParser);
    registerCodeEditParser({"qvDoc"}, {}, QStringLiteral("&qvDoc"), new CodeEditQvDocParser);
    registerCodeEditParser({"dg"}, {}, QStringLiteral("&DocGen"), new CodeEditDocGenParser);
    // CMakeLists.txt is registered by its full name because its extension, txt, says nothing about
    // CMake.
    registerCodeEditParser({"cmake"}, {"CMakeLists.txt"}, QStringLiteral("CMake File"), new CodeEditCMakeParser);
    registerCodeEditParser({"dts", "dtsi", "dts_compiled", "overlay"}, {}, QStringLiteral("Device Tree"),
                           new CodeEditDTSParser);
    registerCodeEditParser({"yaml"}, {}, QStringLiteral("YAML"), new CodeEditYAMLParser);
}

void registerEditionCodeEditParsers()
{
    registerCodeEditParser({"svf"}, {}, QStringLiteral("&SVF"), new CodeEditSVFParser);
    registerCodeEditParser({"stp", "stapl", "jam"}, {}, QStringLiteral("STAP&L"), new CodeEditSTAPLParser);
}
