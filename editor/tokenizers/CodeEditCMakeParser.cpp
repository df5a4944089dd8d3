/*
 * Colours CMake scripts line by line. nextToken offers the current position to a chain of small
 * scanning steps; the first that recognises something writes it, moves the position on and answers
 * true, and the chain starts again from there. The steps share two members: currentStyle, reset
 * for each line, and the inherited state, which carries a continued quoted argument into the next
 * line. The lines of a script therefore need to be passed in order.
 */
#include "CodeEditCMakeParser.h"

#include "CharacterClasses.h"

using namespace charclass;

// The names are added to the inherited list in which word() looks up what it reads. That step
// gathers letters, digits and underscores after a first letter, so an entry with any other
// character, such as a hyphen, could never match.
CodeEditCMakeParser::CodeEditCMakeParser()
{
    primaryKeywords.append(QStringList{"add_custom_command",
                                       "add_custom_target",
                                       "add_definitions",
                                       "add_dependencies",
                                       "add_executable",
                                       "add_library",
                                       "add_subdirectory",
                                       "add_test",
                                       "aux_source_directory",
                                       "break",
                                       "build_command",
                                       "cmake_host_system_information",
                                       "cmake_minimum_required",
                                       "cmake_parse_arguments",
                                       "cmake_policy",
                                       "configure_file",
                                       "continue",
                                       "create_test_sourcelist",
                                       "ctest_build",
                                       "ctest_configure",
                                       "ctest_coverage",
                                       "ctest_empty_binary_directory",
                                       "ctest_memcheck",
                                       "ctest_read_custom_files",
                                       "ctest_run_script",
                                       "ctest_sleep",
                                       "ctest_start",
                                       "ctest_submit",
                                       "ctest_test",
                                       "ctest_update",
                                       "ctest_upload",
                                       "define_property",
                                       "enable_language",
                                       "enable_testing",
                                       "endfunction",
                                       "endmacro",
                                       "execute_process",
                                       "export",
                                       "file",
                                       "find_file",
                                       "find_library",
                                       "find_package",
                                       "find_path",
                                       "find_program",
                                       "fltk_wrap_ui",
                                       "function",
                                       "get_cmake_property",
                                       "get_directory_property",
                                       "get_filename_component",
                                       "get_property",
                                       "get_source_file_property",
                                       "get_target_property",
                                       "get_test_property",
                                       "include",
                                       "include_directories",
                                       "include_external_msproject",
                                       "include_guard",
                                       "include_regular_expression",
                                       "install",
                                       "link_directories",
                                       "list",
                                       "load_cache",
                                       "load_command",
                                       "macro",
                                       "mark_as_advanced",
                                       "math",
                                       "message",
                                       "option",
                                       "project",
                                       "qt_wrap_cpp",
                                       "qt_wrap_ui",
                                       "remove_definitions",
                                       "return",
                                       "separate_arguments",
                                       "set",
                                       "set_directory_properties",
                                       "set_property",
                                       "set_source_files_properties",
                                       "set_target_properties",
                                       "set_tests_properties",
                                       "site_name",
                                       "source_group",
                                       "string",
                                       "target_compile_definitions",
                                       "target_compile_features",
                                       "target_compile_options",
                                       "target_include_directories",
                                       "target_link_libraries",
                                       "target_sources",
                                       "try_compile",
                                       "try_run",
                                       "unset",
                                       "variable_watch",
                                       "build_name",
                                       "exec_program",
                                       "export_library_dependencies",
                                       "install_files",
                                       "install_programs",
                                       "install_targets",
                                       "link_libraries",
                                       "make_directory",
                                       "output_required_files",
                                       "remove",
                                       "subdir_depends",
                                       "subdirs",
                                       "use_mangled_mesa",
                                       "utility_source",
                                       "variable_requires",
                                       "write_file",
                                       "else",
                                       "elseif",
                                       "endif",
                                       "if",
                                       "endforeach",
                                       "endwhile",
                                       "foreach",
                                       "while"});
}

// The steps have to change style through this method. A direct call of out.style would leave
// currentStyle behind, and a later change could then be dropped as already made.
void CodeEditCMakeParser::setStyle(TokenWriter& out, int style)
{
    if (currentStyle != style) {
        out.style(ushort(style));
        currentStyle = style;
    }
}

// Blanks at any code point are accepted here, while the class tests in the later steps stop at
// 254. No style is set, so the indentation stays in the line's initial StyleText.
bool CodeEditCMakeParser::leadingBlanks(const ushort*& in, TokenWriter& out)
{
    const ushort* start = in;
    while (isSpaceAnyCodePoint(*in))
        out.put(*in++);
    return in != start;
}

// Takes an argument that opens here, or goes on with one left open by the line before, which shows
// in the state being equal to the quote. It must not be called at the end of the line: in the
// continued case the first put would step over the terminator. The loop condition in nextToken
// ensures this.
bool CodeEditCMakeParser::quotedArgument(const ushort*& in, TokenWriter& out, ushort quote, ushort escape)
{
    if (*in != quote && state != quote)
        return false;
    setStyle(out, StyleLiteral);
    if (state == 0)
        state = quote;
    out.put(*in++);
    copyQuotedBody(out, in, state, escape);
    return true;
}

// Only "$" directly followed by "{" counts. In "$ENV{X}" the "$" is therefore left to
// otherCharacter and ENV to word(). The second character is read only after the first has matched,
// so the test stays within the line.
bool CodeEditCMakeParser::variableReference(const ushort*& in, TokenWriter& out)
{
    if (in[0] != '$' || in[1] != '{')
        return false;
    setStyle(out, StylePreprocessor);
    out.put(*in++);
    out.put(*in++);
    int depth = 0;
    // The depth counts the braces opened after the first one. In "${A_${B}}" the inner "{" raises
    // it to 1, the next "}" lowers it to 0, and the last "}" finds 0 and ends the reference. The
    // whole is one stretch of colour. Without the closing brace it runs to the end of the line and
    // no further.
    while (*in) {
        const ushort c = *in;
        out.put(*in++);
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (depth == 0)
                break;
            --depth;
        }
    }
    state = 0;
    return true;
}

// The word is measured first and written afterwards, because its style has to be announced before
// its first character. The full run is looked up, so include_directories is compared as a whole
// and not as include.
bool CodeEditCMakeParser::word(const ushort*& in, TokenWriter& out)
{
    if (!isLetter(*in))
        return false;
    const ushort* start = in;
    while (isLetterOrDigit(*in) || *in == '_')
        ++in;
    setStyle(out, containsWord(primaryKeywords, start, int(in - start)) ? StyleKeyword : StyleText);
    for (const ushort* c = start; c < in; ++c)
        out.put(*c);
    return true;
}

// A number starts with a digit and may go on with letters, as in 0x10. A dot ends it: 3.10 becomes
// the literal 3, a dot in StyleText and the literal 10. Digits inside a word such as lib2 do not
// get here, since word() has already taken them.
bool CodeEditCMakeParser::number(const ushort*& in, TokenWriter& out)
{
    if (!isDigit(*in))
        return false;
    setStyle(out, StyleLiteral);
    out.put(*in++);
    while (isLetterOrDigit(*in))
        out.put(*in++);
    return true;
}

// The last step of the chain takes whatever the others declined, one character at a time. As it
// refuses only the terminator, each round of the loop in nextToken makes progress.
bool CodeEditCMakeParser::otherCharacter(const ushort*& in, TokenWriter& out)
{
    if (!*in)
        return false;
    // A plain space keeps the style before it, since it shows no text colour of its own; in "3 4"
    // this saves switching to StyleText and back.
    if (*in != ' ')
        setStyle(out, StyleText);
    out.put(*in++);
    return true;
}

ushort* CodeEditCMakeParser::nextToken(const ushort* line, ushort* output, int*)
{
    TokenWriter out(output, line);
    // The value left by the line before would be wrong here. If that line ended in a comment and
    // this one starts with "#", setStyle would see no change and the comment would go unannounced.
    currentStyle = StyleText;
    if (!line)
        return out.finish();
    const ushort* p = line;
    leadingBlanks(p, out);
    while (*p) {
        // quotedArgument has to come first, because it is the step that looks at the state.
        // Otherwise a continued argument starting with "#" would be taken for a comment. The "||"
        // lets at most one step consume something before the end of the line is tested again.
        if (quotedArgument(p, out, '"', '\\') || variableReference(p, out))
            continue;
        // A comment takes the rest of the line, so names, quotes and references in it are not
        // recognised.
        if (*p == '#') {
            setStyle(out, StyleComment);
            while (*p)
                out.put(*p++);
            state = 0;
            break;
        }
        // These two cannot compete: one needs a letter to start with, the other a digit.
        if (word(p, out) || number(p, out))
            continue;
        otherCharacter(p, out);
    }
    return out.finish();
}
