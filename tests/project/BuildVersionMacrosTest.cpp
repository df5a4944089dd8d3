#include "StandardTestSystem.h"
#include "project/macros/BuildVersionMacros.h"

#include "ConfigurationNames.h"
#include "base/BuildIdentity.h"
#include "project/standard/PropertyValueGroupFile.h"

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

namespace {

using testconfigurations::kCommon;

struct VariantTree : StandardTestTree {
    VariantTree() { app = project(QStringLiteral("app"), QStringLiteral("Executable")); }
    void option(const PropertyClass* definition, const char* value)
    {
        set(app, definition, QString::fromLatin1(value));
    }
    ProjectElement* app = nullptr;
};

} // namespace

TEST(BuildVersionMacros, ParseVersionAndNumber)
{
    const struct {
        const char* text;
        int major, minor, revision, number;
    } cases[] = {
        {"2.15", 2, 15, 0, 21500},
        {"2.15b", 2, 15, 2, 21502},
        {"4.40.3", 4, 40, 3, 44003},
        {"3.7a.9", 3, 7, 1, 30701},
    };
    for (const auto& c : cases) {
        const VersionParts parts = parseVersion(QString::fromLatin1(c.text));
        EXPECT_EQ(parts.major, c.major) << c.text;
        EXPECT_EQ(parts.minor, c.minor) << c.text;
        EXPECT_EQ(parts.revision, c.revision) << c.text;
        EXPECT_EQ(versionNumber(QString::fromLatin1(c.text)), c.number) << c.text;
    }
    const VersionParts single = parseVersion(QStringLiteral("5"));
    EXPECT_EQ(single.major, 5);
    EXPECT_EQ(single.minor, -1);
    EXPECT_EQ(single.revision, -1);
}

TEST(BuildVersionMacros, VersionMacroOfTheProduct)
{
    QStringList arguments(QStringLiteral("-c"));
    StandardProjectSystem::addVersionMacro(arguments);
    const QString expected =
        QStringLiteral("-D__OVL_VERSION=") + QString::number(versionNumber(QString::fromLatin1(ideMajorVersionText()) +
                                                                           QString::fromLatin1(ideMinorVersion())));
    EXPECT_EQ(arguments, QStringList({QStringLiteral("-c"), expected}));
    StandardProjectSystem::addVersionMacro(arguments);
    EXPECT_EQ(arguments.value(2), expected);
}

TEST(BuildVersionMacros, PrintfVariants)
{
    const struct {
        const char* fp;
        const char* level;
        const char* widthPrecision;
        const char* wchar;
        const char* expected;
    } cases[] = {
        {"No", "long long", "No", "No", "long_long_nwp"},
        {"No", "long long", "No", "Yes", "long_long_nwp_wchar"},
        {"No", "int", "Yes", "No", "int"},
        {"No", "long", "Yes", "No", "long"},
        {"No", "", "Yes", "No", ""},
        {"No", "", "No", "No", "_nwp"},
        {"Float", "int", "Yes", "No", "short_float_long"},
        {"Float", "long long", "Yes", "Yes", "short_float_long_long_wchar"},
        {"Double", "int", "No", "No", "float_long"},
        {"Yes", "long long", "No", "No", "float_long_long"},
    };
    for (const auto& c : cases) {
        VariantTree tree;
        StandardTestSystem& s = tree.system;
        tree.option(s.linker_printf_fp_enabled, c.fp);
        tree.option(s.linker_printf_fmt_level, c.level);
        tree.option(s.linker_printf_width_precision_supported, c.widthPrecision);
        tree.option(s.linker_printf_wchar_enabled, c.wchar);
        EXPECT_EQ(s.printfLibraryVariant(tree.app, kCommon), QString::fromLatin1(c.expected))
            << c.fp << "/" << c.level << "/" << c.widthPrecision << "/" << c.wchar;
    }
}

TEST(BuildVersionMacros, ScanfVariants)
{
    const struct {
        const char* fp;
        const char* level;
        const char* groups;
        const char* expected;
    } cases[] = {
        {"Yes", "int", "No", "float_long"},
        {"Yes", "long", "No", "float_long"},
        {"Yes", "long long", "Yes", "float_long_long_cc"},
        {"No", "long long", "No", "long_long"},
        {"No", "int", "Yes", "int_cc"},
        {"No", "other", "No", ""},
    };
    for (const auto& c : cases) {
        VariantTree tree;
        StandardTestSystem& s = tree.system;
        tree.option(s.linker_scanf_fp_enabled, c.fp);
        tree.option(s.linker_scanf_fmt_level, c.level);
        tree.option(s.linker_scanf_character_group_matching_enabled, c.groups);
        EXPECT_EQ(s.scanfLibraryVariant(tree.app, kCommon), QString::fromLatin1(c.expected)) << c.fp << "/" << c.level;
    }
}

TEST(BuildVersionMacros, NoPropertyGroupFileAddsNothing)
{
    VariantTree tree;
    QStringList arguments(QStringLiteral("-c"));
    tree.system.addPropertyGroupDefines(tree.app, kCommon, arguments);
    tree.system.addPropertyGroupIncludes(tree.app, kCommon, arguments);
    EXPECT_EQ(arguments, QStringList(QStringLiteral("-c")));
}

TEST(BuildVersionMacros, PropertyGroupArgumentsComeFromTheGroupsFile)
{
    VariantTree tree;
    StandardTestSystem& s = tree.system;
    s.setPropertyValue(tree.app, s.builtin.property_groups_file_path, kCommon,
                       QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/propertygroups/propertyGroups.xml"));
    PropertyValueGroupFile* file = s.propertyGroupsFile(tree.app, kCommon);
    ASSERT_TRUE(file);
    QStringList defines(QStringLiteral("-c"));
    QStringList includes(QStringLiteral("-c"));
    file->defineOptions(tree.app, kCommon, defines);
    file->includeOptions(tree.app, kCommon, includes);
    ASSERT_GT(defines.size(), 1);

    QStringList arguments(QStringLiteral("-c"));
    s.addPropertyGroupDefines(tree.app, kCommon, arguments);
    EXPECT_EQ(arguments, defines);
    arguments = QStringList(QStringLiteral("-c"));
    s.addPropertyGroupIncludes(tree.app, kCommon, arguments);
    EXPECT_EQ(arguments, includes);
}
