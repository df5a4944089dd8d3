#pragma once

// The editor dialogs of editPropertyValue, one per kind of option, and the
// floating-point format editor of the debugger's display setting.

#include "PropertyEditor.h"

class FileSystemLocationSelectorComboBox;
class QPathListEdit;
class QShortcut;
class QSpinBox;
class RezovoComboBox;
class RezovoLineEdit;
class TargetSelectionWidget;

// Boolean and Enumeration options: a combo box of the choices.
class EnumerationEditor : public PropertyEditor {
    Q_OBJECT
public:
    EnumerationEditor(PropertyValue* value, QWidget* parent = nullptr, const char* name = nullptr);
    QString storeValue() override;
    RezovoComboBox* comboBox() const { return combo; }

public slots:
    void createEditingWidget(QGridLayout* grid, int row) override;

private:
    RezovoComboBox* combo = nullptr;
};

// Enumerations with "~~" descriptions: the names grouped under their
// descriptions in a type-to-narrow list.
class ExtendedEnumerationEditor : public PropertyEditor {
    Q_OBJECT
public:
    ExtendedEnumerationEditor(PropertyValue* value, QWidget* parent = nullptr, const char* name = nullptr);
    QString storeValue() override;
    TargetSelectionWidget* selectionWidget() const { return selection; }
    QShortcut* returnShortcut() const { return returnKey; }
    QShortcut* enterShortcut() const { return enterKey; }

public slots:
    void createEditingWidget(QGridLayout* grid, int row) override;
    // OK and the Return/Enter keys are enabled unless the row is a group title.
    void listBoxCurrentChanged(int index);

private:
    TargetSelectionWidget* selection = nullptr;
    QShortcut* returnKey = nullptr;
    QShortcut* enterKey = nullptr;
};

// Integer and IntegerRange options: a spin box.
class IntegerEditor : public PropertyEditor {
    Q_OBJECT
public:
    IntegerEditor(PropertyValue* value, QWidget* parent = nullptr, const char* name = nullptr);
    QString storeValue() override;
    QSpinBox* spinBox() const { return spin; }

public slots:
    void createEditingWidget(QGridLayout* grid, int row) override;

private:
    QSpinBox* spin = nullptr;
};

// Text options (IntegerHex, String, command texts): a line edit.
class StringEditor : public PropertyEditor {
    Q_OBJECT
public:
    StringEditor(PropertyValue* value, QWidget* parent = nullptr, const char* name = nullptr);
    QString storeValue() override;
    RezovoLineEdit* lineEdit() const { return edit; }

public slots:
    void createEditingWidget(QGridLayout* grid, int row) override;

private:
    RezovoLineEdit* edit = nullptr;
};

// The terminal's serial port: a line edit without label.
class COMPortEditor : public PropertyEditor {
    Q_OBJECT
public:
    COMPortEditor(PropertyValue* value, QWidget* parent = nullptr, const char* name = nullptr);
    QString storeValue() override;
    RezovoLineEdit* lineEdit() const { return edit; }

public slots:
    void createEditingWidget(QGridLayout* grid, int row) override;

private:
    RezovoLineEdit* edit = nullptr;
};

// StringList options: one item per line.
class StringListPropertyEditor : public PropertyEditor {
    Q_OBJECT
public:
    StringListPropertyEditor(PropertyValue* value, QWidget* parent = nullptr, const char* name = nullptr);
    QString storeValue() override;
    QPathListEdit* listEdit() const { return list; }

public slots:
    void createEditingWidget(QGridLayout* grid, int row) override;

private:
    QPathListEdit* list = nullptr;
};

// JavaScript options: the script's lines; blank lines are dropped on storing.
class JavaScriptPropertyEditor : public PropertyEditor {
    Q_OBJECT
public:
    JavaScriptPropertyEditor(PropertyValue* value, QWidget* parent = nullptr, const char* name = nullptr);
    QString storeValue() override;
    QPathListEdit* listEdit() const { return list; }

    // The lines shown for a stored script: line feeds divide it, so that an
    // accepted dialog stores the script it showed (less blank lines).
    static QStringList scriptLines(const QString& text);

public slots:
    void createEditingWidget(QGridLayout* grid, int row) override;

private:
    QPathListEdit* list = nullptr;
};

// FileName, ProjFileName, DirPath and files to save: a location entry that
// shows project paths in macro form.
class FileSystemLocationEditor : public PropertyEditor {
    Q_OBJECT
public:
    FileSystemLocationEditor(PropertyValue* value, QWidget* parent = nullptr, const char* name = nullptr);
    QString storeValue() override;
    FileSystemLocationSelectorComboBox* selector() const { return location; }

public slots:
    void createEditingWidget(QGridLayout* grid, int row) override;

private:
    FileSystemLocationSelectorComboBox* location = nullptr;
};

// A printf-style floating-point format ("%.8g"): format and precision.
class FloatingPointFormatEditor : public PropertyEditor {
    Q_OBJECT
public:
    FloatingPointFormatEditor(PropertyValue* value, QWidget* parent = nullptr, const char* name = nullptr);
    void loadValue(PropertyValue* value) override;
    QString storeValue() override;
    RezovoComboBox* formatCombo() const { return format; }
    RezovoComboBox* precisionCombo() const { return precision; }

private:
    RezovoComboBox* format = nullptr;
    RezovoComboBox* precision = nullptr;
};
