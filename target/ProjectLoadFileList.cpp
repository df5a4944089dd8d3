#include "ProjectLoadFileList.h"

#include "base/HException.h"
#include "base/Numbers.h"
#include "objfile/LoadFileFactory.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/options/OptionRegistry.h"
#include "qtx/Path.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char kDetect[] = "Detect";

[[noreturn]] void fail(const QString& message)
{
    throw HException(message.toStdString());
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The value of the named option for the element and configuration, with its
// macros expanded or as stored; empty without a project system or option.
QString optionValue(ProjectElement* element, const QString& name, const QString& configuration, bool expand)
{
    if (!g_projectSystem || !element)
        return QString();
    PropertyClass* option = g_projectSystem->findPropertyClass(name);
    if (!option)
        return QString();
    return expand ? expandedPropertyValue(element, option, configuration)
                  : g_projectSystem->inheritedPropertyValue(element, option, configuration);
}

// A load address as the options give it: C prefixes, 0 when empty.
uint32_t loadAddress(const QString& text)
{
    return text.isEmpty() ? 0 : uint32_t(parseCNumber(text.toLatin1().constData()));
}

// The additional load file options carry no suffix for file 0 and the digit for 1 to 3.
QString familyName(const char* name, int index)
{
    return QString::fromLatin1(name) + (index ? QString::number(index) : QString());
}

} // namespace

void OwningLoadFileList::append(std::unique_ptr<LoadFileInterface> file, const QString& fileName, bool flag)
{
    LoadFileInterface* entry = file.get();
    files.push_back(std::move(file));
    appendLoadFile(entries, entry, fileName.toLocal8Bit().constData(), flag);
}

ProjectLoadFileList::~ProjectLoadFileList() = default;

std::unique_ptr<LoadFileInterface> ProjectLoadFileList::openLoadFile(const Path& file, const QString& format)
{
    if (file.isEmpty())
        fail(QStringLiteral("No executable to load"));
    if (!file.exists())
        fail(file.fileName() + QStringLiteral(" does not exist."));
    if (!format.isEmpty()) {
        if (LoadFileFactory* factory = loadFileFactory()) {
            std::unique_ptr<LoadFileInterface> loadFile =
                factory->createLoadFile(file.toString().toLocal8Bit().constData(), format.toLatin1().constData());
            if (loadFile)
                return loadFile;
        }
    }
    fail(QStringLiteral("Cannot load unknown load file type ") + file.fileName());
}

bool ProjectLoadFileList::defaultEntryPoint(uint32_t* address)
{
    *address = 0;
    return true;
}

QString ProjectLoadFileList::defaultLoadFileFormat()
{
    return QString::fromLatin1(kDetect);
}

std::unique_ptr<LoadFileInterface> ProjectLoadFileList::openProjectLoadFile(ProjectElement* project,
                                                                            const QString& configuration,
                                                                            const Path& file, const QString& format)
{
    std::unique_ptr<LoadFileInterface> loadFile = openLoadFile(file, format);
    if (!loadFile->hasAddresses())
        loadFile->setLoadAddress(
            loadAddress(optionValue(project, QStringLiteral("external_load_address"), configuration, false)));
    return loadFile;
}

QString ProjectLoadFileList::loadFileFormat(const Path& file, ProjectElement* project, const QString& configuration)
{
    if (project) {
        const QString type = optionValue(project, QStringLiteral("external_load_file_type"), configuration, false);
        if (!type.isEmpty() && type != QLatin1String(kDetect))
            return type;
    }
    LoadFileFactory* factory = loadFileFactory();
    const char* format = factory ? factory->formatForFileName(file.toString().toLocal8Bit().constData()) : nullptr;
    return format ? QString::fromLatin1(format) : QString();
}

void ProjectLoadFileList::addAdditionalLoadFiles(ProjectElement* project, const QString& configuration,
                                                 OwningLoadFileList& list, bool flag)
{
    for (int i = 0; i < 4; ++i) {
        QString file = optionValue(project, familyName("debug_additional_load_file", i), configuration, true);
        if (file.isEmpty())
            continue;
        if (QDir::isRelativePath(file)) {
            ProjectElement* enclosing = ProjectSystem::enclosingProject(project);
            const QString base = enclosing         ? enclosing->filePath()
                                 : g_projectSystem ? g_projectSystem->solutionDirectory()
                                                   : QString();
            file = base + QLatin1Char('/') + file;
        }
        if (!QFileInfo::exists(file))
            fail(QStringLiteral("Additional Load File[%1] ").arg(i) + quoted(file) +
                 QStringLiteral(" does not exist."));
        QString format = optionValue(project, familyName("debug_additional_load_file_type", i), configuration, false);
        if (format.isEmpty() || format == QLatin1String(kDetect)) {
            LoadFileFactory* factory = loadFileFactory();
            const char* detected = factory ? factory->formatForFileName(file.toLocal8Bit().constData()) : nullptr;
            format = detected ? QString::fromLatin1(detected) : QString();
        }
        std::unique_ptr<LoadFileInterface> loadFile = openLoadFile(Path(file), format);
        if (!loadFile->hasAddresses())
            loadFile->setLoadAddress(loadAddress(
                optionValue(project, familyName("debug_additional_load_file_address", i), configuration, false)));
        list.append(std::move(loadFile), file, flag);
    }

    QString projects = optionValue(project, QStringLiteral("debug_load_additional_projects"), configuration, true);
    projects.remove(QLatin1Char('\n'));
    projects.remove(QLatin1Char('\r'));
    for (const QString& name : projects.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        ProjectElement* other =
            g_projectSystem ? g_projectSystem->findProject(ProjectSystem::enclosingSolution(project), name) : nullptr;
        if (!other)
            fail(QStringLiteral("Additional Load Project ") + quoted(name) + QStringLiteral(" not found."));
        const QString path = g_projectSystem->outputFileName(other, configuration, true);
        if (path.isEmpty() || !QFileInfo::exists(path))
            fail(QStringLiteral("Additional Load File ") + quoted(path) + QStringLiteral(" does not exist."));
        list.append(
            openProjectLoadFile(other, configuration, Path(path), loadFileFormat(Path(path), other, configuration)),
            path, flag);
    }
}

LoadFileInterface* ProjectLoadFileList::loadFilesByName(const QStringList& files, OwningLoadFileList& list)
{
    const QString format = defaultLoadFileFormat();
    uint32_t address = 0;
    const bool haveAddress = askLoadAddress(&address);
    uint32_t entry = 0;
    const bool haveEntry = defaultEntryPoint(&entry);
    LoadFileFactory* factory = loadFileFactory();
    LoadFileInterface* last = nullptr;
    for (const QString& name : files) {
        const QString shortName = QFileInfo(name).fileName();
        const QByteArray path = name.toLocal8Bit();
        QString type = format;
        if (type == QLatin1String(kDetect)) {
            const char* detected = factory ? factory->formatForFileName(path.constData()) : nullptr;
            type = detected ? QString::fromLatin1(detected) : QString();
        }
        if (type.isEmpty())
            fail(QStringLiteral("Cannot determine type of file ") + quoted(shortName));
        std::unique_ptr<LoadFileInterface> loadFile =
            factory ? factory->createLoadFile(path.constData(), type.toLatin1().constData()) : nullptr;
        if (!loadFile)
            fail(QStringLiteral("Cannot load file ") + quoted(shortName));
        if (!loadFile->hasAddresses()) {
            // The one load address fits only one file that has none of its own.
            for (const LoadFileEntry& held : list.entries) {
                if (!held.file->hasAddresses())
                    fail(QStringLiteral("only one load file without address information can be specified"));
            }
            if (!haveAddress)
                fail(QStringLiteral("no load address specified (-load address option)"));
            loadFile->setLoadAddress(address);
        }
        if (haveEntry && !loadFile->hasEntryPoint())
            loadFile->setEntryPoint(entry);
        last = loadFile.get();
        list.append(std::move(loadFile), name, true);
    }
    return last;
}
