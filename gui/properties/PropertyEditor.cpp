/*
 * Runs the editing of one option value, from choosing a dialog to handing back the edited text.
 * editPropertyValue asks the main window for an editor first, then falls back to the colour or
 * font dialog or to createPropertyEditorFor. A concrete editor's constructor calls setupDialog,
 * which lays out the frame, calls back into createEditingWidget for the editor's own fields and
 * then adds buttons, shortcuts and description. The value is held as a plain pointer that the
 * dialog never deletes, so it has to outlive the dialog. Results leave as text through storeValue,
 * which has to be read before the editor is deleted.
 */
#include "PropertyEditor.h"

#include "FontDialog.h"
#include "PropertyEditors.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/widgets/DisclosureWidget.h"
#include "gui/widgets/MessageBoxTitleLabel.h"

#include "project/macros/MacroTable.h"
#include "project/model/ProjectSystem.h"
#include "project/options/ProjectPropertyValue.h"
#include "project/options/PropertyClass.h"
#include "project/options/PropertyValue.h"

#include <QAbstractSpinBox>
#include <QColorDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Without an explicit name, an option named "optimize" gives "optimize_property_editor_dialog";
// without a value or class only the suffix remains.
QByteArray editorGeometryName(PropertyValue* value, const char* geometryName)
{
    if (geometryName)
        return QByteArray(geometryName);
    QString name;
    if (value && value->propertyClass())
        name = value->propertyClass()->name();
    return (name + QStringLiteral("_property_editor_dialog")).toUtf8();
}

// A null element counts as NoKind and so gets the bare ":" of the default case.
QString editorScopeLabel(ProjectElement* element)
{
    switch (element ? element->kind() : ProjectElement::NoKind) {
    case ProjectElement::SolutionKind:
        return QStringLiteral("Solution:");
    case ProjectElement::ConfigurationKind:
        return QStringLiteral("Configuration:");
    case ProjectElement::ProjectKind:
        return QStringLiteral("Project:");
    case ProjectElement::FolderKind:
        return QStringLiteral("Folder:");
    case ProjectElement::FileKind:
        return QStringLiteral("File:");
    default:
        return QStringLiteral(":");
    }
}

// Null while there is no main window; the dialogs are then created without a parent.
QWidget* editorMainWindow()
{
    MainWindowInterface* window = mainWindowInterface();
    return window ? window->mainWidget() : nullptr;
}

// The colour dialog opens with its colour-name field focused and selected,
// so that typing a name replaces the colour; its other text fields sit in
// spin boxes.
void focusColorNameField(QColorDialog* dialog)
{
    // The search is recursive, so it also finds the line edit inside each spin box; those are
    // recognised by their parent and skipped. The first other field gets the focus, and nothing
    // happens when there is none.
    for (QLineEdit* field : dialog->findChildren<QLineEdit*>()) {
        if (qobject_cast<QAbstractSpinBox*>(field->parentWidget()))
            continue;
        field->setFocus();
        field->selectAll();
        return;
    }
}

// Title bar with a system menu.
constexpr unsigned kEditorWindowFlags =
    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;

} // namespace

// No widgets are built here: a virtual call from this constructor would reach the base's empty
// createEditingWidget, which is why concrete editors call setupDialog themselves. The temporary
// geometry name lives until the RezovoDialog constructor has returned.
PropertyEditor::PropertyEditor(PropertyValue* value, QWidget* parent, const char* name, const char* geometryName)
    : RezovoDialog(parent, name ? name : "PropertyEditorDialog", true,
                   editorGeometryName(value, geometryName).constData(), QSize(), kEditorWindowFlags),
      m_value(value)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

PropertyEditor::~PropertyEditor() = default;

// To survive setupDialog a caption has to be set before it runs; one set afterwards simply
// replaces the default.
void PropertyEditor::setCaption(const QString& text)
{
    RezovoDialog::setCaption(text);
    m_ownCaption = true;
}

// Fields filled in createEditingWidget are not refilled by this. An editor that has to show a
// value handed over after construction overrides it, as FloatingPointFormatEditor does.
void PropertyEditor::loadValue(PropertyValue* value)
{
    m_value = value;
}

void PropertyEditor::createEditingWidget(QGridLayout* grid, int row)
{
    (void)grid;
    (void)row;
}

// Later inserts replace earlier ones under the same name, so the order of the steps is the
// precedence: a macro that is 1 in the system table and 2 in the project is listed once, as 2.
QString PropertyEditor::macroListText(PropertyValue* value)
{
    MacroMap macros;
    if (systemMacroTable) {
        macros = systemMacroTable->systemMacros;
        for (auto it = systemMacroTable->globalMacros.cbegin(); it != systemMacroTable->globalMacros.cend(); ++it)
            macros.insert(it.key(), it.value());
    }
    // The cast gives null for a null value or one that is not a project value; the list then holds
    // just the system and global macros.
    auto* projectValue = dynamic_cast<ProjectPropertyValue*>(value);
    if (projectValue && projectValue->element() && g_projectSystem) {
        const MacroMap own = g_projectSystem->projectMacros(projectValue->element(), projectValue->configuration());
        for (auto it = own.cbegin(); it != own.cend(); ++it)
            macros.insert(it.key(), it.value());
    }
    QString text;
    for (auto it = macros.cbegin(); it != macros.cend(); ++it) {
        // A copy, so filling in a date or time does not touch the map.
        QString shown = it.value();
        if (shown.isEmpty())
            dateTimeMacroValue(it.key(), shown);
        text += QStringLiteral("$(") + it.key() + QStringLiteral(")=") + shown + QLatin1Char('\n');
    }
    return text;
}

QVBoxLayout* PropertyEditor::prepareMainFrame(const QString& headerTitle)
{
    setHeaderTitle(headerTitle);
    if (headerTitleLabel())
        headerTitleLabel()->setMinimumWidth(450);
    QFrame* frame = mainFrame();
    frame->setBackgroundRole(QPalette::Base);
    frame->setAutoFillBackground(true);
    auto* box = qobject_cast<QVBoxLayout*>(frame->layout());
    // The frame may have no layout or one of another kind. The old one must go first, because a Qt
    // widget does not take a second layout while it still has one.
    if (!box) {
        delete frame->layout();
        box = new QVBoxLayout(frame);
    }
    return box;
}

// The order matters: scope rows, editing widgets, macros, buttons, then the description. It must
// run in the concrete editor's constructor body, where the virtual createEditingWidget already
// resolves to that editor's version.
void PropertyEditor::setupDialog(bool showMacros)
{
    if (!m_ownCaption)
        setCaption(QStringLiteral("Property Editor"));
    PropertyClass* propertyClass = m_value ? m_value->propertyClass() : nullptr;
    QVBoxLayout* box = prepareMainFrame(propertyClass ? QStringLiteral("Set %1").arg(propertyClass->title())
                                                      : QStringLiteral("Set Property"));
    QFrame* frame = mainFrame();
    m_grid = new QGridLayout;
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(8);
    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnStretch(1, 100);
    box->addLayout(m_grid);

    auto* projectValue = dynamic_cast<ProjectPropertyValue*>(m_value);
    // Project values use rows 0 and 1 for scope and configuration, so their editing starts at row
    // 2; other values start at row 0.
    m_firstRow = 0;
    if (projectValue) {
        ProjectElement* element = projectValue->element();
        m_grid->addWidget(new QLabel(editorScopeLabel(element), frame), 0, 0);
        m_grid->addWidget(new QLabel(element ? element->name() : QString(), frame), 0, 1);
        m_grid->addWidget(new QLabel(QStringLiteral("Configuration:"), frame), 1, 0);
        m_grid->addWidget(new QLabel(projectValue->configuration(), frame), 1, 1);
        m_grid->setRowStretch(0, 0);
        m_grid->setRowStretch(1, 0);
        m_firstRow = 2;
    }
    createEditingWidget(m_grid, m_firstRow);
    // The default button takes the focus when it is made; the value field the
    // editor focused gets it back below.
    QWidget* valueField = focusWidget();

    if (showMacros && projectValue) {
        m_macroDisclosure = new DisclosureWidget(QStringLiteral("Macros:"), frame);
        m_macroDisclosure->setArrowAlwaysVisible(true);
        m_macroDisclosure->setRevealTooltip(QStringLiteral("Show Macros"));
        m_macroDisclosure->setConcealTooltip(QStringLiteral("Hide Macros"));
        m_macroText = new QTextEdit(frame);
        m_macroText->setReadOnly(true);
        m_macroText->setLineWrapMode(QTextEdit::NoWrap);
        m_macroText->setFrameStyle(QFrame::Box | QFrame::Plain);
        m_macroText->setLineWidth(1);
        m_macroText->setPlainText(macroListText(m_value));
        m_macroDisclosure->addWidget(m_macroText);
        // The list starts hidden. Revealing it needs more height, hence the connection to
        // checkSize.
        m_macroDisclosure->conceal();
        connect(m_macroDisclosure, &DisclosureWidget::revealed, this, &PropertyEditor::checkSize);
        box->addWidget(m_macroDisclosure);
        box->addWidget(m_macroText);
    }
    box->addStretch(1);

    buttonFrame(false);
    addButtons(0x2000 | 0x100 | 1, 0x4000 | 0x200 | 2);
    if (valueField)
        valueField->setFocus();
    // Return makes a new line in the list editors: Ctrl+Return is OK there,
    // and the same everywhere.
    for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, [this] {
            // Clicking the button rather than calling accept() keeps the shortcut tied to the
            // button's state: when ExtendedEnumerationEditor disables OK on a title row,
            // Ctrl+Return does nothing either.
            QPushButton* ok = button(1);
            if (ok && ok->isEnabled())
                ok->click();
        });

    // Last, because it fixes the minimum size from the size hint, which must already count the
    // widgets above.
    addDescription();
}

// Does nothing without a value or class, and then leaves the minimum size alone too. The text is
// shown as rich text, so markup in a description is rendered.
void PropertyEditor::addDescription()
{
    PropertyClass* propertyClass = m_value ? m_value->propertyClass() : nullptr;
    if (!propertyClass)
        return;
    auto* box = new QHBoxLayout;
    box->setSpacing(0);
    box->setContentsMargins(11, 11, 11, 11);
    m_descriptionLabel = new QLabel(propertyClass->description(), footerFrame());
    m_descriptionLabel->setObjectName(QStringLiteral("property-description"));
    m_descriptionLabel->setContentsMargins(0, 0, 0, 0);
    m_descriptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_descriptionLabel->setTextFormat(Qt::RichText);
    m_descriptionLabel->setFrameStyle(QFrame::NoFrame);
    m_descriptionLabel->setWordWrap(true);
    box->addWidget(m_descriptionLabel);
    if (auto* footer = qobject_cast<QBoxLayout*>(footerFrame()->layout()))
        footer->addLayout(box);
    else
        footerFrame()->setLayout(box);
    setMinimumSize(sizeHint());
}

// Only ever grows the height and keeps the width: with a minimum hint of 400 a dialog 300 high
// becomes 416, while one 500 high stays.
void PropertyEditor::checkSize()
{
    const int wanted = minimumSizeHint().height() + 16;
    if (height() < wanted)
        resize(width(), wanted);
}

// The caller deletes the result, unless it leaves that to a non-null parent.
PropertyEditor* createPropertyEditorFor(PropertyValue* value, QWidget* parent)
{
    PropertyClass* propertyClass = value ? value->propertyClass() : nullptr;
    if (!propertyClass)
        return nullptr;
    switch (propertyClass->type()) {
    case PropertyClass::Boolean:
    case PropertyClass::Enumeration:
        // Descriptions decide between the two: with them the choices go into a list with titles,
        // without them into a plain combo box.
        if (!propertyClass->enumerationDescriptions().isEmpty())
            return new ExtendedEnumerationEditor(value, parent);
        return new EnumerationEditor(value, parent);
    case PropertyClass::Integer:
    case PropertyClass::IntegerRange:
        return new IntegerEditor(value, parent);
    // Hexadecimal numbers are edited as text, so "0x1F" keeps its form; IntegerEditor would return
    // "31".
    case PropertyClass::IntegerHex:
    case PropertyClass::String:
    case PropertyClass::Command:
        return new StringEditor(value, parent);
    case PropertyClass::StringList:
        return new StringListPropertyEditor(value, parent);
    case PropertyClass::JavaScript:
        return new JavaScriptPropertyEditor(value, parent);
    case PropertyClass::SerialPort:
        return new COMPortEditor(value, parent);
    case PropertyClass::FileName:
    case PropertyClass::ProjFileName:
    case PropertyClass::DirPath:
    case PropertyClass::OutputFileName:
        return new FileSystemLocationEditor(value, parent);
    default:
        return nullptr;
    }
}

// Both results are reset first, so each early return means empty text and not accepted. Text can
// be filled after a cancelled run as well, so callers have to check accepted before using it.
void editPropertyValue(PropertyValue* value, QString& text, bool& accepted)
{
    accepted = false;
    text.clear();
    PropertyClass* propertyClass = value ? value->propertyClass() : nullptr;
    if (!propertyClass)
        return;
    QWidget* parent = editorMainWindow();
    PropertyEditor* editor = nullptr;
    // The main window's editor takes precedence for every type, colour and font included.
    if (MainWindowInterface* window = mainWindowInterface())
        editor = window->createPropertyEditor(propertyClass);
    if (!editor) {
        switch (propertyClass->type()) {
        case PropertyClass::Color: {
            QColorDialog dialog(value->colorValue(), parent);
            dialog.setWindowTitle(propertyClass->title());
            // The toolkit's own widgets, as the font dialog: the same dialog
            // everywhere, and the "#rrggbb" field to type into.
            dialog.setOption(QColorDialog::DontUseNativeDialog, true);
            focusColorNameField(&dialog);
            const QColor chosen = dialog.exec() == QDialog::Accepted ? dialog.selectedColor() : QColor();
            // An invalid colour stands for a cancelled dialog. A chosen one is returned as
            // "#rrggbb"; a cancelled run gives "Automatic" with accepted still false.
            if (chosen.isValid()) {
                text = chosen.name();
                accepted = true;
            } else {
                text = QStringLiteral("Automatic");
            }
            return;
        }
        case PropertyClass::Font:
        case PropertyClass::FixedPitchFont: {
            bool ok = false;
            const QFont font = FontDialog::getFont(&ok, value->fontValue(QFont()),
                                                   propertyClass->type() == PropertyClass::FixedPitchFont, parent);
            text = font.toString();
            accepted = ok;
            return;
        }
        default:
            editor = createPropertyEditorFor(value, parent);
            break;
        }
    }
    if (!editor)
        return;
    // An editor from the main window was created from the class alone, so this is where it
    // receives the value; it has to happen before exec().
    editor->loadValue(value);
    accepted = editor->exec() == QDialog::Accepted;
    // Read from the widgets, so it must come before the delete.
    text = editor->storeValue();
    delete editor;
}
