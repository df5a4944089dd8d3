#pragma once

// PropertyEditor: the modal dialog base in which one option value is edited.
// The common set-up shows "Set <title>", the element and configuration rows of
// a project value, the editor's own widgets, an optional list of the macros a
// project value may use, the option's description and OK/Cancel. The dialog
// never writes the value: callers apply storeValue() after an accepted run.
//
// editPropertyValue picks the editing for an option by its type: one of the
// editor dialogs, the colour dialog or the font dialog.

#include "gui/widgets/RezovoDialog.h"

#include <QString>

class DisclosureWidget;
class PropertyValue;
class QGridLayout;
class QLabel;
class QTextEdit;
class QVBoxLayout;

class PropertyEditor : public RezovoDialog {
    Q_OBJECT
public:
    // A null name gives "PropertyEditorDialog"; a null geometry name the
    // option's name + "_property_editor_dialog".
    PropertyEditor(PropertyValue* value, QWidget* parent = nullptr, const char* name = nullptr,
                   const char* geometryName = nullptr);
    ~PropertyEditor() override;

    PropertyValue* propertyValue() const { return m_value; }

    // The base only remembers the value.
    virtual void loadValue(PropertyValue* value);
    // The edited text.
    virtual QString storeValue() = 0;

    // Builds the common layout and calls createEditingWidget; concrete
    // editors call it once from their constructor.
    void setupDialog(bool showMacros);
    // The option's description below the editor, when there is a value.
    void addDescription();

    QGridLayout* editorGrid() const { return m_grid; }
    // The first row createEditingWidget was given (2 below the scope rows).
    int firstEditingRow() const { return m_firstRow; }
    DisclosureWidget* macroDisclosure() const { return m_macroDisclosure; }
    QTextEdit* macroText() const { return m_macroText; }
    QLabel* descriptionLabel() const { return m_descriptionLabel; }

    // "$(name)=value" lines, sorted by name: system macros, then global ones,
    // then the project macros of the value's element; an empty date or time
    // macro shows its current value.
    static QString macroListText(PropertyValue* value);

public slots:
    // Also marks the caption as the editor's own: setupDialog keeps it.
    void setCaption(const QString& text) override;
    // Adds the editor's widgets to the grid from the row on; empty in the base.
    virtual void createEditingWidget(QGridLayout* grid, int row);
    // Grows the dialog to its size hint's height + 16 when it is shorter.
    void checkSize();

protected:
    // The header title with its minimum width, and the main frame on the base
    // colour with its vertical layout (made when the frame has none).
    QVBoxLayout* prepareMainFrame(const QString& headerTitle);

    PropertyValue* m_value;

private:
    QGridLayout* m_grid = nullptr;
    int m_firstRow = 0;
    DisclosureWidget* m_macroDisclosure = nullptr;
    QTextEdit* m_macroText = nullptr;
    QLabel* m_descriptionLabel = nullptr;
    bool m_ownCaption = false;
};

// Edits the value in the editor its option's type asks for. On return text is
// the edited text (empty when no editing applies) and accepted tells whether
// the user confirmed; the value itself is not written.
void editPropertyValue(PropertyValue* value, QString& text, bool& accepted);

// The editor editPropertyValue would run for the value; null for the colour,
// font and dialog-less types.
PropertyEditor* createPropertyEditorFor(PropertyValue* value, QWidget* parent);
