// The built-in Cortex-M core register groups: counts per core, layouts
// against Arm's CMSIS core headers, and the driver over real SVD files.

#include "toolchains/CorePeripherals.h"
#include "toolchains/SVDFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Both directory strings end in a slash, because callers append a file name or a vendor folder
// straight to them.
const std::string kCmsisDir = std::string(ZQ_CORPUS_DIR) + "/cdt-projects/STM32CubeF0/Drivers/CMSIS/Include/";
const std::string kSvdDir = std::string(ZQ_CORPUS_DIR) + "/svd/cmsis-svd-data/data/";

// Collects the direct children that are MemoryMapElement objects, in document order. A null node
// gives an empty list, so a lookup that found nothing can be passed in and shows up as a count of
// 0. The list borrows the pointers, so the document must outlive it.
std::vector<MemoryMapElement*> children(const XMLNode* node)
{
    std::vector<MemoryMapElement*> list;
    // The null test sits in the initialiser, so the loop body never runs for a null node. The cast
    // drops nodes of other kinds.
    for (XMLNode* child = node ? node->firstChild() : nullptr; child; child = child->nextSibling())
        if (auto* element = dynamic_cast<MemoryMapElement*>(child))
            list.push_back(element);
    return list;
}

// Returns a marker for a missing attribute so that it differs from one that is present but empty;
// the AIRCR check in ScbOfArmv6Cores depends on that difference. The element itself must not be
// null. Feeding the marker to std::stoi throws, so a missing numeric attribute also fails the
// test.
std::string text(const XMLElement* element, const char* name)
{
    const char* value = element->attribute(name);
    return value ? value : "<none>";
}

// Keeps document order, so comparing the result with a literal list checks the order of the
// elements as well as their presence.
std::vector<std::string> names(const XMLNode* node)
{
    std::vector<std::string> list;
    for (MemoryMapElement* element : children(node))
        list.push_back(text(element, "name"));
    return list;
}

// Returns the first child with exactly this name, letter case included, or null. It accepts a null
// node, so lookups can be nested: child(child(scb, "MMFSR"), "MLSPERR") is null when either level
// is absent.
MemoryMapElement* child(const XMLNode* node, const std::string& name)
{
    for (MemoryMapElement* element : children(node))
        if (text(element, "name") == name)
            return element;
    return nullptr;
}

// Lists the attributes in stored order, which lets the layout tests check the sequence as well as
// the set.
std::vector<std::string> attributeNames(const XMLElement* element)
{
    std::vector<std::string> list;
    for (const XMLAttribute& attribute : element->attributes())
        list.push_back(attribute.name);
    return list;
}

// Adds up the children of each register in a group. A register without fields, such as SFAR,
// contributes 0, and so does a null group.
int fieldCount(const XMLNode* group)
{
    int count = 0;
    for (MemoryMapElement* reg : children(group))
        count += static_cast<int>(children(reg).size());
    return count;
}

// A document with an empty "Processor" root and the given CPU description.
std::unique_ptr<SVDFile> makeDocument(int core, bool m0Plus = false, int priorityBits = 3, bool mpu = false,
                                      bool fpu = false)
{
    auto document = std::make_unique<SVDFile>();
    // The length argument is the character count of "Processor", 9, and has to change together
    // with the text.
    document->setRoot(document->createElement(duplicateString("Processor", 9)));
    // The highest interrupt number that these tests set is 511, so 512 names cover the range from
    // 0.
    document->allocateInterruptNames(512);
    document->setCoreInfo(core, m0Plus, priorityBits, mpu, fpu);
    return document;
}

// One core variant under test. The label appears in failure traces and is also the key that
// CmsisException::core is matched against, so renaming a label means renaming it in the exception
// table too.
struct Core {
    const char* label;
    int number;
    // The two ARMv6-M entries share number 0, so this flag is what separates them. It reaches the
    // register builders through the document's core info, not through their core argument.
    bool m0Plus;
    const char* header;
};

// CountsPerCore pairs its expected rows with this table by index. A core added here needs a row at
// the same position there.
const Core kCores[] = {
    {"M0", 0, false, "core_cm0.h"},    {"M0+", 0, true, "core_cm0plus.h"}, {"M3", 3, false, "core_cm3.h"},
    {"M4", 4, false, "core_cm4.h"},    {"M7", 7, false, "core_cm7.h"},     {"M23", 23, false, "core_cm23.h"},
    {"M33", 33, false, "core_cm33.h"},
};

// Every core group of one core: SysTick, SCB, FPU, MPU and, for cores 23
// and 33, SAU.
std::unique_ptr<SVDFile> buildAllGroups(const Core& core)
{
    // The MPU and FPU flags keep their false defaults, yet both groups are still built: the add
    // functions do not consult the flags. Only the driver, addCorePeripherals, makes the groups
    // depend on them.
    auto document = makeDocument(core.number, core.m0Plus);
    addSysTickRegisters(document.get(), false);
    addSCBRegisters(document.get(), core.number, 3, false);
    addFPURegisters(document.get(), core.number, false);
    addMPURegisters(document.get(), core.number, false);
    // These are the two cores that get secure and non-secure register views here. The "_NS"
    // aliases are not built by this helper; a test that wants one adds it itself.
    if (core.number == 23 || core.number == 33)
        addSAURegisters(document.get());
    return document;
}

// The flag moves an address to the non-secure alias by setting bit 17, so 0xE000E010 becomes
// 0xE002E010. The last case separates setting the bit from adding 0x20000: an address already in
// the alias must stay as it is, where addition would give 0xe004ed04. The text is lower case and
// unpadded, hence "0x0" for zero.
TEST(CorePeripheralsTest, AddressText)
{
    EXPECT_EQ(addressText(0xE000E010, false), "0xe000e010");
    EXPECT_EQ(addressText(0xE000E010, true), "0xe002e010");
    EXPECT_EQ(addressText(0, false), "0x0");
    EXPECT_EQ(addressText(0xE002ED04, true), "0xe002ed04");
}

// Register and field counts of every group, per core.
TEST(CorePeripheralsTest, CountsPerCore)
{
    // The alias columns are read for cores 23 and 33 only; the zeros in the other rows are
    // placeholders.
    struct Expected {
        int scbRegisters, scbFields, scbAliasRegisters, scbAliasFields;
        int fpuFields, mpuRegisters, mpuFields;
    };
    // Rows follow kCores. Some differences can be checked by hand: M0+ has one register and one
    // field more than M0, for VTOR. On M33 the alias lacks NSACR, which is secure only and has ten
    // fields, so 41 registers become 40 and 142 fields become 132.
    const Expected expected[] = {
        {9, 31, 0, 0, 14, 5, 19},      {10, 32, 0, 0, 14, 5, 19},  {34, 82, 0, 0, 14, 5, 19},
        {35, 88, 0, 0, 14, 5, 19},     {49, 173, 0, 0, 14, 5, 19}, {38, 111, 38, 111, 14, 7, 22},
        {41, 142, 40, 132, 22, 7, 22},
    };
    for (size_t i = 0; i < std::size(kCores); ++i) {
        const Core& core = kCores[i];
        const Expected& want = expected[i];
        SCOPED_TRACE(core.label);
        const bool secure = core.number == 23 || core.number == 33;
        auto document = makeDocument(core.number, core.m0Plus);
        SVDFile* doc = document.get();
        // Groups are appended in call order, and the name lists at the end of the loop body mirror
        // this sequence. It differs from the driver's, which puts each alias right behind its
        // secure group. SysTick is added without its alias, so no SysTick_NS is expected.
        addSysTickRegisters(doc, false);
        addSCBRegisters(doc, core.number, 3, false);
        if (secure)
            addSCBRegisters(doc, core.number, 3, true);
        addFPURegisters(doc, core.number, false);
        addMPURegisters(doc, core.number, false);
        if (secure) {
            addFPURegisters(doc, core.number, true);
            addMPURegisters(doc, core.number, true);
            addSAURegisters(doc);
        }
        XMLElement* root = doc->rootElement();

        MemoryMapElement* sysTick = child(root, "SysTick");
        ASSERT_TRUE(sysTick);
        // The nine fields are four in SYST_CSR, three in SYST_CALIB and one each in SYST_RVR and
        // SYST_CVR.
        EXPECT_EQ(children(sysTick).size(), 4u);
        EXPECT_EQ(fieldCount(sysTick), 9);

        MemoryMapElement* scb = child(root, "SCB");
        ASSERT_TRUE(scb);
        EXPECT_EQ(static_cast<int>(children(scb).size()), want.scbRegisters);
        EXPECT_EQ(fieldCount(scb), want.scbFields);

        MemoryMapElement* fpu = child(root, "FPU");
        ASSERT_TRUE(fpu);
        EXPECT_EQ(names(fpu), (std::vector<std::string>{"FPCCR", "FPCAR", "FPDSCR"}));
        EXPECT_EQ(fieldCount(fpu), want.fpuFields);

        MemoryMapElement* mpu = child(root, "MPU");
        ASSERT_TRUE(mpu);
        EXPECT_EQ(static_cast<int>(children(mpu).size()), want.mpuRegisters);
        EXPECT_EQ(fieldCount(mpu), want.mpuFields);

        if (secure) {
            MemoryMapElement* scbAlias = child(root, "SCB_NS");
            ASSERT_TRUE(scbAlias);
            EXPECT_EQ(static_cast<int>(children(scbAlias).size()), want.scbAliasRegisters);
            EXPECT_EQ(fieldCount(scbAlias), want.scbAliasFields);
            // The alias groups reuse the secure counts for FPU and MPU, because both views have
            // the same fields on these cores. Only the SCB needs separate alias numbers.
            EXPECT_EQ(fieldCount(child(root, "FPU_NS")), want.fpuFields);
            EXPECT_EQ(fieldCount(child(root, "MPU_NS")), want.mpuFields);
            MemoryMapElement* sau = child(root, "SAU");
            ASSERT_TRUE(sau);
            // One of the seven registers, SFAR, has no fields, so the 16 fields belong to the
            // other six.
            EXPECT_EQ(children(sau).size(), 7u);
            EXPECT_EQ(fieldCount(sau), 16);
            EXPECT_EQ(names(root),
                      (std::vector<std::string>{"SysTick", "SCB", "SCB_NS", "FPU", "MPU", "FPU_NS", "MPU_NS", "SAU"}));
        } else {
            EXPECT_EQ(names(root), (std::vector<std::string>{"SysTick", "SCB", "FPU", "MPU"}));
        }
    }
}

// Core numbers the reader never produces take the Cortex-M3 registers; from
// 4 upward with the lazy-state fault flags.
TEST(CorePeripheralsTest, UnknownCoreNumbersTakeTheM3Group)
{
    // The field counts show which variant was chosen. The M3 group has 82 fields, and cores from 4
    // upward gain MLSPERR and LSPERR, giving 84. The real Cortex-M4 group has 35 registers and 88
    // fields, so core 5 is not treated as a 4.
    const struct {
        int core;
        int fields;
        bool lazyState;
    } cases[] = {{1, 82, false}, {-5, 82, false}, {5, 84, true}, {6, 84, true}, {8, 84, true}, {100, 84, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.core);
        auto document = makeDocument(c.core);
        addSCBRegisters(document.get(), c.core, 3, false);
        MemoryMapElement* scb = child(document->rootElement(), "SCB");
        EXPECT_EQ(children(scb).size(), 34u);
        EXPECT_EQ(fieldCount(scb), c.fields);
        EXPECT_EQ(child(child(scb, "MMFSR"), "MLSPERR") != nullptr, c.lazyState);
        EXPECT_EQ(child(child(scb, "BFSR"), "LSPERR") != nullptr, c.lazyState);
        // The fallback also takes the Cortex-M3 auxiliary control fields, and its register list
        // stops at ID_ISAR5 with nothing core-specific after it.
        EXPECT_EQ(names(child(scb, "ACTLR")), (std::vector<std::string>{"DISFOLD", "DISDEFWBUF", "DISMCYCINT"}));
        EXPECT_EQ(names(scb).back(), "ID_ISAR5");
    }
}

// ---- CMSIS core header comparison ----

// The values of the "#define X_Pos" and "#define X_Msk" lines of a header,
// evaluated over "+", "<<", parentheses, numbers and earlier macros.
class CmsisHeader {
public:
    // Stores the macro texts unevaluated, and evaluation waits until a value is asked for. The
    // order of definitions therefore does not matter, and a mask that names an undefined macro
    // causes trouble only if that mask is requested. A file that cannot be opened leaves the map
    // empty, which callers detect with empty().
    explicit CmsisHeader(const std::string& path)
    {
        std::ifstream stream(path);
        std::stringstream buffer;
        buffer << stream.rdbuf();
        // Comments go before the text is split into lines, since a block comment may span several
        // lines and a trailing one would otherwise end up in a macro's value.
        std::string source = stripComments(buffer.str());
        std::istringstream lines(source);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string directive, name;
            words >> directive >> name;
            // The length test must come before the substr below: for a name shorter than four
            // characters, size() - 4 would wrap around and substr would throw. It also rejects a
            // bare "_Pos" with no prefix.
            if (directive != "#define" || name.size() < 5)
                continue;
            const std::string tail = name.substr(name.size() - 4);
            if (tail != "_Pos" && tail != "_Msk")
                continue;
            std::string value;
            // Takes the rest of the line, including the leading blank. For "#define X_Msk (1UL <<
            // X_Pos)" the stored text is " (1UL << X_Pos)", and the parser skips the blank later.
            std::getline(words, value);
            m_macros[name] = value;
        }
    }

    bool empty() const { return m_macros.empty(); }

    // The value of a macro looked up in any letter case; false when absent.
    bool value(const std::string& name, unsigned long long& result) const
    {
        // The exact spelling is tried first because it is a direct map lookup; the linear scan
        // that ignores case runs only after a miss. When nothing matches, result is left
        // untouched. A macro that exists but cannot be evaluated throws std::runtime_error instead
        // of returning false.
        auto it = m_macros.find(name);
        if (it == m_macros.end()) {
            it = std::find_if(m_macros.begin(), m_macros.end(), [&](const auto& entry) {
                // Sizes are compared first because std::equal reads as many characters from the
                // entry as name has, and would run past the end of a shorter one.
                return entry.first.size() == name.size() &&
                       std::equal(name.begin(), name.end(), entry.first.begin(),
                                  [](char a, char b) { return std::toupper(a) == std::toupper(b); });
            });
            if (it == m_macros.end())
                return false;
        }
        size_t position = 0;
        result = evaluate(it->second, position, 0);
        return true;
    }

private:
    static std::string stripComments(const std::string& source)
    {
        std::string out;
        for (size_t i = 0; i < source.size();) {
            if (source.compare(i, 2, "/*") == 0) {
                const size_t end = source.find("*/", i + 2);
                i = end == std::string::npos ? source.size() : end + 2;
                out += ' ';
            } else if (source.compare(i, 2, "//") == 0) {
                // Stops on the newline rather than behind it. The next pass copies it, so the
                // following line keeps its own start and its "#define" is still recognised.
                i = source.find('\n', i);
                if (i == std::string::npos)
                    i = source.size();
            } else {
                out += source[i++];
            }
        }
        return out;
    }

    // Moves the caller's position in place and stops at the end of the string, so a later compare
    // or index test sees at most size(). The cast is needed because std::isspace is undefined for
    // negative char values.
    static void skipBlanks(const std::string& s, size_t& i)
    {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
    }

    // Reads one operand at i: a parenthesised expression, a number or the name of a stored macro.
    // It leaves i just behind the operand. Together with sum and evaluate it forms a small
    // recursive descent parser in which "+" binds tighter than "<<", as in C: "1UL << 4 + 1" is 1
    // << 5, or 32.
    unsigned long long primary(const std::string& s, size_t& i, int depth) const
    {
        skipBlanks(s, i);
        if (i < s.size() && s[i] == '(') {
            ++i;
            // The depth is passed on unchanged because it counts macro expansions, not
            // parentheses.
            const unsigned long long value = evaluate(s, i, depth);
            skipBlanks(s, i);
            if (i < s.size() && s[i] == ')')
                ++i;
            return value;
        }
        const size_t begin = i;
        while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_'))
            ++i;
        std::string token = s.substr(begin, i - begin);
        // An empty token means that i stands on a character that cannot start an operand, such as
        // "~" or "-", or at the end of the text. Throwing keeps an unsupported expression from
        // passing as 0.
        if (token.empty())
            throw std::runtime_error("bad expression: " + s);
        if (std::isdigit(static_cast<unsigned char>(token[0]))) {
            // Removes integer suffixes from the end, so "1UL" becomes "1". Hexadecimal digits
            // stay, since neither U nor L is one. Base 0 then lets std::stoull recognise the 0x
            // prefix.
            while (!token.empty() && (token.back() == 'U' || token.back() == 'L'))
                token.pop_back();
            return std::stoull(token, nullptr, 0);
        }
        // Nested names must match exactly, unlike the outer lookup. The map holds only "_Pos" and
        // "_Msk" macros, so a value built on any other macro throws. The depth limit ends the
        // recursion of a macro that refers to itself, directly or through others.
        auto it = m_macros.find(token);
        if (it == m_macros.end() || depth > 8)
            throw std::runtime_error("unknown macro: " + token);
        // The referenced macro is parsed from its own beginning with its own position, while i
        // already stands behind the name. Its value comes back as a finished number, as though the
        // macro text were in parentheses.
        size_t position = 0;
        return evaluate(it->second, position, depth + 1);
    }

    // Adds operands from left to right. Blanks are skipped before each test for "+", so the
    // spacing around the operator does not matter.
    unsigned long long sum(const std::string& s, size_t& i, int depth) const
    {
        unsigned long long value = primary(s, i, depth);
        for (skipBlanks(s, i); i < s.size() && s[i] == '+'; skipBlanks(s, i)) {
            ++i;
            value += primary(s, i, depth);
        }
        return value;
    }

    unsigned long long evaluate(const std::string& s, size_t& i, int depth) const
    {
        unsigned long long value = sum(s, i, depth);
        // Comparing at i == size() is allowed and simply finds no match, which ends the loop at
        // the end of the text.
        for (skipBlanks(s, i); s.compare(i, 2, "<<") == 0; skipBlanks(s, i)) {
            i += 2;
            value <<= sum(s, i, depth);
        }
        // Arithmetic runs in 64 bits, but these masks describe 32-bit registers. Cutting the
        // result makes a mask such as 0xFFFFFFFF << 5 come out as 0xFFFFFFE0, without bits above
        // 31.
        return value & 0xFFFFFFFFull;
    }

    // Macro name to unevaluated replacement text. If a header defines a name twice, the later line
    // wins.
    std::map<std::string, std::string> m_macros;
};

// Where a register of our tree sits in the CMSIS names: the macro prefix and
// the bit offset of the register within the CMSIS register.
struct CmsisRegister {
    const char* group;
    const char* name;
    const char* prefix;
    // Added to our field's start before it is compared with the header. DIVBYZERO is bit 9 of
    // UFSR, and UFSR starts at bit 16 of the CMSIS word, so the header must say 25.
    int bitOffset;
};

// Only registers that the naming rule in cmsisPrefix would get wrong need an entry. A new register
// with a different CMSIS name has to be listed here, or its fields are not found in the header and
// are skipped without a comparison.
const CmsisRegister kCmsisRegisters[] = {
    {"SysTick", "SYST_CSR", "SysTick_CTRL", 0},
    {"SysTick", "SYST_RVR", "SysTick_LOAD", 0},
    {"SysTick", "SYST_CVR", "SysTick_VAL", 0},
    {"SysTick", "SYST_CALIB", "SysTick_CALIB", 0},
    {"SCB", "ICTR", "SCnSCB_ICTR", 0},
    {"SCB", "ACTLR", "SCnSCB_ACTLR", 0},
    // The configurable fault status word is split into its three parts.
    {"SCB", "MMFSR", "SCB_CFSR", 0},
    {"SCB", "BFSR", "SCB_CFSR", 8},
    {"SCB", "UFSR", "SCB_CFSR", 16},
    {"SCB", "CSSLER", "SCB_CSSELR", 0},
    {"SCB", "CM7_ITCMCR", "SCB_ITCMCR", 0},
    {"SCB", "CM7_DTCMCR", "SCB_DTCMCR", 0},
    {"SCB", "CM7_AHBPCR", "SCB_AHBPCR", 0},
    {"SCB", "CM7_CACR", "SCB_CACR", 0},
    {"SCB", "CM7_AHBSCR", "SCB_AHBSCR", 0},
    {"SCB", "CM7_ABFSR", "SCB_ABFSR", 0},
    {"SAU", "SFSR", "SAU_SFSR", 0},
};

struct CmsisException {
    // Renamed compares position and mask under the header's field name. PositionOnly leaves the
    // mask alone because evaluating it would throw. Skipped compares nothing, but the header must
    // still define the field for the entry to count as used.
    enum Check { Renamed, PositionOnly, Skipped };
    const char* core; // null: every core
    const char* reg;
    const char* field;
    Check check;
    const char* cmsisField; // the header's name, when it differs
    // Explains the entry to readers of the table; the test does not read it.
    const char* reason;
};

// Each entry must be met by at least one core's header, which the end of
// FieldsMatchCmsisCoreHeaders checks. An entry that no longer applies therefore fails the test
// instead of hiding a mismatch. The M0+ entries leave the same fields of the other cores fully
// compared.
const CmsisException kCmsisExceptions[] = {
    {nullptr, "FPCAR", "ADDRESSS", CmsisException::Renamed, "ADDRESS", "the system's own field name has three S"},
    {nullptr, "CM7_CACR", "ECCDIS", CmsisException::Renamed, "ECCEN", "CMSIS names bit 1 by its enable sense"},
    {nullptr, "MPU_MAIR1", "Attr3", CmsisException::Renamed, "Attr7", "CMSIS numbers MAIR1's fields on from MAIR0's"},
    {nullptr, "MPU_MAIR1", "Attr2", CmsisException::Renamed, "Attr6", "as Attr3"},
    {nullptr, "MPU_MAIR1", "Attr1", CmsisException::Renamed, "Attr5", "as Attr3"},
    {nullptr, "MPU_MAIR1", "Attr0", CmsisException::Renamed, "Attr4", "as Attr3"},
    {nullptr, "CM7_AHBSCR", "INITCOUNT", CmsisException::PositionOnly, nullptr,
     "the header's mask names the undefined SCB_AHBPCR_INITCOUNT_Pos"},
    {nullptr, "CM7_AHBSCR", "TPRI", CmsisException::PositionOnly, nullptr,
     "the header's mask names the undefined SCB_AHBPCR_TPRI_Pos"},
    {"M0+", "MPU_RBAR", "ADDR", CmsisException::Skipped, nullptr,
     "one ARMv7-M MPU layout; the ARMv6-M region base starts at bit 8"},
    {"M0+", "VTOR", "TBLOFF", CmsisException::Skipped, nullptr,
     "one vector table layout; ARMv6-M's offset starts at bit 8"},
};

// Finds the entry for one of our fields, using our name and not the header's. The result points
// into the static table, so its address identifies the entry and can be collected in
// usedExceptions.
const CmsisException* findException(const char* core, const std::string& reg, const std::string& field)
{
    for (const CmsisException& exception : kCmsisExceptions)
        if ((!exception.core || std::strcmp(exception.core, core) == 0) && reg == exception.reg &&
            field == exception.field)
            return &exception;
    return nullptr;
}

// Builds the part of the macro name before the field. Listed registers use the table; otherwise
// SCB and FPU registers get their group in front, so FPCCR becomes "FPU_FPCCR", while MPU_TYPE
// stays as it is. bitOffset is set on each path and is 0 unless the table gives another value.
std::string cmsisPrefix(const std::string& group, const std::string& reg, int& bitOffset)
{
    bitOffset = 0;
    for (const CmsisRegister& entry : kCmsisRegisters)
        if (group == entry.group && reg == entry.name) {
            bitOffset = entry.bitOffset;
            return entry.prefix;
        }
    if (group == "SCB" || group == "FPU")
        return group + "_" + reg;
    return reg; // MPU_TYPE, SAU_CTRL: our names are CMSIS's
}

// Each step clears the lowest set bit, so the loop runs once per set bit: binary 1100 becomes
// 1000, then 0, giving 2.
int popCount(unsigned long long value)
{
    int count = 0;
    for (; value; value &= value - 1)
        ++count;
    return count;
}

// Every field whose CMSIS core header defines it has the header's position
// and width.
TEST(CorePeripheralsTest, FieldsMatchCmsisCoreHeaders)
{
    // Collected across all cores and checked after the loop, because an exception may apply to a
    // single core's header.
    std::set<const CmsisException*> usedExceptions;
    for (const Core& core : kCores) {
        SCOPED_TRACE(core.label);
        const CmsisHeader header(std::string(kCmsisDir) + core.header);
        // A missing or unreadable header must stop the test here; with an empty map each field
        // lookup would fail and be skipped.
        ASSERT_FALSE(header.empty()) << core.header;
        auto document = buildAllGroups(core);
        int compared = 0;
        for (MemoryMapElement* group : children(document->rootElement())) {
            const std::string groupName = text(group, "name");
            for (MemoryMapElement* reg : children(group)) {
                const std::string regName = text(reg, "name");
                int bitOffset = 0;
                const std::string prefix = cmsisPrefix(groupName, regName, bitOffset);
                for (MemoryMapElement* field : children(reg)) {
                    std::string fieldName = text(field, "name");
                    const CmsisException* exception = findException(core.label, regName, fieldName);
                    // From here on fieldName is the header's name. Failure messages read the name
                    // from the element again, so they still show ours.
                    if (exception && exception->cmsisField)
                        fieldName = exception->cmsisField;
                    unsigned long long position = 0, mask = 0;
                    // Not every field of ours has a macro in the header, so an absent position
                    // skips the field. The minimum count after the loops keeps this from skipping
                    // nearly everything.
                    if (!header.value(prefix + "_" + fieldName + "_Pos", position))
                        continue;
                    // Recorded after the lookup succeeded but before the Skipped test. This order
                    // lets a skipped entry still prove that the header defines its field.
                    if (exception)
                        usedExceptions.insert(exception);
                    if (exception && exception->check == CmsisException::Skipped)
                        continue;
                    const int start = std::stoi(text(field, "start")) + bitOffset;
                    const int width = std::stoi(text(field, "size"));
                    SCOPED_TRACE(regName + "." + text(field, "name"));
                    EXPECT_EQ(static_cast<int>(position), start);
                    ++compared;
                    // This exit must stay ahead of the mask lookup: for these fields the mask
                    // refers to an undefined macro, and evaluating it would throw.
                    if (exception && exception->check == CmsisException::PositionOnly)
                        continue;
                    ASSERT_TRUE(header.value(prefix + "_" + fieldName + "_Msk", mask)) << prefix << fieldName;
                    EXPECT_EQ(popCount(mask), width);
                    // The popcount above gives a readable failure for a wrong width; this line
                    // also checks that the bits are contiguous and in place. A field of width 3 at
                    // bit 5 must have the mask 7 << 5, or 0xE0.
                    EXPECT_EQ(mask, ((width >= 32 ? 0xFFFFFFFFull : (1ull << width) - 1) << start) & 0xFFFFFFFFull);
                }
            }
        }
        // The headers define most of the fields: a failed lookup must not
        // pass unnoticed.
        EXPECT_GE(compared, 30);
    }
    // Every exception still applies to some field of some header.
    for (const CmsisException& exception : kCmsisExceptions)
        EXPECT_TRUE(usedExceptions.count(&exception)) << exception.reg << "." << exception.field;
}

// Within every register the fields lie inside the register and never overlap,
// and every element has the attributes of its kind in the model's order.
TEST(CorePeripheralsTest, FieldsFitTheirRegisters)
{
    // These registers are parts of one 32-bit status word and carry their own size attribute. For
    // registers not in this set the test assumes 32 bits and expects no size.
    const std::set<std::string> subWord = {"MMFSR", "BFSR", "UFSR", "MMFSR_NS", "BFSR_NS", "UFSR_NS"};
    for (const Core& core : kCores) {
        SCOPED_TRACE(core.label);
        auto document = buildAllGroups(core);
        // buildAllGroups makes no aliases, so the "_NS" names in the set above are reached only
        // through this call.
        if (core.number == 23 || core.number == 33)
            addSCBRegisters(document.get(), core.number, 3, true);
        for (MemoryMapElement* group : children(document->rootElement())) {
            EXPECT_EQ(attributeNames(group), (std::vector<std::string>{"name", "start", "description"}));
            for (MemoryMapElement* reg : children(group)) {
                const std::string name = text(reg, "name");
                SCOPED_TRACE(name);
                // Built up in the order the attributes must have: name, start, optional size,
                // optional access, description. The NVIC registers use another order, with the
                // description ahead of the start, and are checked in their own tests.
                std::vector<std::string> expected = {"name", "start"};
                if (subWord.count(name))
                    expected.push_back("size");
                if (reg->hasAttribute("access")) {
                    EXPECT_EQ(text(reg, "access"), "ReadOnly");
                    expected.push_back("access");
                }
                expected.push_back("description");
                EXPECT_EQ(attributeNames(reg), expected);
                // The size attribute counts bytes, so UFSR with size 2 has 16 bits for its fields.
                const int bits = subWord.count(name) ? 8 * std::stoi(text(reg, "size")) : 32;
                unsigned long long used = 0;
                for (MemoryMapElement* field : children(reg)) {
                    SCOPED_TRACE(text(field, "name"));
                    EXPECT_EQ(attributeNames(field),
                              (std::vector<std::string>{"name", "start", "size", "description"}));
                    const int start = std::stoi(text(field, "start"));
                    const int width = std::stoi(text(field, "size"));
                    // These three stop the test instead of letting it continue, because the shifts
                    // below need a valid range. With start + width at most 32, they stay well
                    // inside 64 bits.
                    ASSERT_GE(start, 0);
                    ASSERT_GE(width, 1);
                    ASSERT_LE(start + width, bits);
                    const unsigned long long bitsOf = ((1ull << width) - 1) << start;
                    // The overlap test runs before the field is merged into used. If bits 0 to 2
                    // are taken, used is 7; a field of width 2 at bit 2 has the mask 0xC, and the
                    // shared bit 2 fails the check.
                    EXPECT_EQ(used & bitsOf, 0u);
                    used |= bitsOf;
                }
            }
        }
    }
}

// Builds both views in one document. The suffix goes on the group and register names but not on
// the fields, and each address moves by the alias bit: SYST_CALIB at 0xe000e01c becomes
// 0xe002e01c.
TEST(CorePeripheralsTest, SysTickGroup)
{
    auto document = makeDocument(33);
    addSysTickRegisters(document.get(), false);
    addSysTickRegisters(document.get(), true);
    MemoryMapElement* secure = child(document->rootElement(), "SysTick");
    ASSERT_TRUE(secure);
    EXPECT_EQ(text(secure, "start"), "0xe000e010");
    EXPECT_EQ(text(secure, "description"), "24-bit System Timer");
    EXPECT_EQ(names(secure), (std::vector<std::string>{"SYST_CSR", "SYST_RVR", "SYST_CVR", "SYST_CALIB"}));
    EXPECT_EQ(names(child(secure, "SYST_CSR")),
              (std::vector<std::string>{"COUNTFLAG", "CLKSOURCE", "TICKINT", "ENABLE"}));
    EXPECT_EQ(text(child(secure, "SYST_CALIB"), "access"), "ReadOnly");
    EXPECT_FALSE(child(secure, "SYST_CSR")->hasAttribute("access"));
    EXPECT_EQ(text(child(secure, "SYST_CVR"), "description"), "SysTick Current Value Register Register");

    MemoryMapElement* alias = child(document->rootElement(), "SysTick_NS");
    ASSERT_TRUE(alias);
    EXPECT_EQ(text(alias, "start"), "0xe002e010");
    EXPECT_EQ(names(alias), (std::vector<std::string>{"SYST_CSR_NS", "SYST_RVR_NS", "SYST_CVR_NS", "SYST_CALIB_NS"}));
    EXPECT_EQ(text(child(alias, "SYST_CALIB_NS"), "start"), "0xe002e01c");
    EXPECT_EQ(names(child(alias, "SYST_CALIB_NS")), (std::vector<std::string>{"NOREF", "SKEW", "TENMS"}));
}

// ---- NVIC ----

TEST(CorePeripheralsTest, NvicWithoutInterruptsHasNoRegisters)
{
    auto document = makeDocument(4);
    // After the core number come the priority bits, the interrupt slot that counts as interrupt 0,
    // whether descriptions are written, and whether the alias is built. With no interrupt name
    // set, the group itself is still created, but without registers.
    addNVICRegisters(document.get(), 4, 3, 0, true, false);
    MemoryMapElement* nvic = child(document->rootElement(), "NVIC");
    ASSERT_TRUE(nvic);
    EXPECT_EQ(attributeNames(nvic), (std::vector<std::string>{"name", "start", "description"}));
    EXPECT_EQ(text(nvic, "start"), "0xE000E100");
    EXPECT_EQ(text(nvic, "description"), "Nested Vectored Interrupt Controller");
    EXPECT_TRUE(children(nvic).empty());
}

TEST(CorePeripheralsTest, NvicRegistersCoverTheHighestInterrupt)
{
    // The highest interrupt decides the register counts, gaps included. For 40 that is 40 / 32 + 1
    // = 2 registers of each bitmap kind and 40 / 4 + 1 = 11 priority registers, IPR0 to IPR10.
    auto document = makeDocument(4);
    document->setInterruptName(0, "WWDG");
    document->setInterruptName(40, "USART1");
    addNVICRegisters(document.get(), 4, 3, 0, true, false);
    MemoryMapElement* nvic = child(document->rootElement(), "NVIC");

    std::vector<std::string> expected;
    for (const char* kind : {"ISER", "ICER", "ISPR", "ICPR", "IABR"})
        for (int n = 0; n < 2; ++n)
            expected.push_back(std::string("NVIC_") + kind + std::to_string(n));
    for (int n = 0; n <= 10; ++n)
        expected.push_back("NVIC_IPR" + std::to_string(n));
    EXPECT_EQ(names(nvic), expected);

    MemoryMapElement* iser1 = child(nvic, "NVIC_ISER1");
    EXPECT_EQ(attributeNames(iser1), (std::vector<std::string>{"name", "description", "start"}));
    EXPECT_EQ(text(iser1, "start"), "0xE000E104");
    EXPECT_EQ(text(iser1, "description"), "Interrupt Set-Enable Register 1");
    ASSERT_EQ(children(iser1).size(), 1u);
    MemoryMapElement* field = children(iser1)[0];
    EXPECT_EQ(attributeNames(field), (std::vector<std::string>{"name", "start", "size"}));
    EXPECT_EQ(text(field, "name"), "USART1");
    // Interrupt 40 is bit 40 - 32 = 8 of the second register, whose address is one word after the
    // first.
    EXPECT_EQ(text(field, "start"), "8");
    EXPECT_EQ(text(field, "size"), "1");

    MemoryMapElement* iabr0 = child(nvic, "NVIC_IABR0");
    EXPECT_EQ(attributeNames(iabr0), (std::vector<std::string>{"name", "description", "start", "access"}));
    EXPECT_EQ(text(iabr0, "start"), "0xE000E300");
    EXPECT_EQ(text(iabr0, "access"), "ReadOnly");
    EXPECT_EQ(names(child(nvic, "NVIC_ICPR0")), (std::vector<std::string>{"WWDG"}));

    // Priority registers between the two named interrupts exist but stay empty: interrupt 0 falls
    // in IPR0 and interrupt 40 in IPR10.
    for (int n = 0; n <= 10; ++n) {
        MemoryMapElement* ipr = child(nvic, "NVIC_IPR" + std::to_string(n));
        EXPECT_EQ(children(ipr).size(), n == 0 || n == 10 ? 1u : 0u) << n;
    }
    MemoryMapElement* ipr10 = child(nvic, "NVIC_IPR10");
    EXPECT_EQ(text(ipr10, "start"), "0xE000E428");
    EXPECT_EQ(text(ipr10, "description"), "Interrupt Priority Register 10");
    // Interrupt 40 uses byte 0 of its register, and three priority bits sit at the top of that
    // byte: 8 - 3 = 5. The register address is 0xE000E400 + 4 * 10.
    EXPECT_EQ(text(children(ipr10)[0], "start"), "5");
    EXPECT_EQ(text(children(ipr10)[0], "size"), "3");
}

// The values sit on both sides of a register boundary. Interrupt 31 needs 5 * 1 + 8 = 13
// registers, 32 needs 5 * 2 + 9 = 19, and 511, the last slot of the name table, needs 5 * 16 + 128
// = 208.
TEST(CorePeripheralsTest, NvicRegisterCountFollowsMultiplesOf32)
{
    for (int highest : {31, 32, 63, 64, 511}) {
        SCOPED_TRACE(highest);
        auto document = makeDocument(3);
        document->setInterruptName(highest, "LAST");
        addNVICRegisters(document.get(), 3, 3, 0, false, false);
        MemoryMapElement* nvic = child(document->rootElement(), "NVIC");
        const size_t perKind = highest / 32 + 1;
        const size_t priority = highest / 4 + 1;
        EXPECT_EQ(children(nvic).size(), 5 * perKind + priority);
        // Without descriptions nothing carries one.
        EXPECT_FALSE(nvic->hasAttribute("description"));
        EXPECT_FALSE(children(nvic)[0]->hasAttribute("description"));
    }
}

// With four priority bits, the field of byte n starts at 8 * n + 4, giving 4, 12, 20 and 28. Eight
// interrupts are named so that the test also shows interrupts 4 to 7 staying out of IPR0.
TEST(CorePeripheralsTest, NvicPriorityFieldsUseTheTopBitsOfTheirByte)
{
    auto document = makeDocument(4);
    for (int i = 0; i < 8; ++i)
        document->setInterruptName(i, "IRQ" + QString::number(i));
    addNVICRegisters(document.get(), 4, 4, 0, true, false);
    MemoryMapElement* ipr0 = child(child(document->rootElement(), "NVIC"), "NVIC_IPR0");
    std::vector<std::string> starts;
    for (MemoryMapElement* field : children(ipr0)) {
        starts.push_back(text(field, "start"));
        EXPECT_EQ(text(field, "size"), "4");
    }
    EXPECT_EQ(starts, (std::vector<std::string>{"4", "12", "20", "28"}));
}

// The fourth argument is subtracted from the slot index to get the interrupt number. With 2 as the
// first slot, the names in slots 2 and 5 land on bits 0 and 3.
TEST(CorePeripheralsTest, NvicFirstInterruptSlotShiftsTheNames)
{
    auto document = makeDocument(4);
    document->setInterruptName(2, "A");
    document->setInterruptName(5, "B");
    addNVICRegisters(document.get(), 4, 3, 2, true, false);
    MemoryMapElement* iser0 = child(child(document->rootElement(), "NVIC"), "NVIC_ISER0");
    ASSERT_EQ(children(iser0).size(), 2u);
    EXPECT_EQ(text(children(iser0)[0], "start"), "0");
    EXPECT_EQ(text(children(iser0)[1], "start"), "3");
}

// NVIC_ITNS belongs to the secure view only, which therefore has seven registers for one interrupt
// where the alias has six. The suffix follows the register number, as in NVIC_ISER0_NS.
TEST(CorePeripheralsTest, NvicSecureGroupAndAliasOfArmv8Cores)
{
    auto document = makeDocument(33);
    document->setInterruptName(3, "UART0");
    addNVICRegisters(document.get(), 33, 3, 0, true, false);
    addNVICRegisters(document.get(), 33, 3, 0, true, true);
    MemoryMapElement* secure = child(document->rootElement(), "NVIC");
    EXPECT_EQ(names(secure), (std::vector<std::string>{"NVIC_ISER0", "NVIC_ICER0", "NVIC_ISPR0", "NVIC_ICPR0",
                                                       "NVIC_IABR0", "NVIC_ITNS0", "NVIC_IPR0"}));
    EXPECT_EQ(text(child(secure, "NVIC_ITNS0"), "start"), "0xE000E380");
    MemoryMapElement* alias = child(document->rootElement(), "NVIC_NS");
    ASSERT_TRUE(alias);
    EXPECT_EQ(text(alias, "start"), "0xE002E100");
    EXPECT_EQ(names(alias), (std::vector<std::string>{"NVIC_ISER0_NS", "NVIC_ICER0_NS", "NVIC_ISPR0_NS",
                                                      "NVIC_ICPR0_NS", "NVIC_IABR0_NS", "NVIC_IPR0_NS"}));
    MemoryMapElement* iabr = child(alias, "NVIC_IABR0_NS");
    EXPECT_EQ(text(iabr, "start"), "0xE002E300");
    EXPECT_EQ(text(iabr, "access"), "ReadOnly");
    EXPECT_EQ(names(iabr), (std::vector<std::string>{"UART0"}));
    EXPECT_EQ(text(child(alias, "NVIC_IPR0_NS"), "start"), "0xE002E400");

    // Other cores never get ITNS.
    auto m4 = makeDocument(4);
    m4->setInterruptName(3, "UART0");
    addNVICRegisters(m4.get(), 4, 3, 0, true, false);
    EXPECT_EQ(children(child(m4->rootElement(), "NVIC")).size(), 6u);
}

// ---- SCB ----

TEST(CorePeripheralsTest, ScbOfArmv6Cores)
{
    auto document = makeDocument(0);
    addSCBRegisters(document.get(), 0, 2, false);
    MemoryMapElement* scb = child(document->rootElement(), "SCB");
    ASSERT_TRUE(scb);
    EXPECT_EQ(text(scb, "start"), "0xe000e000");
    EXPECT_EQ(text(scb, "description"), "System Control Block");
    EXPECT_EQ(names(scb),
              (std::vector<std::string>{"CPUID", "ICSR", "AIRCR", "SCR", "CCR", "SHPR2", "SHPR3", "SHCSR", "DFSR"}));
    // Start addresses are compared as stored text, so letter case counts: some registers are
    // written in lower case and others in upper case. Their numeric values are checked in the
    // driver tests, after addresses are resolved.
    EXPECT_EQ(text(child(scb, "CPUID"), "start"), "0xe000ed00");
    EXPECT_EQ(text(child(scb, "SHCSR"), "start"), "0xE000ED24");
    EXPECT_EQ(names(child(scb, "SHCSR")), (std::vector<std::string>{"SVCALLPENDED"}));
    EXPECT_EQ(text(child(scb, "DFSR"), "start"), "0xE000ED30");
    EXPECT_EQ(names(child(scb, "AIRCR")),
              (std::vector<std::string>{"VECTKEY", "ENDIANESS", "SYSRESETREQ", "VECTCLRACTIVE"}));
    EXPECT_EQ(names(child(scb, "CCR")), (std::vector<std::string>{"STKALIGN", "UNALIGN_TRP"}));
    EXPECT_EQ(child(child(scb, "ICSR"), "RETTOBASE"), nullptr);
    // Empty descriptions are written as empty attributes.
    MemoryMapElement* clear = child(child(scb, "AIRCR"), "VECTCLRACTIVE");
    ASSERT_TRUE(clear->hasAttribute("description"));
    EXPECT_EQ(text(clear, "description"), "");
    // Two priority bits: SVCall at the top of byte 3.
    MemoryMapElement* svcall = child(child(scb, "SHPR2"), "PRI_11(SVCall)");
    // Byte 3 covers bits 24 to 31, so a two-bit field at its top starts at 24 + 8 - 2 = 30.
    EXPECT_EQ(text(svcall, "start"), "30");
    EXPECT_EQ(text(svcall, "size"), "2");
    EXPECT_EQ(text(svcall, "description"), "Priority of system handler 11 (SVCall)");

    // The same core number with the M0+ flag set: VTOR appears third, right after ICSR.
    auto plus = makeDocument(0, true);
    addSCBRegisters(plus.get(), 0, 2, false);
    EXPECT_EQ(names(child(plus->rootElement(), "SCB"))[2], "VTOR");
}

// A field starts at its byte's first bit plus 8 minus the number of priority bits. SVCall is in
// byte 3 and MemManage in byte 0, so three bits give 29 and 5. Handling counts outside 1 to 8 as 8
// keeps the start and the width within the byte.
TEST(CorePeripheralsTest, ScbPriorityFieldWidths)
{
    const struct {
        int bits;
        const char* svcallStart;
        const char* memManageStart;
        const char* width;
    } cases[] = {{3, "29", "5", "3"},
                 {8, "24", "0", "8"},
                 {1, "31", "7", "1"},
                 // Counts outside 1 to 8 cover the whole byte.
                 {0, "24", "0", "8"},
                 {9, "24", "0", "8"},
                 {-1, "24", "0", "8"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        auto document = makeDocument(7);
        addSCBRegisters(document.get(), 7, c.bits, false);
        MemoryMapElement* scb = child(document->rootElement(), "SCB");
        MemoryMapElement* svcall = child(child(scb, "SHPR2"), "PRI_11(SVCall)");
        MemoryMapElement* memManage = child(child(scb, "SHPR1"), "PRI_4(MemManage)");
        EXPECT_EQ(text(svcall, "start"), c.svcallStart);
        EXPECT_EQ(text(memManage, "start"), c.memManageStart);
        EXPECT_EQ(text(svcall, "size"), c.width);
        EXPECT_EQ(names(child(scb, "SHPR3")),
                  (std::vector<std::string>{"PRI_15(SysTick)", "PRI_14(PendSV)", "PRI_12(DebugMonitor)"}));
    }
    // The NVIC priority fields use the same fallback: a count of 0 gives the whole byte, starting
    // at bit 0.
    auto document = makeDocument(0);
    document->setInterruptName(0, "IRQ0");
    addNVICRegisters(document.get(), 0, 0, 0, true, false);
    MemoryMapElement* field = children(child(child(document->rootElement(), "NVIC"), "NVIC_IPR0"))[0];
    EXPECT_EQ(text(field, "start"), "0");
    EXPECT_EQ(text(field, "size"), "8");
}

TEST(CorePeripheralsTest, ScbOfCortexM7)
{
    auto document = makeDocument(7);
    addSCBRegisters(document.get(), 7, 4, false);
    MemoryMapElement* scb = child(document->rootElement(), "SCB");
    EXPECT_EQ(names(child(scb, "CPACR")),
              (std::vector<std::string>{"CP11", "CP10", "CP7", "CP6", "CP5", "CP4", "CP3", "CP2", "CP1", "CP0"}));
    // The cache description registers lack a field here that the ARMv8-M form has: CLIDR has 10
    // fields on this core and 11 on core 33.
    EXPECT_EQ(child(child(scb, "CLIDR"), "ICB"), nullptr);
    EXPECT_EQ(child(child(scb, "CTR"), "CWG"), nullptr);
    EXPECT_EQ(children(child(scb, "CLIDR")).size(), 10u);
    const std::vector<std::string> all = names(scb);
    const auto cpacr = std::find(all.begin(), all.end(), "CPACR");
    // Must stop the test when CPACR is missing, because cpacr + 1 below would step past the end of
    // the list.
    ASSERT_NE(cpacr, all.end());
    // Compares the whole tail of the group, so a register added, dropped or moved after CPACR is
    // noticed.
    EXPECT_EQ(std::vector<std::string>(cpacr + 1, all.end()),
              (std::vector<std::string>{"CM7_ITCMCR", "CM7_DTCMCR", "CM7_AHBPCR", "CM7_CACR", "CM7_AHBSCR", "CM7_ABFSR",
                                        "IEBR0", "IEBR1", "DEBR0", "DEBR1"}));
    EXPECT_EQ(text(child(scb, "CM7_ITCMCR"), "start"), "0xE000EF90");
    EXPECT_EQ(text(child(scb, "DEBR1"), "start"), "0xE000EFBC");
    EXPECT_EQ(text(child(scb, "CCSIDR"), "access"), "ReadOnly");
    EXPECT_FALSE(child(scb, "CSSLER")->hasAttribute("access"));
    EXPECT_EQ(names(child(scb, "IEBR0")), (std::vector<std::string>{"User-defined", "Type of error", "RAM bank",
                                                                    "RAM location", "Locked", "Valid"}));
    // Sizes of the split fault status registers are in bytes. BFSR starts at 0xe000ed29 because it
    // is the second byte of the word that begins with MMFSR.
    EXPECT_EQ(text(child(scb, "UFSR"), "size"), "2");
    EXPECT_EQ(text(child(scb, "BFSR"), "start"), "0xe000ed29");
}

// The secure view ends with NSACR, which the alias does not have, so the alias ends with CPACR_NS.
// The other checks take a few alias addresses and confirm that bit 17 is set in each.
TEST(CorePeripheralsTest, ScbAliasOfCortexM33)
{
    auto document = makeDocument(33);
    addSCBRegisters(document.get(), 33, 3, false);
    addSCBRegisters(document.get(), 33, 3, true);
    MemoryMapElement* secure = child(document->rootElement(), "SCB");
    MemoryMapElement* alias = child(document->rootElement(), "SCB_NS");
    ASSERT_TRUE(secure && alias);
    EXPECT_EQ(text(alias, "start"), "0xe002e000");
    EXPECT_EQ(names(secure).back(), "NSACR");
    EXPECT_EQ(names(alias).back(), "CPACR_NS");
    EXPECT_EQ(names(child(secure, "NSACR")),
              (std::vector<std::string>{"CP0", "CP1", "CP2", "CP3", "CP4", "CP5", "CP6", "CP7", "CP10", "CP11"}));
    MemoryMapElement* icsr = child(alias, "ICSR_NS");
    ASSERT_TRUE(icsr);
    EXPECT_EQ(text(icsr, "start"), "0xe002ed04");
    EXPECT_NE(child(icsr, "STTNS"), nullptr);
    EXPECT_EQ(text(child(alias, "CPPWR_NS"), "start"), "0xe002e00c");
    EXPECT_EQ(text(child(alias, "ID_MMFR2_NS"), "start"), "0xe002ed58");
    EXPECT_NE(child(child(secure, "UFSR"), "STKOF"), nullptr);
    EXPECT_EQ(children(child(secure, "CLIDR")).size(), 11u);
    // Register names carry the suffix, field names never do.
    for (MemoryMapElement* reg : children(alias)) {
        const std::string name = text(reg, "name");
        EXPECT_EQ(name.substr(name.size() - 3), "_NS");
        for (MemoryMapElement* field : children(reg))
            EXPECT_EQ(text(field, "name").find("_NS"), std::string::npos);
    }
}

// ---- FPU, MPU, SAU ----

TEST(CorePeripheralsTest, FpuMpuAndSauLayouts)
{
    // Core 4 stands for the older MPU layout, with five registers ending in MPU_RASR. Core 23,
    // below, has seven: MPU_RLAR takes the place of MPU_RASR, and two attribute registers follow.
    auto m4 = makeDocument(4);
    addFPURegisters(m4.get(), 4, false);
    addMPURegisters(m4.get(), 4, false);
    MemoryMapElement* fpu = child(m4->rootElement(), "FPU");
    EXPECT_EQ(text(fpu, "start"), "0xe000ef34");
    EXPECT_EQ(text(fpu, "description"), "Floating Point Unit");
    EXPECT_EQ(names(child(fpu, "FPCCR")), (std::vector<std::string>{"ASPEN", "LSPEN", "MONRDY", "BFRDY", "MMRDY",
                                                                    "HFRDY", "THREAD", "USER", "LSPACT"}));
    MemoryMapElement* mpu = child(m4->rootElement(), "MPU");
    EXPECT_EQ(text(mpu, "start"), "0xe000ed90");
    EXPECT_EQ(names(mpu), (std::vector<std::string>{"MPU_TYPE", "MPU_CTRL", "MPU_RNR", "MPU_RBAR", "MPU_RASR"}));
    EXPECT_EQ(names(child(mpu, "MPU_RBAR")), (std::vector<std::string>{"ADDR", "VALID", "REGION"}));
    EXPECT_EQ(text(child(mpu, "MPU_RASR"), "start"), "0xe000eda0");

    auto m23 = makeDocument(23);
    addFPURegisters(m23.get(), 23, false);
    addFPURegisters(m23.get(), 23, true);
    addMPURegisters(m23.get(), 23, false);
    addMPURegisters(m23.get(), 23, true);
    addSAURegisters(m23.get());
    XMLElement* root = m23->rootElement();
    EXPECT_EQ(children(child(child(root, "FPU"), "FPCCR")).size(), 9u);
    EXPECT_EQ(children(child(child(root, "FPU_NS"), "FPCCR_NS")).size(), 9u);
    EXPECT_EQ(names(child(root, "MPU")), (std::vector<std::string>{"MPU_TYPE", "MPU_CTRL", "MPU_RNR", "MPU_RBAR",
                                                                   "MPU_RLAR", "MPU_MAIR0", "MPU_MAIR1"}));
    MemoryMapElement* mpuAlias = child(root, "MPU_NS");
    EXPECT_EQ(text(child(mpuAlias, "MPU_TYPE_NS"), "start"), "0xe002ed90");
    EXPECT_EQ(text(child(mpuAlias, "MPU_TYPE_NS"), "access"), "ReadOnly");
    EXPECT_EQ(text(child(mpuAlias, "MPU_MAIR0_NS"), "start"), "0xe002edc0");
    EXPECT_EQ(text(child(mpuAlias, "MPU_MAIR1_NS"), "start"), "0xe002edc4");
    EXPECT_EQ(names(child(mpuAlias, "MPU_MAIR1_NS")), (std::vector<std::string>{"Attr3", "Attr2", "Attr1", "Attr0"}));

    // addSAURegisters takes no alias flag, so the group exists once, without a non-secure twin.
    MemoryMapElement* sau = child(root, "SAU");
    ASSERT_TRUE(sau);
    EXPECT_EQ(child(root, "SAU_NS"), nullptr);
    EXPECT_EQ(text(sau, "start"), "0xE000EDD0");
    EXPECT_EQ(names(sau),
              (std::vector<std::string>{"SAU_CTRL", "SAU_TYPE", "SAU_RNR", "SAU_RBAR", "SAU_RLAR", "SFSR", "SFAR"}));
    EXPECT_EQ(text(child(sau, "SFAR"), "start"), "0xE000EDE8");
    EXPECT_TRUE(children(child(sau, "SFAR")).empty());
}

// ---- Driver ----

// Reads an SVD file as the register-description loader does and completes it.
std::unique_ptr<SVDFile> loadDescription(const QString& path)
{
    // Returns null when the file cannot be read, so callers assert on the result before using it.
    // The name table is allocated before reading, as the NVIC group is built from the interrupts
    // of the file.
    auto document = std::make_unique<SVDFile>();
    document->allocateInterruptNames(512);
    if (!document->readFile(path, 0, nullptr))
        return nullptr;
    addCorePeripherals(document.get());
    return document;
}

// Names of the groups behind the first ownGroups entries. This works because the driver appends
// its groups after the file's own. The std::min keeps the iterator in range if the document has
// fewer groups than expected.
std::vector<std::string> addedGroups(SVDFile* document, size_t ownGroups)
{
    const std::vector<std::string> all = names(document->rootElement());
    return std::vector<std::string>(all.begin() + static_cast<long>(std::min(ownGroups, all.size())), all.end());
}

// Reads the file again without running the driver, which gives the baseline that addedGroups
// needs. EXPECT_TRUE is used because the ASSERT macros return without a value and so do not
// compile in a function that returns one.
size_t groupCount(const QString& path)
{
    SVDFile plain;
    plain.allocateInterruptNames(512);
    EXPECT_TRUE(plain.readFile(path, 0, nullptr)) << path.toStdString();
    return children(plain.rootElement()).size();
}

TEST(CorePeripheralsTest, DriverOnArmSample)
{
    // No cpu block: a Cortex-M0 set with 2-bit priorities.
    const QString path = QString::fromStdString(kSvdDir) + "ARM_SAMPLE/ARM_Sample.svd";
    const size_t own = groupCount(path);
    auto document = loadDescription(path);
    ASSERT_TRUE(document);
    EXPECT_EQ(addedGroups(document.get(), own), (std::vector<std::string>{"NVIC", "SysTick", "SCB"}));
    XMLElement* root = document->rootElement();
    MemoryMapElement* nvic = child(root, "NVIC");
    const int highest = document->highestInterrupt;
    ASSERT_GE(highest, 0);
    // The same register count as in the NVIC tests, worked out from the file's highest interrupt
    // so that the number need not be fixed here.
    EXPECT_EQ(children(nvic).size(), static_cast<size_t>(5 * (highest / 32 + 1) + highest / 4 + 1));
    MemoryMapElement* timer0 = nullptr;
    for (MemoryMapElement* field : children(child(nvic, "NVIC_IPR0")))
        if (text(field, "name") == "TIMER0")
            timer0 = field;
    ASSERT_TRUE(timer0);
    // TIMER0 is in byte 0, and two priority bits start at 8 - 2 = 6.
    EXPECT_EQ(text(timer0, "start"), "6");
    EXPECT_EQ(text(timer0, "size"), "2");
    EXPECT_EQ(children(child(root, "SCB")).size(), 9u);

    // Addresses of the whole tree are resolved, the file's own included.
    EXPECT_EQ(nvic->start(), 0xE000E100u);
    EXPECT_EQ(child(nvic, "NVIC_IABR0")->start(), 0xE000E300u);
    EXPECT_EQ(child(child(root, "SysTick"), "SYST_CALIB")->start(), 0xE000E01Cu);
    EXPECT_EQ(child(child(root, "SCB"), "SHCSR")->start(), 0xE000ED24u);
    MemoryMapElement* timer = child(root, "TIMER0");
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->start(), 0x40010000u);
    EXPECT_EQ(child(timer, "SR")->start(), 0x40010004u);
}

TEST(CorePeripheralsTest, DriverKeepsTheFilesOwnCoreGroups)
{
    // STM32F407 describes NVIC and SCB itself; its SysTick is named STK.
    const QString stm = QString::fromStdString(kSvdDir) + "STMicro/STM32F407.svd";
    auto document = loadDescription(stm);
    ASSERT_TRUE(document);
    EXPECT_EQ(addedGroups(document.get(), groupCount(stm)), (std::vector<std::string>{"SysTick"}));

    // nrf52840 (Cortex-M4, FPU and MPU): its own FPU peripheral stops the
    // core FPU; the MPU is added.
    const QString nrf = QString::fromStdString(kSvdDir) + "Nordic/nrf52840.svd";
    auto nordic = loadDescription(nrf);
    ASSERT_TRUE(nordic);
    EXPECT_EQ(nordic->coreNumber, 4);
    EXPECT_EQ(addedGroups(nordic.get(), groupCount(nrf)), (std::vector<std::string>{"NVIC", "SysTick", "SCB", "MPU"}));
    MemoryMapElement* scb = child(nordic->rootElement(), "SCB");
    // The full Cortex-M4 register count shows that the core number from the file reached the SCB
    // builder. A start of 29 below means three priority bits: 24 + 8 - 3.
    EXPECT_EQ(children(scb).size(), 35u);
    EXPECT_EQ(text(child(child(scb, "SHPR2"), "PRI_11(SVCall)"), "start"), "29");
}

// Writes a small SVD file into a temporary directory that is removed together with this object.
// The object must therefore stay alive until the file has been loaded.
class TemporarySvd {
public:
    // A device with one peripheral per name in peripherals and the given cpu
    // block (none when empty).
    TemporarySvd(const QStringList& peripherals, const QString& cpu)
    {
        QString text = "<?xml version=\"1.0\"?>\n<device><name>TEST</name><size>32</size>";
        if (!cpu.isEmpty())
            text += "<cpu>" + cpu + "</cpu>";
        text += "<peripherals>";
        int n = 0;
        // The index n serves twice: as the interrupt number and, times 0x1000, as the distance of
        // the base address from 0x40000000. The second peripheral thus sits at 0x40001000 with
        // interrupt 1.
        for (const QString& name : peripherals) {
            text += QString("<peripheral><name>%1</name><baseAddress>%2</baseAddress>"
                            "<interrupt><name>%1_IRQ</name><value>%3</value></interrupt>"
                            "<registers><register><name>CR</name><addressOffset>0x4</addressOffset>"
                            "</register></registers></peripheral>")
                        .arg(name)
                        .arg(addressText(0x40000000u + 0x1000u * n, false))
                        .arg(n);
            ++n;
        }
        text += "</peripherals></device>\n";
        m_path = m_dir.path() + "/test.svd";
        QFile file(m_path);
        // A constructor cannot use the ASSERT macros, since they return from the function, so a
        // failed open is reported without stopping here.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The data is flushed when the local QFile is destroyed at the end of the constructor,
        // before a caller can ask for the path.
        file.write(text.toUtf8());
    }
    const QString& path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// Produces only the content of the cpu element; TemporarySvd adds the surrounding tags and leaves
// the element out when the text is empty.
QString cpuBlock(const char* name, bool mpu, bool fpu, int bits)
{
    return QString("<name>%1</name><mpuPresent>%2</mpuPresent><fpuPresent>%3</fpuPresent>"
                   "<nvicPrioBits>%4</nvicPrioBits>")
        .arg(name)
        .arg(mpu ? "true" : "false")
        .arg(fpu ? "true" : "false")
        .arg(bits);
}

// The rows cover the driver's conditions. FPU and MPU follow the flags in the file, cores 23 and
// 33 get an alias right after each group that has one, and SAU appears only together with an MPU.
// An unknown core name still has its FPU and MPU flags honoured.
TEST(CorePeripheralsTest, DriverOrderPerCore)
{
    const struct {
        const char* cpu;
        bool mpu, fpu;
        std::vector<std::string> groups;
    } cases[] = {
        {"CM4", true, true, {"NVIC", "SysTick", "SCB", "FPU", "MPU"}},
        {"CM33",
         true,
         true,
         {"NVIC", "NVIC_NS", "SysTick", "SysTick_NS", "SCB", "SCB_NS", "FPU", "FPU_NS", "MPU", "MPU_NS", "SAU"}},
        {"CM23", false, false, {"NVIC", "NVIC_NS", "SysTick", "SysTick_NS", "SCB", "SCB_NS"}},
        {"CM23", true, false, {"NVIC", "NVIC_NS", "SysTick", "SysTick_NS", "SCB", "SCB_NS", "MPU", "MPU_NS", "SAU"}},
        {"CM7", false, true, {"NVIC", "SysTick", "SCB", "FPU"}},
        {"CM55", true, true, {"NVIC", "SysTick", "SCB", "FPU", "MPU"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cpu) + (c.mpu ? " mpu" : "") + (c.fpu ? " fpu" : ""));
        TemporarySvd svd({"TIMER", "UART"}, cpuBlock(c.cpu, c.mpu, c.fpu, 3));
        auto document = loadDescription(svd.path());
        ASSERT_TRUE(document);
        // The 2 is the number of peripherals written into the file above, and must change with
        // that list.
        EXPECT_EQ(addedGroups(document.get(), 2), c.groups);
    }

    // An unknown core name stays at core 0: the Cortex-M0 system control block.
    TemporarySvd m55({"TIMER"}, cpuBlock("CM55", false, false, 3));
    auto document = loadDescription(m55.path());
    EXPECT_EQ(children(child(document->rootElement(), "SCB")).size(), 9u);
}

// The five names in mixed case match all the core groups, so nothing is appended. A group in the
// file suppresses its alias as well: the file's "nvic" prevents both NVIC and NVIC_NS.
TEST(CorePeripheralsTest, DriverSkipsGroupsTheFileDescribesInAnyCase)
{
    TemporarySvd svd({"nvic", "SYSTICK", "Scb", "fpu", "MPU"}, cpuBlock("CM33", true, true, 3));
    auto document = loadDescription(svd.path());
    ASSERT_TRUE(document);
    EXPECT_EQ(names(document->rootElement()), (std::vector<std::string>{"nvic", "SYSTICK", "Scb", "fpu", "MPU"}));

    // A file with its own MPU gets no SAU; without an MPU flag there is none.
    TemporarySvd partial({"NVIC"}, cpuBlock("CM33", true, false, 3));
    auto second = loadDescription(partial.path());
    ASSERT_TRUE(second);
    // NVIC comes from the file, so neither view of it is added. The FPU flag is false, which
    // leaves out that pair, while the MPU flag brings in MPU, MPU_NS and SAU.
    EXPECT_EQ(addedGroups(second.get(), 1),
              (std::vector<std::string>{"SysTick", "SysTick_NS", "SCB", "SCB_NS", "MPU", "MPU_NS", "SAU"}));

    // Without a cpu block: Cortex-M0 with 2-bit priority fields.
    TemporarySvd bare({"TIMER"}, QString());
    auto third = loadDescription(bare.path());
    ASSERT_TRUE(third);
    EXPECT_EQ(addedGroups(third.get(), 1), (std::vector<std::string>{"NVIC", "SysTick", "SCB"}));
    MemoryMapElement* field = children(child(child(third->rootElement(), "NVIC"), "NVIC_IPR0"))[0];
    EXPECT_EQ(text(field, "name"), "TIMER");
    EXPECT_EQ(text(field, "start"), "6");
    EXPECT_EQ(text(field, "size"), "2");
}

// Checks numeric addresses after the driver has run, for the alias views as well as the secure
// ones.
TEST(CorePeripheralsTest, DriverResolvesAliasAddresses)
{
    TemporarySvd svd({"TIMER"}, cpuBlock("CM33", true, true, 4));
    auto document = loadDescription(svd.path());
    ASSERT_TRUE(document);
    XMLElement* root = document->rootElement();
    EXPECT_EQ(child(child(root, "SCB_NS"), "ICSR_NS")->start(), 0xE002ED04u);
    EXPECT_EQ(child(child(root, "NVIC_NS"), "NVIC_IABR0_NS")->start(), 0xE002E300u);
    EXPECT_EQ(child(child(root, "SAU"), "SFSR")->start(), 0xE000EDE4u);
    EXPECT_EQ(child(child(root, "MPU_NS"), "MPU_RLAR_NS")->start(), 0xE002EDA0u);
    MemoryMapElement* ufsr = child(child(root, "SCB"), "UFSR");
    // UFSR is the upper half of the fault status word, so its address is two bytes past the start
    // of that word and its size is 2. For a field, start() is the bit position inside the
    // register, not an address, which is why DIVBYZERO gives 9.
    EXPECT_EQ(ufsr->start(), 0xE000ED2Au);
    EXPECT_EQ(ufsr->size(), 2u);
    EXPECT_EQ(child(ufsr, "DIVBYZERO")->start(), 9u);
    EXPECT_EQ(child(child(root, "TIMER"), "CR")->start(), 0x40000004u);
}

} // namespace
