// The calculator's commands against bc, awk and Python's single-precision
// rounding, and the failures that undo a whole line.

#include "windows/tools/calculator/RadozurState.h"

#include "ProcessRun.h"

#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <random>

namespace {

// The stack as the display shows it, top first.
QStringList shown(const RadozurState& state)
{
    QStringList texts;
    // The front of the stack is its top, so iterating forwards gives the display order. The text
    // depends on the state's current mode: the same bits read 1.5 in :flt and 3fc00000 in :hex at
    // width 32.
    for (uint64_t value : state.stack)
        texts << state.valueText(value);
    return texts;
}

// Feeds the input to a program and collects its status and output. If the program does not start
// within 10 seconds or finish within 60, the returned run has none of its fields assigned here.
ProcessRun runWithInput(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Zero turns off bc's wrapping of long numbers. Callers split the output at newlines and
    // expect one line per result.
    environment.insert(QStringLiteral("BC_LINE_LENGTH"), QStringLiteral("0"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProcessRun run;
    if (!process.waitForStarted(10000))
        return run;
    process.write(input);
    // The end of input is what lets bc and "python3 -" finish; without it the wait below would run
    // into its timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        // kill() only requests the end, so this waits for it before the QProcess is destroyed on
        // return.
        process.waitForFinished();
        return run;
    }
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

TEST(RadozurState, LinesOfTheCalculatorPad)
{
    // The setup line must succeed and prepares the state; then line is run and judged. A null
    // failure means that the line must succeed, and stack is the expected result with its top
    // first.
    struct Case {
        const char* setup;
        const char* line;
        const char* failure;
        QStringList stack;
    };
    // A failing line gives back the stack that the setup left: after ":hex 7", the line "1 2 foo
    // 3" has pushed 1 and 2 when foo fails, yet only 7 remains. Integers are worked in 64 bits
    // whatever the width, so ff 1 + at :8 gives 100. A drop on an empty stack is no error. In
    // :hex, ac is the command that clears the stack and not a number, so "1 2 ac 3" leaves 3.
    const Case cases[] = {
        {":dec", "1 2 +", nullptr, {"3"}},
        {":dec 1", "+", "Not enough inputs", {"1"}},
        {":hex 7", "1 2 foo 3", "Bad command 'foo'", {"7"}},
        {":dec", "5 0 /", "Division by zero", {}},
        {":dec 5 0", "/", "Division by zero", {"0", "5"}},
        {":flt :64", "5 0 /", nullptr, {"inf"}},
        {":dec", "10 3 -", nullptr, {"7"}},
        {":dec", "10 3 mod", nullptr, {"1"}},
        {":dec", "10 0 mod", "Division by zero", {}},
        {":hex :8", "ff 1 +", nullptr, {"100"}},
        {":hex", "%101 #12", nullptr, {"c", "5"}},
        {":dec", "%101 #12 $ff 0x10", nullptr, {"16", "255", "12", "5"}},
        {":hex", "%", "Bad command '%'", {}},
        {":hex", "%102", "Bad binary '%102'", {}},
        {":hex", "$fg", "Bad hex '$fg'", {}},
        {":hex", "#1a", "Bad decimal '#1a'", {}},
        {":flt :16", "1.5", "Bad command '1.5'", {}},
        {":flt :16", "pi", "Bad width for floating constant", {}},
        {":flt :16 :dec 3", "sin", "Bad width for floating operation", {"3"}},
        {":flt :64", "100 tax", nullptr, {"17.5"}},
        {":flt :64", "100 +tax", nullptr, {"117.5"}},
        {":flt :64", "117.5 -tax", nullptr, {"100"}},
        {":flt :64", "0.2 =tax 100 +tax", nullptr, {"120"}},
        {":hex", "100 tax", "Bad mode", {}},
        {":flt :32", "1.5", nullptr, {"1.5"}},
        {":flt :32", "1.5 :hex", nullptr, {"3fc00000"}},
        {":hex :32", "pi", nullptr, {"40490fdb"}},
        {":hex", "AC 1 2 ac 3", nullptr, {"3"}},
        {":dec", "1 2 swap", nullptr, {"1", "2"}},
        {":dec", "4 dup *", nullptr, {"16"}},
        {":dec", "1 neg", nullptr, {"18446744073709551615"}},
        {":dec", "3 ^2 2 ^3", nullptr, {"8", "9"}},
        {":dec", "1 2 drop drop drop", nullptr, {}},
        {":dec", "18446744073709551616", "Bad command '18446744073709551616'", {}},
        {":flt :64", "1 neg :hex", nullptr, {"c010000000000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setup) + " | " + c.line);
        // A fresh state per case keeps one row's mode, width and tax rate, such as the 0.2 set by
        // =tax, out of the next.
        RadozurState state;
        QString failure;
        ASSERT_TRUE(state.processLine(QString::fromLatin1(c.setup), &failure)) << failure.toStdString();
        const bool ok = state.processLine(QString::fromLatin1(c.line), &failure);
        EXPECT_EQ(ok, c.failure == nullptr);
        if (c.failure) {
            EXPECT_EQ(failure, QString::fromLatin1(c.failure));
        }
        EXPECT_EQ(shown(state), c.stack);
    }
}

TEST(RadozurState, FailedLineRestoresModeWidthAndTaxRate)
{
    RadozurState state;
    QString failure;
    // Only the last word is meant to fail. By then the line has changed the mode, set the width to
    // 64 and then 8, replaced the tax rate and pushed a value, so the checks below would catch any
    // of these left behind.
    EXPECT_FALSE(state.processLine(QStringLiteral(":flt :64 0.5 =tax :8 :bin 1 bogus"), &failure));
    EXPECT_EQ(state.radix, 16);
    EXPECT_EQ(state.width, 32);
    EXPECT_EQ(state.taxRate, 0.175);
    EXPECT_TRUE(state.stack.empty());
}

// Integer lines in hexadecimal, decimal and binary forms near 2^64, with
// bc's results taken modulo 2^64 and printed in the line's radix.
TEST(RadozurState, IntegerLinesMatchBc)
{
    if (QStandardPaths::findExecutable(QStringLiteral("bc")).isEmpty())
        GTEST_SKIP() << "bc is not installed";
    // The fixed seed makes a given build test the same lines on each run, so a mismatch can be
    // reproduced.
    std::mt19937_64 random(97);
    const char* const ops[] = {"+", "-", "*", "/", "mod", "and", "or", "xor", "not", "neg"};
    const int radixes[] = {16, 10, 2};
    // Draws from four ranges: the last 1000 values below 2^64, 1 to 100000, the 1000 values from
    // 2^63 up, and arbitrary odd numbers. The high ranges make sums and products overflow, and
    // none of the four contains zero.
    const auto randomValue = [&random]() -> uint64_t {
        switch (random() % 4) {
        case 0:
            return ~uint64_t(0) - random() % 1000;
        case 1:
            return random() % 100000 + 1;
        case 2:
            return (uint64_t(1) << 63) + random() % 1000;
        default:
            return random() | 1;
        }
    };
    QStringList lines;
    // bc has no bitwise operators, so these functions build the result bit by bit: p is the weight
    // of the current bit, and halving a and b moves on to the next. band(6,3) skips weight 1
    // because 6 is even, adds 2 because 3 and 1 are both odd, then finds no common bit at 4 and
    // returns 2. This relies on bc's default scale of 0, where division truncates.
    QByteArray script = "define band(a,b){auto r,p;r=0;p=1;while(a>0||b>0){if(a%2==1&&b%2==1)r=r+p;a=a/2;b=b/2;"
                        "p=p*2};return r}\n"
                        "define bor(a,b){auto r,p;r=0;p=1;while(a>0||b>0){if(a%2==1||b%2==1)r=r+p;a=a/2;b=b/2;"
                        "p=p*2};return r}\n"
                        "define bxor(a,b){auto r,p;r=0;p=1;while(a>0||b>0){if((a+b)%2==1)r=r+p;a=a/2;b=b/2;"
                        "p=p*2};return r}\n"
                        "m=2^64\n";
    QList<int> lineRadix;
    for (int i = 0; i < 200; ++i) {
        const int radix = radixes[i % 3];
        const QString op = QString::fromLatin1(ops[random() % 10]);
        const uint64_t x = randomValue();
        uint64_t y = randomValue();
        if ((op == QLatin1String("/") || op == QLatin1String("mod")) && y == 0)
            y = 1;
        // Each value in the mode's radix or in one of the prefixed forms.
        const auto token = [&random, radix](uint64_t v) {
            switch (random() % 4) {
            case 0:
                return QStringLiteral("$") + QString::number(v, 16);
            case 1:
                return QStringLiteral("#") + QString::number(v);
            case 2:
                return QStringLiteral("%") + QString::number(v, 2);
            default:
                return QString::number(v, radix);
            }
        };
        const QString mode = radix == 16   ? QStringLiteral(":hex")
                             : radix == 10 ? QStringLiteral(":dec")
                                           : QStringLiteral(":bin");
        // A unary operator gets one operand, so that the line leaves exactly one value on the
        // stack, as checked after it runs.
        const bool unary = op == QLatin1String("not") || op == QLatin1String("neg");
        lines << mode + QLatin1Char(' ') + token(x) + (unary ? QString() : QLatin1Char(' ') + token(y)) +
                     QLatin1Char(' ') + op;
        lineRadix << radix;
        const QByteArray a = QByteArray::number(qulonglong(x));
        const QByteArray b = QByteArray::number(qulonglong(y));
        QByteArray expression;
        // Results that can leave the 64-bit range are reduced modulo m. bc's % keeps the sign of
        // the dividend, so subtraction adds m and reduces again: 3-5 gives -2, then 2^64-2.
        // Quotients, remainders and the bitwise results already fit.
        if (op == QLatin1String("+"))
            expression = "(" + a + "+" + b + ")%m";
        else if (op == QLatin1String("-"))
            expression = "((" + a + "-" + b + ")%m+m)%m";
        else if (op == QLatin1String("*"))
            expression = "(" + a + "*" + b + ")%m";
        else if (op == QLatin1String("/"))
            expression = a + "/" + b;
        else if (op == QLatin1String("mod"))
            expression = a + "%" + b;
        else if (op == QLatin1String("and"))
            expression = "band(" + a + "," + b + ")";
        else if (op == QLatin1String("or"))
            expression = "bor(" + a + "," + b + ")";
        else if (op == QLatin1String("xor"))
            expression = "bxor(" + a + "," + b + ")";
        else if (op == QLatin1String("not"))
            expression = "m-1-" + a;
        else
            expression = "(m-" + a + ")%m";
        // Only the output base changes; ibase stays 10, so the operands and the next obase are
        // read as decimal. Assignments print nothing, which leaves one output line per expression.
        script += "obase=" + QByteArray::number(radix) + "\n" + expression + "\nobase=10\n";
    }
    // -q suppresses the banner, which would otherwise shift the results against the lines.
    const ProcessRun run = runWithInput(QStringLiteral("bc"), {QStringLiteral("-q")}, script);
    ASSERT_EQ(run.status, 0) << run.err.constData();
    const QStringList expected = QString::fromLatin1(run.out).trimmed().split(QLatin1Char('\n'));
    // The loop below pairs results with lines by index, so an extra or lost output line has to
    // stop the test here.
    ASSERT_EQ(expected.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        RadozurState state;
        QString failure;
        ASSERT_TRUE(state.processLine(lines.at(i), &failure))
            << lines.at(i).toStdString() << ": " << failure.toStdString();
        ASSERT_EQ(state.stack.size(), 1u);
        // bc prints hexadecimal digits in capitals and the calculator in lower case.
        EXPECT_EQ(state.valueText(state.stack.front()), expected.at(i).trimmed().toLower())
            << lines.at(i).toStdString();
    }
}

// Floating functions at width 64 against awk's "%.13g" (libm), at width 32
// against Python's float rounding with 7 significant digits.
TEST(RadozurState, FloatingFunctionsMatchAwkAndPython)
{
    if (QStandardPaths::findExecutable(QStringLiteral("awk")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        GTEST_SKIP() << "awk or python3 is not installed";
    // One function in three notations: the calculator's command, and the awk and Python
    // expressions over x. awk has no atan, hence atan2(x,1).
    struct Function {
        const char* command;
        const char* awk;
        const char* python;
    };
    const Function functions[] = {
        {"sin", "sin(x)", "math.sin(x)"}, {"cos", "cos(x)", "math.cos(x)"},       {"exp", "exp(x)", "math.exp(x)"},
        {"ln", "log(x)", "math.log(x)"},  {"atan", "atan2(x,1)", "math.atan(x)"},
    };
    // All are positive, so that ln is defined for them, and all are written with a decimal point,
    // which the calculator, awk and Python read as floating constants.
    const char* const inputs[] = {"0.5", "1.0", "2.75", "10.125", "0.001"};
    QByteArray awkScript;
    // f rounds a double to single precision by packing it into four bytes and unpacking it again.
    // It is applied to both the argument and the result, to match a calculator that stores each as
    // a 32-bit float.
    QByteArray pythonScript = "import math, struct\n"
                              "f = lambda v: struct.unpack('f', struct.pack('f', v))[0]\n";
    QStringList lines64;
    QStringList lines32;
    for (const Function& function : functions) {
        for (const char* input : inputs) {
            // Each awk program ends with a newline, which is where the loop below splits the
            // script. The expected results and both lists of lines grow in this same order, so one
            // index fits them all.
            awkScript += QByteArray("BEGIN{x=") + input + "; printf \"%.13g\\n\", " + function.awk + "}\n";
            pythonScript += QByteArray("x = f(") + input + "); print('%.7g' % f(" + function.python + "))\n";
            lines64 << QStringLiteral(":flt :64 %1 %2").arg(QLatin1String(input), QLatin1String(function.command));
            lines32 << QStringLiteral(":flt :32 %1 %2").arg(QLatin1String(input), QLatin1String(function.command));
        }
    }
    QStringList awkLines;
    for (const QByteArray& program : awkScript.split('\n')) {
        // The newline after the last program leaves an empty piece at the end of the split.
        if (program.isEmpty())
            continue;
        QProcess process;
        const ProcessRun run = runProcess(process, QStringLiteral("awk"), {QString::fromLatin1(program)}, 10000);
        ASSERT_EQ(run.status, 0);
        awkLines << QString::fromLatin1(run.out).trimmed();
    }
    const ProcessRun python = runWithInput(QStringLiteral("python3"), {QStringLiteral("-")}, pythonScript);
    ASSERT_EQ(python.status, 0) << python.err.constData();
    const QStringList pythonLines = QString::fromLatin1(python.out).trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(pythonLines.size(), lines32.size());
    for (int i = 0; i < lines64.size(); ++i) {
        RadozurState wide;
        RadozurState narrow;
        ASSERT_TRUE(wide.processLine(lines64.at(i), nullptr));
        ASSERT_TRUE(narrow.processLine(lines32.at(i), nullptr));
        EXPECT_EQ(wide.valueText(wide.stack.front()), awkLines.at(i)) << lines64.at(i).toStdString();
        EXPECT_EQ(narrow.valueText(narrow.stack.front()), pythonLines.at(i)) << lines32.at(i).toStdString();
    }
    RadozurState e;
    // No width is given, so the default of 32 applies and e is shown with 7 significant digits.
    ASSERT_TRUE(e.processLine(QStringLiteral(":flt 1 exp"), nullptr));
    EXPECT_EQ(e.valueText(e.stack.front()), QStringLiteral("2.718282"));
}

// Hostile lines: whatever fails leaves the state as it was, in bounded time.
TEST(RadozurState, LongHostileLinesRestoreTheState)
{
    std::mt19937 random(7);
    const char* const words[] = {"+",    "-",    "*",    "/",    "mod",
                                 "dup",  "swap", "drop", "neg",  "not",
                                 ":flt", ":hex", ":8",   ":64",  "pi",
                                 "inf",  "sin",  "tax",  "=tax", "$",
                                 "%1",   "#9",   "0x",   "1.5",  "ffffffffffffffff",
                                 "zz",   "^2",   "^3",   "ac",   "x",
                                 "and",  "|"};
    for (int round = 0; round < 20; ++round) {
        QString line;
        // Words are drawn with repetition, 10000 to a line, so a failure can come after many
        // pushes and changes of mode that all have to be undone.
        for (int i = 0; i < 10000; ++i)
            line += QLatin1String(words[random() % (sizeof words / sizeof *words)]) + QLatin1Char(' ');
        RadozurState state;
        // Three values on the stack let the comparison tell a restored stack from one that was
        // merely cleared.
        ASSERT_TRUE(state.processLine(QStringLiteral(":dec 1 2 3"), nullptr));
        const RadozurState before = state;
        QString failure;
        // A random line may also succeed, and then there is nothing to compare; only failing lines
        // have to restore the state.
        if (!state.processLine(line, &failure)) {
            EXPECT_FALSE(failure.isEmpty());
            EXPECT_EQ(state.stack, before.stack);
            EXPECT_EQ(state.radix, before.radix);
            EXPECT_EQ(state.width, before.width);
        }
    }
}

} // namespace
