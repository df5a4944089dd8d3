/*
 * Checks option values against the classes that define them: typed reads and writes over one
 * stored text, ownership inside value lists, and environment values backed by a settings store.
 * Small helpers build the classes, count destructor calls and stand in for the store. Values and
 * lists hold pointers to classes and counters declared earlier in each test, so declaration order
 * matters. Warnings are checked by running a call under a chosen trace level and searching the
 * captured output.
 */
#include "TraceCapture.h"

#include "base/Trace.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/options/PropertyValue.h"
#include "project/options/PropertyValueList.h"

#include <QMap>

#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace {

// Builds a class whose name is always "opt", so two classes made here differ by address and not by
// name. A maximum of 0 means no range and returns the plain definition; any other maximum takes
// the range constructor.
PropertyClass option(unsigned type, const QString& defaultValue = QString(), const QStringList& choices = {},
                     int maximum = 0)
{
    PropertyClass definition(QStringLiteral("opt"), type, choices, QStringLiteral("Code"), QString(),
                             QStringLiteral("Option"), QStringLiteral("An option"), defaultValue, 0);
    if (maximum) {
        PropertyClass limits(QStringLiteral("opt"), type, 0, maximum, QStringLiteral("Code"), QString(),
                             QStringLiteral("Option"), QStringLiteral("An option"), 0, 0);
        // The range constructor is given numbers, so the default text and the choices are set
        // afterwards; both paths then end with what the caller passed.
        limits.setDefaultValue(defaultValue);
        limits.setChoices(choices);
        return limits;
    }
    return definition;
}

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// Counts its own destruction.
class CountedValue : public SimplePropertyValue {
public:
    // The counter belongs to the test and must outlive the value, because the destructor writes
    // through this pointer.
    CountedValue(PropertyClass* definition, int* givenDeaths) : SimplePropertyValue(definition), deaths(givenDeaths) {}
    ~CountedValue() override { ++*deaths; }
    int* deaths;
};

// A value that is not handed over to lists.
class KeptValue : public PropertyValue {
public:
    // Derives straight from PropertyValue and so shows the base class flags. It keeps its text
    // unchanged, and clone() returns null, so it cannot be used where a copy is needed.
    explicit KeptValue(PropertyClass* definition, int* givenDeaths) : PropertyValue(definition), deaths(givenDeaths) {}
    ~KeptValue() override { ++*deaths; }
    PropertyValue* clone() const override { return nullptr; }
    void setValue(const QString& value) override { text = value; }
    QString value() const override { return text; }
    QString text;
    int* deaths;
};

TEST(PropertyValue, ConstructorFlags)
{
    PropertyClass unlocked = option(PropertyClass::String);
    PropertyClass locked = option(PropertyClass::String);
    locked.setLocked(true);

    int deaths = 0;
    const KeptValue kept(&unlocked, &deaths);
    EXPECT_FALSE(kept.stateFlag());
    EXPECT_FALSE(kept.isOwnedByList());
    EXPECT_TRUE(kept.isBound());
    EXPECT_TRUE(kept.isInherited());
    EXPECT_TRUE(kept.isEnabled());
    EXPECT_EQ(kept.description(), QStringLiteral("An option"));
    // For the base class the state flag follows the lock of the definition: false for the unlocked
    // class above, true for the locked one here.
    EXPECT_TRUE(KeptValue(&locked, &deaths).stateFlag());

    const SimplePropertyValue simple(&unlocked);
    // A simple value starts with the flag set even though its class is unlocked, and it reports
    // that a list owns it. That second answer decides who deletes it later.
    EXPECT_TRUE(simple.stateFlag());
    EXPECT_TRUE(simple.isOwnedByList());
    EXPECT_TRUE(simple.isBound());
    EXPECT_EQ(simple.value(), QString());

    const SimplePropertyValue text(&unlocked, QStringLiteral("shown"));
    EXPECT_EQ(text.value(), QStringLiteral("shown"));
    EXPECT_TRUE(text.stateFlag());

    const EnvironmentPropertyValue environment(&locked, 1);
    EXPECT_TRUE(environment.stateFlag());
    // Environment values stay with their creator, so a list may hold them but must not delete
    // them.
    EXPECT_FALSE(environment.isOwnedByList());
    EXPECT_TRUE(environment.isBound());
}

TEST(PropertyValue, SetPropertyClassBindsAndWritesDefault)
{
    PropertyClass definition = option(PropertyClass::Integer, QStringLiteral("12"));
    SimplePropertyValue value(nullptr);
    // Both flags are set to the opposite of what binding should leave, so that the checks below
    // can see the change. Passing a null class must not mark the value as bound.
    value.setStateFlag(true);
    value.setBound(false);
    value.setPropertyClass(nullptr);
    EXPECT_FALSE(value.isBound());
    EXPECT_EQ(value.propertyClass(), nullptr);

    value.setPropertyClass(&definition);
    EXPECT_EQ(value.propertyClass(), &definition);
    EXPECT_TRUE(value.isBound());
    EXPECT_FALSE(value.stateFlag());
    // Binding a class copies its default into the text and clears the state flag, so any flag the
    // caller wants has to be set after this call.
    EXPECT_EQ(value.value(), QStringLiteral("12"));

    // Without a class the typed reads have no default and no choices.
    SimplePropertyValue unbound(nullptr, QStringLiteral("yes"));
    // The text alone decides here: "yes" is true as a Boolean, but as a number it cannot be parsed
    // and gives 0.
    EXPECT_TRUE(unbound.boolValue());
    EXPECT_EQ(unbound.intValue(), 0);
    EXPECT_EQ(unbound.description(), QString());
}

TEST(PropertyValue, BoolValue)
{
    // An empty text falls back to the default. "Yes", "true" and "1" count as true, the words in
    // any letter case, while "on" does not. An enumeration goes by position instead: "On" is true
    // as the second choice, and "Yes" is false when it is the first.
    const struct {
        unsigned type;
        QStringList choices;
        const char* defaultValue;
        const char* text;
        bool expected;
    } cases[] = {
        {PropertyClass::Boolean, {}, "No", "", false},
        {PropertyClass::Boolean, {}, "Yes", "", true},
        {PropertyClass::Boolean, {}, "No", "Yes", true},
        {PropertyClass::Boolean, {}, "Yes", "No", false},
        {PropertyClass::Boolean, {}, "No", "TRUE", true},
        {PropertyClass::Boolean, {}, "No", "yEs", true},
        {PropertyClass::Boolean, {}, "No", "1", true},
        {PropertyClass::Boolean, {}, "No", "0", false},
        {PropertyClass::Boolean, {}, "No", "on", false},
        {PropertyClass::Enumeration, {"Off", "On"}, "", "On", true},
        {PropertyClass::Enumeration, {"Off", "On"}, "", "Off", false},
        {PropertyClass::Enumeration, {"Yes", "No"}, "", "Yes", false},
        {PropertyClass::String, {}, "", "true", true},
        {PropertyClass::String, {}, "", "", false},
    };
    for (const auto& c : cases) {
        PropertyClass definition = option(c.type, QString::fromLatin1(c.defaultValue), c.choices);
        const SimplePropertyValue value(&definition, QString::fromLatin1(c.text));
        EXPECT_EQ(value.boolValue(), c.expected) << c.text << " default " << c.defaultValue;
    }
}

TEST(PropertyValue, IntValue)
{
    // Enumerations give the index of the text, and an unknown text gives 0, the same as the first
    // choice. Numbers follow C prefixes: "017" is octal, 1 * 8 + 7 = 15, and "0x1f" is 31.
    // "0xffffffff" wraps to -1 in a 32-bit int. For a Boolean, "true" gives 0 here although
    // boolValue() accepts it, so the two reads are not interchangeable.
    const struct {
        unsigned type;
        QStringList choices;
        const char* defaultValue;
        const char* text;
        int expected;
    } cases[] = {
        {PropertyClass::Enumeration, {"a", "b", "c"}, "", "c", 2},
        {PropertyClass::Enumeration, {"a", "b", "c"}, "", "zz", 0},
        {PropertyClass::Enumeration, {"a", "b", "c"}, "b", "", 1},
        {PropertyClass::Boolean, {}, "No", "Yes", 1},
        {PropertyClass::Boolean, {}, "Yes", "", 1},
        {PropertyClass::Boolean, {}, "No", "true", 0},
        {PropertyClass::Integer, {}, "", "42", 42},
        {PropertyClass::Integer, {}, "", "-3", -3},
        {PropertyClass::Integer, {}, "", "0x1f", 31},
        {PropertyClass::Integer, {}, "", "017", 15},
        {PropertyClass::Integer, {}, "", "abc", 0},
        {PropertyClass::Integer, {}, "7", "", 7},
        {PropertyClass::IntegerHex, {}, "", "0x000a", 10},
        {PropertyClass::IntegerHex, {}, "", "0xffffffff", -1},
        {PropertyClass::String, {}, "", "12", 12},
    };
    for (const auto& c : cases) {
        PropertyClass definition = option(c.type, QString::fromLatin1(c.defaultValue), c.choices);
        const SimplePropertyValue value(&definition, QString::fromLatin1(c.text));
        EXPECT_EQ(value.intValue(), c.expected) << c.text;
    }
}

TEST(PropertyValue, SetIntegerValue)
{
    // Hex output is padded to the width of the maximum: 65535 needs four digits, so 10 becomes
    // "0x000a", while without a maximum 255 is just "0xff". A negative number shows all eight
    // digits. An index outside the choices empties the text and traces two messages, which is why
    // Boolean 2 is listed twice, once for each message.
    const struct {
        unsigned type;
        QStringList choices;
        int maximum;
        int number;
        const char* stored;
        const char* warning;
    } cases[] = {
        {PropertyClass::Boolean, {}, 0, 1, "Yes", nullptr},
        {PropertyClass::Boolean, {}, 0, 0, "No", nullptr},
        {PropertyClass::Enumeration, {"a", "b"}, 0, 1, "b", nullptr},
        {PropertyClass::Enumeration,
         {"a", "b"},
         0,
         2,
         "",
         "PropertyValue::setValue(int): Setting an enumeration to a value which isn't in its enumerates"},
        {PropertyClass::Enumeration, {"a", "b"}, 0, -1, "", "--- setting opt to -1"},
        {PropertyClass::Integer, {}, 0, 42, "42", nullptr},
        {PropertyClass::IntegerRange, {}, 0, -7, "-7", nullptr},
        {PropertyClass::IntegerHex, {}, 65535, 10, "0x000a", nullptr},
        {PropertyClass::IntegerHex, {}, 0, 255, "0xff", nullptr},
        {PropertyClass::IntegerHex, {}, 65535, 255, "0x00ff", nullptr},
        {PropertyClass::IntegerHex, {}, 65535, -1, "0xffffffff", nullptr},
        {PropertyClass::Boolean,
         {},
         0,
         2,
         "",
         "PropertyValue::setValue(int): Setting an enumeration to a value which isn't in its enumerates"},
        {PropertyClass::Boolean, {}, 0, 2, "", "--- setting opt to 2"},
        {PropertyClass::String, {}, 0, 5, "before", "PropertyValue::setValue(int): Setting a non-integer property"},
        {PropertyClass::Command, {}, 0, 5, "before", "PropertyValue::setValue(int): Setting a non-integer property"},
    };
    for (const auto& c : cases) {
        PropertyClass definition = option(c.type, QString(), c.choices, c.maximum);
        // The starting text separates two kinds of failure: a bad index replaces "before" with an
        // empty text, whereas a type that takes no integers leaves it alone.
        SimplePropertyValue value(&definition, QStringLiteral("before"));
        const std::string output = tracedOutput(2, [&] { value.setValue(c.number); });
        EXPECT_EQ(value.value(), QString::fromLatin1(c.stored)) << c.number;
        if (c.warning)
            EXPECT_TRUE(contains(output, c.warning)) << output;
        else
            EXPECT_TRUE(output.empty()) << output;

        // A fresh value repeats the same write at trace level 1, where even the failing cases must
        // stay silent.
        SimplePropertyValue silent(&definition, QStringLiteral("before"));
        EXPECT_TRUE(tracedOutput(1, [&] { silent.setValue(c.number); }).empty());
    }
    PropertyClass definition = option(PropertyClass::Integer);
    EXPECT_EQ(SimplePropertyValue(&definition, 17).value(), QStringLiteral("17"));
}

TEST(PropertyValue, Toggle)
{
    PropertyClass boolean = option(PropertyClass::Boolean, QStringLiteral("No"));
    SimplePropertyValue value(&boolean);
    // The text is still empty, so the default "No" is what gets inverted, and the result is
    // written as explicit text.
    EXPECT_TRUE(tracedOutput(2, [&] { value.toggle(); }).empty());
    EXPECT_EQ(value.value(), QStringLiteral("Yes"));
    value.toggle();
    EXPECT_EQ(value.value(), QStringLiteral("No"));
    // "TRUE" reads as true, so toggling writes "No"; the result uses the standard spelling
    // whatever was there before.
    value.setValue(QStringLiteral("TRUE"));
    value.toggle();
    EXPECT_EQ(value.value(), QStringLiteral("No"));

    PropertyClass enumeration = option(PropertyClass::Enumeration, QString(), {"No", "Yes"});
    SimplePropertyValue choice(&enumeration, QStringLiteral("No"));
    // The warning does not stop the toggle. "No" is index 0 and reads as false, so index 1 is
    // written and the text becomes "Yes".
    const std::string warning = tracedOutput(2, [&] { choice.toggle(); });
    EXPECT_TRUE(contains(warning, "PropertyValue::setValue(int): Setting a non-Boolean property")) << warning;
    EXPECT_EQ(choice.value(), QStringLiteral("Yes"));

    PropertyClass text = option(PropertyClass::String);
    SimplePropertyValue words(&text, QStringLiteral("abc"));
    // "abc" reads as false, so toggling tries to write 1. The integer write then refuses a string
    // option with its own warning, and the text survives.
    const std::string both = tracedOutput(2, [&] { words.toggle(); });
    EXPECT_TRUE(contains(both, "Setting a non-Boolean property")) << both;
    EXPECT_TRUE(contains(both, "Setting a non-integer property")) << both;
    EXPECT_EQ(words.value(), QStringLiteral("abc"));
}

TEST(PropertyValue, ListsAndTexts)
{
    PropertyClass list = option(PropertyClass::StringList, QStringLiteral("d1;d\\;2"));
    SimplePropertyValue value(&list);
    // With no text of its own the value splits the default. A backslash protects the semicolon
    // after it, so d\;2 stays one item.
    EXPECT_EQ(value.valueOrDefault(false), QStringList({"d1", "d;2"}));

    const QStringList items = {"a;b", "c\\d", "", "e"};
    // Joining escapes semicolons and backslashes inside items, and the empty third item shows up
    // as two semicolons in a row. Without the escapes the list could not be read back unchanged.
    value.setValueFromList(items);
    EXPECT_EQ(value.value(), QStringLiteral("a\\;b;c\\\\d;;e"));
    EXPECT_EQ(value.valueOrDefault(true), items);
    // The argument says whether empty items are kept: true returns the four original items, false
    // drops the empty one and returns three.
    EXPECT_EQ(value.valueOrDefault(false), QStringList({"a;b", "c\\d", "e"}));

    // The bytes c2 b5 are one character in UTF-8, so this fails if the C string is read as
    // Latin-1.
    value.setValueFromCString("Mixed \xc2\xb5 Case");
    EXPECT_EQ(value.value(), QString::fromUtf8("Mixed \xc2\xb5 Case"));
    EXPECT_EQ(value.lowerCaseValue(), QString::fromUtf8("mixed \xc2\xb5 case"));
    value.setValueFromCString(nullptr);
    EXPECT_EQ(value.value(), QString());

    SimplePropertyValue original(&list, QStringLiteral("x"));
    // The caller owns the clone. It shares the class pointer but has its own text, so the later
    // write to the original does not reach it.
    std::unique_ptr<PropertyValue> copy(original.clone());
    EXPECT_EQ(copy->propertyClass(), &list);
    EXPECT_EQ(copy->value(), QStringLiteral("x"));
    EXPECT_TRUE(copy->isOwnedByList());
    original.setValue(QStringLiteral("y"));
    EXPECT_EQ(copy->value(), QStringLiteral("x"));
}

TEST(PropertyValueList, DeletesOnlyValuesHandedOver)
{
    PropertyClass first = option(PropertyClass::String);
    PropertyClass second = option(PropertyClass::String);
    int simpleDeaths = 0;
    int keptDeaths = 0;
    // Lives on the stack and is declared before the list, so it is still alive when the list is
    // destroyed, and the list must not delete it.
    KeptValue kept(&second, &keptDeaths);
    {
        // Even with auto-delete off, the list destroys a value that reports being owned by it; the
        // flag alone does not decide.
        PropertyValueList list(false);
        EXPECT_FALSE(list.autoDelete());
        list.append(new CountedValue(&first, &simpleDeaths));
        list.append(&kept);
    }
    EXPECT_EQ(simpleDeaths, 1);
    EXPECT_EQ(keptDeaths, 0);

    EnvironmentPropertyValue environment(&second, 1);
    {
        PropertyValueList list(true);
        EXPECT_TRUE(list.autoDelete());
        list.append(new CountedValue(&first, &simpleDeaths));
        list.append(&environment);
        // The environment value is a stack object, so neither this removal nor the list's
        // destructor may delete it, although auto-delete is on. It can therefore be appended
        // again.
        list.removeLast();
        list.append(&environment);
    }
    EXPECT_EQ(simpleDeaths, 2);
}

TEST(PropertyValueList, AppendUnique)
{
    PropertyClass first = option(PropertyClass::String);
    PropertyClass second = option(PropertyClass::String);
    int deaths = 0;
    int keptDeaths = 0;
    // Declared after the counters and classes because its destructor deletes the remaining values,
    // which still write to their counter.
    PropertyValueList list(true);

    PropertyValue* a = new CountedValue(&first, &deaths);
    EXPECT_EQ(list.appendUnique(a), a);
    // Appending the same pointer again must not be treated as a duplicate to delete, or the list
    // would keep a dangling pointer.
    EXPECT_EQ(list.appendUnique(a), a);
    EXPECT_EQ(list.size(), 1);

    // A second value of the same option: the list keeps the first one.
    EXPECT_EQ(list.appendUnique(new CountedValue(&first, &deaths)), a);
    EXPECT_EQ(list.size(), 1);
    // The rejected duplicate has been deleted by the list. Callers must go on with the returned
    // pointer, not the one they passed in.
    EXPECT_EQ(deaths, 1);
    KeptValue kept(&first, &keptDeaths);
    EXPECT_EQ(list.appendUnique(&kept), a);
    // A duplicate that is not owned by lists is rejected too, but left alive for its owner.
    EXPECT_EQ(keptDeaths, 0);

    std::string output = tracedOutput(1, [&] { EXPECT_EQ(list.appendUnique(nullptr), nullptr); });
    EXPECT_TRUE(contains(output, "error")) << output;
    EXPECT_TRUE(contains(output, "Bad property value in PropertyValueList::appendUnique")) << output;
    // A value without a class is refused like a null one, and since it was handed over it is also
    // deleted, which brings the count to 2.
    output = tracedOutput(1, [&] { EXPECT_EQ(list.appendUnique(new CountedValue(nullptr, &deaths)), nullptr); });
    EXPECT_TRUE(contains(output, "Bad property value in PropertyValueList::appendUnique")) << output;
    EXPECT_EQ(deaths, 2);
    EXPECT_TRUE(tracedOutput(0, [&] { list.appendUnique(nullptr); }).empty());

    // Both classes are named "opt", so accepting this value shows that uniqueness and find() go by
    // class address, not by name.
    PropertyValue* b = new SimplePropertyValue(&second);
    EXPECT_EQ(list.appendUnique(b), b);
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(list.find(&second), b);
    EXPECT_EQ(list.find(&first), a);
    PropertyClass absent = option(PropertyClass::String);
    EXPECT_EQ(list.find(&absent), nullptr);
}

TEST(PropertyValueList, SortsByTitle)
{
    const char* titles[] = {"beta", "Alpha", "alpha", "Beta", ""};
    QList<PropertyClass*> classes;
    PropertyValueList list(true);
    for (const char* title : titles) {
        // Each class is a separate heap object, so the pointers held by the values stay valid
        // while the classes list grows.
        classes.append(new PropertyClass(QString::fromLatin1(title), PropertyClass::String, QString(), QString(),
                                         QString::fromLatin1(title), QString(), QString(), 0));
        list.append(new SimplePropertyValue(classes.last()));
    }
    list.sortByTitle();
    QStringList sorted;
    for (const PropertyValue* value : list)
        sorted.append(value->propertyClass()->title());
    // The order is case-sensitive by character code: the empty title comes first, then capitals (A
    // is 65), then small letters (a is 97).
    EXPECT_EQ(sorted, QStringList({"", "Alpha", "Beta", "alpha", "beta"}));
    qDeleteAll(classes);
}

// Records what its values ask of it.
class RecordingStore : public EnvironmentSettingsStore {
public:
    void registerSetting(const QString& page, PropertyValue* value) override
    {
        registered.append(page + QLatin1Char(':') + value->propertyClass()->name());
    }
    QString readSettingValue(EnvironmentPropertyValue* value) override
    {
        ++reads;
        // A setting with no stored text reads as its default, so callers cannot tell the two apart
        // from the result.
        return stored.value(value->propertyClass()->name(), value->propertyClass()->defaultValue());
    }
    void writeSettingValue(EnvironmentPropertyValue* value, const QString& text) override
    {
        writes.append(text);
        // Writing the default removes the entry, so the map holds just the settings that differ
        // from it. The write is logged either way.
        if (text == value->propertyClass()->defaultValue())
            stored.remove(value->propertyClass()->name());
        else
            stored.insert(value->propertyClass()->name(), text);
    }
    void removeSettingValue(EnvironmentPropertyValue* value) override { stored.remove(value->propertyClass()->name()); }

    QStringList registered;
    QMap<QString, QString> stored;
    QStringList writes;
    int reads = 0;
};

// Replaces the global store for the length of a scope and puts the previous one back, also when a
// test leaves early. Declare it after the store it points to and before the values that use it.
class ScopedStore {
public:
    explicit ScopedStore(EnvironmentSettingsStore* store) : saved(environmentSettingsStore)
    {
        environmentSettingsStore = store;
    }
    ~ScopedStore() { environmentSettingsStore = saved; }

private:
    EnvironmentSettingsStore* saved;
};

TEST(EnvironmentPropertyValue, ReadsOnceAndAnnouncesChangedWrites)
{
    RecordingStore store;
    store.stored.insert(QStringLiteral("Editor/Tabs"), QStringLiteral("8"));
    ScopedStore scope(&store);

    PropertyClass tabs(QStringLiteral("Editor/Tabs"), PropertyClass::Integer, QStringLiteral("Editor"), QString(),
                       QString(), QString(), QStringLiteral("4"), 0);
    PropertyClass internal(QStringLiteral("Dialog/Geometry"), PropertyClass::String, QStringLiteral("(Internal)"),
                           QString(), QString(), QString(), QString(), 0);
    PropertyClass hidden(QStringLiteral("Hidden"), PropertyClass::String, QString(), QString(), QString(), QString(),
                         QString(), 0);
    EnvironmentPropertyValue value(&tabs, 1);
    const EnvironmentPropertyValue geometry(&internal, 1);
    const EnvironmentPropertyValue none(&hidden, 0);
    // Construction registers a value with the store. The "(Internal)" page is left out, and so is
    // the value with an empty page and store number 0.
    EXPECT_EQ(store.registered, QStringList({"Editor:Editor/Tabs"}));
    EXPECT_EQ(value.store(), 1);
    // Unlike a simple value, this one returns itself, so the result is not a new object for the
    // caller to delete.
    EXPECT_EQ(value.clone(), &value);
    EXPECT_EQ(value.asPropertyValue(), static_cast<PropertyValue*>(&value));

    int changes = 0;
    QObject::connect(&value, &EnvironmentPropertyValue::changed, [&](EnvironmentPropertyValue* changed) {
        EXPECT_EQ(changed, &value);
        ++changes;
    });
    EXPECT_EQ(value.value(), QStringLiteral("8"));
    EXPECT_EQ(value.intValue(), 8);
    // The first value() fetches the text from the store; intValue() then works from the remembered
    // copy.
    EXPECT_EQ(store.reads, 1);

    // Writing the current text is a no-op: no signal and no store write. The same rule makes the
    // second of the two writes of 2 below disappear.
    value.setValue(QStringLiteral("8"));
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(store.writes.isEmpty());
    value.setValue(2);
    value.setValue(2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(store.writes, QStringList({"2"}));
    // Going back to the default "4" still counts as a change and is written, but the store answers
    // by dropping its entry.
    value.setValue(QStringLiteral("4"));
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(store.stored.contains(QStringLiteral("Editor/Tabs")));
    EXPECT_EQ(store.reads, 1);

    // Changes the store behind the value's back. The remembered "4" stays in use until
    // markUnread() forces the next read to fetch again.
    store.stored.insert(QStringLiteral("Editor/Tabs"), QStringLiteral("3"));
    EXPECT_EQ(value.value(), QStringLiteral("4"));
    value.markUnread();
    EXPECT_EQ(value.value(), QStringLiteral("3"));
    EXPECT_EQ(store.reads, 2);

    // Clearing forgets the stored text without a write or a signal.
    value.clearStoredValue();
    EXPECT_FALSE(store.stored.contains(QStringLiteral("Editor/Tabs")));
    // After clearing, the next read finds no entry and gives the default. The two writes counted
    // below are "2" and "4".
    EXPECT_EQ(value.value(), QStringLiteral("4"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(store.writes.size(), 2);
}

TEST(EnvironmentPropertyValue, KeepsItsTextWithoutAStore)
{
    // With no store the value has to fall back on its class default and hold later changes itself.
    ScopedStore scope(nullptr);
    // The Boolean default true is kept as the text "Yes".
    PropertyClass flag(QStringLiteral("Flag"), QStringLiteral("Environment"), QString(), QString(), QString(), true, 0);
    EnvironmentPropertyValue value(&flag, 1);
    EXPECT_EQ(value.value(), QStringLiteral("Yes"));
    int changes = 0;
    QObject::connect(&value, &EnvironmentPropertyValue::changed, [&] { ++changes; });
    value.toggle();
    EXPECT_EQ(value.value(), QStringLiteral("No"));
    EXPECT_FALSE(value.boolValue());
    // The change signal does not depend on a store: one toggle from "Yes" to "No" is announced
    // once.
    EXPECT_EQ(changes, 1);
}

} // namespace
