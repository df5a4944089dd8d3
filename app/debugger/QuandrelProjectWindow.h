#pragma once

// QuandrelProjectWindow: the edition's extension of the project explorer. On
// an executable project's context menu it offers Program, Erase, Verify,
// Lock and Unlock for every memory type of the connected target and runs
// the chosen one on the project's load files; it offers the project's
// memory-map, section-placement or linker-script file for editing and
// import; and it filters the project options down to those that apply to the
// chosen target interface, trace, output format and linker.

#include "app/services/ProjectWindowHooks.h"

#include <QObject>
#include <QString>

class QuandrelWindow;
class RezovoAction;

class QuandrelProjectWindow : public QObject, public ProjectWindowHooks {
    Q_OBJECT
public:
    // Entry ids: the memory type's index in the low byte, operation bits above.
    enum Operation { Erase = 0x100, Verify = 0x200, Program = 0x400, Lock = 0x800, Unlock = 0x1000 };

    explicit QuandrelProjectWindow(QuandrelWindow* window);

    QMenu* addProjectMenuItems(QMenu* menu, ProjectElement* element, const QString& configuration) override;
    bool propertyNeedsRefresh(ProjectElement* element, const QString& option) override;
    QList<PropertyValue*> filterPropertyValues(ProjectElement* element, const QList<PropertyValue*>& values) override;

    // The filter with the configuration the values are read for.
    static QList<PropertyValue*> filterOptions(QList<PropertyValue*> values, ProjectElement* element,
                                               const QString& configuration);
    static bool isGdbServerOption(const QString& name);
    static bool isDecidingOption(const QString& name);

    // Copies the file into the menu's project as the memory-map reader sees
    // it and adds it to the project's "System Files" folder.
    void importSystemFile(const QString& source);

    QString memoryMapFile() const { return m_memoryMapFile; }
    QString placementFile() const { return m_placementFile; }
    int chosenOperation() const { return m_chosenOperation; }
    // What the last target menu was built for: the row's project element
    // (rows live above this library) and the configuration.
    ProjectElement* menuItem() const { return m_menuElement; }
    QString menuConfiguration() const { return m_menuConfiguration; }
    void setMenuTarget(ProjectElement* element, const QString& configuration);
    RezovoAction* action(const QString& name) const;

public slots:
    void editMemoryMap();
    void importMemoryMap();
    void viewSectionPlacement();
    void importSectionPlacement();
    // Runs the chosen target entry on the menu's project; errors are shown.
    void programProject();
    void activated(int id);

private:
    void runOperation();

    QuandrelWindow* m_window;
    QString m_memoryMapFile;
    QString m_placementFile;
    QString m_menuConfiguration;
    int m_chosenOperation = 0;
    ProjectElement* m_menuElement = nullptr;
    RezovoAction* m_editMemoryMap;
    RezovoAction* m_importMemoryMap;
    RezovoAction* m_editSectionPlacement;
    RezovoAction* m_importSectionPlacement;
    RezovoAction* m_editLinkerScript;
};
