/*
 * Gives each supported language its keyword list and leaves the scanning to
 * CodeEditStandardParser. Each constructor passes the base a flag, true where letter case counts,
 * and then fills primaryKeywords, so a tokenizer is ready once it is constructed. The batch
 * tokenizer alone also overrides nextToken, where it settles remark lines itself and hands the
 * other lines to the base.
 */
#include "CodeEditLanguages.h"

namespace {

// C and C++ share this list, so a C source that names a variable class or new sees it coloured as
// a keyword. Towards the end come words that are keywords of neither standard, such as size_t and
// the compiler extension __attribute__.
const QStringList& cWords()
{
    // Built by the first call, once even if threads race for it, and alive until the process ends,
    // so the returned reference stays valid. The words are not sorted throughout (size_t follows
    // xor_eq), so a lookup must scan them and not bisect.
    static const QStringList words = {"_Alignas",
                                      "_Alignof",
                                      "_Atomic",
                                      "_Bool",
                                      "_Complex",
                                      "_Imaginary",
                                      "_Noreturn",
                                      "_Static_assert",
                                      "_Thread_local",
                                      "alignas",
                                      "alignof",
                                      "and",
                                      "and_eq",
                                      "asm",
                                      "auto",
                                      "bitand",
                                      "bitor",
                                      "bool",
                                      "break",
                                      "case",
                                      "catch",
                                      "char",
                                      "char16_t",
                                      "char32_t",
                                      "class",
                                      "compl",
                                      "const",
                                      "constexpr",
                                      "const_cast",
                                      "continue",
                                      "decltype",
                                      "default",
                                      "delete",
                                      "do",
                                      "double",
                                      "dynamic_cast",
                                      "else",
                                      "enum",
                                      "explicit",
                                      "export",
                                      "extern",
                                      "false",
                                      "float",
                                      "for",
                                      "friend",
                                      "goto",
                                      "if",
                                      "inline",
                                      "int",
                                      "long",
                                      "mutable",
                                      "namespace",
                                      "new",
                                      "noexcept",
                                      "noreturn",
                                      "not",
                                      "not_eq",
                                      "nullptr",
                                      "operator",
                                      "or",
                                      "or_eq",
                                      "overload",
                                      "private",
                                      "protected",
                                      "public",
                                      "register",
                                      "reinterpret_cast",
                                      "restrict",
                                      "return",
                                      "short",
                                      "signed",
                                      "sizeof",
                                      "static",
                                      "static_assert",
                                      "static_cast",
                                      "struct",
                                      "switch",
                                      "template",
                                      "this",
                                      "thread_local",
                                      "throw",
                                      "true",
                                      "try",
                                      "typedef",
                                      "typeid",
                                      "typename",
                                      "union",
                                      "unsigned",
                                      "using",
                                      "virtual",
                                      "void",
                                      "volatile",
                                      "while",
                                      "xor",
                                      "xor_eq",
                                      "size_t",
                                      "ptrdiff_t",
                                      "wchar_t",
                                      "sfrb",
                                      "sfrw",
                                      "__code",
                                      "__monitor",
                                      "__interrupt",
                                      "__toplevel",
                                      "__packed",
                                      "__attribute__",
                                      "__asm__",
                                      "__inline__",
                                      "__label__"};
    return words;
}

} // namespace

CodeEditCParser::CodeEditCParser() : CodeEditStandardParser(true)
{
    // Assignment replaces whatever the list held, where the other languages append. Qt shares a
    // list's data between copies, so a further C tokenizer costs a reference count and no new
    // strings; the data is duplicated only if a tokenizer changes its own list.
    primaryKeywords = cWords();
}

CodeEditXCParser::CodeEditXCParser() : CodeEditStandardParser(true)
{
    // XC extends C with channels, ports, timers and parallel statements, hence chan, port, timer
    // and par beside the C words. It has no C++ words: class, which the C list holds, is plain
    // here.
    primaryKeywords.append(QStringList{
        "auto",      "else",    "return",   "union",  "break",  "enum",    "short",    "unsigned", "case",
        "extern",    "signed",  "void",     "char",   "for",    "sizeof",  "volatile", "const",    "if",
        "static",    "while",   "continue", "int",    "struct", "default", "long",     "switch",   "do",
        "register",  "typedef", "buffered", "inline", "out",    "slave",   "chan",     "isnull",   "par",
        "streaming", "chanend", "master",   "port",   "timer",  "core",    "null",     "select",   "transaction",
        "in",        "on",      "service",  "when",   "clock",  "accept",  "claim",    "float",    "restrict",
        "asm",       "double",  "module"});
}

// The false makes letter case irrelevant: module, Module and MODULE all count as the keyword. The
// list has single letters, so a lone R or W matches too.
CodeEditMDParser::CodeEditMDParser() : CodeEditStandardParser(false)
{
    primaryKeywords.append(QStringList{"module", "note", "is", "at", "size", "type", "device", "family", "manufacturer",
                                       "version", "file", "for", "section", "feature", "memory", "ditto", "r", "w",
                                       "w1"});
}

CodeEditJavaParser::CodeEditJavaParser() : CodeEditStandardParser(true)
{
    // In Java true, false and null are literals, not keywords; being in this list gives them the
    // same colour. const and goto are reserved words without a use in the language.
    primaryKeywords.append(QStringList{
        "abstract", "boolean",   "break",     "byte",   "case",   "catch",      "char",         "class",
        "const",    "continue",  "default",   "do",     "double", "else",       "extends",      "final",
        "finally",  "float",     "for",       "goto",   "if",     "implements", "import",       "instanceof",
        "int",      "interface", "long",      "native", "new",    "package",    "private",      "protected",
        "public",   "return",    "short",     "static", "super",  "switch",     "synchronized", "this",
        "throw",    "throws",    "transient", "try",    "void",   "volatile",   "while",        "true",
        "false",    "null"});
}

CodeEditJavaScriptParser::CodeEditJavaScriptParser() : CodeEditStandardParser(true)
{
    // Beside the words of working statements the list holds names that early ECMAScript editions
    // only reserved, such as abstract, boolean and goto. true, false and null are absent, unlike
    // in the Java list. Code blocks marked js or javascript in documentation files use this
    // tokenizer too, so a change here shows there as well.
    primaryKeywords.append(QStringList{
        "break",   "case",     "catch",     "continue", "default",      "delete",     "do",        "else",
        "finally", "for",      "function",  "if",       "in",           "instanceof", "new",       "return",
        "switch",  "this",     "throw",     "try",      "typeof",       "var",        "void",      "while",
        "with",    "abstract", "boolean",   "byte",     "char",         "class",      "const",     "debugger",
        "double",  "enum",     "export",    "extends",  "final",        "float",      "goto",      "implements",
        "import",  "int",      "interface", "long",     "native",       "package",    "private",   "protected",
        "public",  "short",    "static",    "super",    "synchronized", "throws",     "transient", "volatile"});
}

CodeEditSTAPLParser::CodeEditSTAPLParser() : CodeEditStandardParser(true)
{
    // Case counts here, so IF is coloured and if is not. RESET, IDLE, the seven DR names from
    // DRSELECT to DRUPDATE and the seven IR names from IRSELECT to IRUPDATE are the 2 + 7 + 7 = 16
    // states of the JTAG TAP controller. CHR$ can match only if the scanner counts the dollar sign
    // as part of a word.
    primaryKeywords.append(QStringList{
        "ACTION",   "BOOLEAN",   "CALL",        "CRC",       "DATA",    "DRSCAN",  "DRSTOP",  "ENDDATA",   "ENDPROC",
        "EXIT",     "EXPORT",    "FOR",         "GOTO",      "IF",      "INTEGER", "IRSCAN",  "IRSTOP",    "NEXT",
        "NOTE",     "POP",       "POSTDR",      "POSTIR",    "PREDR",   "PREIR",   "PRINT",   "PROCEDURE", "PUSH",
        "STATE",    "TRST",      "WAIT",        "BOOL",      "CAPTURE", "CHR$",    "COMPARE", "CYCLES",    "INT",
        "MAX",      "OPTIONAL",  "RECOMMENDED", "STEP",      "THEN",    "TO",      "USES",    "USEC",      "VECTOR",
        "VMAP",     "FREQUENCY", "ELSE",        "BEGIN",     "END",     "WHILE",   "WEND",    "REPEAT",    "UNTIL",
        "RESET",    "IDLE",      "DRSELECT",    "DRCAPTURE", "DRSHIFT", "DREXIT1", "DRPAUSE", "DREXIT2",   "DRUPDATE",
        "IRSELECT", "IRCAPTURE", "IRSHIFT",     "IREXIT1",   "IRPAUSE", "IREXIT2", "IRUPDATE"});
}

CodeEditBatchParser::CodeEditBatchParser() : CodeEditStandardParser(true)
{
    // rem is listed although nextToken settles remark lines before the list is used: in "if exist
    // a rem b" the first word is if, so the line goes to the base and rem is looked up there.
    primaryKeywords.append(QStringList{"break", "call",  "chcp",  "chdir",  "cd",   "cls",    "copy",   "ctty", "date",
                                       "del",   "dir",   "echo",  "erase",  "exit", "for",    "goto",   "if",   "md",
                                       "mkdir", "path",  "pause", "prompt", "rem",  "ren",    "rename", "rd",   "rmdir",
                                       "set",   "shift", "time",  "type",   "ver",  "verify", "vol"});
}

// Decides by the first word whether the whole line is a remark. A remark leaves state and
// *braceDelta as they were, so braces in it count for nothing and whatever the base carried over
// from the line before is still pending after it.
ushort* CodeEditBatchParser::nextToken(const ushort* line, ushort* output, int* braceDelta)
{
    if (line) {
        const ushort* p = line;
        while (*p == ' ')
            ++p;
        // Takes a lower-case letter and matches both cases: for 'r' (114) the capital is 114 - 97
        // + 65 = 82, which is 'R'.
        auto is = [](ushort c, char letter) { return c == ushort(letter) || c == ushort(letter - 'a' + 'A'); };
        // The tests stop at the first mismatch, so a short line is not read past its terminating
        // 0: for "r" the second test meets the 0 and p[2] is never touched.
        if (is(p[0], 'r') && is(p[1], 'e') && is(p[2], 'm')) {
            TokenWriter out(output, line);
            out.style(StyleComment);
            // Starts over from line and not from p, or the leading spaces would be missing from
            // the output.
            for (p = line; *p; ++p)
                out.put(*p);
            return out.finish();
        }
    }
    // The writer above exists only for a remark, so the base starts on an untouched output buffer.
    return CodeEditStandardParser::nextToken(line, output, braceDelta);
}

CodeEditIARLinkScriptParser::CodeEditIARLinkScriptParser() : CodeEditStandardParser(true)
{
    // Some words stand in pairs of a long and a short form, such as readonly and ro, readwrite and
    // rw, zeroinit and zi, udata8 and u8; each spelling needs its own entry to be matched. Others
    // are everyday names, such as size, order, first and end, so a symbol with such a name is
    // coloured as a keyword.
    primaryKeywords.append(QStringList{
        "define",       "simple",   "complex",   "ranges",     "place",        "at",           "in",        "memory",
        "block",        "section",  "exported",  "symbol",     "movable",      "with",         "packing",   "none",
        "zeros",        "packbits", "lzss",      "lz77",       "smash",        "auto",         "smallest",  "then",
        "except",       "access",   "elastic",   "size",       "unitbitsize",  "unitbytesize", "region",    "from",
        "to",           "of",       "by",        "do",         "not",          "initialize",   "copy",      "repeat",
        "displacement", "maximum",  "alignment", "fixed",      "order",        "first",        "last",      "start",
        "end",          "address",  "minimum",   "reverse",    "alphabetical", "static",       "base",      "root",
        "overlay",      "keep",     "fill",      "expandable", "readonly",     "ro",           "readwrite", "rw",
        "readexec",     "rx",       "zeroinit",  "zi",         "udata8",       "u8",           "sdata8",    "i8",
        "udata16",      "u16",      "sdata16",   "i16",        "udata32",      "u32",          "sdata32",   "i32",
        "default"});
}
