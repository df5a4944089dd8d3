#pragma once

// The launcher's choice between installed versions: one radio button per
// installation, the last choice of the slot preselected, the new choice
// remembered in the application's settings.

#include <QDialog>
#include <QRadioButton>

struct InstallationRecord;
class RezovoInstallations;

// "Zarqin/Quandrel Launcher/Last Selected/<slot>/<field>", field "Product"
// or "Version".
QString lastSelectedKey(int choiceSlot, const QString& field);

class RezovoChooserRadioButton : public QRadioButton {
    Q_OBJECT
public:
    RezovoChooserRadioButton(InstallationRecord* record, QWidget* parent);
    InstallationRecord* record() const { return m_record; }

private:
    InstallationRecord* m_record;
};

class RezovoChooserDialog : public QDialog {
    Q_OBJECT
public:
    // The installations must outlive the dialog; result 1 leaves the choice
    // in selectedRecord().
    RezovoChooserDialog(const RezovoInstallations& installations, int choiceSlot, QWidget* parent = nullptr);
    InstallationRecord* selectedRecord() const { return m_selected; }
    int choiceSlot() const { return m_choiceSlot; }

protected slots:
    void onOk();
    void onCancel();
    void buttonClicked();

private:
    InstallationRecord* m_selected = nullptr;
    int m_choiceSlot;
};
