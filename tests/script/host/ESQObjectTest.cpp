// The QObject wrapper: properties read and written by name from scripts,
// converted by the property's type, and the errors for unknown names and
// enumeration keys.
#include "HostTestSupport.h"
#include "QObjectProbe.h"

#include "base/HException.h"

#include <gtest/gtest.h>

namespace {

// Every test starts with a fresh context in which the probe is installed as the script object
// QObject. The context is declared first, so it exists when the constructor body installs the
// probe and outlives the probe at destruction.
class ESQObjectTest : public ::testing::Test {
protected:
    ESQObjectTest() : context(newContext()) { probe.install(context.get()); }

    // The qualified ::run is needed because this member hides the free function of the same name.
    QString run(const char* text) { return ::run(*context, QString::fromUtf8(text)); }
    // The message of the HException the script raises, or "no exception".
    std::string failure(const char* text)
    {
        // Only HException is caught, so an exception of another type leaves the helper and fails
        // the test.
        try {
            run(text);
        } catch (const HException& e) {
            return e.message;
        }
        return "no exception";
    }

    std::unique_ptr<ESContext> context;
    QObjectProbe probe;
};

} // namespace

TEST_F(ESQObjectTest, TheScriptObjectIsNamedAfterQObjectWithTwoMethods)
{
    EXPECT_EQ(QString::fromLatin1(probe.name), "QObject");
    EXPECT_EQ(run("QObject.SetProperty.length + ',' + QObject.GetProperty.length + ',' + QObject.GetProperty.help"),
              "2,1,undefined");
}

TEST_F(ESQObjectTest, PropertiesConvertByTheirType)
{
    EXPECT_EQ(run("QObject.SetProperty('objectName', 5)"), "objectName");
    EXPECT_EQ(probe.objectName(), "5");
    EXPECT_EQ(run("QObject.GetProperty('objectName') + typeof QObject.GetProperty('objectName')"), "5string");

    // Only the boolean true and the exact text 'true' set the flag; the number 1 and 'TRUE' clear
    // it.
    const struct {
        const char* value;
        bool flag;
    } flags[] = {{"true", true}, {"'true'", true}, {"1", false}, {"'TRUE'", false}, {"false", false}};
    for (const auto& k : flags) {
        // Starting from the opposite value makes a setter that does nothing fail.
        probe.flag = !k.flag;
        run((std::string("QObject.SetProperty('flag', ") + k.value + ")").c_str());
        EXPECT_EQ(probe.flag, k.flag) << k.value;
    }
    probe.flag = true;
    EXPECT_EQ(run("QObject.GetProperty('flag') == true"), "true");

    // The fraction is cut towards zero, so -7.9 gives -7, and -1 wraps to 4294967295 in the
    // unsigned property.
    run("QObject.SetProperty('count', -7.9); QObject.SetProperty('size', -1)");
    EXPECT_EQ(probe.count, -7);
    EXPECT_EQ(probe.size, 0xFFFFFFFFu);
    EXPECT_EQ(run("QObject.GetProperty('count') + ',' + QObject.GetProperty('size')"), "-7,4294967295");

    // The text splits into "a", "", "b" and ""; the empty parts are dropped, and reading joins the
    // rest with a newline.
    run("QObject.SetProperty('names', 'a\\n\\nb\\n')");
    EXPECT_EQ(probe.names, QStringList({"a", "b"}));
    EXPECT_EQ(run("QObject.GetProperty('names')"), "a\nb");
    run("QObject.SetProperty('names', '')");
    EXPECT_TRUE(probe.names.isEmpty());

    run("QObject.SetProperty('ratio', '2.25')");
    EXPECT_EQ(probe.ratio, 2.25);
    EXPECT_EQ(run("QObject.GetProperty('ratio')"), "2.25");
}

TEST_F(ESQObjectTest, EnumerationsByKeyText)
{
    run("QObject.SetProperty('side', 'Right')");
    EXPECT_EQ(probe.side, QObjectProbe::Right);
    EXPECT_EQ(run("QObject.GetProperty('side')"), "Right");
    EXPECT_EQ(failure("QObject.SetProperty('side', 'Up')"), "invalid enum value: Up");
    // A number is no shortcut to the enumeration's value: 0 is looked up as the key text "0".
    EXPECT_EQ(failure("QObject.SetProperty('side', 0)"), "invalid enum value: 0");
    // Both refused writes leave the earlier value in place.
    EXPECT_EQ(probe.side, QObjectProbe::Right);
}

TEST_F(ESQObjectTest, UnknownPropertiesRaiseAnHException)
{
    EXPECT_EQ(failure("QObject.SetProperty('nosuch', 1)"), "unknown property: nosuch");
    EXPECT_EQ(failure("QObject.GetProperty('nosuch')"), "unknown property: nosuch");
    EXPECT_EQ(failure("QObject.GetProperty()"), "unknown property: undefined");
    // The raised exceptions must leave nothing behind on the value stack.
    EXPECT_EQ(context->valueStackTop, 0u);
}
