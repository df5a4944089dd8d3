// Snapshots of a fixture program stopped under gdb-multiarch on qemu's MPS2
// AN385 board (gdb starts qemu itself over a pipe, no TCP port): at each
// breakpoint the RAM, the registers, the call frame address and gdb's own
// answers (info args, info locals, output EXPR); before the target starts,
// gdb's answers over the file alone and its list of variables.
#pragma once

#include "TestSupport.h"
#include "Tools.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace gdbsnapshot {

constexpr uint32_t ramStart = 0x20000000;
constexpr uint32_t ramSize = 0x10000;

// "gdb-multiarch is not installed" when a tool the snapshots need is missing.
inline std::string missingTools()
{
    return missingProgram({"gdb-multiarch", "qemu-system-arm", "timeout"});
}

// One stop: where, and what gdb answered there.
struct Stop {
    std::string breakpoint;               // "eval.c:84"
    int ignoreCount = 0;                  // crossings passed over before the stop
    std::vector<std::string> expressions; // gdb texts for output
    std::string restoreFile;              // a RAM image restored before the outputs

    bool reached = false;
    std::array<uint32_t, 16> registers{}; // r0-r12, sp, lr, pc
    uint32_t frameAddress = 0;            // "frame at" of info frame
    std::vector<unsigned char> ram;
    std::vector<std::pair<std::string, std::string>> args;   // info args: name, value text
    std::vector<std::pair<std::string, std::string>> locals; // info locals
    std::map<std::string, std::string> outputs;              // expression -> text; absent when gdb failed
};

struct Session {
    std::string error; // why the run failed, else empty
    std::map<std::string, std::string> fileOutputs;
    // info variables before the target starts: the variables with debugging
    // information, as "name" or "static name".
    std::vector<std::string> variables;
    std::vector<Stop> stops;
};

// "/d x" gives the command "output/d x", "x" gives "output x".
inline std::string outputCommand(const std::string& expression)
{
    return expression[0] == '/' ? "output" + expression : "output " + expression;
}

// The line of text, numbered from 1, that holds the marker; 0 when none does.
inline int lineHolding(const std::string& path, const std::string& marker)
{
    int number = 0;
    for (const std::string& line : lines(readFile(path))) {
        ++number;
        if (line.find(marker) != std::string::npos)
            return number;
    }
    return 0;
}

namespace detail {

inline void add(std::string& command, const std::string& gdbCommand)
{
    command += " -ex " + shellQuote(gdbCommand);
}

inline void mark(std::string& command, const std::string& marker)
{
    add(command, "echo \\n@@" + marker + "\\n");
}

// "name = value" lines.
inline std::vector<std::pair<std::string, std::string>> namedValues(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> values;
    for (const std::string& line : lines(text)) {
        const size_t equals = line.find(" = ");
        if (equals == std::string::npos || equals == 0 || line[0] == ' ')
            continue;
        values.emplace_back(line.substr(0, equals), line.substr(equals + 3));
    }
    return values;
}

inline std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \n");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \n") - first + 1);
}

} // namespace detail

// Runs gdb once: the file outputs and info variables first, then each stop in
// turn (breakpoints are crossed in program order), then kills the target.
inline Session run(const std::string& elf, const std::vector<std::string>& fileExpressions, std::vector<Stop> stops)
{
    Session session;
    TempDir dir("zq-gdb");
    if (!dir.isValid()) {
        session.error = "no temporary directory";
        return session;
    }
    std::string command = "timeout -k 5 60 gdb-multiarch -batch -nx";
    // A loaded machine's qemu may answer later than gdb's two seconds.
    for (const char* setting : {"set pagination off", "set width 0", "set height 0", "set confirm off",
                                "set print pretty off", "set print elements 1000", "set remotetimeout 30"})
        detail::add(command, setting);
    for (size_t i = 0; i < fileExpressions.size(); ++i) {
        detail::mark(command, "file " + std::to_string(i));
        detail::add(command, outputCommand(fileExpressions[i]));
    }
    detail::mark(command, "variables");
    detail::add(command, "info variables");
    detail::mark(command, "target");
    detail::add(command, "target remote | exec qemu-system-arm -M mps2-an385 -S -gdb stdio -display none "
                         "-serial null -monitor none -kernel " +
                             shellQuote(elf));
    for (size_t i = 0; i < stops.size(); ++i) {
        detail::add(command, "tbreak " + stops[i].breakpoint);
        if (stops[i].ignoreCount)
            detail::add(command, "ignore $bpnum " + std::to_string(stops[i].ignoreCount));
    }
    for (size_t i = 0; i < stops.size(); ++i) {
        const Stop& stop = stops[i];
        const std::string at = std::to_string(i);
        detail::mark(command, "continue " + at);
        detail::add(command, "continue");
        if (!stop.restoreFile.empty())
            detail::add(command, "restore " + stop.restoreFile + " binary " + std::to_string(ramStart));
        detail::mark(command, "registers " + at);
        detail::add(command, "info registers");
        detail::mark(command, "frame " + at);
        detail::add(command, "info frame");
        detail::mark(command, "args " + at);
        detail::add(command, "info args");
        detail::mark(command, "locals " + at);
        detail::add(command, "info locals");
        for (size_t e = 0; e < stop.expressions.size(); ++e) {
            detail::mark(command, "output " + at + " " + std::to_string(e));
            detail::add(command, outputCommand(stop.expressions[e]));
        }
        detail::add(command, "dump binary memory " + dir.path("ram" + at) + " " + std::to_string(ramStart) + " " +
                                 std::to_string(ramStart + ramSize));
    }
    detail::mark(command, "end");
    detail::add(command, "kill");
    command += " " + shellQuote(elf) + " 2>/dev/null";

    int status = 0;
    const std::string output = commandOutput(command, &status);

    // Sections: the text after each "@@marker" line up to the next one.
    std::map<std::string, std::string> sections;
    std::string current;
    for (const std::string& line : lines(output)) {
        if (line.rfind("@@", 0) == 0) {
            current = line.substr(2);
            sections[current];
        } else if (!current.empty()) {
            std::string& text = sections[current];
            text += (text.empty() ? "" : "\n") + line;
        }
    }
    if (!sections.count("end")) {
        session.error = "gdb did not run to the end (status " + std::to_string(status) + "): " + output;
        return session;
    }
    for (size_t i = 0; i < fileExpressions.size(); ++i) {
        const std::string text = detail::trimmed(sections["file " + std::to_string(i)]);
        if (!text.empty())
            session.fileOutputs[fileExpressions[i]] = text;
    }
    // "41:\tint matrix[2][3];", "64:\tstatic int file_static;", until the
    // symbols without debugging information.
    for (const std::string& line : lines(sections["variables"])) {
        if (line.rfind("Non-debugging symbols", 0) == 0)
            break;
        const size_t tab = line.find(":\t");
        if (tab == std::string::npos || line.back() != ';')
            continue;
        const std::string declaration = line.substr(tab + 2, line.size() - tab - 3);
        // The declarator's name: "f" of "int (*f)(int)", else the identifier
        // (with "::") before any "[" and after the last "*" or blank.
        std::string declarator = declaration;
        const size_t function = declarator.find("(*");
        if (function != std::string::npos)
            declarator = declarator.substr(function + 2, declarator.find(')', function) - function - 2);
        declarator = declarator.substr(0, declarator.find('['));
        declarator = declarator.substr(declarator.find_last_of(" *") + 1);
        const bool isStatic = declaration.rfind("static ", 0) == 0;
        session.variables.push_back(isStatic ? "static " + declarator : declarator);
    }
    for (size_t i = 0; i < stops.size(); ++i) {
        Stop& stop = stops[i];
        const std::string at = std::to_string(i);
        static const char* const names[16] = {"r0", "r1", "r2",  "r3",  "r4",  "r5", "r6", "r7",
                                              "r8", "r9", "r10", "r11", "r12", "sp", "lr", "pc"};
        int found = 0;
        for (const std::string& line : lines(sections["registers " + at])) {
            const std::string name = line.substr(0, line.find(' '));
            for (int r = 0; r < 16; ++r) {
                if (name == names[r]) {
                    stop.registers[size_t(r)] =
                        uint32_t(std::strtoul(line.c_str() + line.find("0x", name.size()), nullptr, 16));
                    ++found;
                }
            }
        }
        const std::string frame = sections["frame " + at];
        const size_t frameAt = frame.find("frame at 0x");
        if (frameAt != std::string::npos)
            stop.frameAddress = uint32_t(std::strtoul(frame.c_str() + frameAt + 9, nullptr, 16));
        stop.args = detail::namedValues(sections["args " + at]);
        stop.locals = detail::namedValues(sections["locals " + at]);
        for (size_t e = 0; e < stop.expressions.size(); ++e) {
            const std::string text = detail::trimmed(sections["output " + at + " " + std::to_string(e)]);
            if (!text.empty())
                stop.outputs[stop.expressions[e]] = text;
        }
        const std::string image = readFile(dir.path("ram" + at));
        stop.ram.assign(image.begin(), image.end());
        stop.reached = found == 16 && frameAt != std::string::npos && stop.ram.size() == ramSize;
        if (!stop.reached && session.error.empty())
            session.error = "gdb did not stop at " + stop.breakpoint + ": " + output;
    }
    session.stops = std::move(stops);
    return session;
}

// The number that a gdb value text starts with, after a "(type) " prefix:
// "(struct node *) 0x2000001c <list_nodes>", "105 'i'", "-1.5", "true".
// False for a text that is no number ("{a = 1, ...}", "BLUE").
inline bool leadingNumber(const std::string& text, bool& isFloat, int64_t& integer, double& real)
{
    std::string rest = text;
    if (!rest.empty() && rest[0] == '(') {
        int depth = 0;
        size_t i = 0;
        for (; i < rest.size(); ++i) {
            depth += rest[i] == '(' ? 1 : rest[i] == ')' ? -1 : 0;
            if (depth == 0)
                break;
        }
        if (i + 2 > rest.size())
            return false;
        rest = rest.substr(i + 2);
    }
    if (rest.rfind("true", 0) == 0 || rest.rfind("false", 0) == 0) {
        isFloat = false;
        integer = rest[0] == 't';
        return true;
    }
    const std::string word = rest.substr(0, rest.find(' '));
    if (word.empty() || !(std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-'))
        return false;
    char* end = nullptr;
    if (word.rfind("0x", 0) == 0) {
        isFloat = false;
        integer = int64_t(std::strtoull(word.c_str(), &end, 16));
    } else if (word.find_first_of(".en") != std::string::npos) {
        isFloat = true;
        real = std::strtod(word.c_str(), &end);
    } else {
        isFloat = false;
        integer = std::strtoll(word.c_str(), &end, 10);
    }
    return end && *end == '\0';
}

namespace detail {

// Parses gdb's print form of a value: structures and arrays in braces, their
// members "name = value", elements with " <repeats N times>", character
// arrays as quoted texts, complex numbers as "1 + 2i"; every scalar goes to
// the path it has in C ("creal(z)" and "cimag(z)" for a complex z).
class ValueFlattener {
public:
    ValueFlattener(const std::string& text, std::map<std::string, std::string>& scalars)
        : m_text(text), m_scalars(scalars)
    {
    }

    bool value(const std::string& path, int depth = 0)
    {
        if (depth > 50)
            return false;
        if (peek() == '"' || peek() == '\'')
            return characters(path);
        if (peek() != '{') {
            const std::string text = scalar();
            m_scalars[path] = text;
            // A complex number: "1 + 2i".
            const size_t sign = text.find_first_of("+-", 1);
            if (sign != std::string::npos && sign >= 2 && text[sign - 1] == ' ' && text.back() == 'i') {
                m_scalars["creal(" + path + ")"] = text.substr(0, sign - 1);
                m_scalars["cimag(" + path + ")"] =
                    (text[sign] == '-' ? "-" : "") + text.substr(sign + 2, text.size() - sign - 3);
            }
            return true;
        }
        ++m_at;
        for (size_t index = 0; peek() != '}';) {
            if (m_at >= m_text.size())
                return false;
            // "name = " before a member; "<N::Base> = " before a base class.
            std::string member;
            const size_t equals = m_text.find(" = ", m_at);
            const size_t stop = m_text.find_first_of(",{}\"'", m_at);
            if (equals != std::string::npos && (stop == std::string::npos || equals < stop)) {
                member = m_text.substr(m_at, equals - m_at);
                m_at = equals + 3;
            }
            const std::string element = member.empty() ? path + "[" + std::to_string(index) + "]" : path + "." + member;
            if (!value(element, depth + 1))
                return false;
            size_t repeats = 1;
            if (m_text.compare(m_at, 10, " <repeats ") == 0) {
                repeats = std::strtoul(m_text.c_str() + m_at + 10, nullptr, 10);
                m_at = m_text.find('>', m_at) + 1;
                for (size_t r = 1; r < repeats && r < 4096; ++r)
                    m_scalars[path + "[" + std::to_string(index + r) + "]"] = m_scalars[element];
            }
            if (member.empty())
                index += repeats;
            if (m_text.compare(m_at, 2, ", ") == 0)
                m_at += 2;
            else if (peek() != '}')
                return false;
        }
        ++m_at;
        return true;
    }

private:
    char peek() const { return m_at < m_text.size() ? m_text[m_at] : '\0'; }

    // One character of a quoted text, its escapes undone.
    int character()
    {
        if (m_text[m_at] != '\\' || m_at + 1 >= m_text.size())
            return static_cast<unsigned char>(m_text[m_at++]);
        const char escaped = m_text[m_at + 1];
        m_at += 2;
        if (escaped >= '0' && escaped <= '7') {
            int code = escaped - '0';
            for (int i = 0; i < 2 && m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '7'; ++i)
                code = code * 8 + (m_text[m_at++] - '0');
            return code & 0xff;
        }
        static const std::string letters = "abtnvfre";
        static const int codes[] = {7, 8, 9, 10, 11, 12, 13, 27};
        const size_t letter = letters.find(escaped);
        return letter == std::string::npos ? static_cast<unsigned char>(escaped) : codes[letter];
    }

    // A character array: quoted texts and "'c' <repeats N times>" runs joined
    // by ", ", then "..." when gdb cut it short. Each character goes to its
    // element, and the terminating zero that gdb leaves out to the next.
    bool characters(const std::string& path)
    {
        const size_t start = m_at;
        std::vector<int> codes;
        bool cut = false;
        bool run = false;
        for (;;) {
            if (peek() == '"') {
                ++m_at;
                while (m_at < m_text.size() && m_text[m_at] != '"')
                    codes.push_back(character());
                if (peek() != '"')
                    return false;
                ++m_at;
                run = false;
            } else if (peek() == '\'') {
                ++m_at;
                const int code = m_at < m_text.size() ? character() : 0;
                if (peek() != '\'' || m_text.compare(m_at + 1, 10, " <repeats ") != 0)
                    return false;
                const size_t count = std::strtoul(m_text.c_str() + m_at + 11, nullptr, 10);
                codes.insert(codes.end(), std::min<size_t>(count, 4096), code);
                m_at = m_text.find('>', m_at) + 1;
                run = true;
            } else {
                return false;
            }
            if (m_text.compare(m_at, 3, "...") == 0) {
                m_at += 3;
                cut = true;
                break;
            }
            // Only a run joins texts: {"ab", "cd"} are two elements.
            const char next = m_at + 2 < m_text.size() ? m_text[m_at + 2] : '\0';
            if (m_text.compare(m_at, 2, ", ") != 0 || !(next == '\'' || (next == '"' && run)))
                break;
            m_at += 2;
        }
        m_scalars[path] = m_text.substr(start, m_at - start);
        for (size_t i = 0; i < codes.size(); ++i)
            m_scalars[path + "[" + std::to_string(i) + "]"] = std::to_string(codes[i]);
        if (!cut)
            m_scalars[path + "[" + std::to_string(codes.size()) + "]"] = "0";
        return true;
    }

    // Up to a comma or brace outside quotes and angle brackets.
    std::string scalar()
    {
        const size_t start = m_at;
        char quote = 0;
        int angles = 0;
        for (; m_at < m_text.size(); ++m_at) {
            const char c = m_text[m_at];
            if (quote) {
                if (c == '\\')
                    ++m_at;
                else if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '<' && m_text.compare(m_at, 9, "<repeats ") != 0) {
                ++angles;
            } else if (c == '>' && angles > 0) {
                --angles;
            } else if (angles == 0 &&
                       (c == ',' || c == '}' || (c == ' ' && m_text.compare(m_at, 10, " <repeats ") == 0))) {
                break;
            }
        }
        return m_text.substr(start, m_at - start);
    }

    const std::string& m_text;
    std::map<std::string, std::string>& m_scalars;
    size_t m_at = 0;
};

} // namespace detail

// The scalars of gdb's print form of the value at path: "local.bits.a" ->
// "2", "local.grid[1][2]" -> "6", "local.name" -> "\"first\\000\\000\"".
inline std::map<std::string, std::string> flatten(const std::string& path, const std::string& text)
{
    std::map<std::string, std::string> scalars;
    detail::ValueFlattener(text, scalars).value(path);
    return scalars;
}

} // namespace gdbsnapshot
