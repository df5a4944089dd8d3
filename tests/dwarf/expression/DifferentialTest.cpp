// Random integer expressions evaluated by the simple parser and by the host C
// compiler on int64_t with wrapping arithmetic; both must agree.
#include "dwarf/expression/SimpleExpressionParser.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdint>
#include <random>

namespace {

// One random expression in both spellings, with what an enclosing expression needs to know to
// embed it correctly.
struct Generated {
    QString ours;
    // The same expression in C; literals are cast to int64_t because every
    // integer literal of the expression language is an 8-byte signed value,
    // while a C literal takes the smallest type that holds it.
    QString c;
    // Steers generation, for instance away from zero divisors. The test itself compares the parser
    // with the C program and does not read this value.
    int64_t value;
    // Binding level: 10 for literals and unary forms.
    int precedence;
};

// Builds expressions recursively, working out the value of each part as it goes. All choices draw
// from one engine, so adding or reordering a draw changes the expressions that follow, even with
// the same seed.
class Generator {
public:
    explicit Generator(uint64_t seed) : random(seed) {}

    // Depth 0 always yields a literal, which ends the recursion. Above that a quarter are
    // literals, and the rest split one to seven between unary and binary forms.
    Generated expression(int depth)
    {
        if (depth == 0 || below(4) == 0)
            return literal();
        switch (below(8)) {
        case 0:
            return unary(depth);
        default:
            return binary(depth);
        }
    }

private:
    // Returns 0 to bound - 1, so bound must not be zero.
    uint64_t below(uint64_t bound) { return random() % bound; }

    Generated literal()
    {
        uint64_t value = 0;
        QString text;
        switch (below(6)) {
        case 0:
            value = below(10);
            text = QString::number(value);
            break;
        case 1:
            value = below(100000);
            text = QString::number(value);
            break;
        case 2:
            // Dropping one bit keeps the value within INT64_MAX, so the decimal text fits a signed
            // 64-bit literal.
            value = random() >> 1;
            text = QString::number(value);
            break;
        case 3:
            // The random shift spreads the values over all magnitudes. With a shift of 0 the top
            // bit may be set, and the value then counts as negative: 0xffffffffffffffff is -1.
            value = random() >> below(64);
            text = QStringLiteral("0x") + QString::number(value, 16);
            // Upper-casing also changes the prefix, so it is put back: 0xff becomes 0XFF and then
            // 0xFF.
            if (below(2))
                text = text.toUpper().replace(QLatin1String("0X"), QLatin1String("0x"));
            break;
        case 4:
            value = below(1 << 12);
            text = QStringLiteral("0b") + QString::number(value, 2);
            break;
        default:
            // Adding 1 avoids zero, which would be spelled 00. The value 8 becomes 010.
            value = below(1 << 15) + 1;
            text = QStringLiteral("0") + QString::number(value, 8);
            break;
        }
        // Binary literals take no suffix.
        if (!text.startsWith(QLatin1String("0b")) && below(8) == 0)
            text += QStringLiteral("UL");
        return {text, QStringLiteral("((int64_t)") + text + QLatin1Char(')'), int64_t(value), 10};
    }

    static QString joined(const QString& a, const QString& b)
    {
        // Two minus signs must not become a decrement.
        if (a.endsWith(QLatin1Char('-')) && b.startsWith(QLatin1Char('-')))
            return a + QLatin1Char(' ') + b;
        return a + b;
    }

    static Generated parenthesised(const Generated& g)
    {
        return {QLatin1Char('(') + g.ours + QLatin1Char(')'), QLatin1Char('(') + g.c + QLatin1Char(')'), g.value, 10};
    }

    Generated unary(int depth)
    {
        // The operand must bind at level 10, or the sign would apply to its first part only:
        // negating 2+3 has to give -(2+3), not -2+3.
        Generated operand = expression(depth - 1);
        if (operand.precedence < 10)
            operand = parenthesised(operand);
        // Negating through uint64_t makes INT64_MIN wrap to itself, where signed negation would
        // overflow.
        if (below(2))
            return {joined(QStringLiteral("-"), operand.ours), joined(QStringLiteral("-"), operand.c),
                    int64_t(0 - uint64_t(operand.value)), 10};
        return {QLatin1Char('~') + operand.ours, QLatin1Char('~') + operand.c, ~operand.value, 10};
    }

    Generated binary(int depth)
    {
        // A higher number binds tighter, in the same order as in C.
        static const struct {
            const char* text;
            int precedence;
        } operators[] = {
            {"+", 8}, {"-", 8}, {"*", 9}, {"/", 9}, {"%", 9}, {"<<", 7}, {">>", 7}, {"&", 4}, {"|", 2}, {"^", 3},
        };
        const auto& op = operators[below(sizeof operators / sizeof operators[0])];
        const QString name = QString::fromLatin1(op.text);
        // The left side is drawn first because its value decides whether -1 is acceptable as a
        // divisor below.
        Generated left = expression(depth - 1);
        Generated right;
        if (name == QLatin1String("<<") || name == QLatin1String(">>")) {
            right = shiftCount(depth);
        } else {
            right = expression(depth - 1);
            if (name == QLatin1String("/") || name == QLatin1String("%")) {
                // No zero divisors, and no quotient that traps in C.
                while (right.value == 0 || (left.value == INT64_MIN && right.value == -1))
                    right = expression(depth - 1);
            }
        }
        // The operators group to the left, so a left operand of equal level can stay bare, while a
        // right one needs brackets: 10-(5-2) is 7, but 10-5-2 is 3. One time in six brackets are
        // added without need, to exercise them too.
        if (left.precedence < op.precedence || below(6) == 0)
            left = parenthesised(left);
        if (right.precedence <= op.precedence || below(6) == 0)
            right = parenthesised(right);
        const QString space = below(2) ? QStringLiteral(" ") : QString();
        const QString middle = space + name + space;
        return {joined(joined(left.ours, middle), right.ours), joined(joined(left.c, middle), right.c),
                compute(name, left.value, right.value), op.precedence};
    }

    // C needs counts from 0 to 63; the expression language takes the low
    // six bits of any count, so both agree in that range.
    Generated shiftCount(int depth)
    {
        if (below(2)) {
            const QString text = QString::number(below(64));
            return {text, QStringLiteral("((int64_t)") + text + QLatin1Char(')'), text.toLongLong(), 10};
        }
        // The brackets keep & 63 from binding to only part of the count, as it would in a|b & 63.
        // The result has level 4, below the shifts' 7, so binary always brackets it. A count of -1
        // becomes 63.
        const Generated count = parenthesised(expression(depth - 1));
        return {count.ours + QStringLiteral(" & 63"), count.c + QStringLiteral(" & 63"), count.value & 63, 4};
    }

    // Expects a nonzero divisor, no INT64_MIN / -1, and shift counts from 0 to 63, all of which
    // binary ensures. Sums, differences, products and left shifts go through uint64_t so that they
    // wrap instead of overflowing. Whatever matches no comparison is ^.
    static int64_t compute(const QString& op, int64_t l, int64_t r)
    {
        const uint64_t ul = uint64_t(l);
        const uint64_t ur = uint64_t(r);
        if (op == QLatin1String("+"))
            return int64_t(ul + ur);
        if (op == QLatin1String("-"))
            return int64_t(ul - ur);
        if (op == QLatin1String("*"))
            return int64_t(ul * ur);
        if (op == QLatin1String("/"))
            return l / r;
        if (op == QLatin1String("%"))
            return l % r;
        if (op == QLatin1String("<<"))
            return int64_t(ul << r);
        if (op == QLatin1String(">>"))
            return l >> r;
        if (op == QLatin1String("&"))
            return l & r;
        if (op == QLatin1String("|"))
            return l | r;
        return l ^ r;
    }

    std::mt19937_64 random;
};

TEST(DifferentialTest, IntegerExpressionsAgreeWithC)
{
    const QString gcc = QStandardPaths::findExecutable(QStringLiteral("gcc"));
    if (gcc.isEmpty())
        GTEST_SKIP() << "gcc not found";

    // The fixed seed makes a failure repeatable.
    Generator generator(20261216);
    QStringList expressions;
    QString program = QStringLiteral("#include <stdint.h>\n#include <stdio.h>\nint main(void)\n{\n");
    for (int i = 0; i < 4000; ++i) {
        // Depth cycles from 1 to 6, mixing short and deeply nested expressions.
        const Generated g = generator.expression(1 + i % 6);
        expressions << g.ours;
        // Each expression prints exactly one line, so line i of the output belongs to
        // expressions[i].
        program += QStringLiteral("    printf(\"%lld\\n\", (long long)(") + g.c + QStringLiteral("));\n");
    }
    program += QStringLiteral("    return 0;\n}\n");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile source(dir.filePath(QStringLiteral("expressions.c")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(program.toLatin1());
    // Closing flushes the buffered text to disk before the compiler reads it.
    source.close();

    QProcess compiler;
    // The option -fwrapv makes signed overflow wrap in C, as compute does. The GNU dialect accepts
    // 0b literals, and -w silences warnings about the odd generated code.
    compiler.start(gcc, {QStringLiteral("-std=gnu11"), QStringLiteral("-fwrapv"), QStringLiteral("-w"),
                         QStringLiteral("-o"), dir.filePath(QStringLiteral("expressions")), source.fileName()});
    ASSERT_TRUE(compiler.waitForFinished(120000));
    ASSERT_EQ(compiler.exitCode(), 0) << compiler.readAllStandardError().toStdString();

    QProcess run;
    run.start(dir.filePath(QStringLiteral("expressions")), QStringList());
    ASSERT_TRUE(run.waitForFinished(60000));
    // A trap such as a division fault ends the program abnormally, and the exit code means
    // something only after a normal exit.
    ASSERT_EQ(run.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(run.exitCode(), 0);
    const QStringList results =
        QString::fromLatin1(run.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Must hold before the loop below, which indexes both lists with the same i.
    ASSERT_EQ(results.size(), expressions.size());

    int mismatches = 0;
    for (int i = 0; i < expressions.size(); ++i) {
        bool ok = false;
        const qint64 value = simpleExpressionParser()->evaluateLong(expressions[i], ok);
        // Compared as decimal text, the form in which %lld printed the C result.
        if (ok && QString::number(value) == results[i])
            continue;
        // Only the first ten mismatches are described. The rest are just counted, and the final
        // check reports the total.
        if (++mismatches <= 10)
            ADD_FAILURE() << expressions[i].toStdString() << ": ours "
                          << (ok ? QString::number(value).toStdString() : "failed") << ", C "
                          << results[i].toStdString();
    }
    EXPECT_EQ(mismatches, 0);
}

} // namespace
