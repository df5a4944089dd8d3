// Debugger value trees as script values and as variants: both builders
// driven as the debugger drives them, scalars of every kind, nested
// structures and arrays, the display answers and calls out of order.
#include "HostTestSupport.h"

#include "dwarf/expression/ExpressionValue.h"
#include "script/engine/ESNatives.h"
#include "script/host/JavaScriptVariableView.h"

#include <QVariantList>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace {

class ViewTestMarker : public MarkerType {
public:
    QString toString(int) const override { return QStringLiteral("marker"); }
    ExpressionValue value() override { return ExpressionValue(qint64(1), 4); }
    bool equals(const MarkerType* other) const override { return other == this; }
    bool lessThan(const MarkerType*) const override { return false; }
    void setFromString(const QString&) override {}
};

ExpressionValue viewInt(qint64 value)
{
    return ExpressionValue(value, 4);
}

// Feeds one tree to both builders.
class ViewTestBuilders {
public:
    explicit ViewTestBuilders(ESContext* context) { script.reset(context); }

    void add(const char* name, const ExpressionValue& value)
    {
        for (VariableListBuilder* builder : builders())
            builder->addValue(QString::fromLatin1(name), QString::fromLatin1(name), value, QStringLiteral("int"),
                              QString());
    }
    void structure(const char* name)
    {
        for (VariableListBuilder* builder : builders())
            builder->endStructure(builder->beginStructure(QString::fromLatin1(name), QString(), ExpressionValue(),
                                                          QString(), QString(), 0));
    }
    void open(const char* name, bool array)
    {
        for (VariableListBuilder* builder : builders()) {
            const QString text = QString::fromLatin1(name);
            if (array)
                builder->beginArray(text, text, ExpressionValue(), QStringLiteral("int[3]"), QString(), 12);
            else
                builder->beginStructure(text, text, ExpressionValue(), QStringLiteral("struct s"), QString(), 8);
        }
    }
    void close(bool array)
    {
        for (VariableListBuilder* builder : builders()) {
            if (array)
                builder->endArray(nullptr);
            else
                builder->endStructure(nullptr);
        }
    }
    std::vector<VariableListBuilder*> builders() { return {&script, &variants}; }

    JavaScriptVariableView script;
    QVariantBuilder variants;
};

class VariableViewTest : public ::testing::Test {
protected:
    VariableViewTest() : context(newContext()), views(context.get()) {}

    // Runs the text with the script result as the global "r".
    QString runOnResult(const char* text)
    {
        context->putProperty(context->globalObject, internAtom(QStringLiteral("r")), views.script.result());
        return run(*context, QString::fromLatin1(text));
    }

    std::unique_ptr<ESContext> context;
    ViewTestBuilders views;
};

} // namespace

TEST_F(VariableViewTest, ScalarsOfEveryKind)
{
    ViewTestMarker marker;
    const struct {
        ExpressionValue value;
        const char* script;
        QVariant variant;
    } cases[] = {
        {viewInt(-5), "-5", QVariant(qlonglong(-5))},
        {ExpressionValue(quint64(0xFFFFFFFFu), 4), "4294967295", QVariant(qulonglong(0xFFFFFFFFu))},
        {ExpressionValue(true), "true", QVariant(true)},
        {ExpressionValue(8, 2.5), "2.5", QVariant(2.5)},
        {ExpressionValue(QStringLiteral("txt"), 3), "txt", QVariant(QStringLiteral("txt"))},
        {ExpressionValue(&marker), "undefined", QVariant()},
        {ExpressionValue(), "undefined", QVariant()},
    };
    for (const auto& k : cases) {
        ViewTestBuilders one(context.get());
        one.add("x", k.value);
        EXPECT_EQ(context->toString(one.script.result()), QString::fromLatin1(k.script)) << k.script;
        EXPECT_EQ(one.variants.result(), k.variant) << k.script;
        EXPECT_EQ(one.variants.result().type(), k.variant.type()) << k.script;
    }
    ViewTestBuilders one(context.get());
    one.add("s", ExpressionValue(QStringLiteral("atom"), 4));
    EXPECT_EQ(one.script.result().type, ESValue::Atom);
    EXPECT_TRUE(views.script.result().isUndefined());
    EXPECT_FALSE(views.variants.result().isValid());
}

TEST_F(VariableViewTest, StructuresAndArraysNest)
{
    views.open("s", false);
    views.add("a", viewInt(1));
    views.add("b", ExpressionValue(QStringLiteral("hi"), 2));
    views.open("inner", false);
    views.add("m", viewInt(3));
    views.close(false);
    views.open("list", true);
    for (int i = 0; i < 3; ++i)
        views.add("[i]", viewInt(10 + i));
    views.close(true);
    views.structure("empty");
    views.close(false);

    EXPECT_EQ(runOnResult("r.a + ',' + r.b + ',' + r.length + ',' + r.inner.m + ',' + r.inner.length"), "1,hi,5,3,1");
    EXPECT_EQ(runOnResult("typeof r.list.join"), "function");
    EXPECT_EQ(runOnResult("r.list.length + ':' + r.list.join('-') + ':' + r.empty.length"), "3:10-11-12:0");
    EXPECT_EQ(runOnResult("typeof r.join"), "undefined");

    const QVariantMap map = views.variants.result().toMap();
    EXPECT_EQ(map.keys(), QStringList({"a", "b", "empty", "inner", "list"}));
    EXPECT_EQ(map.value("a"), QVariant(qlonglong(1)));
    EXPECT_EQ(map.value("b"), QVariant(QStringLiteral("hi")));
    EXPECT_EQ(map.value("inner").toMap(), QVariantMap({{"m", QVariant(qlonglong(3))}}));
    EXPECT_EQ(map.value("list").toList(),
              QVariantList({QVariant(qlonglong(10)), QVariant(qlonglong(11)), QVariant(qlonglong(12))}));
    EXPECT_EQ(map.value("empty").type(), QVariant::Map);
    EXPECT_TRUE(map.value("empty").toMap().isEmpty());
}

TEST_F(VariableViewTest, ATopLevelArrayOfManyElementsIsBuiltInLinearTime)
{
    views.open("big", true);
    for (int i = 0; i < 100000; ++i)
        views.add("[i]", viewInt(i));
    views.close(true);
    EXPECT_EQ(runOnResult("r.length + ',' + r[99999]"), "100000,99999");
    EXPECT_EQ(views.variants.result().toList().size(), 100000);
}

TEST_F(VariableViewTest, DisplayAnswers)
{
    for (ScriptValueBuilder* builder : std::vector<ScriptValueBuilder*>{&views.script, &views.variants}) {
        int count = 100000;
        EXPECT_EQ(builder->limitArrayElements(QStringLiteral("buf"), QStringLiteral("char[100000]"), count), 3);
        EXPECT_EQ(count, 100000);
        EXPECT_EQ(builder->limitArrayElements(QStringLiteral("buf"), QStringLiteral("char"), count), 3);
        EXPECT_EQ(builder->limitArrayElements(QStringLiteral("c"), QStringLiteral("const char[4]"), count), 3);
        EXPECT_EQ(builder->limitArrayElements(QStringLiteral("v"), QStringLiteral("int[3][2]"), count), 2);
        EXPECT_EQ(builder->limitArrayElements(QStringLiteral("u"), QStringLiteral("unsigned char[2]"), count), 2);
        EXPECT_EQ(count, 100000);
        int unused = 7;
        EXPECT_EQ(builder->charArrayDisplayMode(QStringLiteral("p"), QStringLiteral("char"), 0x2000, unused), 3);
        EXPECT_EQ(builder->charArrayDisplayMode(QStringLiteral("p"), QStringLiteral("const char"), 0x2000, unused), 3);
        EXPECT_EQ(builder->charArrayDisplayMode(QStringLiteral("p"), QStringLiteral("char"), 0, unused), 0);
        EXPECT_EQ(builder->charArrayDisplayMode(QStringLiteral("p"), QStringLiteral("int"), 0x2000, unused), 0);
        EXPECT_FALSE(builder->displayOption(QStringLiteral("s")));
        EXPECT_EQ(builder->findValue(QStringLiteral("s")), nullptr);
    }
}

TEST_F(VariableViewTest, CallsOutOfOrderAreIgnored)
{
    // Closing with nothing open, then a second item after a complete scalar.
    views.close(false);
    views.add("x", viewInt(4));
    views.add("y", viewInt(5));
    views.open("s", false);
    views.add("z", viewInt(6));
    views.close(true);
    EXPECT_EQ(context->toString(views.script.result()), "4");
    EXPECT_EQ(views.variants.result(), QVariant(qlonglong(4)));

    // After a closed structure nothing more goes in.
    ViewTestBuilders other(context.get());
    other.open("s", false);
    other.add("a", viewInt(1));
    other.close(false);
    other.add("b", viewInt(2));
    other.close(false);
    other.open("t", true);
    EXPECT_EQ(other.variants.result().toMap(), QVariantMap({{"a", QVariant(qlonglong(1))}}));
    context->putProperty(context->globalObject, internAtom(QStringLiteral("r")), other.script.result());
    EXPECT_EQ(run(*context, QStringLiteral("r.a + ',' + r.b + ',' + r.length")), "1,undefined,1");

    // A reset starts again.
    other.script.reset(context.get());
    other.variants.reset();
    other.add("c", viewInt(3));
    EXPECT_EQ(context->toString(other.script.result()), "3");
    EXPECT_EQ(other.variants.result(), QVariant(qlonglong(3)));
}
