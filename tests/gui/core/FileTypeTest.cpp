#include "gui/core/FileType.h"

#include "base/BuildIdentity.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// Records each call and answers with its own value.
class RecordingHandler : public FileTypeHandler {
public:
    bool onFileView(FileType* type, const Path& path, ProjectElement* element) override
    {
        return record("View", type, path, element);
    }
    bool onFileDisassemble(FileType* type, const Path& path, ProjectElement* element) override
    {
        return record("Disassemble", type, path, element);
    }
    bool onFileExtra(FileType* type, const Path& path, ProjectElement* element) override
    {
        return record("Extra", type, path, element);
    }
    bool onFileEdit(FileType* type, const Path& path, ProjectElement* element) override
    {
        return record("Edit", type, path, element);
    }
    bool onFileLoad(FileType* type, const Path& path, ProjectElement* element) override
    {
        return record("Load", type, path, element);
    }
    bool onFileRun(FileType* type, const Path& path, ProjectElement* element) override
    {
        return record("Run", type, path, element);
    }
    bool onFileCompile(FileType* type, const Path& path, ProjectElement* element) override
    {
        return record("Compile", type, path, element);
    }
    bool onFileBuild(FileType* type, const Path& path, ProjectElement* element) override
    {
        return record("Build", type, path, element);
    }

    QStringList calls;
    FileType* lastType = nullptr;
    QString lastPath;
    ProjectElement* lastElement = nullptr;
    bool answer = true;

private:
    bool record(const char* name, FileType* type, const Path& path, ProjectElement* element)
    {
        calls << QLatin1String(name);
        lastType = type;
        lastPath = path.toString();
        lastElement = element;
        return answer;
    }
};

class CountedFileType : public FileType {
public:
    CountedFileType(int* deletions)
        : FileType(QStringLiteral("counted"), false, 0, 0, true, nullptr), m_deletions(deletions)
    {
    }
    ~CountedFileType() override { ++*m_deletions; }

private:
    int* m_deletions;
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(FileType, ActionNames)
{
    const QStringList names{"View", "Disassemble", "Edit", "Load", "Run", "Compile", "Build"};
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(actionName(1 << i), names[i]);
    for (int other : {0, 3, 0x80, -1})
        EXPECT_TRUE(actionName(other).isEmpty()) << other;
}

TEST(FileType, DefaultActionFollowsFixedOrder)
{
    const struct {
        int actions;
        int defaults;
        const char* call;
    } cases[] = {
        {FileActionView | FileActionEdit, FileActionView, "View"},
        {FileActionEdit | FileActionDisassemble, FileActionEdit, "Edit"},
        {FileActionEdit | FileActionDisassemble, FileActionEdit | FileActionDisassemble, "Disassemble"},
        {0x7f, 0x7f & ~FileActionDisassemble, "View"},
        {FileActionRun | FileActionCompile | FileActionBuild, 0x7f, "Run"},
        {FileActionLoad | FileActionBuild, FileActionBuild, "Build"},
        {FileActionCompile, FileActionCompile, "Compile"},
        {FileActionEdit | FileActionLoad, FileActionLoad, "Load"},
        // A default mask sharing no bit with the actions does nothing.
        {FileActionView | FileActionEdit, FileActionRun, nullptr},
        {0, 0x7f, nullptr},
    };
    for (const auto& entry : cases) {
        RecordingHandler handler;
        FileType type(QStringLiteral("t"), false, entry.actions, entry.defaults, true, &handler);
        const bool opened = type.openDefault(Path("/tmp/a.c"), nullptr);
        if (entry.call) {
            EXPECT_TRUE(opened);
            EXPECT_EQ(handler.calls, QStringList{QLatin1String(entry.call)});
        } else {
            EXPECT_FALSE(opened);
            EXPECT_TRUE(handler.calls.isEmpty());
        }
    }
    FileType orphan(QStringLiteral("t"), false, FileActionEdit, FileActionEdit, true, nullptr);
    EXPECT_FALSE(orphan.openDefault(Path("/tmp/a.c"), nullptr));
    EXPECT_FALSE(orphan.view(Path("/tmp/a.c"), nullptr));
}

TEST(FileType, OperationsForwardToHandler)
{
    RecordingHandler handler;
    FileType type(QStringLiteral("t"), false, 0, 0, true, &handler);
    ProjectElement* element = reinterpret_cast<ProjectElement*>(&handler);
    const Path path("/work/src/main.c");
    const std::vector<std::pair<bool (FileType::*)(const Path&, ProjectElement*), const char*>> operations{
        {&FileType::view, "View"},         {&FileType::disassemble, "Disassemble"},
        {&FileType::extraAction, "Extra"}, {&FileType::edit, "Edit"},
        {&FileType::load, "Load"},         {&FileType::run, "Run"},
        {&FileType::compile, "Compile"},   {&FileType::build, "Build"},
    };
    for (bool answer : {true, false}) {
        handler.answer = answer;
        for (const auto& operation : operations) {
            handler.calls.clear();
            EXPECT_EQ((type.*operation.first)(path, element), answer);
            EXPECT_EQ(handler.calls, QStringList{QLatin1String(operation.second)});
            EXPECT_EQ(handler.lastType, &type);
            EXPECT_EQ(handler.lastPath, QStringLiteral("/work/src/main.c"));
            EXPECT_EQ(handler.lastElement, element);
        }
    }
    // The handler's own defaults answer false.
    FileTypeHandler plain;
    FileType quiet(QStringLiteral("q"), false, 0x7f, 0x7f, true, &plain);
    for (const auto& operation : operations)
        EXPECT_FALSE((quiet.*operation.first)(path, nullptr));
}

TEST(FileType, StandardTypesByExtensionIgnoringCase)
{
    RecordingHandler handler;
    FileTypeRegistry registry(&handler);
    registerStandardFileTypes(registry);
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/p/Main.C", "C source file"},
        {"/p/main.c", "C source file"},
        {"/p/start.S", "Assembly source file"},
        {"/p/start.s", "Assembly source file"},
        {"/p/boot.asm", "Assembly source file"},
        {"/p/regs.inc", "Assembly include file"},
        {"/p/a.h", "C include file"},
        {"/p/a.hpp", "C include file"},
        {"/p/a.cc", "C++ source file"},
        {"/p/index.HTML", "HTML File"},
        {"/p/s.js", "JavaScript File"},
        {"/p/image.bin", "Binary File"},
        {"/p/app.qvProject", "Zarqin Orvelle"},
        {"/p/app.wqp", "Zarqin Orvelle"},
        {"/p/p.qvArchive", "Package file"},
        {"/p/x.tar.gz", nullptr},
        {"/p/Makefile", nullptr},
        {"/p/missing.xml", "XML File"},
    };
    for (const auto& entry : cases) {
        const FileType* type = lookupFileType(registry, Path(entry.path));
        if (!entry.name) {
            EXPECT_EQ(type, nullptr) << entry.path;
            continue;
        }
        ASSERT_NE(type, nullptr) << entry.path;
        EXPECT_EQ(type->name(), QString::fromUtf8(entry.name)) << entry.path;
        EXPECT_EQ(type->handler(), &handler);
    }
    EXPECT_EQ(lookupFileType(registry, Path("/p/Main.C")), lookupFileType(registry, Path("/p/main.c")));
    EXPECT_EQ(lookupFileType(registry, Path("/p/start.S")), lookupFileType(registry, Path("/p/start.s")));
    // Each key has its own object.
    EXPECT_NE(lookupFileType(registry, Path("/p/a.htm")), lookupFileType(registry, Path("/p/a.html")));

    const FileType* binary = lookupFileType(registry, Path("/p/image.bin"));
    EXPECT_TRUE(binary->binary());
    EXPECT_FALSE(binary->textual());
    EXPECT_EQ(binary->actions(), FileActionView | FileActionEdit);
    EXPECT_EQ(binary->defaultActions(), FileActionView);
    EXPECT_TRUE(lookupFileType(registry, Path("/p/app.qvProject"))->openDefault(Path("/p/app.qvProject"), nullptr));
    EXPECT_EQ(handler.calls, QStringList{"Load"});
}

TEST(FileType, DocumentTypeNameOfFirstBytes)
{
    const QByteArray pad(1100, ' ');
    const struct {
        QByteArray head;
        const char* name;
    } cases[] = {
        {"<!DOCTYPE Board_Memory_Definition_File>", "Board_Memory_Definition_File"},
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE  \t\nMap_2 [ ]><Map/>", "Map_2"},
        {"<?a?><?b?><!DOCTYPE x-y>", "x"},
        {"<!-- note --><!DOCTYPE Board_Memory_Definition_File>", ""},
        {"<root/><!DOCTYPE late>", ""},
        {"<!DOCTYPE\nnewline>", ""},
        {"<!doctype lower>", ""},
        {"<!DOCTYPE >", ""},
        {"<!DOCTYPE endsatlimit", ""},
        {"<!DOCTYP", ""},
        {"<?xml", ""},
        {"", ""},
        {"no markup at all", ""},
        {"<?xml?>" + pad + "<!DOCTYPE Board_Memory_Definition_File>", ""},
        // The name must end before byte 1024.
        {QByteArray(1024 - 13, ' ') + "<!DOCTYPE abc>", ""},
        {QByteArray(1024 - 14, ' ') + "<!DOCTYPE abc>", "abc"},
        {QByteArray("<!DOCTYPE a\0b>", 14), "a"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(xmlDocumentTypeName(entry.head), QString::fromLatin1(entry.name)) << entry.head.left(60).constData();
}

TEST(FileType, XmlFilesByDocumentType)
{
    QTemporaryDir dir;
    FileTypeRegistry registry;
    registerStandardFileTypes(registry);
    registerFileType(registry, QStringLiteral("Board_Memory_Definition_File"),
                     new FileType(QString(), false, FileActionEdit, FileActionEdit, true, nullptr));
    const FileType* memoryMap = registry.types.value(QStringLiteral("board_memory_definition_file"));
    const FileType* xml = registry.types.value(QStringLiteral("xml"));
    ASSERT_NE(memoryMap, nullptr);

    const QByteArray doctype = "<!DOCTYPE Board_Memory_Definition_File>\n<root/>\n";
    const struct {
        const char* file;
        QByteArray bytes;
        const FileType* type;
    } cases[] = {
        {"map.xml", "<?xml version=\"1.0\"?>\n" + doctype, memoryMap},
        {"MAP2.XML", doctype, memoryMap},
        {"comment.xml", "<!-- first -->\n" + doctype, xml},
        {"late.xml", "<?xml version=\"1.0\"?>" + QByteArray(1024, '\n') + doctype, xml},
        {"other.xml", "<!DOCTYPE Something_Else>", xml},
        {"plain.xml", "<root/>", xml},
        // Only XML files are sniffed.
        {"map.txt", doctype, nullptr},
    };
    for (const auto& entry : cases) {
        const QString path = dir.filePath(QLatin1String(entry.file));
        writeFile(path, entry.bytes);
        EXPECT_EQ(lookupFileType(registry, Path(path)), entry.type) << entry.file;
    }
    // A directory or a pipe named like an XML file is not read.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.xml")));
    EXPECT_EQ(lookupFileType(registry, Path(dir.filePath(QStringLiteral("folder.xml")))), xml);
    const QByteArray fifo = dir.filePath(QStringLiteral("pipe.xml")).toLocal8Bit();
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    EXPECT_EQ(lookupFileType(registry, Path(QString::fromLocal8Bit(fifo))), xml);
}

TEST(FileType, RegistryOwnsItsTypes)
{
    int deletions = 0;
    {
        FileTypeRegistry registry;
        CountedFileType* first = new CountedFileType(&deletions);
        registerFileType(registry, QStringLiteral("ABC"), first);
        EXPECT_EQ(registry.types.keys(), QStringList{"abc"});
        registerFileType(registry, QStringLiteral("abc"), first);
        EXPECT_EQ(deletions, 0);
        registerFileType(registry, QStringLiteral("Abc"), new CountedFileType(&deletions));
        EXPECT_EQ(deletions, 1);
        // One object under two keys is deleted once, and not while a key holds it.
        CountedFileType* shared = new CountedFileType(&deletions);
        registerFileType(registry, QStringLiteral("x"), shared);
        registerFileType(registry, QStringLiteral("y"), shared);
        registerFileType(registry, QStringLiteral("x"), new CountedFileType(&deletions));
        EXPECT_EQ(deletions, 1);
        EXPECT_EQ(registry.types.value(QStringLiteral("y")), shared);
        clearFileTypes(registry);
        EXPECT_EQ(deletions, 4);
        EXPECT_TRUE(registry.types.isEmpty());
        registerFileType(registry, QStringLiteral("z"), new CountedFileType(&deletions));
    }
    EXPECT_EQ(deletions, 5);
}

TEST(FileType, PixmapOfTypeOrGenericIcon)
{
    QPixmap own(16, 16);
    own.fill(Qt::red);
    FileTypeRegistry registry;
    registerFileType(registry, QStringLiteral("c"),
                     new FileType(QStringLiteral("C"), false, 0, 0, true, nullptr, &own));
    registerFileType(registry, QStringLiteral("h"), new FileType(QStringLiteral("H"), false, 0, 0, true, nullptr));
    // Types made before the icon is set show it too.
    QPixmap generic(16, 16);
    generic.fill(Qt::blue);
    setGenericFileIcon(generic);
    EXPECT_EQ(fileTypePixmap(registry, Path("/a/b.c")).toImage().pixel(0, 0), QColor(Qt::red).rgb());
    EXPECT_EQ(fileTypePixmap(registry, Path("/a/b.h")).toImage().pixel(0, 0), QColor(Qt::blue).rgb());
    EXPECT_EQ(fileTypePixmap(registry, Path("/a/b.unknown")).toImage().pixel(0, 0), QColor(Qt::blue).rgb());
    setGenericFileIcon(QPixmap());
}

TEST(FileType, FilterList)
{
    FileFilterList list;
    list.addStandardFilters();
    ASSERT_EQ(list.filters.size(), 17);
    EXPECT_EQ(list.filters.first(), QStringLiteral("C Source Files|c"));
    EXPECT_EQ(list.filters[3], QStringLiteral("C and C++ Files|c;cpp;cxx;cc;h;hpp;hxx"));
    EXPECT_EQ(list.filters.last(), QStringLiteral("All Files|*"));
    const struct {
        const char* extension;
        const char* description;
    } descriptions[] = {
        {"c", "C Source Files"},    {"h", "C Header Files"},        {"cpp", "C and C++ Files"},
        {"hpp", "C and C++ Files"}, {"s", "Assembly Source Files"}, {"qvProject", "Project Files"},
        {"*", "All Files"},         {"bsdl", "VHDL Files"},
    };
    for (const auto& entry : descriptions)
        EXPECT_EQ(list.extensionDescriptions.value(QLatin1String(entry.extension)), QLatin1String(entry.description))
            << entry.extension;

    const struct {
        const char* filter;
        const char* description;
        const char* extensions;
        const char* patterns;
    } filters[] = {
        {"C Files|c;h", "C Files", "c;h", "*.c;*.h"},
        {"All Files|*", "All Files", "*", "*.*"},
        {"A|b|c", "A", "b", "*.b"},
        {"Odd|;x;;y;", "Odd", ";x;;y;", "*.;*.x;*.;*.y;*."},
        {"No bar", "No bar", "", "*."},
    };
    for (const auto& entry : filters) {
        const QString filter = QLatin1String(entry.filter);
        EXPECT_EQ(filterDescription(filter), QLatin1String(entry.description));
        EXPECT_EQ(filterExtensions(filter), QLatin1String(entry.extensions));
        EXPECT_EQ(filterPatterns(filter, QStringLiteral(";")), QLatin1String(entry.patterns));
    }
    EXPECT_EQ(filterExtensionList(QStringLiteral("Odd|;x;;y;")), QStringList({"x", "y"}));
    EXPECT_EQ(filterPatterns(QStringLiteral("C Files|c;h"), QStringLiteral(" ")), QStringLiteral("*.c *.h"));

    // The process-wide list serves allFilterExtensions, in key order.
    fileFilterList = FileFilterList();
    fileFilterList.addFilter(QStringLiteral("Z|z;b"));
    fileFilterList.addFilter(QStringLiteral("A|a;b"));
    EXPECT_EQ(allFilterExtensions(), QStringList({"a", "b", "z"}));
    EXPECT_EQ(fileFilterList.extensionDescriptions.value(QStringLiteral("b")), QStringLiteral("Z"));
    fileFilterList = FileFilterList();
}

TEST(FileType, WithoutCppSupport)
{
    const bool saved = cppSupportEnabled();
    setCppSupportEnabled(false);
    FileTypeRegistry registry;
    registerStandardFileTypes(registry);
    FileFilterList list;
    list.addStandardFilters();
    setCppSupportEnabled(saved);
    for (const char* path : {"/p/a.cpp", "/p/a.cxx", "/p/a.cc", "/p/a.hpp", "/p/a.hxx", "/p/a.hh"})
        EXPECT_EQ(lookupFileType(registry, Path(path)), nullptr) << path;
    ASSERT_NE(lookupFileType(registry, Path("/p/a.h")), nullptr);
    EXPECT_EQ(list.filters.size(), 13);
    EXPECT_FALSE(list.extensionDescriptions.contains(QStringLiteral("cpp")));
    EXPECT_EQ(list.filters[3], QStringLiteral("Text Files|txt;log"));
}
