#pragma once

// A real solution for the property views: written by the project model to a
// ".qvProject" file in a temporary directory and opened again, with options
// set on the solution, project, folder and file in two configurations.

#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/options/ProjectPropertyValue.h"
#include "project/options/PropertyClass.h"
#include "tests/gui/output/ToolTestSupport.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

// A project value that its test keeps, never deleted by a value list.
class KeptProjectValue : public ProjectPropertyValue {
public:
    KeptProjectValue(PropertyClass* definition, const QString& configuration, ProjectElement* element)
        : ProjectPropertyValue(definition, configuration, element)
    {
        m_ownedByList = false;
    }
};

class PropertyTestSolution {
public:
    PropertyTestSolution()
    {
        const QString text = QStringLiteral("<!DOCTYPE Quandrel_Project_File>\n"
                                            "<solution Name=\"Demo\" version=\"2\">\n"
                                            "  <configuration Name=\"Common\"/>\n"
                                            "  <configuration Name=\"Debug\"/>\n"
                                            "  <configuration Name=\"Release\"/>\n"
                                            "  <project Name=\"App\">\n"
                                            "    <configuration Name=\"Common\" project_directory=\"app\"/>\n"
                                            "    <folder Name=\"Source Files\">\n"
                                            "      <file file_name=\"src/main.c\"/>\n"
                                            "    </folder>\n"
                                            "  </project>\n"
                                            "</solution>\n");
        path = dir.path() + QStringLiteral("/Demo.qvProject");
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
        file.close();
        system.openSolution(path, nullptr, nullptr, nullptr);
    }

    // An option definition the system knows; the fixture keeps it.
    PropertyClass* define(const QString& name, unsigned type, const QString& group, const QString& title,
                          const QString& defaultValue = QString(), const QString& page = QStringLiteral("Code"))
    {
        definitions.emplace_back(new PropertyClass(name, type, page, group, title, QString(), defaultValue, 0));
        system.addPropertyClass(definitions.back().get());
        return definitions.back().get();
    }

    // Writes the solution file and opens it again; elements are new after it.
    bool reopen()
    {
        if (!system.writeSolutionFile(system.solution()))
            return false;
        system.openSolution(path, nullptr, nullptr, nullptr);
        return system.solution() != nullptr;
    }

    ProjectElement* solution() { return system.solution(); }
    ProjectElement* project() { return system.findProject(solution(), QStringLiteral("App")); }
    ProjectElement* folder() { return system.findFolder(project(), QStringLiteral("Source Files")); }
    ProjectElement* file() { return folder() ? folder()->childElements().value(0) : nullptr; }

    void set(ProjectElement* element, PropertyClass* definition, const QString& configuration, const QString& value)
    {
        system.setPropertyValue(element, definition, configuration, value);
    }

    // A value of the element that the caller owns.
    ProjectPropertyValue* value(PropertyClass* definition, const QString& configuration, ProjectElement* element)
    {
        values.emplace_back(new KeptProjectValue(definition, configuration, element));
        return values.back().get();
    }

    // Outlives the system that refers to the definitions.
    std::vector<std::unique_ptr<PropertyClass>> definitions;
    QTemporaryDir dir;
    QString path;
    ToolTestProjectSystem system;
    std::vector<std::unique_ptr<ProjectPropertyValue>> values;
};
