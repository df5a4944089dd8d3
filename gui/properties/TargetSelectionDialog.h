#pragma once

// TargetSelectionDialog: picks a target device from the probe library's
// device list, grouped by vendor, and applies the chosen device's properties
// to a project element in one configuration.

#include "PropertyEditor.h"

#include <QStringList>

#include <string>

class ProjectElement;
class TargetSelectionWidget;

class TargetSelectionDialog : public PropertyEditor {
    Q_OBJECT
public:
    // requestedDevice: the device that could not be resolved; it only changes
    // the header.
    TargetSelectionDialog(ProjectElement* element, const QString& configuration,
                          const QString& requestedDevice = QString());
    ~TargetSelectionDialog() override;

    // The selected device, else the text typed into the search box.
    QString storeValue() override;

    TargetSelectionWidget* targetList() const { return m_targetList; }

    // The library's ";"-terminated name and vendor lists as one entry per
    // device; only the empty piece after the last ";" is dropped, and the
    // vendors are padded or cut to the names.
    static void splitDeviceLists(const std::string& names, const std::string& vendors, QStringList& nameList,
                                 QStringList& vendorList);

public slots:
    // Accepts the dialog and applies the device.
    void accept2();

private:
    ProjectElement* m_element;
    QString m_configuration;
    TargetSelectionWidget* m_targetList = nullptr;
};
