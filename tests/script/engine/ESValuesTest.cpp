// Atoms, object records, the pool, property storage and the error classes.
#include "EngineTestSupport.h"
#include "ScriptRun.h"
#include "script/engine/ESNatives.h"

#include <cmath>
#include <ctime>
#include <gtest/gtest.h>
#include <vector>

namespace {

// What taking one record may add besides its entries: a new block of the pool.
constexpr size_t ContextPoolSlack = ESContext::PoolBlock * sizeof(ESObject);

// Reads the CPU time used by the calling thread, so other threads and a busy machine do not count.
// Only the difference between two calls on the same thread means anything.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// A bound on CPU seconds; AddressSanitizer makes the engine several times
// slower.
double sanitizedCpuBound(double seconds)
{
    // For example, a bound of 0.5 seconds becomes 2.5 in a sanitized build.
    return sanitizedBuild() ? seconds * 5 : seconds;
}

} // namespace

TEST(ESAtomTest, InterningGivesOneAtomPerTextAndTheIndexAtomsComeFirst)
{
    // Atoms outlive a single test, so these names must not be used elsewhere: the check for
    // consecutive numbers holds only if both are new here.
    ESAtom* a = internAtom(QStringLiteral("atomTestFirst"));
    ESAtom* b = internAtom(QStringLiteral("atomTestFirst"));
    // One atom per text is what lets property names be compared by pointer.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->number, b->number);
    ESAtom* c = internAtom(QStringLiteral("atomTestSecond"));
    EXPECT_EQ(c->number, a->number + 1);
    EXPECT_EQ(atomByNumber(c->number), c);
    // Numbers 0 to 99 belong to the texts "0" to "99", so for these an index is its own atom
    // number. Interning any other name ahead of them would shift that mapping.
    for (uint32_t i = 0; i < 100; ++i) {
        EXPECT_EQ(atomByNumber(i)->name, QString::number(i));
        EXPECT_EQ(indexAtom(i), atomByNumber(i));
    }
    // Beyond that range an index must still lead to the atom of its decimal text; otherwise
    // element 100 and property "100" would be two different entries.
    EXPECT_EQ(indexAtom(100), internAtom(QStringLiteral("100")));
    EXPECT_EQ(indexAtomSigned(-1)->name, QStringLiteral("-1"));
}

TEST(ESAtomTest, RunTimeTextsTakeANumberOnlyWhenCodeNamesThem)
{
    ESAtom* text = internUnnumberedAtom(QStringLiteral("atomTestRunTime"));
    EXPECT_EQ(text->number, ESAtom::NoNumber);
    // The count doubles as the next number to be given out, because numbers are handed out without
    // gaps. It is read before the text is interned with a number.
    uint32_t next = atomNumberCount();
    // The existing atom receives its number in place. A second atom for the same text would no
    // longer match properties already stored under the first.
    EXPECT_EQ(internAtom(QStringLiteral("atomTestRunTime")), text);
    EXPECT_EQ(text->number, next);
    EXPECT_EQ(internUnnumberedAtom(QStringLiteral("atomTestRunTime"))->number, next);
}

TEST(ESObjectTest, PutDeleteAndLookupFollowTheEntryRules)
{
    auto context = newContext();
    ESContext& c = *context;
    ESObject* o = c.newPlainObject();
    ESAtom* a = internAtom(QStringLiteral("a"));
    ESAtom* b = internAtom(QStringLiteral("b"));
    ESAtom* fixed = internAtom(QStringLiteral("fixed"));
    ESAtom* kept = internAtom(QStringLiteral("kept"));
    // The order of these four calls fixes the positions checked below: fixed at 0, kept at 1, a at
    // 2 and b at 3.
    c.appendProperty(o, fixed, ESSlot::ReadOnly, ESValue(1.0));
    c.appendProperty(o, kept, ESSlot::DontDelete, ESValue(2.0));
    c.putProperty(o, a, ESValue(3.0));
    c.putProperty(o, b, ESValue(4.0));

    // Writing to a read-only entry is silently ignored, so the old value 1 remains and nothing is
    // thrown.
    c.putProperty(o, fixed, ESValue(9.0));
    EXPECT_EQ(o->findOwn(fixed)->value.number, 1.0);

    // The result says whether the name is gone afterwards: false for a protected entry, true for
    // one that never existed.
    EXPECT_FALSE(c.deleteProperty(o, kept));
    EXPECT_TRUE(c.deleteProperty(o, internAtom(QStringLiteral("missing"))));
    ASSERT_TRUE(c.deleteProperty(o, a));
    // Deletion only clears the atom at position 2. The size stays 4 and b keeps its position, so
    // walking by position is not disturbed.
    ASSERT_EQ(o->properties.size(), 4u);
    EXPECT_EQ(o->properties[2].atom, nullptr);
    // The gap is not reused: a returns as a fifth entry at position 4, and so now follows b in the
    // order.
    c.putProperty(o, a, ESValue(5.0));
    ASSERT_EQ(o->properties.size(), 5u);
    EXPECT_EQ(o->properties[2].atom, nullptr);
    EXPECT_EQ(o->properties[4].atom, a);
    EXPECT_EQ(o->properties[3].atom, b);

    // Lookup walks the prototype chain and ends in undefined.
    ESObject* child = c.newObject(o, c.objectClass);
    EXPECT_EQ(child->esClass->get(&c, child, b).number, 4.0);
    EXPECT_TRUE(child->esClass->get(&c, child, internAtom(QStringLiteral("nowhere"))).isUndefined());

    // Small objects' entries cost about what they hold.
    const size_t before = c.memoryUsed();
    const size_t points = 1000;
    for (size_t i = 0; i < points; ++i) {
        ESObject* point = c.newPlainObject();
        c.putProperty(point, a, ESValue(1.0));
        c.putProperty(point, b, ESValue(2.0));
    }
    // Each point holds two entries but may pay for four, which leaves room for storage that grows
    // ahead of need. The slack covers one further block, as the pool takes memory in whole blocks.
    EXPECT_LE(c.memoryUsed() - before, points * (sizeof(ESObject) + 4 * ESObject::SlotCost) + ContextPoolSlack);
}

// Past a dozen entries an object finds them through an index; the entry
// rules and the order enumeration shows stay those of the plain vector.
TEST(ESObjectTest, ManyEntriesKeepTheRulesAndTheirOrder)
{
    auto context = newContext();
    ESContext& c = *context;
    ESObject* o = c.newPlainObject();
    const int count = 2000;
    std::vector<ESAtom*> names;
    // All entries are added before any pointer is compared, since a growing vector may move its
    // elements. Entry 7 alone is read-only.
    for (int i = 0; i < count; ++i) {
        names.push_back(internAtom(QStringLiteral("many%1").arg(i)));
        c.appendProperty(o, names.back(), i == 7 ? uint32_t(ESSlot::ReadOnly) : 0u, ESValue(double(i)));
    }
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(o->findOwn(names[size_t(i)]), &o->properties[size_t(i)]) << i;
    // Shows that the lookups above had an index to use; without it, the rest of the test would
    // exercise only the linear search.
    ASSERT_NE(o->index, nullptr);
    EXPECT_EQ(o->findOwn(internAtom(QStringLiteral("manyMissing"))), nullptr);

    // The read-only rule has to hold for entries found through the index as well.
    c.putProperty(o, names[7], ESValue(-1.0));
    EXPECT_EQ(o->findOwn(names[7])->value.number, 7.0);
    // Deleting blanks the entry where it is; putting the name again appends
    // it at the end, where the index then finds it.
    ASSERT_TRUE(c.deleteProperty(o, names[100]));
    // The index must not go on reporting the blanked entry under its old name.
    EXPECT_EQ(o->findOwn(names[100]), nullptr);
    EXPECT_TRUE(o->properties[100].atom == nullptr);
    c.putProperty(o, names[100], ESValue(5.0));
    EXPECT_EQ(o->findOwn(names[100]), &o->properties.back());
    // Entries pushed past the index (as host code may) are still found.
    o->properties.push_back(ESSlot{internAtom(QStringLiteral("manyPushed")), 0, ESValue(9.0)});
    EXPECT_EQ(o->findOwn(internAtom(QStringLiteral("manyPushed")))->value.number, 9.0);

    // Made a global so that a script can enumerate the object built here.
    c.globalObject->esClass->put(&c, c.globalObject, internAtom(QStringLiteral("many")), ESValue(o));
    // Of the 2000 entries one is blank, so 1999 others are counted before many100 turns up at its
    // new place; at is therefore 1999. With many100 and manyPushed the total is 2001.
    EXPECT_EQ(run(c, "var s = ''; var n = 0; var at = -1; for (var k in many) if (many.hasOwnProperty(k)) { "
                     "if (n < 3) s += k + ' '; if (k == 'many100') at = n; n++; } s + at + ' ' + n")
                  .toStdString(),
              "many0 many1 many2 1999 2001");
}

// Adding 80,000 properties to one object, named or numbered, takes linear
// time; they read back, and enumeration keeps the order they were added in.
TEST(ESObjectTest, EightyThousandPropertiesTakeLinearTime)
{
    // The keys are names, rising indices and falling indices; the last catches an engine that
    // sorts indices or is fast only when appending in order.
    for (const char* key : {"'p' + i", "i", "79999 - i"}) {
        auto context = newContext();
        const QString keyText = QString::fromLatin1(key);
        const double start = threadCpuSeconds();
        EXPECT_EQ(
            run(*context, QStringLiteral("var o = {}; for (var i = 0; i < 80000; i++) o[%1] = i; 0").arg(keyText)),
            "0");
        const double seconds = threadCpuSeconds() - start;
        // A search through all earlier entries at every addition would need about 80000 * 80000 /
        // 2 = 3.2 billion steps, far more than this bound allows.
        EXPECT_LT(seconds, sanitizedCpuBound(0.5)) << key;
        // The first character of the key expression tells the three cases apart: a quote for
        // names, i for rising and otherwise falling indices. The text lists the first two keys and
        // the last.
        const std::string order = key[0] == '\'' ? "p0 p1 p79999" : key[0] == 'i' ? "0 1 79999" : "79999 79998 0";
        // The second script still finds o in the same context. The sum of 0 to 79999 is 79999 *
        // 80000 / 2 = 3199960000, so a lost or misplaced value would show.
        EXPECT_EQ(run(*context, QStringLiteral("var sum = 0; for (var i = 0; i < 80000; i++) sum += o[%1]; var s = ''; "
                                               "var n = 0; for (var k in o) if (o.hasOwnProperty(k)) { "
                                               "if (n < 2 || n == 79999) s += k + ' '; n++; } s + n + ' ' + sum")
                                    .arg(keyText))
                      .toStdString(),
                  order + " 80000 3199960000")
            << key;
    }
}

TEST(ESObjectTest, TheSixtyFifthRecordOfAFreshPoolTakesASecondBlock)
{
    ESContext context; // not initialised: its pool is empty
    // The first record makes the pool take a whole block, which is why the memory read next
    // already covers 64 records.
    ESObject* first = context.newObject(nullptr, nullptr);
    size_t oneBlock = context.memoryUsed();
    EXPECT_GE(oneBlock, 64 * sizeof(ESObject));
    // A new record starts with method id -1 and an undefined value, so 0 stays free to be a real
    // method id.
    EXPECT_EQ(first->methodId, -1);
    EXPECT_TRUE(first->value.isUndefined());
    // Starts at 1 because one record is already taken; the 63 made here fill the block exactly.
    for (int i = 1; i < 64; ++i)
        context.newObject(nullptr, nullptr);
    EXPECT_EQ(context.memoryUsed(), oneBlock);
    context.newObject(nullptr, nullptr);
    // Exactly twice the first reading: blocks are of equal size, and the records themselves add
    // nothing beyond them.
    EXPECT_EQ(context.memoryUsed(), 2 * oneBlock);
}

TEST(ESObjectTest, ArraysKeepTheirLengthAndDropElementsPastANewLength)
{
    auto context = newContext();
    ESContext& c = *context;
    ESValue values[3] = {ESValue(10.0), ESValue(11.0), ESValue(12.0)};
    ESValue array(c.newArray(3, values));
    EXPECT_EQ(propertyText(c, array, "length"), "3");
    EXPECT_EQ(propertyText(c, array, "1"), "11");
    // Storing at index 7 raises the length to 7+1 = 8, although the elements from 3 to 6 do not
    // exist.
    c.putProperty(array.object, indexAtom(7), ESValue(1.0));
    EXPECT_EQ(propertyText(c, array, "length"), "8");
    // Only the plain decimal form counts as an index; "01" is an ordinary property name and must
    // leave the length alone.
    c.putProperty(array.object, internAtom(QStringLiteral("01")), ESValue(1.0)); // not an index
    EXPECT_EQ(propertyText(c, array, "length"), "8");
    // A shorter length removes the elements at or above it, so 1, 2 and 7 go while 0 stays.
    c.putProperty(array.object, ESCommonAtoms::length, ESValue(1.0));
    EXPECT_EQ(propertyText(c, array, "length"), "1");
    EXPECT_EQ(propertyText(c, array, "0"), "10");
    EXPECT_TRUE(property(c, array, "2").isUndefined());
    EXPECT_TRUE(property(c, array, "7").isUndefined());
    // A huge length costs nothing to shrink: only existing entries are walked.
    c.putProperty(array.object, ESCommonAtoms::length, ESValue(4294967295.0));
    c.putProperty(array.object, ESCommonAtoms::length, ESValue(0.0));
    EXPECT_TRUE(property(c, array, "0").isUndefined());
}

TEST(ESErrorTest, ErrorObjectsCarryTheirKindAndMessage)
{
    auto context = newContext();
    ESContext& c = *context;
    ESValue x(internAtom(QStringLiteral("x")));
    // Constructed from host code with an argument count and a pointer to the arguments, without
    // running any script.
    ESValue typeError(c.construct(c.typeErrorConstructor(), 1, &x));
    EXPECT_EQ(propertyText(c, typeError, "name"), "TypeError");
    EXPECT_EQ(propertyText(c, typeError, "message"), "x");
    // Type errors share the general error class. What sets the kinds apart is the prototype chain,
    // which is why the checks with isInstanceOf matter.
    EXPECT_EQ(typeError.object->esClass, static_cast<ESClass*>(c.errorClass));
    EXPECT_TRUE(c.isErrorObject(typeError));
    EXPECT_TRUE(ESContext::isInstanceOf(c.errorClass->prototypeObject(), typeError));

    ESValue plain(c.construct(c.errorConstructor(), 0, nullptr));
    EXPECT_EQ(propertyText(c, plain, "message"), "");
    // The empty message above is inherited: without an argument the object gets no message entry
    // of its own.
    EXPECT_EQ(plain.object->findOwn(internAtom(QStringLiteral("message"))), nullptr);

    ESValue five(5.0);
    ESValue numbered(c.construct(c.errorConstructor(), 1, &five));
    EXPECT_EQ(property(c, numbered, "message").type, ESValue::Number);

    ESValue range(c.construct(c.rangeErrorConstructor(), 0, nullptr));
    EXPECT_TRUE(ESContext::isInstanceOf(c.errorClass->prototypeObject(), range));
    // Error kinds are siblings below Error, so a range error is an instance of Error but not of
    // TypeError.
    EXPECT_FALSE(ESContext::isInstanceOf(c.typeErrorClass->prototypeObject(), range));
    EXPECT_EQ(propertyText(c, range, "name"), "RangeError");

    // Every error constructor shows the qualified name "Error".
    ESValue constructor(c.syntaxErrorConstructor());
    EXPECT_EQ(c.toString(constructor.object->value), "Error");
    // Scripts and host code must reach the same constructor object, or a change made through one
    // would be missed by the other.
    EXPECT_EQ(property(c, ESValue(c.globalObject), "SyntaxError").object, constructor.object);
}

TEST(ESContextTest, InitializeMakesEveryBuiltInClassPrototypeAndConstructor)
{
    auto context = newContext();
    ESContext& c = *context;
    ESValue global(c.globalObject);
    const char* constructors[] = {"Object",         "Boolean",     "Array",     "Error",     "RangeError",
                                  "ReferenceError", "SyntaxError", "TypeError", "EvalError", "Number",
                                  "String",         "Function",    "Date"};
    // Checks the circle of links for each constructor: its prototype property is an object whose
    // constructor property leads back to it. The type is asserted before the object pointer is
    // used, so a missing name ends the test instead of crashing it.
    for (const char* name : constructors) {
        ESValue constructor = property(c, global, name);
        ASSERT_EQ(constructor.type, ESValue::Object) << name;
        EXPECT_NE(constructor.object->constructCode, nullptr) << name;
        ESValue prototype = property(c, constructor, "prototype");
        ASSERT_EQ(prototype.type, ESValue::Object) << name;
        EXPECT_EQ(property(c, prototype, "constructor").object, constructor.object) << name;
    }
    EXPECT_EQ(property(c, global, "Math").type, ESValue::Object);
    // Needs isnan, because NaN is not equal even to itself.
    EXPECT_TRUE(std::isnan(property(c, global, "NaN").number));
    EXPECT_EQ(propertyText(c, global, "Infinity"), "Infinity");
    EXPECT_EQ(propertyText(c, ESValue(c.functionPrototype), "length"), "0");
    EXPECT_EQ(propertyText(c, ESValue(c.booleanPrototype), "length"), "1");
    EXPECT_EQ(propertyText(c, ESValue(c.datePrototype), "length"), "7");
    EXPECT_EQ(propertyText(c, ESValue(c.arrayPrototype), "length"), "0");
    EXPECT_EQ(c.globalObject->prototype, c.objectPrototype);
    // Object's prototype ends the chain, so a lookup that finds nothing stops here; a link back to
    // any object below it would make such lookups endless.
    EXPECT_EQ(c.objectPrototype->prototype, nullptr);
    EXPECT_EQ(c.valueStackSize, 1024u);
}
