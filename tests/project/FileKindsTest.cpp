/*
 * Checks how a file element in a project gets its kind: from a chosen file_type value, else from
 * the extension of its name, and for XML from the document type name near the start of the file.
 * The tests build a tree, add a file element and ask classifyFileByExtension for the kind. A kind
 * found from the extension or content stays cached on the element, while an empty result is worked
 * out again, so the order of writes, renames and calls matters in the caching tests.
 */
#include "ConfigurationNames.h"
#include "StandardTestSystem.h"

#include <gtest/gtest.h>

namespace {

using testconfigurations::kCommon;

struct FileKindCase {
    const char* fileName;
    const char* text; // null: no file is written
    const char* kind;
};

// Extensions match without regard to case, so main.C is C and not C++. For XML the document type
// must come first or right after the XML declaration: commented.xml names a known type but gets no
// kind because a comment stands before it.
const FileKindCase kindCases[] = {
    {"main.c", nullptr, "C"},
    {"main.C", nullptr, "C"},
    {"a.cpp", nullptr, "C++"},
    {"a.cxx", nullptr, "C++"},
    {"a.cc", nullptr, "C++"},
    {"a.h", nullptr, "Header"},
    {"a.hpp", nullptr, "Header"},
    {"a.hxx", nullptr, "Header"},
    {"a.HH", nullptr, "Header"},
    {"startup.asm", nullptr, "Assembly"},
    {"boot.S", nullptr, "Assembly"},
    {"flash.ld", nullptr, "Linker Script"},
    {"libm.a", nullptr, "Library"},
    {"crt0.o", nullptr, "Object file"},
    {"app.elf", nullptr, ""},
    {"Makefile", nullptr, ""},
    {"archive.tar.gz", nullptr, ""},
    {"placement.xml",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Linker_Placement_File>\n<Root name=\"Flash\"/>\n",
     "Section Placement"},
    {"registers.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE  Register_Definition_File>\n<Processor/>\n",
     "Register Definitions"},
    {"memory.XML", "<!DOCTYPE Board_Memory_Definition_File>\n<root name=\"board\"/>\n", "Memory Map"},
    {"plain.xml", "<?xml version=\"1.0\"?>\n<Root name=\"x\"/>\n", ""},
    {"commented.xml", "<?xml version=\"1.0\"?>\n<!-- note -->\n<!DOCTYPE Linker_Placement_File>\n<Root/>\n", ""},
    {"other.xml", "<!DOCTYPE html>\n<html/>\n", ""},
    {"empty.xml", "", ""},
    {"missing.xml", nullptr, ""},
};

TEST(FileKinds, ByExtensionAndDocumentType)
{
    StandardTestTree tree;
    ProjectElement* project = tree.project(QStringLiteral("app"), QStringLiteral("Executable"));
    for (const FileKindCase& c : kindCases) {
        const QString name = QString::fromLatin1(c.fileName);
        // An empty string is not null, so empty.xml is created with no bytes while missing.xml has
        // an element but no file. Both end with an empty kind.
        if (c.text)
            tree.write(QStringLiteral("app/") + name, QByteArray(c.text));
        // The element is added whether or not the file exists, since the kinds found by extension
        // alone need just the name.
        ProjectElement* file = tree.file(project, name);
        EXPECT_EQ(tree.system.classifyFileByExtension(file, kCommon), QString::fromLatin1(c.kind)) << c.fileName;
    }
}

TEST(FileKinds, ChosenKindWinsAndIsNotCached)
{
    StandardTestTree tree;
    ProjectElement* project = tree.project(QStringLiteral("app"), QStringLiteral("Executable"));
    ProjectElement* boot = tree.file(project, QStringLiteral("boot.S"));
    StandardTestSystem& system = tree.system;

    // "Default" counts as no choice, so the extension decides and its result is cached.
    tree.set(boot, system.builtin.file_type, QStringLiteral("Default"));
    EXPECT_EQ(system.classifyFileByExtension(boot, kCommon), QStringLiteral("Assembly"));
    tree.set(boot, system.builtin.file_type, QStringLiteral("Linker Script"));
    EXPECT_EQ(system.classifyFileByExtension(boot, kCommon), QStringLiteral("Linker Script"));
    // The chosen kind was returned without replacing the cached one. That is why going back to
    // "Default" below gives "Assembly" again.
    EXPECT_EQ(system.cachedFileKind(boot), QStringLiteral("Assembly"));
    tree.set(boot, system.builtin.file_type, QStringLiteral("Default"));
    EXPECT_EQ(system.classifyFileByExtension(boot, kCommon), QStringLiteral("Assembly"));

    // Only a chosen kind reaches the script kinds.
    tree.set(boot, system.builtin.file_type, QStringLiteral("Threads Script"));
    EXPECT_EQ(system.classifyFileByExtension(boot, kCommon), QStringLiteral("Threads Script"));
}

TEST(FileKinds, ExtensionKindIsCachedEmptyKindIsNot)
{
    StandardTestTree tree;
    ProjectElement* project = tree.project(QStringLiteral("app"), QStringLiteral("Executable"));
    StandardTestSystem& system = tree.system;

    const QString placement =
        tree.write(QStringLiteral("app/flash_placement.xml"), "<!DOCTYPE Linker_Placement_File>\n<Root/>\n");
    ProjectElement* file = tree.file(project, QStringLiteral("flash_placement.xml"));
    EXPECT_EQ(system.classifyFileByExtension(file, kCommon), QStringLiteral("Section Placement"));
    // Later calls neither read the file nor its name again.
    ASSERT_TRUE(QFile::remove(placement));
    // The new name would give "C" if it were looked at, so getting the old kind shows that the
    // cached value is used.
    file->setProperty(QStringLiteral("file_name"), QStringLiteral("renamed.c"));
    EXPECT_EQ(system.classifyFileByExtension(file, kCommon), QStringLiteral("Section Placement"));

    // A file that cannot be read gets no kind and is tried again next time.
    ProjectElement* late = tree.file(project, QStringLiteral("late.xml"));
    EXPECT_EQ(system.classifyFileByExtension(late, kCommon), QString());
    EXPECT_EQ(system.cachedFileKind(late), QString());
    // The same element is asked again after its file appears. Had the empty result been cached,
    // the next call would still return it.
    tree.write(QStringLiteral("app/late.xml"), "<!DOCTYPE Register_Definition_File>\n<Processor/>\n");
    EXPECT_EQ(system.classifyFileByExtension(late, kCommon), QStringLiteral("Register Definitions"));
}

TEST(FileKinds, DocumentTypeNameThatRunsToTheEndOfTheBytesReadGivesNoKind)
{
    StandardTestTree tree;
    ProjectElement* project = tree.project(QStringLiteral("app"), QStringLiteral("Executable"));
    QByteArray text("<!DOCTYPE ");
    // The prefix takes 10 bytes, so 1014 letters fill the file to exactly 1024 and no space or
    // bracket ends the name.
    text += QByteArray(1024 - text.size(), 'A');
    tree.write(QStringLiteral("app/long.xml"), text);
    EXPECT_EQ(tree.system.classifyFileByExtension(tree.file(project, QStringLiteral("long.xml")), kCommon), QString());
}

TEST(FileKinds, FileTypeChoicesFollowDefault)
{
    StandardTestSystem system;
    const QStringList choices = system.builtin.file_type->choices();
    ASSERT_FALSE(choices.isEmpty());
    EXPECT_EQ(choices.first(), QStringLiteral("Default"));
    // The choices are "Default" followed by the standard names in the same order. "Header" can
    // result from an extension but cannot be chosen.
    EXPECT_EQ(choices.mid(1), standardFileKindNames());
    EXPECT_FALSE(choices.contains(QStringLiteral("Header")));
}

} // namespace
