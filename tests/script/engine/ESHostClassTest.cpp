// Host classes: registration through method descriptors, argument padding,
// results through slot 0 and the refusal of new on a host method.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// A host object "Probe" with two methods: record(a, b) keeps what it was
// given, answer() returns 42.
class ProbeClass : public ESClass {
public:
    ProbeClass() : ESClass("Probe") {}

    ESObject* install(ESContext* context) override
    {
        // The base class goes first because it supplies the object that the two methods are
        // attached to. It also makes that object reachable from the global object under the class
        // name.
        ESObject* object = ESClass::install(context);
        // The 2 is the declared argument count, which scripts see as length and calls are padded
        // to. The fifth value becomes methodId, which call() uses to tell the methods apart, so it
        // must differ from the one given to answer.
        ESMethodDescriptor record("record", "Probe.prototype.record", 2, 0, 0,
                                  "<b>Probe.record(a, b)</b> records <i>a</i> and <i>b</i>.");
        context->defineHostMethod(object, record, context->functionPrototype, this);
        ESMethodDescriptor answer("answer", "Probe.prototype.answer", 0, 0, 1, nullptr);
        context->defineHostMethod(object, answer, context->functionPrototype, this);
        return object;
    }

    // Both methods arrive here. The arguments array is also where the result goes, so record
    // copies its arguments before it writes slot 0; the other way round, seen[0] would hold the
    // count. answer writes slot 0 although it declares no arguments.
    void call(ESContext*, ESObject* function, ESObject*, int argumentCount, ESValue* arguments) override
    {
        if (function->methodId == 0) {
            seen.assign(arguments, arguments + argumentCount);
            arguments[0] = ESValue(double(argumentCount));
        } else {
            arguments[0] = ESValue(42.0);
        }
    }

    // Holds the arguments of the latest record call, padding included; answer leaves it alone.
    std::vector<ESValue> seen;
};

// A class whose constructor has no construct override.
class HollowClass : public ESClass {
public:
    HollowClass() : ESClass("Hollow") {}
};

} // namespace

TEST(ESHostClassTest, MethodsAreRegisteredWithLengthHelpAndQualifiedName)
{
    auto context = newContext();
    ESContext& c = *context;
    // install hands the context a plain pointer to the probe, so the probe has to exist for as
    // long as its methods may be called.
    ProbeClass probe;
    ESValue object(probe.install(&c));
    EXPECT_EQ(property(c, ESValue(c.globalObject), "Probe").object, object.object);
    ESValue record = property(c, object, "record");
    ASSERT_EQ(record.type, ESValue::Object);
    EXPECT_EQ(record.object->methodId, 0);
    EXPECT_EQ(record.object->prototype, c.functionPrototype);
    EXPECT_EQ(record.object->constructCode, nullptr);
    // The function object's own value holds the qualified name, while the property it is found
    // under is just "record".
    EXPECT_EQ(c.toString(record.object->value), "Probe.prototype.record");
    EXPECT_EQ(propertyText(c, record, "length"), "2");
    EXPECT_EQ(propertyText(c, record, "help"), "<b>Probe.record(a, b)</b> records <i>a</i> and <i>b</i>.");
    ESValue answer = property(c, object, "answer");
    EXPECT_EQ(propertyText(c, answer, "length"), "0");
    // A null help text leaves the property out altogether instead of storing an empty one.
    EXPECT_EQ(answer.object->findOwn(internAtom(QStringLiteral("help"))), nullptr);

    // Installing again replaces the values in the existing entries.
    size_t entries = c.globalObject->properties.size();
    ESValue again(probe.install(&c));
    EXPECT_EQ(c.globalObject->properties.size(), entries);
    EXPECT_EQ(property(c, ESValue(c.globalObject), "Probe").object, again.object);
}

TEST(ESHostClassTest, ArgumentsArePaddedToTheDeclaredCountAndResultsComeThroughSlotZero)
{
    auto context = newContext();
    ESContext& c = *context;
    ProbeClass probe;
    ESValue object(probe.install(&c));
    ESObject* record = property(c, object, "record").object;
    ESObject* answer = property(c, object, "answer").object;

    // No arguments are given, yet record gets two undefined values and so returns 2.
    ESValue result = c.callWithArguments(record, object.object, 0, nullptr);
    EXPECT_EQ(result.number, 2.0);
    ASSERT_EQ(probe.seen.size(), 2u);
    EXPECT_TRUE(probe.seen[0].isUndefined());
    EXPECT_TRUE(probe.seen[1].isUndefined());

    // The declared count is a minimum and not a limit: the third value still reaches the method.
    ESValue three[3] = {ESValue(1.0), ESValue(2.0), ESValue(3.0)};
    c.callWithArguments(record, object.object, 3, three);
    ASSERT_EQ(probe.seen.size(), 3u);
    EXPECT_EQ(probe.seen[2].number, 3.0);

    EXPECT_EQ(c.callWithArguments(answer, object.object, 0, nullptr).number, 42.0);
    // Direct calls must leave nothing behind on the value stack, padding and results included.
    EXPECT_EQ(c.valueStackTop, 0u);

    // The same from scripts.
    EXPECT_EQ(run(c, "Probe.record()"), "2");
    EXPECT_EQ(run(c, "Probe.record(1, 2, 3, 4)"), "4");
    EXPECT_EQ(run(c, "Probe.answer() + 1"), "43");
    EXPECT_EQ(run(c, "typeof Probe.answer"), "function");
}

TEST(ESHostClassTest, NewNeedsAConstructorAndAConstructorNeedsAnObject)
{
    auto context = newContext();
    ESContext& c = *context;
    ProbeClass probe;
    probe.install(&c);
    EXPECT_EQ(run(c, "new Probe.answer()"), "THROW: new must be given a constructor object 1");
    EXPECT_EQ(run(c, "\nx = new Probe.record;"), "THROW: new must be given a constructor object 2");
    EXPECT_EQ(run(c, "new 5"), "THROW: new must be given a constructor object 1");

    HollowClass hollow;
    ESObject* prototype = c.newPlainObject();
    ESMethodDescriptor descriptor("Hollow", "Hollow", 0, 1, 0, nullptr);
    ESObject* constructor = c.defineConstructor(descriptor, prototype, &hollow);
    // Without a construct override, new enters the same code as a plain call. A host method has a
    // null constructCode instead, and that is what new refuses.
    EXPECT_EQ(constructor->constructCode, constructor->code);
    EXPECT_EQ(property(c, ESValue(constructor), "prototype").object, prototype);
    EXPECT_EQ(property(c, ESValue(prototype), "constructor").object, constructor);
    // Hollow passes the constructor check but supplies no object, so the error differs from the
    // one for Probe.answer.
    EXPECT_EQ(run(c, "new Hollow()"), "THROW: Hollow failed to generate an object 1");
}
