// Arrays: the upkeep of "length", the constructor, the prototype methods, and
// arrays whose length far exceeds their elements.
#include "ScriptRun.h"
#include "ScriptRunner.h"
#include "SmallStack.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

namespace {

// The least thread CPU seconds of a few runs of a script in fresh contexts,
// which must complete with "true".
double leastSeconds(const QString& script)
{
    // Takes the minimum because other work on the machine can lengthen a run but hardly shorten
    // it; -1 marks that no run has been measured yet.
    double least = -1;
    for (int round = 0; round < 5; ++round) {
        ScriptOutcome outcome;
        double seconds = 0;
        // Both clock readings sit inside the lambda, so they belong to the thread that runs the
        // script and leave out the work of setting up the small stack.
        runOnSmallStack([&] {
            const double start = threadCpuMs() / 1e3;
            outcome = runScriptText(QStringLiteral("stores.js"), script);
            seconds = threadCpuMs() / 1e3 - start;
        });
        // Each script ends in a comparison, so a fast run with wrong elements fails too.
        EXPECT_EQ(outcome.text.toStdString(), "true") << script.toStdString();
        least = least < 0 ? seconds : std::min(least, seconds);
    }
    return least;
}

} // namespace

// A single number given to the constructor is a length and must be a whole number from 0 to
// 4294967295; -1, 1.5, NaN and 4294967296 throw. Anything else becomes elements, so Array("5") has
// length 1 and a[0] "5", which join to "15".
TEST(ESArrayObjectTest, LengthAndConstructor)
{
    // A store raises the length to index + 1 up to index 2147483646; the next index leaves an
    // empty array at length 0. Keys such as "01" or "+1" are ordinary properties and do not count.
    // Assigning a length converts it to an unsigned 32-bit number, so -1 reads back as 4294967295,
    // and shortening removes the elements past the end.
    expectAll({
        {"var a = new Array(3); a.length + \",\" + a.hasOwnProperty(0)", "3,false"},
        {"Array(2).length", "2"},
        {"(new Array(0)).length", "0"},
        {"(new Array(4294967295)).length", "4294967295"},
        {"new Array(-1)", "THROW: bad length in array constructor 1"},
        {"new Array(1.5)", "THROW: bad length in array constructor 1"},
        {"Array(4294967296)", "THROW: bad length in array constructor 1"},
        {"new Array(NaN)", "THROW: bad length in array constructor 1"},
        {"var a = new Array(\"3\"); a.length + \",\" + typeof a[0]", "1,string"},
        {"var a = new Array(1, 2); a.length + \",\" + a", "2,1,2"},
        {"Array().length", "0"},
        {"var a = Array(\"5\"); a.length + a[0]", "15"},
        {"var a = [1,2,3]; a[10] = 4; a.length", "11"},
        {"var a = [1,2,3]; a[\"01\"] = 5; a[\"1.0\"] = 5; a[\"+1\"] = 5; a.length", "3"},
        {"var a = []; a[2147483646] = 1; a.length", "2147483647"},
        {"var a = []; a[2147483647] = 1; a.length", "0"},
        {"var a = [1,2,3,4]; a.length = 2; a.length + \",\" + a.hasOwnProperty(2) + a.hasOwnProperty(3) + "
         "\",\" + a",
         "2,falsefalse,1,2"},
        {"var a = [1,2]; a.length = -1; a.length", "4294967295"},
        {"var a = [1,2]; a.length = 5; a.length + \",\" + a", "5,1,2,,,"},
        {"var a = [1,2]; a.length = \"1\"; a.length + \",\" + a", "1,1"},
        {"Array.prototype.length + \",\" + Array.length + \",\" + Array.prototype.join.length", "0,0,1"},
        {"typeof Array.prototype.splice", "undefined"},
        {"var a = [1,2]; a.push = function() { return \"own\" }; a.push(3) + a.length", "own2"},
        {"var a = [1]; a.x = 5; delete a.x; typeof a.x + typeof a.join", "undefinedfunction"},
        {"Array.prototype.y = 4; [].y", "4"},
    });
}

// Entries can lie in any order, so a lookup must not take the position of an entry for its index.
// The rows mix literals, named properties, deletes and truncation to disturb that order.
TEST(ESArrayObjectTest, ElementsReadWhateverTheOrderOfTheirEntries)
{
    // After a.length = 1 and a[2] = 8 the old a[1] must stay gone. A missing element is looked up
    // on the prototype, while an own one hides it, hence "inherited,8". In the loop row the sum is
    // 0 + 300 + 598 = 898.
    expectAll({
        // A literal stores its elements last first.
        {"var a = [10, 20, 30, 40]; a[0] + \",\" + a[1] + \",\" + a[3] + \",\" + a[4]", "10,20,40,undefined"},
        {"var a = []; for (var i = 0; i < 300; i++) a[i] = i * 2; a[0] + a[150] + a[299]", "898"},
        {"var a = []; a.x = 7; a[0] = 1; a[1] = 2; a[0] + a[1] + a.x", "10"},
        {"var a = [1, 2, 3]; delete a[1]; a[1] = 9; a[0] + \",\" + a[1] + \",\" + a[2]", "1,9,3"},
        {"var a = [5, 6, 7]; a.length = 1; a[2] = 8; a[0] + \",\" + a[1] + \",\" + a[2]", "5,undefined,8"},
        {"var a = [3, 1, 2]; a.sort(); a.reverse(); a[0] + \",\" + a[1] + \",\" + a[2]", "3,2,1"},
        {"var a = []; a[200] = 4; a[100] = 3; a[100] + a[200] + \",\" + a[0]", "7,undefined"},
        {"Array.prototype[1] = \"inherited\"; var a = [0]; a[1] + \",\" + [7, 8][1]", "inherited,8"},
    });
}

// The methods also have to cope with holes, with undefined elements and with receivers that are
// not arrays. join, push and sort work on any object with a length, while toString and
// toLocaleString throw unless they get an array.
TEST(ESArrayObjectTest, JoinConcatPopPushReverseShiftSlice)
{
    // join writes null and undefined as empty text. concat drops undefined elements of its
    // receiver, so [1,undefined,3] with [4] has length 3, but keeps an undefined passed as an
    // argument of its own. pop and shift on an empty array return undefined and leave the length
    // at 0. A negative slice bound counts from the end: -2 of five elements starts at index 3.
    // slice also copies an inherited element into an own one, hence "truep".
    expectAll({
        {"[1,undefined,3].join(\"-\")", "1--3"},
        {"[null,2].join()", ",2"},
        {"[].join()", ""},
        {"[1,2,3].join(\"\")", "123"},
        {"[1,2].join(undefined)", "1,2"},
        {"[1,[2,3]].join(\";\")", "1;2,3"},
        {"[1,undefined,null].toString()", "1,,"},
        {"[1,2].toLocaleString()", "1,2"},
        {"var o = {f: Array.prototype.toString}; o.f()", "THROW: Array.prototype.toString requires an array 1"},
        {"var o = {f: Array.prototype.toLocaleString}; o.f()", "THROW: Array.prototype.toString requires an array 1"},
        {"var o = {length: 2, 0: \"a\", 1: \"b\", j: Array.prototype.join}; o.j(\"+\")", "a+b"},
        {"var a = [1,undefined,3].concat([4]); a + \"|\" + a.length", "1,3,4|3"},
        {"[1].concat(2, [3]) + \"|\" + [1].concat(2, [3]).length", "1,2,3|3"},
        {"var a = [1].concat(undefined, {}); a.length + typeof a[1] + typeof a[2]", "3undefinedobject"},
        {"var a = [1,2]; var b = a.concat(); b[0] = 9; a + \"|\" + b", "1,2|9,2"},
        {"var a = []; typeof a.pop() + a.length", "undefined0"},
        {"var a = [1,2,3]; a.pop() + \",\" + a.length + \",\" + a.hasOwnProperty(2)", "3,2,false"},
        {"var a = []; a.push(7, 8) + \",\" + a", "2,7,8"},
        {"var a = [1]; a.push() + \",\" + a.push(undefined) + \",\" + a.length", "1,2,2"},
        {"var o = {length: 1, push: Array.prototype.push}; o.push(5) + \",\" + o.length + \",\" + o[1]", "2,1,5"},
        {"[1,2,3,4].reverse()", "4,3,2,1"},
        {"[1,2,3].reverse()", "3,2,1"},
        {"var a = [1,,3,undefined]; a.reverse(); a.hasOwnProperty(0) + \",\" + a.hasOwnProperty(2) + \",\" + a",
         "false,false,,3,,1"},
        {"var a = []; typeof a.shift() + a.length", "undefined0"},
        {"var a = [1,2,3]; a.shift() + \",\" + a + \",\" + a.length", "1,2,3,2"},
        {"var a = [1,,3]; a.shift(); a.hasOwnProperty(0) + \",\" + a.hasOwnProperty(2)", "true,false"},
        {"[1,2,3,4,5].slice(-2)", "4,5"},
        {"[1,2,3,4,5].slice(1,-1)", "2,3,4"},
        {"[1,2,3,4,5].slice(3,1).length", "0"},
        {"[1,2,3].slice(-10, 10)", "1,2,3"},
        {"[1,2,3].slice()", "1,2,3"},
        {"var a = [1,2,3]; delete a[1]; a = a.slice(0); a.length + \",\" + a.hasOwnProperty(1)", "3,false"},
        {"Array.prototype[1] = \"p\"; var a = [0,1,2]; delete a[1]; a = a.slice(0); a.hasOwnProperty(1) + a[1]",
         "truep"},
        {"new Array.prototype.slice()", "THROW: new must be given a constructor object 1"},
    });
}

// Without a comparison function elements are ordered as strings, so 10 comes before 9 and null
// sorts as "null", after "b". An argument that is not a function throws even for a single element,
// where nothing would be compared; undefined counts as no argument.
TEST(ESArrayObjectTest, Sort)
{
    // Holes and undefined end up behind the values and are not stored there: [undefined,1] has no
    // own element 1 after sorting. An undefined that is already last stays an own element. A
    // comparison that returns NaN moves elements just as a positive result does, so [3,2,1] comes
    // out reversed, and an error thrown by the comparison leaves the sort.
    expectAll({
        {"[3,1,2].sort()", "1,2,3"},
        {"[10,9,1].sort()", "1,10,9"},
        {"var a = [2,undefined,1].sort(); a + \"|\" + a.length + typeof a[2]", "1,2,|3undefined"},
        {"[1,2].sort(function(a,b){return b-a})", "2,1"},
        {"[3,null,1].sort()", "1,3,"},
        {"var a = [3,null,1].sort(); a.length + typeof a[2]", "3object"},
        {"var a = [null,\"a\",\"b\"].sort(); a[0] + a[1] + a[2]", "abnull"},
        {"[1,2].sort(5)", "THROW: Array.prototype.sort argument is not a function 1"},
        {"[1,2].sort({})", "THROW: Array.prototype.sort argument is not a function 1"},
        {"[1].sort(5)", "THROW: Array.prototype.sort argument is not a function 1"},
        {"[1,2].sort(undefined)", "1,2"},
        {"[\"b\",\"a\",\"c\"].sort(parseInt) + \"\"", "c,a,b"}, // NaN moves every element
        {"var a = [5,4,3,2,1,0,9,8,7,6,15,14,13,12,11,10]; a.sort(function(x, y){return x-y})",
         "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"},
        {"[\"B\",\"a\",\"\\u00e9\",\"A\"].sort()", "A,B,a,\xc3\xa9"},
        {"var a = [1,undefined]; a.sort(); a.hasOwnProperty(1)", "true"},
        {"var a = [undefined,1]; a.sort(); a[0] + \",\" + a.hasOwnProperty(1)", "1,false"},
        {"var a = [1,,3,,2]; a.sort(); a + \"|\" + a.hasOwnProperty(3) + a.hasOwnProperty(4)", "1,2,3,,|falsefalse"},
        {"var a = [3,2,1]; a.sort(function(x,y){return NaN}); a", "1,2,3"},
        {"var a = [3,2,1]; a.sort(function(x,y){return \"1\"}); a", "1,2,3"},
        {"var a = [3,2,1]; var r = a.sort(); r == a", "true"},
        {"var o = {length: 3, 0: 3, 1: 1, 2: 2, s: Array.prototype.sort}; o.s(); o[0] + \",\" + o[1] + \",\" + o[2]",
         "1,2,3"},
        {"var a = [3,2,1]; a.sort(function(x, y){ return null.x })", "THROW: can't convert null to an object 1"},
    });
}

// An array whose length far exceeds its elements: each operation touches
// only the elements that exist, or ends with the memory-limit error.
TEST(ESArrayObjectTest, LongSparseArraysStayBounded)
{
    // Each script runs after a prefix that gives [1,2] the length 4294967295. reverse moves index
    // i to length - 1 - i, so the 1 lands at 4294967294, and 5 of 100000000 lands at 99999994.
    // join with an empty separator has just two texts to add, but with a comma it needs over four
    // billion separators and hits the memory limit. Lengths from 2147483648 up read as negative in
    // slice, which then copies nothing.
    const struct {
        const char* script;
        const char* expected;
    } cases[] = {
        {"a.length = 0; a.length + \",\" + a.hasOwnProperty(0)", "0,false"},
        {"a.join(\"\")", "12"},
        {"typeof a[4000000000] + typeof a[3999999999] + a.length", "undefinedundefined4294967295"},
        {"delete a[4000000001]; a.length", "4294967295"},
        {"a.reverse(); a[4294967294] + \",\" + a[4294967293] + \",\" + a.hasOwnProperty(0)", "1,2,false"},
        {"var b = a.slice(0); b.length", "0"},
        {"var b = a.slice(0, 5); b + \"|\" + b.length", "|0"}, // the length reads as -1
        {"var c = new Array(3000000000); c.slice(0, -1).length + \",\" + c.slice(5).length", "0,0"},
        {"var b = a.concat([3]); b + \"|\" + b.length", "1,2,3|3"},
        {"a.pop(); a.length", "4294967294"},
        {"a.push(3)", "4294967296"},
        {"a[9] = 0; a.sort(); a[0] + \",\" + a[1] + \",\" + a[2] + \",\" + a.hasOwnProperty(9) + \",\" + a.length",
         "0,1,2,false,4294967295"},
        {"a.sort(function(x, y){return y-x}); a[0] + \",\" + a[1]", "2,1"},
        {"a.shift()", "FATAL: script memory limit reached"},
        {"a.join(\",\")", "FATAL: script memory limit reached"},
        {"(new Array(4294967295)).join(\",\")", "FATAL: script memory limit reached"},
        {"(new Array(4294967295)).toString()", "FATAL: script memory limit reached"},
        {"(new Array(4294967295)).join(\"\")", ""},
        {"var b = new Array(100000000); b[5] = 1; b.reverse(); b[99999994]", "1"},
    };
    // CPU seconds, with more room for sanitized builds, whose checks slow the code. A walk over
    // four billion indexes would not fit in either bound.
    const double bound = sanitizedBuild() ? 5.0 : 1.0;
    for (const auto& k : cases) {
        const QString script = QStringLiteral("var a = [1,2]; a.length = 4294967295;\n") + QString::fromUtf8(k.script);
        ScriptOutcome outcome;
        double seconds = 0;
        // A fresh run for each case, as the operations change or use up the array.
        runOnSmallStack([&] {
            const double start = threadCpuMs() / 1e3;
            outcome = runScriptText(QStringLiteral("sparse.js"), script);
            seconds = threadCpuMs() / 1e3 - start;
        });
        EXPECT_EQ(outcome.text.toStdString(), std::string(k.expected)) << k.script;
        EXPECT_LT(seconds, bound) << k.script;
    }
}

// Reading and deleting missing elements interns no atoms.
TEST(ESArrayObjectTest, MissingElementsCreateNoAtoms)
{
    // Atoms outlive the lookup that makes them, so a loop over missing indexes would otherwise
    // grow the table by one entry per index.
    ScriptRunner runner;
    // Runs before the table is measured, so names such as length and the first use of these
    // operations are not charged to the loop.
    runner.run(QStringLiteral("var a = [1]; a.length = 4000000000; var x = a[3123456789]; delete a[3123456788];"));
    const size_t before = atomTableSize();
    EXPECT_EQ(runner.run(QStringLiteral("var s = 0; for (var i = 3000000000; i < 3000010000; i++) { "
                                        "if (a[i] != undefined) s++; delete a[i]; } s")),
              QStringLiteral("0"));
    // Popping a missing last element still shortens the array: 4000000000 - 2 = 3999999998.
    EXPECT_EQ(runner.run(QStringLiteral("a.pop(); a.pop(); a.length")), QStringLiteral("3999999998"));
    // The loop touches 10,000 indexes, so one atom for each would go far past the margin of 100,
    // which is there for the names in the scripts.
    EXPECT_LT(atomTableSize(), before + 100);
}

// An array made with its length stores into its elements in constant time
// whatever the order of the stores: four times the stores take about four
// times as long, where a search of the entries per store took sixteen. The
// runs last long enough that a few milliseconds of noise do not decide.
TEST(ESArrayObjectTest, ArraysMadeWithALengthStoreInLinearTime)
{
    // Each shape stresses another way to find an entry: stores at the end, stores that run
    // backwards, and stores with wide gaps. The scripts check their first or last elements, so a
    // lost store gives "false".
    const struct {
        const char* name;
        const char* script; // N stores
    } shapes[] = {
        {"index order", "var a = Array(N); for (var i = 0; i < N; i++) a[i] = i; a[N - 1] == N - 1 && a.length == N"},
        {"reverse order",
         "var a = Array(N); for (var i = N - 1; i >= 0; i--) a[i] = i; a[0] == 0 && a[N - 1] == N - 1"},
        {"every 1,000th", "var a = Array(N * 1000); for (var i = 0; i < N; i++) a[i * 1000] = i; "
                          "a[(N - 1) * 1000] == N - 1 && a.length == N * 1000"},
    };
    for (const auto& shape : shapes) {
        const QString script = QString::fromLatin1(shape.script);
        QString small = script;
        QString large = script;
        // A plain text replacement of the letter, so a script in the table must hold no other
        // capital N; NaN, for example, would be damaged.
        small.replace(QLatin1Char('N'), QStringLiteral("20000"));
        large.replace(QLatin1Char('N'), QStringLiteral("80000"));
        // A busy machine can slow one pair of runs (other jobs' memory
        // traffic); a search per store shows in every pair.
        double few = 0;
        double many = 0;
        double ratio = 0;
        // The first pair is measured in any case, and up to two more follow while the ratio is
        // still 8 or above. The limit lies between the 4 of linear growth and the 16 of a search
        // per store.
        for (int pair = 0; pair < 3 && (pair == 0 || ratio >= 8.0); ++pair) {
            few = leastSeconds(small);
            many = leastSeconds(large);
            // The lowest ratio so far is kept, so one quiet pair is enough to pass, while few and
            // many hold the times of the last pair for the message.
            ratio = pair == 0 ? many / few : std::min(ratio, many / few);
        }
        EXPECT_LT(ratio, 8.0) << shape.name << ": " << few << " s, then " << many << " s";
    }
}

// Their memory follows what is stored, not their length.
TEST(ESArrayObjectTest, ArraysMadeWithALengthHoldWhatIsStored)
{
    // One array has the largest length and the other ten million; each gets 1,000 widely spaced
    // elements. The last stores are at 999 * 4000000 = 3996000000 and 999 * 9999 = 9989001, both
    // holding 999, hence 1998.
    ScriptRunner runner;
    const size_t before = runner.context->memoryUsed();
    EXPECT_EQ(runner
                  .run(QStringLiteral("var a = Array(4294967295); var b = Array(10000000); "
                                      "for (var i = 0; i < 1000; i++) { a[i * 4000000] = i; b[i * 9999] = i; } "
                                      "a[3996000000] + b[9989001]"))
                  .toStdString(),
              "1998");
    // 2,000 elements fit in 1 MiB easily, but room for ten million would not.
    EXPECT_LT(runner.context->memoryUsed() - before, size_t(1) << 20);
}

// Length, join, sort, slice, holes and membership of arrays made with their
// length and filled in any order.
TEST(ESArrayObjectTest, ArraysMadeWithALengthAnswerAsFilledOnes)
{
    // Arrays made this way must behave like those that grew by stores. Array(300) filled from 299
    // down in steps of 3 has 100 elements, the lowest at index 2. After reverse on 200 elements,
    // index 50 is found at 149 and index 60 at 139. Sorting 15 even-indexed values packs them into
    // 0 to 14, so index 15 is a hole although the length stays 30.
    expectAll({
        {"var a = Array(6); a[4] = 'e'; a[1] = 'b'; a[5] = 'f'; a.length + '|' + a.join('-') + '|' + "
         "a.hasOwnProperty(0) + a.hasOwnProperty(1) + '|' + a.slice(1, 5).join('-')",
         "6|-b---e-f|falsetrue|b---e"},
        {"var a = Array(4); for (var i = 3; i >= 0; i--) a[i] = i * i; a.join() + '|' + a.sort().join() + '|' + "
         "a.length",
         "0,1,4,9|0,1,4,9|4"},
        {"var a = Array(5); a[3] = 3; a[0] = 10; a.sort(); a.join() + '|' + a.length + '|' + a.hasOwnProperty(4) + "
         "a.hasOwnProperty(1)",
         "10,3,,,|5|falsetrue"},
        // Enumeration shows the entries in the order they were made.
        {"var a = Array(3); a[2] = 'c'; a[0] = 'a'; var s = ''; for (var k in a) if (a.hasOwnProperty(k)) s += k; s",
         "length20"},
        {"var a = Array(3); a[0] = 1; a[1] = 2; delete a[0]; var t = a.hasOwnProperty(0); a[0] = 3; a.join() + '|' + "
         "t + a.hasOwnProperty(0)",
         "3,2,|falsetrue"},
        {"var a = Array(10); for (var i = 0; i < 10; i++) a[i] = i; a.length = 4; a[7] = 7; a.join() + '|' + "
         "a.hasOwnProperty(5) + a.length",
         "0,1,2,3,,,,7|false8"},
        {"var a = Array(300); for (var i = 299; i >= 0; i -= 3) a[i] = i; var n = 0; for (var j = 0; j < 300; j++) "
         "if (a.hasOwnProperty(j)) n++; n + '|' + a[299] + a[2] + '|' + a[1]",
         "100|2992|undefined"},
        {"var a = Array(200); for (var i = 0; i < 200; i++) a[i] = i; a[50] = 'x'; delete a[60]; a[60] = 'y'; "
         "a.reverse(); a[149] + a[139] + a[0] + '|' + a.length",
         "xy199|200"},
        {"var a = Array(4294967295); a[4294967294] = 'z'; a[0] = 'a'; a.length + '|' + a[4294967294] + a[0] + '|' + "
         "a.hasOwnProperty(1) + '|' + a.slice(4294967290).length",
         "4294967295|za|false|0"},
        {"var a = Array(30); for (var i = 0; i < 30; i += 2) a[i] = 30 - i; a.sort(function(p, q) { return p - q; }); "
         "a.slice(0, 4).join() + '|' + a.hasOwnProperty(15) + a.length",
         "2,4,6,8|false30"},
        {"var a = Array(20); for (var i = 19; i >= 0; i--) a[i] = i; a.pop(); a.shift(); a.push('p'); a.join('') + "
         "'|' + a.length",
         "123456789101112131415161718p|19"},
    });
}
