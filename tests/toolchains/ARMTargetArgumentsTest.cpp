// Target arguments of the ARM project system: GCC-style arguments checked
// against Debian's arm-none-eabi-gcc, clang-style front-end arguments and
// target-triple arguments checked against clang 14, predefined macros and the
// link-time code generator's arguments checked against llc 14.

#include "toolchains/ARMProjectSystem.h"

#include "ConfigurationNames.h"
#include "OptionWords.h"
#include "project/model/ProjectElement.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

using testconfigurations::kDebug;

using Settings = std::map<QString, QString>;

using optionwords::split;

// An ARM project system with one executable project; options are set on the
// project in "Debug".
struct TargetTree {
    // The members are built in the order they are declared, so dir exists before its path is used
    // here for the solution and project. The property template is named through a $(RezovoDir)
    // macro and not by a fixed path, so the tests depend on that macro resolving where they run.
    TargetTree() : system(QStringLiteral("$(RezovoDir)/targets/project_templates.xml"), {}, false)
    {
        // The global pointer is set before the solution and project are created, so whatever
        // consults it during creation finds this tree's system. Constructing a second tree while
        // one is alive redirects the pointer to the second.
        g_projectSystem = &system;
        solution = system.createSolution(QStringLiteral("sol"), dir.path());
        project = system.createProject(solution, QStringLiteral("app"), dir.path() + QStringLiteral("/app"),
                                       QStringLiteral("Executable"));
        system.updateSolution(nullptr);
    }
    ~TargetTree()
    {
        // The pointer is cleared only if it still refers to this tree. With two trees alive, as in
        // TargetTripleOptionsLeaveNoInterworking, the later one took the pointer over and is
        // destroyed first. It sets the pointer to null, and the earlier tree then finds a
        // different value and leaves it alone.
        if (g_projectSystem == &system)
            g_projectSystem = nullptr;
    }

    // Adds to what is already set and resets nothing: a key given again is overwritten, and a key
    // left out keeps its value from the previous call. A test that calls this twice on one tree
    // must therefore override each earlier value it no longer wants.
    void setAll(const Settings& values)
    {
        // The map yields its entries sorted by key, so the properties are set in name order
        // whatever order a row lists them in. For example, arm_architecture is set before
        // arm_core_type.
        for (const auto& entry : values)
            system.setProperty(project, entry.first, kDebug, entry.second);
    }

    // The list is taken by value and handed on with the caller's entries still in it. A test can
    // thus pass entries that are already present and see both how they are edited and what is
    // appended after them. The caller's own list stays unchanged.
    QStringList gcc(bool codeGeneration, QStringList arguments = {})
    {
        system.gccArchitectureOptions(project, kDebug, arguments, codeGeneration);
        return arguments;
    }
    // Starts from an empty list, so the result holds nothing but the front-end arguments,
    // beginning with -triple and its value. Llc14AcceptsFloatAbiOptions relies on this when it
    // takes the triple from index 1.
    QStringList clang(bool floatAbiArguments)
    {
        QStringList arguments;
        system.clangTargetOptions(project, kDebug, arguments, floatAbiArguments);
        return arguments;
    }

    // Must stay declared ahead of system: it is then constructed first and destroyed last, so the
    // directory is there for as long as the project system is. The two element pointers below come
    // from the system's create calls and are not deleted by this struct.
    QTemporaryDir dir;
    ARMProjectSystem system;
    ProjectElement* solution = nullptr;
    ProjectElement* project = nullptr;
};

// Gives the settings as one line for failure messages, in key order. A map with arm_fp_abi Hard
// and arm_core_type Cortex-M7 becomes "arm_core_type=Cortex-M7 arm_fp_abi=Hard".
QString describe(const Settings& settings)
{
    QStringList parts;
    for (const auto& entry : settings)
        parts.append(entry.first + QLatin1Char('=') + entry.second);
    return parts.join(QLatin1Char(' '));
}

// One run of an external tool. The context is only printed when the run fails an expectation. The
// arguments go to the process as a list, without a shell, so paths with blanks need no quoting.
struct ToolJob {
    QString context;
    QStringList arguments;
};

// Runs the jobs a few at a time and expects each to exit with status 0 and
// without the warning with which clang and llc ignore an unknown CPU or
// target feature.
void expectAllAccepted(const QString& program, const std::vector<ToolJob>& jobs)
{
    // Number of processes started together. The lower bound of two also covers a machine whose
    // thread count is reported as 1 or less, which would otherwise give a step that is too small
    // or, converted to size_t, far too large.
    const size_t width = size_t(std::max(2, QThread::idealThreadCount()));
    // Each batch is collected completely before the next one starts. With a width of 8 and 20 jobs
    // the batches are 0 to 7, 8 to 15 and 16 to 19, the inner minimum cutting the last one short.
    // An empty job list runs nothing.
    for (size_t first = 0; first < jobs.size(); first += width) {
        // The processes are held by pointer because a QProcess can be neither copied nor moved,
        // which a growing vector of values would need.
        std::vector<std::unique_ptr<QProcess>> running;
        for (size_t i = first; i < std::min(jobs.size(), first + width); ++i) {
            running.push_back(std::make_unique<QProcess>());
            // Diagnostics go to standard error, so the channels are merged to let the one readAll
            // below see them, both for the message and for the search for the warning text. The
            // mode has to be set before start to apply to this run.
            running.back()->setProcessChannelMode(QProcess::MergedChannels);
            running.back()->start(program, jobs[i].arguments);
        }
        for (size_t k = 0; k < running.size(); ++k) {
            QProcess& process = *running[k];
            // The limit is two minutes for this wait, in milliseconds. The result is also false
            // when the program could not be started, so that case ends up in the same failing
            // expectation as a timeout.
            const bool finished = process.waitForFinished(120000);
            // After the kill a second wait lets the process really end, so that what it had
            // printed can be read and the QProcess object is not destroyed with its process still
            // running.
            if (!finished) {
                process.kill();
                process.waitForFinished();
            }
            const QString output = QString::fromLocal8Bit(process.readAll());
            // Turns the position within the batch back into the index of the job. With a width of
            // 8, the fourth process of the second batch has first 8 and k 3 and belongs to job 11.
            const ToolJob& job = jobs[first + k];
            const std::string shown =
                (job.context + QLatin1Char('\n') + job.arguments.join(QLatin1Char(' ')) + QLatin1Char('\n') + output)
                    .toStdString();
            // The exit status is tested as well as the code because the code means nothing after a
            // crash. These are EXPECT checks and not ASSERT, so one rejected job does not return
            // from the function while other processes of the batch are still uncollected, and
            // every rejected target is reported in one run.
            EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) << shown;
            EXPECT_FALSE(output.contains(QLatin1String("not a recognized"))) << shown;
        }
    }
}

// False for a path that does not exist as well as for a file without execute permission. The tests
// that run external tools use this to skip themselves instead of failing.
bool isTool(const char* path)
{
    return QFileInfo(QLatin1String(path)).isExecutable();
}

// A small C file that exercises integer multiply and divide, floating point
// and unaligned-looking accesses, so every target argument takes part.
QString writeSource(const QTemporaryDir& dir)
{
    // The path is returned even when the file could not be opened. The compilers then find no
    // input, so such a failure shows up as rejected jobs in expectAllAccepted.
    const QString path = dir.filePath(QStringLiteral("probe.c"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        // The divisor b | 1 has its lowest bit set and so cannot be zero. The constant 2.5f keeps
        // one operation in single precision while y / 3.0 needs double, which matters for FPUs
        // with single precision only. Packing puts the int directly behind the char, at offset 1,
        // so that reading p->i is a misaligned load and the unaligned-access arguments have
        // something to act on.
        file.write("struct __attribute__((packed)) P { char c; int i; };\n"
                   "int mul(int a, int b) { return a * b / (b | 1); }\n"
                   "float scale(float x, double y) { return x * 2.5f + (float)(y / 3.0); }\n"
                   "int field(struct P* p) { return p->i; }\n");
    }
    return path;
}

// Every core of the core table, with soft float and, where the core has an
// FPU, with hard float on that FPU.
struct CoreCase {
    // The three values are used as they stand for arm_core_type, arm_fp_abi and arm_fpu_type, so
    // they must be spelled as those properties expect them. A soft-float case names the FPU "None"
    // and does not leave it empty.
    QString core;
    QString fpAbi;
    QString fpu;
};

// Walks the core type codes from 1 up to and including kLastARMCoreType, so a core added at the
// end of the table is covered once that constant is raised. A core whose FPU name is empty gives
// one case, any other core gives two.
std::vector<CoreCase> everyCore()
{
    std::vector<CoreCase> cases;
    for (int code = 1; code <= kLastARMCoreType; ++code) {
        const QString core = coreTypeName(code);
        cases.push_back({core, QStringLiteral("Soft"), QStringLiteral("None")});
        const QString fpu = coreTypeFpuName(code);
        if (!fpu.isEmpty())
            cases.push_back({core, QStringLiteral("Hard"), fpu});
    }
    return cases;
}

// Sets the FPU explicitly in the soft-float cases too, so that these do not depend on whatever
// default arm_fpu_type has.
Settings coreSettings(const CoreCase& c)
{
    return {{QStringLiteral("arm_core_type"), c.core},
            {QStringLiteral("arm_fp_abi"), c.fpAbi},
            {QStringLiteral("arm_fpu_type"), c.fpu}};
}

// Target settings beyond one core per row: the extensions, the small
// multiplier, CMSE, DSP, NEON, byte order and the architecture-only targets.
std::vector<Settings> featureSettings()
{
    // The loops and single rows below add up to 29 rows: 3 for the small multiplier, 4 for DSP, 9
    // single combinations and 13 bare architectures. ArmNoneEabiGccAcceptsEveryTarget runs each of
    // them twice, and its lower limit on the number of jobs builds on this.
    std::vector<Settings> rows;
    for (const char* core : {"Cortex-M0", "Cortex-M0+", "Cortex-M1"})
        rows.push_back({{"arm_core_type", core}, {"arm_cm0_has_small_multiplier", "Yes"}});
    // The DSP setting is tried both on a core and on a bare architecture because it is attached to
    // different entries. Without DSP the core gives -mcpu=cortex-m33+nodsp and the architecture
    // gives -march=armv8-m.main+nodsp. With DSP the core entry stays plain while the architecture
    // entry gets +dsp.
    for (const char* dsp : {"Yes", "No"}) {
        rows.push_back({{"arm_core_type", "Cortex-M33"},
                        {"arm_v8M_has_dsp", dsp},
                        {"arm_v8M_has_cmse", "Yes"},
                        {"arm_fp_abi", "Hard"},
                        {"arm_fpu_type", "FPv5-SP-D16"}});
        rows.push_back({{"arm_core_type", "None"},
                        {"arm_architecture", "v8M_Mainline"},
                        {"arm_v8M_has_dsp", dsp},
                        {"arm_v8M_has_cmse", "Yes"}});
    }
    rows.push_back({{"arm_core_type", "Cortex-M23"}, {"arm_v8M_has_cmse", "Yes"}});
    rows.push_back({{"arm_core_type", "None"},
                    {"arm_architecture", "v8A"},
                    {"arm_v8A_has_crc", "Yes"},
                    {"arm_v8A_has_crypto", "Yes"},
                    {"arm_fp_abi", "Hard"},
                    {"arm_fpu_type", "FP-ARMv8"},
                    {"arm_advanced_SIMD_type", "NEON"}});
    // v7R with divide is listed in both instruction sets because they lead to different GCC
    // arguments. ARM state selects -mcpu=cortex-r5 in place of an architecture entry, while Thumb
    // state, in the next row, keeps -march=armv7-r and adds -mthumb.
    rows.push_back({{"arm_core_type", "None"},
                    {"arm_architecture", "v7R"},
                    {"arm_v7_has_divide_instructions", "Yes"},
                    {"arm_instruction_set", "ARM"}});
    rows.push_back({{"arm_core_type", "None"},
                    {"arm_architecture", "v7R"},
                    {"arm_v7_has_divide_instructions", "Yes"},
                    {"arm_instruction_set", "Thumb"}});
    // Divide on v7A changes the architecture entry itself, to -march=armv7ve. VFPv4-D32 together
    // with NEON is passed as the single FPU name neon-vfpv4, so this row puts both replacements
    // into one command line.
    rows.push_back({{"arm_core_type", "None"},
                    {"arm_architecture", "v7A"},
                    {"arm_v7_has_divide_instructions", "Yes"},
                    {"arm_fp_abi", "SoftFP"},
                    {"arm_fpu_type", "VFPv4-D32"},
                    {"arm_advanced_SIMD_type", "NEON"}});
    rows.push_back({{"arm_core_type", "Cortex-A9"},
                    {"arm_fp_abi", "Hard"},
                    {"arm_fpu_type", "VFPv3-D32"},
                    {"arm_advanced_SIMD_type", "NEON"},
                    {"arm_instruction_set", "Thumb"}});
    // BE-8 yields the same -mbig-endian as Big. Combined here with SoftFP and with unaligned
    // access switched off on a core where Auto would allow it.
    rows.push_back({{"arm_core_type", "Cortex-M4"},
                    {"arm_endian", "BE-8"},
                    {"arm_fp_abi", "SoftFP"},
                    {"arm_fpu_type", "FPv4-SP-D16"},
                    {"arm_unaligned_access", "No"}});
    rows.push_back({{"arm_core_type", "Cortex-M7"},
                    {"arm_fp_abi", "Hard"},
                    {"arm_fpu_type", "FPv5-D16"},
                    {"arm_interwork", "Yes"}});
    rows.push_back({{"arm_core_type", "ARM926EJ-S"},
                    {"arm_endian", "Big"},
                    {"arm_instruction_set", "Thumb"},
                    {"arm_unaligned_access", "Yes"}});
    // Bare architectures with every other option left at its default. With no core chosen, the
    // target is named by -march, so these rows make the tools check each architecture spelling.
    for (const char* architecture : {"v4T", "v5TE", "v6", "v6T2", "v6M", "v7M", "v7EM", "v7R", "v7A", "v8A", "v8R",
                                     "v8M_Baseline", "v8M_Mainline"})
        rows.push_back({{"arm_core_type", "None"}, {"arm_architecture", architecture}});
    return rows;
}

// ---------------------------------------------------------------------------
// GCC-style arguments

struct GccRow {
    // The name is only printed when the row fails. The expected arguments are written as one
    // string with a bar between words. codeGeneration is handed through to gccArchitectureOptions.
    const char* name;
    Settings settings;
    bool codeGeneration;
    const char* expected;
};

// Compares complete lists, so the order of the arguments is fixed along with their text: CPU or
// architecture, byte order, float ABI, FPU, Thumb, interworking, and then, with code generation
// on, -mtp=soft, -mcmse and the unaligned-access choice. Code generation also decides whether the
// small-multiply and DSP suffixes are added, which is why several targets appear with it on and
// off.
TEST(ARMTargetArguments, GccArgumentsByTarget)
{
    // An FPU is named only for SoftFP or Hard on a target that can have one: Cortex-M0 with Hard
    // and VFP still gives -mfloat-abi=soft and no -mfpu. Thumb-only targets get -mthumb-interwork
    // just for an explicit Yes, the others unless the setting is No. Unaligned Auto follows the
    // target, giving -munaligned-access on Cortex-M3 and -mno-unaligned-access on Cortex-M23,
    // whereas Yes and No are passed on as set, even Yes on ARM7TDMI.
    const GccRow rows[] = {
        {"cortex-m0+ small multiplier",
         {{"arm_core_type", "Cortex-M0+"}, {"arm_cm0_has_small_multiplier", "Yes"}},
         true,
         "-mcpu=cortex-m0plus.small-multiply|-mlittle-endian|-mfloat-abi=soft|-mthumb|-mtp=soft|"
         "-mno-unaligned-access"},
        {"cortex-m0+ without code generation",
         {{"arm_core_type", "Cortex-M0+"}, {"arm_cm0_has_small_multiplier", "Yes"}},
         false,
         "-mcpu=cortex-m0plus|-mlittle-endian|-mfloat-abi=soft|-mthumb"},
        {"cortex-m1 small multiplier",
         {{"arm_core_type", "Cortex-M1"}, {"arm_cm0_has_small_multiplier", "Yes"}},
         true,
         "-mcpu=cortex-m1.small-multiply|-mlittle-endian|-mfloat-abi=soft|-mthumb|-mtp=soft|-mno-unaligned-access"},
        {"v8-M mainline without DSP",
         {{"arm_core_type", "None"}, {"arm_architecture", "v8M_Mainline"}, {"arm_v8M_has_dsp", "No"}},
         true,
         "-march=armv8-m.main+nodsp|-mlittle-endian|-mfloat-abi=soft|-mthumb|-mtp=soft|-munaligned-access"},
        {"v8-M mainline with DSP",
         {{"arm_core_type", "None"}, {"arm_architecture", "v8M_Mainline"}, {"arm_v8M_has_dsp", "Yes"}},
         true,
         "-march=armv8-m.main+dsp|-mlittle-endian|-mfloat-abi=soft|-mthumb|-mtp=soft|-munaligned-access"},
        {"v8-M mainline DSP untouched without code generation",
         {{"arm_core_type", "None"}, {"arm_architecture", "v8M_Mainline"}, {"arm_v8M_has_dsp", "Yes"}},
         false,
         "-march=armv8-m.main|-mlittle-endian|-mfloat-abi=soft|-mthumb"},
        {"cortex-m33 with DSP",
         {{"arm_core_type", "Cortex-M33"}, {"arm_v8M_has_dsp", "Yes"}},
         true,
         "-mcpu=cortex-m33|-mlittle-endian|-mfloat-abi=soft|-mthumb|-mtp=soft|-munaligned-access"},
        {"cortex-m33 without DSP, with CMSE",
         {{"arm_core_type", "Cortex-M33"}, {"arm_v8M_has_dsp", "No"}, {"arm_v8M_has_cmse", "Yes"}},
         true,
         "-mcpu=cortex-m33+nodsp|-mlittle-endian|-mfloat-abi=soft|-mthumb|-mtp=soft|-mcmse|-munaligned-access"},
        {"v8-A with CRC and crypto",
         {{"arm_core_type", "None"},
          {"arm_architecture", "v8A"},
          {"arm_v8A_has_crc", "Yes"},
          {"arm_v8A_has_crypto", "Yes"}},
         false,
         "-march=armv8-a+crc+crypto|-mlittle-endian|-mfloat-abi=soft|-mthumb-interwork"},
        {"v8-A with crypto alone",
         {{"arm_core_type", "None"}, {"arm_architecture", "v8A"}, {"arm_v8A_has_crypto", "Yes"}},
         false,
         "-march=armv8-a+crypto|-mlittle-endian|-mfloat-abi=soft|-mthumb-interwork"},
        {"cortex-a53 never extended",
         {{"arm_core_type", "Cortex-A53"}, {"arm_v8A_has_crc", "Yes"}, {"arm_v8A_has_crypto", "Yes"}},
         false,
         "-mcpu=cortex-a53|-mlittle-endian|-mfloat-abi=soft|-mthumb-interwork"},
        {"v7-R divide in ARM state",
         {{"arm_core_type", "None"},
          {"arm_architecture", "v7R"},
          {"arm_v7_has_divide_instructions", "Yes"},
          {"arm_instruction_set", "ARM"}},
         false,
         "-mcpu=cortex-r5|-mlittle-endian|-mfloat-abi=soft|-mthumb-interwork"},
        {"v7-R divide in Thumb state",
         {{"arm_core_type", "None"},
          {"arm_architecture", "v7R"},
          {"arm_v7_has_divide_instructions", "Yes"},
          {"arm_instruction_set", "Thumb"}},
         false,
         "-march=armv7-r|-mlittle-endian|-mfloat-abi=soft|-mthumb|-mthumb-interwork"},
        {"v7-A with divide",
         {{"arm_core_type", "None"}, {"arm_architecture", "v7A"}, {"arm_v7_has_divide_instructions", "Yes"}},
         true,
         "-march=armv7ve|-mlittle-endian|-mfloat-abi=soft|-mthumb-interwork|-mtp=soft|-munaligned-access"},
        {"v7-A without divide",
         {{"arm_core_type", "None"}, {"arm_architecture", "v7A"}},
         false,
         "-march=armv7-a|-mlittle-endian|-mfloat-abi=soft|-mthumb-interwork"},
        {"cortex-m4 hard float",
         {{"arm_core_type", "Cortex-M4"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "FPv4-SP-D16"}},
         false,
         "-mcpu=cortex-m4|-mlittle-endian|-mfloat-abi=hard|-mfpu=fpv4-sp-d16|-mthumb"},
        {"cortex-m4 float ABI None",
         {{"arm_core_type", "Cortex-M4"}, {"arm_fp_abi", "None"}, {"arm_fpu_type", "FPv4-SP-D16"}},
         false,
         "-mcpu=cortex-m4|-mlittle-endian|-mthumb"},
        {"cortex-m4 hard float without FPU",
         {{"arm_core_type", "Cortex-M4"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "None"}},
         false,
         "-mcpu=cortex-m4|-mlittle-endian|-mfloat-abi=hard|-mthumb"},
        {"cortex-m4 soft float names no FPU",
         {{"arm_core_type", "Cortex-M4"}, {"arm_fp_abi", "Soft"}, {"arm_fpu_type", "FPv4-SP-D16"}},
         false,
         "-mcpu=cortex-m4|-mlittle-endian|-mfloat-abi=soft|-mthumb"},
        {"cortex-m0 hard float is soft",
         {{"arm_core_type", "Cortex-M0"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "VFP"}},
         false,
         "-mcpu=cortex-m0|-mlittle-endian|-mfloat-abi=soft|-mthumb"},
        {"BE-8 is big-endian",
         {{"arm_core_type", "Cortex-M3"}, {"arm_endian", "BE-8"}},
         false,
         "-mcpu=cortex-m3|-mbig-endian|-mfloat-abi=soft|-mthumb"},
        {"ARM core with an M-profile architecture value is Thumb-only",
         {{"arm_core_type", "ARM926EJ-S"}, {"arm_architecture", "v7M"}, {"arm_instruction_set", "ARM"}},
         false,
         "-mcpu=arm926ej-s|-mlittle-endian|-mfloat-abi=soft|-mthumb"},
        {"Thumb-only interworking only for Yes",
         {{"arm_core_type", "ARM926EJ-S"}, {"arm_architecture", "v7M"}, {"arm_interwork", "Yes"}},
         false,
         "-mcpu=arm926ej-s|-mlittle-endian|-mfloat-abi=soft|-mthumb|-mthumb-interwork"},
        {"instruction set compared without case",
         {{"arm_core_type", "ARM7TDMI"}, {"arm_instruction_set", "thumb"}, {"arm_interwork", "No"}},
         false,
         "-mcpu=arm7tdmi|-mlittle-endian|-mfloat-abi=soft|-mthumb"},
        {"ARM968E-S reads as ARM966E-S",
         {{"arm_core_type", "ARM968E-S"}},
         false,
         "-mcpu=arm966e-s|-mlittle-endian|-mfloat-abi=soft|-mthumb-interwork"},
        {"unaligned Auto on cortex-m3",
         {{"arm_core_type", "Cortex-M3"}, {"arm_unaligned_access", "Auto"}},
         true,
         "-mcpu=cortex-m3|-mlittle-endian|-mfloat-abi=soft|-mthumb|-mtp=soft|-munaligned-access"},
        {"unaligned Auto on cortex-m23",
         {{"arm_core_type", "Cortex-M23"}, {"arm_unaligned_access", "Auto"}},
         true,
         "-mcpu=cortex-m23|-mlittle-endian|-mfloat-abi=soft|-mthumb|-mtp=soft|-mno-unaligned-access"},
        {"unaligned Yes on v4T",
         {{"arm_core_type", "ARM7TDMI"}, {"arm_unaligned_access", "Yes"}, {"arm_interwork", "No"}},
         true,
         "-mcpu=arm7tdmi|-mlittle-endian|-mfloat-abi=soft|-mtp=soft|-munaligned-access"},
        {"unaligned No on v7-A",
         {{"arm_core_type", "Cortex-A9"}, {"arm_unaligned_access", "No"}, {"arm_interwork", "No"}},
         true,
         "-mcpu=cortex-a9|-mlittle-endian|-mfloat-abi=soft|-mtp=soft|-mno-unaligned-access"},
        {"CMSE on a v7-M target",
         {{"arm_core_type", "Cortex-M3"}, {"arm_v8M_has_cmse", "Yes"}},
         true,
         "-mcpu=cortex-m3|-mlittle-endian|-mfloat-abi=soft|-mthumb|-mtp=soft|-mcmse|-munaligned-access"},
        {"VFPv3-D32 with NEON",
         {{"arm_core_type", "Cortex-A9"},
          {"arm_fp_abi", "SoftFP"},
          {"arm_fpu_type", "VFPv3-D32"},
          {"arm_advanced_SIMD_type", "NEON"}},
         false,
         "-mcpu=cortex-a9|-mlittle-endian|-mfloat-abi=softfp|-mfpu=neon|-mthumb-interwork"},
        {"VFPv4-D32 with NEON",
         {{"arm_core_type", "Cortex-A15"},
          {"arm_fp_abi", "Hard"},
          {"arm_fpu_type", "VFPv4-D32"},
          {"arm_advanced_SIMD_type", "NEON"}},
         false,
         "-mcpu=cortex-a15|-mlittle-endian|-mfloat-abi=hard|-mfpu=neon-vfpv4|-mthumb-interwork"},
        {"FP-ARMv8 without NEON",
         {{"arm_core_type", "Cortex-A53"},
          {"arm_fp_abi", "Hard"},
          {"arm_fpu_type", "FP-ARMv8"},
          {"arm_advanced_SIMD_type", "None"}},
         false,
         "-mcpu=cortex-a53|-mlittle-endian|-mfloat-abi=hard|-mfpu=fp-armv8|-mthumb-interwork"},
        {"FP-ARMv8 with NEON",
         {{"arm_core_type", "Cortex-A53"},
          {"arm_fp_abi", "Hard"},
          {"arm_fpu_type", "FP-ARMv8"},
          {"arm_advanced_SIMD_type", "NEON"}},
         false,
         "-mcpu=cortex-a53|-mlittle-endian|-mfloat-abi=hard|-mfpu=neon-fp-armv8|-mthumb-interwork"},
        {"VFP9 and ARM1136JF-S",
         {{"arm_core_type", "ARM1136JF-S"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "VFP9"}},
         false,
         "-mcpu=arm1136jf-s|-mlittle-endian|-mfloat-abi=hard|-mfpu=vfp|-mthumb-interwork"},
        {"no core and no architecture",
         {{"arm_core_type", "None"}, {"arm_architecture", "None"}, {"arm_fp_abi", "None"}},
         false,
         "-mlittle-endian|-mthumb-interwork"},
        {"lower-case core name is no core",
         {{"arm_core_type", "cortex-m4"}, {"arm_architecture", "v6"}},
         false,
         "-march=armv6|-mlittle-endian|-mfloat-abi=soft|-mthumb-interwork"},
    };
    for (const GccRow& row : rows) {
        // A new tree for each row, since setAll does not reset options and values from one row
        // would otherwise leak into the next.
        TargetTree tree;
        tree.setAll(row.settings);
        EXPECT_EQ(tree.gcc(row.codeGeneration), split(row.expected)) << row.name;
    }
}

TEST(ARMTargetArguments, GccArchitectureEntryPerArchitecture)
{
    // The core is set to None for all of these, because a chosen core would be named with -mcpu
    // and the architecture would not appear. The test calls gccCpuOptions directly, so it sees
    // that first step without the byte order and float entries.
    const std::pair<const char*, const char*> rows[] = {
        {"v4T", "-march=armv4t"},
        {"v5TE", "-march=armv5te"},
        {"v6", "-march=armv6"},
        {"v6T2", "-march=armv6t2"},
        {"v6M", "-march=armv6-m"},
        {"v7M", "-march=armv7-m"},
        {"v7EM", "-march=armv7e-m"},
        {"v7R", "-march=armv7-r"},
        {"v7A", "-march=armv7-a"},
        {"v8A", "-march=armv8-a"},
        {"v8R", "-march=armv8-r"},
        {"v8M_Baseline", "-march=armv8-m.base"},
        {"v8M_Mainline", "-march=armv8-m.main"},
    };
    for (const auto& row : rows) {
        TargetTree tree;
        tree.setAll({{"arm_core_type", "None"}, {"arm_architecture", row.first}});
        QStringList arguments;
        tree.system.gccCpuOptions(tree.project, kDebug, arguments);
        // Guards the call of first() below, which must not be made on an empty list. Being an
        // ASSERT, it ends the whole test, so the remaining architectures are not tried after such
        // a failure.
        ASSERT_FALSE(arguments.isEmpty());
        EXPECT_EQ(arguments.first(), QLatin1String(row.second)) << row.first;
    }
}

TEST(ARMTargetArguments, GccEditsEntriesAlreadyInTheList)
{
    TargetTree tree;
    // Interworking No and float ABI None keep the later entries out, so that in this first check
    // little remains besides the edited -march entries. Both values stay in force for the calls
    // further down.
    tree.setAll({{"arm_core_type", "None"},
                 {"arm_architecture", "v8A"},
                 {"arm_v8A_has_crc", "Yes"},
                 {"arm_v8A_has_crypto", "Yes"},
                 {"arm_interwork", "No"},
                 {"arm_fp_abi", "None"}});
    // Every -march=armv8-a entry is extended, the caller's one as well.
    EXPECT_EQ(tree.gcc(false, split("-O2|-march=armv8-a")),
              split("-O2|-march=armv8-a+crc+crypto|-march=armv8-a+crc+crypto|-mlittle-endian"));

    // The small multiplier and the DSP setting edit only the first matching entry.
    tree.setAll({{"arm_core_type", "Cortex-M0+"}, {"arm_cm0_has_small_multiplier", "Yes"}});
    // The search goes by the text of the entries and not by the project's core. The caller's
    // -mcpu=cortex-m1 comes first and takes the .small-multiply suffix, although the project is
    // set to Cortex-M0+, and the project's own -mcpu=cortex-m0plus is left plain. The float ABI is
    // still None here, yet this core gives -mfloat-abi=soft.
    EXPECT_EQ(tree.gcc(true, split("-mcpu=cortex-m1")),
              split("-mcpu=cortex-m1.small-multiply|-mcpu=cortex-m0plus|-mlittle-endian|-mfloat-abi=soft|-mthumb|"
                    "-mtp=soft|-mno-unaligned-access"));
    // The float ABI has to be set to Soft again because None from the first setAll still applies
    // and would drop -mfloat-abi on this core. The small multiplier is also still Yes, but it has
    // no effect on a Cortex-M33 entry.
    tree.setAll({{"arm_core_type", "Cortex-M33"}, {"arm_v8M_has_dsp", "No"}, {"arm_fp_abi", "Soft"}});
    // The caller's -march=armv8-m.main is found before the entry the project adds, so it receives
    // +nodsp and -mcpu=cortex-m33 stays as it is.
    EXPECT_EQ(tree.gcc(true, split("-march=armv8-m.main")),
              split("-march=armv8-m.main+nodsp|-mcpu=cortex-m33|-mlittle-endian|-mfloat-abi=soft|-mthumb|-mtp=soft|"
                    "-munaligned-access"));
}

TEST(ARMTargetArguments, GccArgumentsInheritedFromTheSolution)
{
    TargetTree tree;
    // The value is stored on the solution in "Common" but read for the project in "Debug", so the
    // lookup has to cross from project to solution and from one configuration to the other.
    tree.system.setProperty(tree.solution, QStringLiteral("arm_core_type"), QStringLiteral("Common"),
                            QStringLiteral("Cortex-M7"));
    tree.system.setProperty(tree.solution, QStringLiteral("arm_fp_abi"), QStringLiteral("Common"),
                            QStringLiteral("Hard"));
    tree.setAll({{"arm_fpu_type", "FPv5-D16"}});
    // Passes only if values from both levels are combined: the inherited Hard is what lets the
    // project's own FPU setting appear as -mfpu=fpv5-d16.
    EXPECT_EQ(tree.gcc(false), split("-mcpu=cortex-m7|-mlittle-endian|-mfloat-abi=hard|-mfpu=fpv5-d16|-mthumb"));
}

// Debian's arm-none-eabi-gcc accepts the arguments of every core with code
// generation on, and of the feature combinations with it on and off.
TEST(ARMTargetArguments, ArmNoneEabiGccAcceptsEveryTarget)
{
    if (!isTool("/usr/bin/arm-none-eabi-gcc"))
        GTEST_SKIP() << "arm-none-eabi-gcc is not installed";
    // Holds the source and all object files, so it has to stay alive until expectAllAccepted has
    // returned. The trees made for the individual jobs may go earlier, as the jobs keep only
    // strings.
    QTemporaryDir work;
    const QString source = writeSource(work);
    std::vector<ToolJob> jobs;
    // Only collects a job; nothing is run until the list is complete. The object file is numbered
    // with the size of the list before the job is added, giving probe0.o, probe1.o and so on,
    // because jobs running side by side must not write to the same file.
    auto compile = [&](const Settings& settings, bool codeGeneration) {
        TargetTree tree;
        tree.setAll(settings);
        QStringList arguments = tree.gcc(codeGeneration);
        arguments << QStringLiteral("-O2") << QStringLiteral("-c") << source << QStringLiteral("-o")
                  << work.filePath(QStringLiteral("probe%1.o").arg(jobs.size()));
        jobs.push_back({describe(settings), arguments});
    };
    for (const CoreCase& c : everyCore())
        compile(coreSettings(c), true);
    for (const Settings& settings : featureSettings()) {
        compile(settings, true);
        compile(settings, false);
    }
    // Guards against tables that have silently shrunk, with which the test would pass without
    // checking much. The 29 feature rows give 58 jobs, so everyCore has to supply at least 43
    // more.
    EXPECT_GT(jobs.size(), 100u);
    expectAllAccepted(QStringLiteral("/usr/bin/arm-none-eabi-gcc"), jobs);
}

// ---------------------------------------------------------------------------
// Clang-style arguments

struct ClangRow {
    // As GccRow, but for the front end, whose options and values are separate words, as in
    // -target-feature followed by +neon. floatAbiArguments decides whether -target-abi,
    // -mfloat-abi and the soft-float entries that belong to them are present.
    const char* name;
    Settings settings;
    bool floatAbiArguments;
    const char* expected;
};

TEST(ARMClangArguments, FrontEndArgumentsByTarget)
{
    // The part of the list shared by all FPU checks at the end of this test, made with Cortex-M4
    // and without float-ABI arguments. It ends in a bar, so those checks need split to give no
    // empty word after it.
    const char* const m4 = "-triple|thumbv7em-none-eabi|-target-cpu|cortex-m4|-target-feature|-strict-align|";
    // SoftFP gives +soft-float-abi without +soft-float, so the FPU is still used, while a soft
    // target gets both and -msoft-float. On v7-A and v7-R the divide features are written out even
    // when off, as -hwdiv and -hwdiv-arm, and v8-M mainline likewise states -8msecext and -dsp.
    // For v8-A a missing CRC or crypto is simply left out. The lower-case "thumb", which the GCC
    // side accepts, counts as ARM state here.
    const ClangRow rows[] = {
        {"cortex-m4 hard float",
         {{"arm_core_type", "Cortex-M4"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "FPv4-SP-D16"}},
         true,
         "-triple|thumbv7em-none-eabi|-target-cpu|cortex-m4|-target-feature|-strict-align|-target-abi|aapcs|"
         "-mfloat-abi|hard|-target-feature|+vfp4d16sp|-target-feature|-neon"},
        {"cortex-m4 hard float without float-ABI arguments",
         {{"arm_core_type", "Cortex-M4"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "FPv4-SP-D16"}},
         false,
         "-triple|thumbv7em-none-eabi|-target-cpu|cortex-m4|-target-feature|-strict-align|-target-feature|"
         "+vfp4d16sp|-target-feature|-neon"},
        {"big-endian v4T in ARM state",
         {{"arm_core_type", "None"},
          {"arm_architecture", "v4T"},
          {"arm_endian", "Big"},
          {"arm_instruction_set", "ARM"},
          {"arm_fp_abi", "Hard"},
          {"arm_fpu_type", "VFP"}},
         true,
         "-triple|armebv4t-none-eabi|-target-cpu|generic|-target-feature|+strict-align|-target-feature|+soft-float|"
         "-target-feature|+soft-float-abi|-msoft-float|-target-abi|aapcs|-mfloat-abi|soft"},
        {"big-endian v5TE in ARM state",
         {{"arm_core_type", "ARM926EJ-S"}, {"arm_endian", "BE-8"}},
         false,
         "-triple|armebv5te-none-eabi|-target-cpu|arm926ej-s|-target-feature|+strict-align"},
        {"v7-A soft float",
         {{"arm_core_type", "None"}, {"arm_architecture", "v7A"}, {"arm_fp_abi", "Soft"}},
         false,
         "-triple|armv7a-none-eabi|-target-cpu|generic|-target-feature|-hwdiv|-target-feature|-hwdiv-arm|"
         "-target-feature|-virtualization|-target-feature|-strict-align|-target-feature|-vfp2|-target-feature|-neon"},
        {"v7-R divide, float ABI None",
         {{"arm_core_type", "Cortex-R5"}, {"arm_v7_has_divide_instructions", "Yes"}, {"arm_fp_abi", "None"}},
         true,
         "-triple|armv7r-none-eabi|-target-cpu|cortex-r5|-target-feature|+hwdiv|-target-feature|+hwdiv-arm|"
         "-target-feature|+virtualization|-target-feature|-strict-align|-target-feature|+soft-float|"
         "-target-feature|+soft-float-abi|-msoft-float|-target-abi|aapcs|-mfloat-abi|soft|-target-feature|-vfp2|"
         "-target-feature|-neon"},
        {"v7-M soft float",
         {{"arm_core_type", "None"}, {"arm_architecture", "v7M"}, {"arm_fp_abi", "Soft"}},
         false,
         "-triple|thumbv7m-none-eabi|-target-cpu|generic|-target-feature|-strict-align"},
        {"v8-M baseline with CMSE",
         {{"arm_core_type", "None"}, {"arm_architecture", "v8M_Baseline"}, {"arm_v8M_has_cmse", "Yes"}},
         false,
         "-triple|thumbv8m.base-none-eabi|-target-cpu|generic|-target-feature|+8msecext|-target-feature|"
         "+strict-align"},
        {"v8-M mainline without CMSE and DSP",
         {{"arm_core_type", "None"}, {"arm_architecture", "v8M_Mainline"}},
         false,
         "-triple|thumbv8m.main-none-eabi|-target-cpu|generic|-target-feature|-8msecext|-target-feature|-dsp|"
         "-target-feature|-strict-align"},
        {"cortex-m33 with CMSE and DSP, SoftFP",
         {{"arm_core_type", "Cortex-M33"},
          {"arm_v8M_has_cmse", "Yes"},
          {"arm_v8M_has_dsp", "Yes"},
          {"arm_fp_abi", "SoftFP"},
          {"arm_fpu_type", "FPv5-SP-D16"}},
         true,
         "-triple|thumbv8m.main-none-eabi|-target-cpu|cortex-m33|-target-feature|+8msecext|-target-feature|+dsp|"
         "-target-feature|-strict-align|-target-feature|+soft-float-abi|-target-abi|aapcs|-mfloat-abi|soft|"
         "-target-feature|+fp-armv8d16sp|-target-feature|-neon"},
        {"v8-A without extensions",
         {{"arm_core_type", "None"},
          {"arm_architecture", "v8A"},
          {"arm_v8A_has_crc", "No"},
          {"arm_v8A_has_crypto", "No"},
          {"arm_fp_abi", "Hard"},
          {"arm_fpu_type", "FP-ARMv8"},
          {"arm_advanced_SIMD_type", "NEON"}},
         false,
         "-triple|armv8a-none-eabi|-target-cpu|generic|-target-feature|-strict-align|-target-feature|+fp-armv8|"
         "-target-feature|+neon"},
        {"v8-A with CRC and crypto",
         {{"arm_core_type", "Cortex-A53"}, {"arm_v8A_has_crc", "Yes"}, {"arm_v8A_has_crypto", "Yes"}},
         false,
         "-triple|armv8a-none-eabi|-target-cpu|cortex-a53|-target-feature|+crc|-target-feature|+crypto|"
         "-target-feature|-strict-align|-target-feature|-vfp2|-target-feature|-neon"},
        {"lower-case thumb is ARM state on v7-A",
         {{"arm_core_type", "Cortex-A9"}, {"arm_instruction_set", "thumb"}, {"arm_unaligned_access", "No"}},
         false,
         "-triple|armv7a-none-eabi|-target-cpu|cortex-a9|-target-feature|-hwdiv|-target-feature|-hwdiv-arm|"
         "-target-feature|-virtualization|-target-feature|+strict-align|-target-feature|-vfp2|-target-feature|-neon"},
        {"Thumb state, v8-R, FPU None with hard float",
         {{"arm_core_type", "None"},
          {"arm_architecture", "v8R"},
          {"arm_instruction_set", "Thumb"},
          {"arm_unaligned_access", "Yes"},
          {"arm_fp_abi", "Hard"},
          {"arm_fpu_type", "None"}},
         false,
         "-triple|thumbv8r-none-eabi|-target-cpu|generic|-target-feature|-strict-align|-target-feature|+vfp2|"
         "-target-feature|-neon"},
        {"no architecture",
         {{"arm_core_type", "None"}, {"arm_architecture", "None"}, {"arm_fp_abi", "None"}},
         false,
         "-triple|arm-none-eabi|-target-cpu|generic|-target-feature|-strict-align"},
    };
    for (const ClangRow& row : rows) {
        TargetTree tree;
        tree.setAll(row.settings);
        EXPECT_EQ(tree.clang(row.floatAbiArguments), split(row.expected)) << row.name;
    }

    // The FPUs not covered by the rows above; FPv4-SP-D16, FPv5-SP-D16 and FP-ARMv8 are checked
    // there. VFP and VFP9 share one feature name, so telling them apart is not expected.
    const std::pair<const char*, const char*> fpus[] = {
        {"VFP", "+vfp2"},       {"VFP9", "+vfp2"},         {"VFPv3-D32", "+vfp3"},       {"VFPv3-D16", "+vfp3d16"},
        {"VFPv4-D32", "+vfp4"}, {"VFPv4-D16", "+vfp4d16"}, {"FPv5-D16", "+fp-armv8d16"},
    };
    for (const auto& fpu : fpus) {
        TargetTree tree;
        tree.setAll({{"arm_core_type", "Cortex-M4"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", fpu.first}});
        // The closing -neon is expected because arm_advanced_SIMD_type is not set on these trees.
        const QStringList expected = split(m4) << QStringLiteral("-target-feature") << QLatin1String(fpu.second)
                                               << QStringLiteral("-target-feature") << QStringLiteral("-neon");
        EXPECT_EQ(tree.clang(false), expected) << fpu.first;
    }
}

TEST(ARMClangArguments, ArchitectureOptionsChoosesTheStyle)
{
    // The first argument selects the style: true gives the GCC arguments, false the clang
    // front-end ones. The GCC list shows that this path works without code generation, since the
    // small multiplier is set but neither its suffix nor -mtp=soft appears. The clang list
    // includes the float-ABI arguments.
    TargetTree tree;
    tree.setAll({{"arm_core_type", "Cortex-M0+"}, {"arm_cm0_has_small_multiplier", "Yes"}, {"arm_fp_abi", "Soft"}});
    QStringList gcc;
    tree.system.architectureOptions(true, tree.project, kDebug, gcc);
    EXPECT_EQ(gcc, split("-mcpu=cortex-m0plus|-mlittle-endian|-mfloat-abi=soft|-mthumb"));
    QStringList clang;
    tree.system.architectureOptions(false, tree.project, kDebug, clang);
    EXPECT_EQ(clang, split("-triple|thumbv6m-none-eabi|-target-cpu|cortex-m0plus|-target-feature|+strict-align|"
                           "-target-feature|+soft-float|-target-feature|+soft-float-abi|-msoft-float|-target-abi|"
                           "aapcs|-mfloat-abi|soft"));
}

TEST(ARMClangArguments, PredefinedMacros)
{
    struct Row {
        const char* name;
        Settings settings;
        const char* expected;
    };
    // The macros come in a fixed order: architecture, __OVL_ARM, FPU, heap size. The architecture
    // macro is missing when there is no architecture, and the FPU macro unless the float ABI is
    // SoftFP or Hard on a target that can have an FPU. The heap size is 1024 when not set and 0
    // when set to an empty string, and a value such as $(HeapSize) is passed on without being
    // expanded.
    const Row rows[] = {
        {"cortex-m0 is soft float",
         {{"arm_core_type", "Cortex-M0"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "VFP"}},
         "-D__ARM_ARCH_6M__|-D__OVL_ARM|-D__HEAP_SIZE__=1024"},
        {"empty heap size",
         {{"arm_core_type", "Cortex-M0"}, {"arm_linker_heap_size", ""}},
         "-D__ARM_ARCH_6M__|-D__OVL_ARM|-D__HEAP_SIZE__=0"},
        {"heap size as stored",
         {{"arm_core_type", "Cortex-M4"},
          {"arm_fp_abi", "Hard"},
          {"arm_fpu_type", "FPv4-SP-D16"},
          {"arm_linker_heap_size", "$(HeapSize)"}},
         "-D__ARM_ARCH_7EM__|-D__OVL_ARM|-D__ARM_ARCH_FPV4_SP_D16__|-D__HEAP_SIZE__=$(HeapSize)"},
        {"FPU only with SoftFP or Hard",
         {{"arm_core_type", "Cortex-M4"}, {"arm_fp_abi", "Soft"}, {"arm_fpu_type", "FPv4-SP-D16"}},
         "-D__ARM_ARCH_7EM__|-D__OVL_ARM|-D__HEAP_SIZE__=1024"},
        {"FP-ARMv8 SoftFP",
         {{"arm_core_type", "Cortex-A53"}, {"arm_fp_abi", "SoftFP"}, {"arm_fpu_type", "FP-ARMv8"}},
         "-D__ARM_ARCH_8A__|-D__OVL_ARM|-D__ARM_ARCH_FP_ARMv8__|-D__HEAP_SIZE__=1024"},
        {"FPU None names no FPU",
         {{"arm_core_type", "Cortex-M7"}, {"arm_fp_abi", "Hard"}, {"arm_fpu_type", "None"}},
         "-D__ARM_ARCH_7EM__|-D__OVL_ARM|-D__HEAP_SIZE__=1024"},
        {"no architecture",
         {{"arm_core_type", "None"}, {"arm_architecture", "None"}, {"arm_linker_heap_size", "256"}},
         "-D__OVL_ARM|-D__HEAP_SIZE__=256"},
    };
    for (const Row& row : rows) {
        TargetTree tree;
        tree.setAll(row.settings);
        QStringList arguments;
        tree.system.predefinedMacros(tree.project, kDebug, arguments);
        EXPECT_EQ(arguments, split(row.expected)) << row.name;
    }

    const std::pair<const char*, const char*> architectures[] = {
        {"v4T", "-D__ARM_ARCH_4T__"},
        {"v5TE", "-D__ARM_ARCH_5TE__"},
        {"v6", "-D__ARM_ARCH_6__"},
        {"v6T2", "-D__ARM_ARCH_6T2__"},
        {"v6M", "-D__ARM_ARCH_6M__"},
        {"v7M", "-D__ARM_ARCH_7M__"},
        {"v7EM", "-D__ARM_ARCH_7EM__"},
        {"v7R", "-D__ARM_ARCH_7R__"},
        {"v7A", "-D__ARM_ARCH_7A__"},
        {"v8A", "-D__ARM_ARCH_8A__"},
        {"v8R", "-D__ARM_ARCH_8R__"},
        {"v8M_Baseline", "-D__ARM_ARCH_8M_BASELINE__"},
        {"v8M_Mainline", "-D__ARM_ARCH_8M_MAINLINE__"},
    };
    // Runs 13 architectures against 8 FPUs, 104 combinations in all. The float ABI is Hard
    // throughout, so the architecture alone decides whether the FPU macro appears.
    for (const auto& row : architectures) {
        TargetTree tree;
        tree.setAll({{"arm_core_type", "None"}, {"arm_architecture", row.first}, {"arm_fp_abi", "Hard"}});
        for (const auto& fpu : std::vector<std::pair<const char*, const char*>>{
                 {"VFP", "-D__ARM_ARCH_VFP__"},
                 {"VFP9", "-D__ARM_ARCH_VFP__"},
                 {"VFPv3-D32", "-D__ARM_ARCH_VFP3_D32__"},
                 {"VFPv3-D16", "-D__ARM_ARCH_VFP3_D16__"},
                 {"VFPv4-D32", "-D__ARM_ARCH_VFP4_D32__"},
                 {"VFPv4-D16", "-D__ARM_ARCH_VFP4_D16__"},
                 {"FPv5-SP-D16", "-D__ARM_ARCH_FPV5_SP_D16__"},
                 {"FPv5-D16", "-D__ARM_ARCH_FPV5_D16__"},
             }) {
            // One tree serves all FPUs of an architecture. Only the FPU type is overwritten, and
            // the core, architecture and float ABI set above stay in force.
            tree.setAll({{"arm_fpu_type", fpu.first}});
            QStringList arguments;
            tree.system.predefinedMacros(tree.project, kDebug, arguments);
            QStringList expected{QLatin1String(row.second), QStringLiteral("-D__OVL_ARM")};
            // The expectation asks the project's own isSoftFloatArchitecture, so this loop checks
            // that the macros agree with that function and not which architectures it lists. The
            // Cortex-M0 row above pins down one such case by its literal text.
            if (!isSoftFloatArchitecture(architectureFromName(QLatin1String(row.first))))
                expected.append(QLatin1String(fpu.second));
            expected.append(QStringLiteral("-D__HEAP_SIZE__=1024"));
            EXPECT_EQ(arguments, expected) << row.first << " " << fpu.first;
        }
    }
}

TEST(ARMClangArguments, FloatAbiOptions)
{
    struct Row {
        Settings settings;
        const char* expected;
    };
    // -mcpu appears only when a core is chosen, and -float-abi=hard only for Hard on a target that
    // can have an FPU. SoftFP adds nothing, and neither does Hard on Cortex-M0+ or v6M. The last
    // row has neither entry, so its empty string stands for an empty list.
    const Row rows[] = {
        {{{"arm_core_type", "Cortex-M0+"}, {"arm_fp_abi", "Hard"}}, "-mcpu=cortex-m0plus"},
        {{{"arm_core_type", "Cortex-M7"}, {"arm_fp_abi", "Hard"}}, "-mcpu=cortex-m7|-float-abi=hard"},
        {{{"arm_core_type", "Cortex-M7"}, {"arm_fp_abi", "SoftFP"}}, "-mcpu=cortex-m7"},
        {{{"arm_core_type", "None"}, {"arm_architecture", "v7A"}, {"arm_fp_abi", "Hard"}}, "-float-abi=hard"},
        {{{"arm_core_type", "None"}, {"arm_architecture", "v6M"}, {"arm_fp_abi", "Hard"}}, ""},
    };
    for (const Row& row : rows) {
        TargetTree tree;
        tree.setAll(row.settings);
        // The flag plays no part in the ARM layer.
        for (bool flag : {true, false}) {
            // A new list for each value of the flag, because the options are appended and a second
            // pass on the same list would hold them twice.
            QStringList arguments;
            tree.system.floatAbiOptions(flag, tree.project, kDebug, arguments);
            EXPECT_EQ(arguments, split(row.expected)) << describe(row.settings).toStdString();
        }
    }
}

TEST(ARMClangArguments, TargetTripleOptionsLeaveNoInterworking)
{
    TargetTree tree;
    tree.setAll({{"arm_core_type", "Cortex-A9"},
                 {"arm_interwork", "Yes"},
                 {"arm_fp_abi", "Hard"},
                 {"arm_fpu_type", "VFPv3-D16"},
                 {"arm_cm0_has_small_multiplier", "Yes"}});
    // The list already contains -mthumb-interwork, and the project asks for interworking as well.
    // The expected result has neither, so the entry is removed from the whole list and not just
    // left out of the added part, while -x and c keep their place in front.
    QStringList arguments = split("-x|c|-mthumb-interwork");
    tree.system.targetTripleOptions(tree.project, kDebug, arguments);
    EXPECT_EQ(arguments, split("-x|c|-target|arm-none-eabi|-mcpu=cortex-a9|-mlittle-endian|-mfloat-abi=hard|"
                               "-mfpu=vfpv3-d16"));

    // A Thumb-only core with the small multiplier and interworking both set to Yes. The result has
    // the plain -mcpu=cortex-m0 and no -mthumb-interwork, which shows that these options are the
    // ones made without code generation.
    TargetTree m0;
    m0.setAll({{"arm_core_type", "Cortex-M0"}, {"arm_cm0_has_small_multiplier", "Yes"}, {"arm_interwork", "Yes"}});
    QStringList m0Arguments;
    m0.system.targetTripleOptions(m0.project, kDebug, m0Arguments);
    EXPECT_EQ(m0Arguments, split("-target|arm-none-eabi|-mcpu=cortex-m0|-mlittle-endian|-mfloat-abi=soft|-mthumb"));
}

// clang 14's front end (-cc1) takes the front-end arguments of every core and
// feature combination, knows every target CPU and every target feature; its
// driver takes the source code model's target-triple arguments.
TEST(ARMClangArguments, Clang14AcceptsEveryTarget)
{
    if (!isTool("/usr/bin/clang-14"))
        GTEST_SKIP() << "clang-14 is not installed";
    QTemporaryDir work;
    const QString source = writeSource(work);
    std::vector<ToolJob> jobs;
    // Reads the size of the list at the moment of the call, so it has to be called once for each
    // job and before that job is added. The first settings thus write probe0.o from the front end
    // and probe1.o from the driver.
    auto output = [&] { return work.filePath(QStringLiteral("probe%1.o").arg(jobs.size())); };
    auto check = [&](const Settings& settings) {
        TargetTree tree;
        tree.setAll(settings);
        // clang takes -cc1 only as its very first argument, so the list starts with it and the
        // target options are appended behind it.
        QStringList frontEnd{QStringLiteral("-cc1")};
        tree.system.clangTargetOptions(tree.project, kDebug, frontEnd, true);
        frontEnd << QStringLiteral("-O2") << QStringLiteral("-emit-obj") << source << QStringLiteral("-o") << output();
        jobs.push_back({describe(settings), frontEnd});
        // The driver gets a list of its own, as its options are spelled differently from those of
        // the front end, for example -mcpu=cortex-m4 against -target-cpu and cortex-m4. Both jobs
        // of a target carry the same context, so the arguments printed with it tell which of them
        // failed.
        QStringList driver;
        tree.system.targetTripleOptions(tree.project, kDebug, driver);
        driver << QStringLiteral("-O2") << QStringLiteral("-c") << source << QStringLiteral("-o") << output();
        jobs.push_back({describe(settings), driver});
    };
    for (const CoreCase& c : everyCore())
        check(coreSettings(c));
    for (const Settings& settings : featureSettings())
        check(settings);
    expectAllAccepted(QStringLiteral("/usr/bin/clang-14"), jobs);
}

// llc 14 takes the link-time code generator's CPU and float ABI for every
// core, with the triple of the front-end arguments.
TEST(ARMClangArguments, Llc14AcceptsFloatAbiOptions)
{
    if (!isTool("/usr/bin/llc-14"))
        GTEST_SKIP() << "llc-14 is not installed";
    QTemporaryDir work;
    const QString module = work.filePath(QStringLiteral("probe.ll"));
    {
        // The file lives in a block of its own so that its destructor writes out and closes it
        // before llc reads the module.
        QFile file(module);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The module names no target triple, which leaves the choice to the -mtriple argument. A
        // function that takes, multiplies and returns a float depends on the float ABI in both its
        // call interface and its code.
        file.write("define float @scale(float %x) {\n"
                   "  %r = fmul float %x, 2.5\n"
                   "  ret float %r\n"
                   "}\n");
    }
    std::vector<ToolJob> jobs;
    for (const CoreCase& c : everyCore()) {
        TargetTree tree;
        tree.setAll(coreSettings(c));
        const QStringList frontEnd = tree.clang(true);
        // Index 1 is the word after -triple, so Cortex-M4 gives -mtriple=thumbv7em-none-eabi. It
        // is needed because floatAbiOptions supplies the CPU and float ABI but no triple. value()
        // returns an empty string if the list is too short, where at() would be out of range.
        QStringList arguments{QStringLiteral("-mtriple=") + frontEnd.value(1)};
        tree.system.floatAbiOptions(true, tree.project, kDebug, arguments);
        arguments << QStringLiteral("-filetype=obj") << module << QStringLiteral("-o")
                  << work.filePath(QStringLiteral("probe%1.o").arg(jobs.size()));
        jobs.push_back({describe(coreSettings(c)), arguments});
    }
    expectAllAccepted(QStringLiteral("/usr/bin/llc-14"), jobs);
}

} // namespace
