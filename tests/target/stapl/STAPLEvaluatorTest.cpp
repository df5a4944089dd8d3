// STAPL values: operators, indexing and ranges, conditions, assignment into
// variables, elements and ranges, and the run-time errors, evaluated over
// parsed expressions in a scope of declared variables.
#include "STAPLTestSupport.h"

#include "target/stapl/STAPLEvaluator.h"

#include <gtest/gtest.h>

namespace {

// Parses expression text, evaluates it in a scope of hand-made variables and compares the result,
// written out as text, with a table. A test first declares its variables, then passes strings
// through parse to executeTree, assignValue or evaluateCondition. The STAPLException messages are
// compared too, so one table can hold both results and errors. The scope and log belong to the
// fixture and live for one test, so an assignment made by one table row is still there for the
// next.
class STAPLEvaluation : public ::testing::Test {
protected:
    // The fixture does not delete the trees that declare and parse allocate. They stay usable
    // through the whole test, and the static registry is emptied here so that none carry over into
    // the next one.
    void TearDown() override { STAPLTree::clearRegistry(); }

    // A scalar variable, or an executed array declaration of count elements.
    STAPLTree* declare(int kind, const QString& name, int count = -1, QVector<int32_t> elements = {})
    {
        // A negative count means a scalar, which gets no dimension child. A count of 0 would still
        // make an array.
        STAPLTree* declaration = new STAPLTree(kind, name, count < 0 ? nullptr : new STAPLTree(STAPLNumber, count));
        if (count >= 0) {
            declaration->value = count;
            // Resizing pads with zeros, so declaring 8 elements without a list gives eight zeros.
            // A list longer than count would be cut.
            elements.resize(count);
            declaration->runtimeValue =
                STAPLValue(kind == STAPLBoolean ? STAPLValue::BooleanArray : STAPLValue::IntegerArray, elements);
        }
        // Keys are upper case although the expressions below are in lower case: looking up z
        // reports 'Z'. A variable declared as "a" would not be found.
        scope.variables.insert(name, declaration);
        return declaration;
    }

    STAPLTree* parse(const QString& text)
    {
        STAPLCompiler compiler(&log);
        compiler.start(text, QStringLiteral("e.jam"));
        STAPLTree* tree = compiler.parseExpression(11);
        // Text left over after the expression fails the test here, but the tree is still returned,
        // so the caller's own comparison is reported as well.
        EXPECT_EQ(compiler.token, STAPLEnd) << text.toStdString();
        return tree;
    }

    // The value as text: a scalar in decimal, an array as its elements from
    // element 0, or the message of the error.
    std::string evaluate(const QString& text)
    {
        // Parsing happens inside the try as well, so a STAPLException from either stage comes back
        // as text.
        try {
            return valueText(executeTree(parse(text), scope));
        } catch (const STAPLException& error) {
            return "error: " + error.message.toStdString();
        }
    }

    // Returns an empty string on success. The value is fully evaluated before assignValue starts,
    // so the target may overlap the variable being read.
    std::string assign(const QString& target, const QString& value)
    {
        try {
            assignValue(parse(target), executeTree(parse(value), scope), scope);
            return "";
        } catch (const STAPLException& error) {
            return "error: " + error.message.toStdString();
        }
    }

    static std::string valueText(const STAPLValue& value)
    {
        // Boolean and integer scalars give the same text, so a table row checks a scalar's number
        // but not its kind.
        if (!value.isArray())
            return std::to_string(value.scalar);
        // The prefix keeps a Boolean array apart from an integer array with the same elements.
        std::string text = value.kind == STAPLValue::BooleanArray ? "b{" : "i{";
        for (int i = 0; i < value.elements.size(); ++i)
            text += (i ? " " : "") + std::to_string(value.elements.at(i));
        return text + "}";
    }

    STAPLLog log;
    STAPLScope scope;
};

TEST_F(STAPLEvaluation, Expressions)
{
    declare(STAPLBoolean, "A", 8, {1, 0, 1, 0, 0, 1, 0, 1}); // $A5
    declare(STAPLInteger, "V", 3, {1, 2, 3});
    declare(STAPLInteger, "X");
    // 5 is neither 0 nor 1, so the && and || rows show whether the right operand was looked at: 0
    // && x gives 0, while 1 && x is an error.
    scope.variables["X"]->runtimeValue = STAPLValue(5);
    declare(STAPLBoolean, "S");
    // The second bound of a range becomes element 0 of the result: a[3..0] keeps the order,
    // a[0..3] reverses it. Reads past the array give 0, so a[9..6] takes elements 6 to 9 as 0 1 0
    // 0. Sums and products wrap at 32 bits: 65536 * 65536 is 0, plus 3 is 3. The range from
    // 2147483647 down to -2147483648 has 2^32 elements, a length that would wrap to 0 in 32 bits
    // and pass the limit of 16384.
    const struct {
        const char* text;
        const char* value;
    } cases[] = {
        {"a[3..0]", "b{1 0 1 0}"},
        {"a[0..3]", "b{0 1 0 1}"},
        {"a[]", "b{1 0 1 0 0 1 0 1}"},
        {"a[9]", "0"},
        {"a[0 - 1]", "0"},
        {"a[9..6]", "b{0 1 0 0}"},
        {"v[2]", "3"},
        {"v[1..0]", "i{1 2}"},
        {"v[5]", "0"},
        {"$0F == $000F", "1"},
        {"$0F != $1F", "1"},
        {"#1 == #10", "1"},
        {"$0F == 15", "error: incompatible type"},
        {"7 / 2", "3"},
        {"(0 - 7) / 2", "-3"},
        {"2147483647 + 1", "-2147483648"},
        {"65536 * 65536 + 3", "3"},
        {"0 - 2147483647 - 2", "2147483647"},
        {"6 & 3 | 8", "10"},
        {"2 < 3", "1"},
        {"0 - 1 >= 0", "0"},
        {"3 <= 3", "1"},
        {"3 > 4", "0"},
        {"1 && 0", "0"},
        {"1 && x", "error: Boolean value '0' or '1' expected, evaluated '5'"},
        {"0 && x", "0"},
        {"1 || x", "1"},
        {"0 || 1", "1"},
        {"x % 2", "error: compiler error: bad tree tag"},
        {"!s", "error: compiler error: bad tree tag"},
        {"~s", "error: compiler error: bad tree tag"},
        {"x ^ 1", "error: compiler error: bad tree tag"},
        {"x << 1", "error: compiler error: bad tree tag"},
        {"1 + $1", "error: bad type"},
        {"a < 1", "error: bad type"},
        {"x[1]", "error: indexed value is not an array"},
        {"z", "error: compiler error: no definition of 'Z' in execution context"},
        {"1 / 0", "error: division by zero"},
        {"(0 - 2147483647 - 1) / (0 - 1)", "error: integer overflow in division"},
        {"(0 - 2147483647 - 1) / 1", "-2147483648"},
        {"a[0..100000000]", "error: range '0..100000000' longer than 16384 elements"},
        {"a[2147483647..0 - 2147483647 - 1]", "error: range '2147483647..-2147483648' longer than 16384 elements"},
        {"a[16383..0] == a[]", "1"},
    };
    for (const auto& evaluation : cases)
        EXPECT_EQ(evaluate(evaluation.text), evaluation.value) << evaluation.text;
}

TEST_F(STAPLEvaluation, Conditions)
{
    declare(STAPLBoolean, "A", 2);
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"1", ""},
        {"0", ""},
        {"2", "Boolean value '0' or '1' expected, evaluated '2'"},
        {"0 - 1", "Boolean value '0' or '1' expected, evaluated '-1'"},
        {"a", "Boolean value '0' or '1' expected, evaluated an array"},
    };
    for (const auto& condition : cases) {
        // Stays empty when nothing is thrown, which is what the rows with an empty error expect.
        std::string error;
        try {
            evaluateCondition(parse(condition.text), scope);
        } catch (const STAPLException& exception) {
            error = exception.message.toStdString();
            // An evaluation error must name the tree node it came from.
            EXPECT_NE(exception.node, nullptr);
        }
        EXPECT_EQ(error, condition.error) << condition.text;
    }
    // The table ignores the returned truth value, so it is checked here for both legal inputs.
    EXPECT_TRUE(evaluateCondition(parse("1"), scope));
    EXPECT_FALSE(evaluateCondition(parse("0"), scope));
    // The first binary digit goes into element 0, so #01 is {0, 1}. A scalar is refused where a
    // Boolean array is needed, even if it is 1.
    EXPECT_EQ(evaluateBooleanArray(parse("#01"), scope).elements, QVector<int32_t>({0, 1}));
    EXPECT_THROW(evaluateBooleanArray(parse("1"), scope), STAPLException);
}

TEST_F(STAPLEvaluation, Assignments)
{
    STAPLTree* a = declare(STAPLBoolean, "A", 8);
    STAPLTree* v = declare(STAPLInteger, "V", 4);
    STAPLTree* b = declare(STAPLBoolean, "B");
    // The rows depend on their order, since each starts from what the earlier ones left. Short
    // data is filled with zeros: $F into a[] clears elements 4 to 7. Any nonzero number becomes 1
    // in a Boolean element, so 300 is stored as 1 in a[0] but as 300 in v[2]. v[3..1] = v[] needs
    // the old values: from 0 0 300 0 it gives 0 0 0 300, while copying in place from element 1
    // upwards would lose the 300.
    const struct {
        const char* target;
        const char* value;
        const char* error;
        STAPLTree* variable;
        const char* result;
    } cases[] = {
        {"a[]", "$FF", "", a, "b{1 1 1 1 1 1 1 1}"},
        {"a[]", "$F", "", a, "b{1 1 1 1 0 0 0 0}"},
        {"a[3..0]", "#0110", "", a, "b{0 1 1 0 0 0 0 0}"},
        {"a[0..3]", "#0110", "", a, "b{0 1 1 0 0 0 0 0}"},
        {"a[7..4]", "#1", "", a, "b{0 1 1 0 1 0 0 0}"},
        {"a[9]", "1", "array index out of bounds", a, "b{0 1 1 0 1 0 0 0}"},
        {"a[0 - 1]", "1", "array index out of bounds", a, "b{0 1 1 0 1 0 0 0}"},
        {"a[8..0]", "$1FF", "array index out of bounds", a, "b{0 1 1 0 1 0 0 0}"},
        {"a[0]", "300", "", a, "b{1 1 1 0 1 0 0 0}"},
        {"a[2]", "$F", "", a, "b{1 1 0 0 1 0 0 0}"},
        {"a", "1", "can't assign to whole array 'A', use 'A[]'", a, "b{1 1 0 0 1 0 0 0}"},
        {"v[2]", "300", "", v, "i{0 0 300 0}"},
        {"v[3..1]", "v[]", "", v, "i{0 0 0 300}"},
        {"v[]", "7", "", v, "i{0 0 0 0}"},
        {"b", "5", "", b, "5"},
        {"b", "$1", "can't assign array to scalar B", b, "5"},
        {"z", "1", "compiler error: no definition of 'Z' in execution context", b, "5"},
        {"z[1]", "1", "compiler error: no definition of 'Z' in execution context", b, "5"},
        {"b[0]", "1", "array index out of bounds", b, "5"},
        {"3", "1", "Compiler error: bad assignment", b, "5"},
    };
    for (const auto& assignment : cases) {
        const std::string error = assign(assignment.target, assignment.value);
        EXPECT_EQ(error, assignment.error[0] ? "error: " + std::string(assignment.error) : "")
            << assignment.target << " = " << assignment.value;
        // Checked after failures too, because a refused assignment must leave the variable
        // untouched. a[8..0] = $1FF has just one element out of bounds, yet none of the other
        // eight may be written.
        EXPECT_EQ(valueText(assignment.variable->runtimeValue), assignment.result)
            << assignment.target << " = " << assignment.value;
    }
}

} // namespace
