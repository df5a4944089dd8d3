// TargetInterface's own defaults, its project options and the save and
// restore of its settings, and the small property types of the layer.
#include "QtTestSupport.h"
#include "RamMemory.h"
#include "RecordingHelper.h"
#include "TestTarget.h"

#include "base/HException.h"
#include "base/XMLDocument.h"
#include "base/XMLNode.h"
#include "project/options/PropertyValueList.h"
#include "qtx/Directories.h"
#include "target/TargetPropertyTypes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A back end with connection texts and two settings of its own, one of them locked.
class SettingsTarget : public TestTarget {
public:
    // The three property classes are declared ahead of the three values in this class, so each is
    // built before a value takes its address and is destroyed after that value. Moving the values
    // up in the member list would break this.
    explicit SettingsTarget(TargetInterfaceHelperFunctions* helperFunctions)
        : TestTarget(helperFunctions, "Serial Loader Target Interface"),
          portClass(QStringLiteral("target_serial_port"), PropertyClass::String, QString(), QStringLiteral("Target"),
                    QStringLiteral("Port"), QString(), QStringLiteral("/dev/ttyS0"), 0),
          speedClass(QStringLiteral("target_serial_speed"), PropertyClass::String, QString(), QStringLiteral("Target"),
                     QStringLiteral("Speed"), QString(), QStringLiteral("9600"), 0),
          probeClass(QStringLiteral("target_probe_serial"), PropertyClass::String, QString(), QStringLiteral("Target"),
                     QStringLiteral("Probe"), QString(), QString(), 0),
          port(this, &portClass), speed(this, &speedClass), probe(this, &probeClass)
    {
        // probe is the one setting that may hold a changed value and still stay out of the saved
        // settings; the save test depends on it.
        probeClass.setLocked(true);
    }

    // The list receives addresses of members, which stay owned by this object. The call to the
    // base comes first, so the base's own values precede the three added here.
    void propertyValues(PropertyValueList& list) override
    {
        TestTarget::propertyValues(list);
        list.append(&port);
        list.append(&speed);
        list.append(&probe);
    }
    // This answer and the description read plain members at each call, so a test can change them
    // on a finished target and see the effect through the connection option.
    bool hasConnectionChoices() override { return offerChoices; }
    const char* connectionDescription() override { return description; }
    QStringList connectionChoices() override { return {QStringLiteral("COM1"), QStringLiteral("COM2")}; }

    PropertyClass portClass;
    PropertyClass speedClass;
    PropertyClass probeClass;
    TargetInterfacePropertyValue port;
    TargetInterfacePropertyValue speed;
    TargetInterfacePropertyValue probe;
    bool offerChoices = false;
    const char* description = nullptr;
};

// The order of the list is kept, so comparing the result checks the order of registration as well
// as the names.
QStringList namesOf(const QList<PropertyClass*>& classes)
{
    QStringList names;
    for (const PropertyClass* definition : classes)
        names << definition->name();
    return names;
}

// The element's attributes as name=value, in order.
QStringList attributesOf(const XMLElement& element)
{
    QStringList found;
    // Only these names are asked for, and the result follows this order rather than the element's
    // own. An attribute under some other name would go unseen, so a new setting in SettingsTarget
    // needs its name here too. A null answer means the attribute is absent.
    for (const char* name : {"target_serial_port", "target_serial_speed", "target_probe_serial", ""}) {
        if (const char* value = element.attribute(name))
            found << QStringLiteral("%1=%2").arg(QLatin1String(name), QString::fromUtf8(value));
    }
    return found;
}

} // namespace

TEST(TargetInterface, Defaults)
{
    RecordingHelper helper;
    TestTarget target(&helper);
    RamMemory program(0, 0x100);
    target.program = &program;

    EXPECT_EQ(target.name, QStringLiteral("Test Target"));
    EXPECT_EQ(target.capabilities(), 0x14Fu);
    // The argument is a mask: 0x14F with 0x10 added is 0x15F, and removing it gives 0x14F again.
    target.setCapability(0x10, true);
    EXPECT_EQ(target.capabilities(), 0x15Fu);
    target.setCapability(0x10, false);
    EXPECT_EQ(target.capabilities(), 0x14Fu);
    // A mask may carry several bits at once. 0x5 is bits 0 and 2, so the low digit F becomes A and
    // the other digits stay.
    target.setCapability(0x5, false);
    EXPECT_EQ(target.capabilities(), 0x14Au);

    // reconnect does nothing while unconnected.
    target.reconnect();
    // Both counters only ever grow, so a sum of 0 proves that neither call was made.
    EXPECT_EQ(target.connects + target.disconnects, 0);
    // The one-argument connect comes from the base class and reaches the override in TestTarget
    // with the flag false. The reconnect below passes true, which is how a back end can tell the
    // two apart.
    target.connect(QStringLiteral("usb"));
    EXPECT_FALSE(target.lastConnectFlag);
    target.reconnect();
    EXPECT_EQ(target.disconnects, 1);
    EXPECT_EQ(target.connects, 2);
    EXPECT_TRUE(target.lastConnectFlag);
    // Unbound, the connection option reads as a null string.
    EXPECT_TRUE(target.lastConnection.isNull());

    TargetInterface& base = target;
    EXPECT_EQ(base.memory(), &program);
    // The qualified name bypasses the override in TestTarget, so this asks the base class for its
    // own default. An unqualified call would return the target's data member.
    EXPECT_EQ(base.TargetInterface::dataMemoryInterface(), nullptr);
    EXPECT_TRUE(base.memoryTypes().isEmpty());
    EXPECT_FALSE(base.hasConnectionChoices());
    EXPECT_EQ(base.connectionDescription(), nullptr);
    EXPECT_FALSE(base.canDetectDisconnection() || base.connectionLost() || base.isBusy() || base.cycleCounterRunning());
    EXPECT_EQ(base.cycleCount(), 0u);
    EXPECT_EQ(base.interruptCount(), 0);
    EXPECT_TRUE(base.isAvailable());
    EXPECT_TRUE(base.configurationName().isEmpty());
    // Addresses are padded to eight lower-case hex digits, without a prefix.
    EXPECT_EQ(base.formatAddress(0x1F), QStringLiteral("0000001f"));
    try {
        base.blankCheck();
        // FAIL() returns from the test, so the debug checks further down do not run when
        // blankCheck() fails to throw.
        FAIL() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "Blank check not possible on this target interface");
    }

    EXPECT_FALSE(target.debugging);
    target.beginDebug();
    EXPECT_TRUE(target.debugging);
    target.endDebug();
    EXPECT_FALSE(target.debugging);
    // A debug session leaves the load depth at 0, as no load was begun here.
    EXPECT_EQ(target.loadDepth, 0);
}

TEST(TargetInterface, OptionsOfGenericAndOtherTargets)
{
    // The thirteen names stand in the order in which a new target hands its options to the helper.
    // The comparisons below are exact, so an added, dropped or moved option fails both of them.
    const QStringList registered = {QStringLiteral("target_loader_no_load_sections"),
                                    QStringLiteral("arm_linker_jtag_pad_post_ir"),
                                    QStringLiteral("arm_linker_jtag_pad_post_dr"),
                                    QStringLiteral("target_script_file"),
                                    QStringLiteral("target_reset_script"),
                                    QStringLiteral("target_attach_script"),
                                    QStringLiteral("target_connect_script"),
                                    QStringLiteral("target_disconnect_script"),
                                    QStringLiteral("target_debug_begin_script"),
                                    QStringLiteral("target_debug_end_script"),
                                    QStringLiteral("target_load_begin_script"),
                                    QStringLiteral("target_load_end_script"),
                                    QStringLiteral("target_check_load_sections_fit")};

    // The display name decides where the target's own two options go. For "Generic" they lie in
    // group T-Wyre on page Debug, and Connection is registered ahead of the shared options. For
    // the other name used below they lie in group Target with no page, and Connection is not
    // registered, although its class still exists.
    RecordingHelper genericHelper;
    {
        TestTarget generic(&genericHelper, "Generic");
        EXPECT_EQ(namesOf(genericHelper.debugOptions), QStringList(QStringLiteral("Connection")) + registered);
        EXPECT_EQ(genericHelper.debugOptions.first(), generic.connectionClass);
        // The cast gives both elements one pointer type; without it the type of the braced list
        // could not be deduced.
        for (PropertyClass* definition :
             {generic.deviceTypeClass, static_cast<PropertyClass*>(generic.connectionClass)}) {
            EXPECT_EQ(definition->group(), QStringLiteral("T-Wyre"));
            EXPECT_EQ(definition->page(), QStringLiteral("Debug"));
        }
        EXPECT_TRUE(generic.deviceTypeClass->isLocked());
        EXPECT_EQ(generic.deviceTypeClass->title(), QStringLiteral("Device Type"));
    }
    RecordingHelper otherHelper;
    TestTarget other(&otherHelper, "Serial Loader Target Interface");
    EXPECT_EQ(namesOf(otherHelper.debugOptions), registered);
    EXPECT_EQ(other.deviceTypeClass->group(), QStringLiteral("Target"));
    // QString() compares equal to every empty string, so this does not tell a null page from an
    // empty one.
    EXPECT_EQ(other.deviceTypeClass->page(), QString());
    EXPECT_EQ(other.connectionClass->group(), QStringLiteral("Target"));
    EXPECT_EQ(other.connectionClass->page(), QString());
    EXPECT_EQ(other.connectionClass->name(), QStringLiteral("Connection"));
    EXPECT_EQ(other.connectionClass->title(), QStringLiteral("Host Connection"));
    EXPECT_EQ(other.connectionClass->defaultValue(), QStringLiteral("USB"));
    EXPECT_EQ(other.connectionClass->order(), -1000);

    // Every target interface shares one set of project options.
    TestTarget second(&otherHelper, "Another");
    // Addresses are compared, so an equal but separate option would fail here.
    EXPECT_EQ(second.resetScriptClass, other.resetScriptClass);
    EXPECT_EQ(other.resetScriptClass->defaultValue(), QStringLiteral("TargetInterface.resetAndStop()"));
    EXPECT_EQ(other.resetScriptClass->type(), unsigned(PropertyClass::JavaScript));
    EXPECT_EQ(other.checkLoadSectionsFitClass->defaultValue(), QStringLiteral("Yes"));
    EXPECT_EQ(other.eraseAllClass->choiceValues(),
              (QStringList{QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Default")}));
    EXPECT_EQ(other.eraseAllClass->group(), QStringLiteral("T-Wyre"));
    EXPECT_EQ(other.jtagPadPostIrClass->specialValueText(), QStringLiteral("Auto Detect"));
    EXPECT_EQ(other.jtagPadPostIrClass->suffix(), QStringLiteral("bits"));
    EXPECT_EQ(other.jtagPadPostIrClass->maximum(), 1024);
    EXPECT_EQ(other.jtagPadPostIrClass->order(), -94);
    EXPECT_EQ(other.noLoadSectionsClass->order(), -84);
    EXPECT_EQ(other.targetScriptFileClass->group(), QStringLiteral("Target Script"));
    EXPECT_EQ(other.targetScriptFileClass->page(), QStringLiteral("Debug"));
    EXPECT_EQ(other.extrasScriptClass->name(), QStringLiteral("target_extras_script"));
}

TEST(TargetInterface, SettingsSaveChangedUnlockedValuesAndLoadThemBack)
{
    RecordingHelper helper;
    QTemporaryDir dir;
    // The bytes are held in a variable because save() and load() both take a plain char pointer
    // into them.
    const QByteArray path = dir.filePath(QStringLiteral("settings.xml")).toUtf8();
    {
        SettingsTarget target(&helper);
        XMLDocument document;
        document.setRoot(new XMLElement(duplicateString("target", 6)));
        // Defaults only: no attribute.
        target.saveSettings(*document.root());
        // With nothing set, each value equals its default and is skipped. The element is therefore
        // still bare when the second save writes to it.
        EXPECT_TRUE(attributesOf(*document.root()).isEmpty());

        target.connected = true;
        target.deviceTypeValue->setValue(QStringLiteral("STM32F401RE"));
        target.port.setValue(QStringLiteral("/dev/ttyUSB1"));
        target.probe.setValue(QStringLiteral("123456"));
        target.saveSettings(*document.root());
        // Of the four values only port leaves a trace: speed still has its default, probe is
        // changed but locked, and the device type is not written either.
        EXPECT_EQ(attributesOf(*document.root()), QStringList(QStringLiteral("target_serial_port=/dev/ttyUSB1")));
        // The rest of the test reads this file, so a failed save ends the test here.
        ASSERT_TRUE(document.save(path.constData(), 2, 120));
    }
    // The first target and its document are gone by now, so what is restored below can only come
    // from the file.
    XMLDocument read;
    ASSERT_TRUE(read.load(path.constData())) << read.errorText();
    SettingsTarget restored(&helper);
    // A value other than the default 9600 is set before loading. Otherwise the later check could
    // not tell a value left alone from one put back to its default.
    restored.speed.setValue(QStringLiteral("115200"));
    EXPECT_TRUE(restored.loadSettings(*read.root()));
    EXPECT_EQ(restored.port.value(), QStringLiteral("/dev/ttyUSB1"));
    // A missing attribute leaves the value as it was.
    EXPECT_EQ(restored.speed.value(), QStringLiteral("115200"));
    EXPECT_EQ(restored.deviceTypeValue->value(), QString());
}

TEST(TargetPropertyTypes, ValueConnectionOptionAndFactory)
{
    RecordingHelper helper;
    SettingsTarget target(&helper);
    // A value that was never set reads as the default of its property class.
    EXPECT_EQ(target.port.value(), QStringLiteral("/dev/ttyS0"));
    target.port.setValue(QStringLiteral("/dev/ttyACM0"));
    EXPECT_EQ(target.port.value(), QStringLiteral("/dev/ttyACM0"));
    // This value type cannot be copied through clone(), so a caller has to expect null.
    EXPECT_EQ(target.port.clone(), nullptr);

    ConnectionPropertyClass& connection = *target.connectionClass;
    // The target's connectionChoices() would name two ports even now; the list is empty because
    // hasConnectionChoices() still says no. A null description likewise reads as an empty string.
    EXPECT_TRUE(connection.choices().isEmpty());
    EXPECT_EQ(connection.description(), QString());
    target.offerChoices = true;
    target.description = "Serial port of the loader";
    // The same option object now answers differently, so it asks the target at each call and keeps
    // no copy from its construction.
    EXPECT_EQ(connection.choices(), (QStringList{QStringLiteral("COM1"), QStringLiteral("COM2")}));
    EXPECT_EQ(connection.description(), QStringLiteral("Serial port of the loader"));

    class Factory : public TargetInterfaceFactory {
    public:
        using TargetInterfaceFactory::TargetInterfaceFactory;
        // The test uses only the entry lookups, so the factory never has to make a target.
        TargetInterface* createTargetInterface(const char*, TargetInterfaceHelperFunctions*) override
        {
            return nullptr;
        }
    };
    int context = 0;
    Factory factory(&context);
    EXPECT_EQ(factory.context, &context);
    factory.entries.push_back({"twyre", "T-Wyre", nullptr, nullptr});
    factory.entries.push_back({"sim", "Simulator", nullptr, nullptr});
    // Names match by exact case, and so do the titles further down: "Sim" and "simulator" find
    // nothing.
    EXPECT_TRUE(factory.hasEntry("sim"));
    EXPECT_FALSE(factory.hasEntry("Sim"));
    // The result is the address of the stored entry itself, not of a copy. A null name is accepted
    // and finds nothing.
    EXPECT_EQ(factory.findEntry("twyre"), &factory.entries[0]);
    EXPECT_EQ(factory.findEntry(nullptr), nullptr);
    EXPECT_STREQ(factory.nameForTitle("Simulator"), "sim");
    EXPECT_EQ(factory.nameForTitle("simulator"), nullptr);

    EXPECT_EQ(targetsFilePath(), rezovoDir() + QStringLiteral("/targets/targets.xml"));
}
