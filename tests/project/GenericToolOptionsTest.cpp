/*
 * Turns the values of loaded generic options into command line arguments for one source file.
 * ToolTree loads three compiler options when constructed, the tests set values on the project, and
 * arguments() reads them through the file below it, which inherits them.
 */
#include "ConfigurationNames.h"
#include "StandardTestSystem.h"
#include "project/standard/GenericOptionsFile.h"

#include <gtest/gtest.h>

namespace {

using testconfigurations::kCommon;

struct ToolTree : StandardTestTree {
    ToolTree()
    {
        const QString generic =
            write(QStringLiteral("generic.xml"),
                  "<generic>\n"
                  "  <option tool=\"compiler\" name=\"g_level\" type=\"Enumeration\" enumeration=\"None;Fast (O2)\"\n"
                  "          default=\"None\">\n"
                  "    <choice value=\"Pair\" option=\"-mfoo;-mbar\"/>\n"
                  "    <choice value=\"Gap\" option=\"-a;;-b\"/>\n"
                  "  </option>\n"
                  "  <option tool=\"compiler\" name=\"g_def\" type=\"String\" specialvalue=\"D\"/>\n"
                  "  <option tool=\"compiler\" name=\"g_plain\" type=\"String\"/>\n"
                  "</generic>\n");
        app = project(QStringLiteral("app"), QStringLiteral("Executable"));
        source = file(app, QStringLiteral("main.c"));
        set(app, system.build_generic_options_file_name, generic);
        // Loading comes last in the constructor but before any setOption call, which finds the
        // property classes by their registered names.
        system.loadGenericOptions(app, kCommon);
    }
    QStringList arguments()
    {
        // The list starts with one word so that the results show arguments being appended and the
        // existing content kept.
        QStringList out(QStringLiteral("first"));
        system.genericOptionArguments(system.compilerToolOptions, source, kCommon, out);
        return out;
    }
    // The value goes on the project, not on the source file, so each result also depends on
    // inheritance.
    void setOption(const char* name, const QString& value)
    {
        set(app, system.findPropertyClass(QString::fromLatin1(name)), value);
    }

    ProjectElement* app = nullptr;
    ProjectElement* source = nullptr;
};

} // namespace

TEST(GenericToolOptions, EnumerationFormsBecomeArguments)
{
    // A form is split at each semicolon with empty items kept, so "-a;;-b" gives three arguments,
    // the middle one empty. "None" has an empty form and "Unknown" has no form, and both add
    // nothing.
    const struct {
        const char* value;
        QStringList expected;
    } cases[] = {
        {"Fast (O2)", {QStringLiteral("-O2")}},
        {"Pair", {QStringLiteral("-mfoo"), QStringLiteral("-mbar")}},
        {"Gap", {QStringLiteral("-a"), QString(), QStringLiteral("-b")}},
        {"None", {}},
        {"Unknown", {}},
    };
    for (const auto& c : cases) {
        // Each case gets a new tree, so no value carries over from the case before.
        ToolTree tree;
        ASSERT_EQ(tree.system.compilerToolOptions.size(), 3);
        tree.setOption("g_level", QString::fromLatin1(c.value));
        EXPECT_EQ(tree.arguments(), QStringList(QStringLiteral("first")) + c.expected) << c.value;
    }
}

TEST(GenericToolOptions, OtherTypesUseTheirOptionLetters)
{
    ToolTree tree;
    // The special value "D" puts "-D" before each item, and the macro is expanded to the project
    // name. The other option has no letters, so its value adds no argument.
    tree.setOption("g_def", QStringLiteral("ONE;TWO=$(ProjectName)"));
    tree.setOption("g_plain", QStringLiteral("ignored;too"));
    EXPECT_EQ(tree.arguments(),
              QStringList({QStringLiteral("first"), QStringLiteral("-DONE"), QStringLiteral("-DTWO=app")}));

    // An empty value gives nothing.
    tree.setOption("g_def", QString());
    EXPECT_EQ(tree.arguments(), QStringList(QStringLiteral("first")));
}
