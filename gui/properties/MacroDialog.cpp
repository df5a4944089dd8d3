/*
 * Builds a dialog with a column of macro boxes, one macro to a line, and stores the global ones on
 * accept. The build and system boxes are read-only views filled once by the constructor, so they
 * do not follow later changes. Only the global box is read back: its lines are filtered, turned
 * into list items and written to the environment setting before the dialog closes.
 */
#include "MacroDialog.h"

#include "gui/core/EnvironmentSettings.h"
#include "gui/style/RezovoFrame.h"

#include "project/macros/MacroTable.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/options/EscapedList.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// Adds a titled text box to the column. All boxes get the same stretch of 50, so they share the
// spare height equally.
QPlainTextEdit* macroDialogBox(QWidget* parent, QVBoxLayout* column, const QString& title, const QString& text,
                               bool readOnly)
{
    // The element's name comes from the solution file: never rich text.
    auto* label = new RezovoLabel(title, parent);
    label->setTextFormat(Qt::PlainText);
    column->addWidget(label);
    auto* box = new QPlainTextEdit(parent);
    box->setFrameStyle(QFrame::Box | QFrame::Plain);
    box->setLineWidth(1);
    box->setReadOnly(readOnly);
    box->setPlainText(text);
    column->addWidget(box, 50);
    return box;
}

} // namespace

MacroDialog::MacroDialog(QWidget* parent, ProjectElement* element, const QString& configuration)
    : RezovoDialog(parent, "MacrosDialog", true, "Macros Dialog", QSize(400, 200), 0x3000)
{
    setCaption(QStringLiteral("Macros"));

    auto* header = new QHBoxLayout(headerFrame());
    header->setContentsMargins(10, 10, 10, 10);
    auto* title = new RezovoLabel(element ? QStringLiteral("Build, Global and System macros")
                                          : QStringLiteral("Global and System macros"),
                                  headerFrame());
    title->setTextFormat(Qt::PlainText);
    header->addWidget(title);

    QFrame* frame = mainFrame();
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);

    // Without an element no build box is made and its pointer stays null. With an element but no
    // project system the box still appears, empty.
    if (element) {
        QString text;
        if (g_projectSystem) {
            const MacroMap macros = g_projectSystem->projectMacros(element, configuration);
            for (auto it = macros.cbegin(); it != macros.cend(); ++it)
                text += it.key() + QLatin1Char('=') + it.value() + QLatin1Char('\n');
        }
        m_buildMacros = macroDialogBox(
            frame, column, QStringLiteral("Build macros for ") + element->name() + QLatin1Char(':'), text, true);
        column->addSpacing(20);
    }

    // Stays empty when the settings or this one setting are missing; the box is then shown blank
    // but can still be typed in.
    QStringList globals;
    if (EnvironmentSettings* settings = environmentSettings()) {
        if (settings->environmentMacrosGlobalMacros)
            globals = settings->environmentMacrosGlobalMacros->valueOrDefault(false);
    }
    m_globalMacros =
        macroDialogBox(frame, column, QStringLiteral("Global macros:"), globals.join(QLatin1Char('\n')), false);
    column->addSpacing(20);

    const QStringList system = systemMacroTable ? macroAssignmentLines(systemMacroTable->systemMacros) : QStringList();
    m_systemMacros =
        macroDialogBox(frame, column, QStringLiteral("System macros:"), system.join(QLatin1Char('\n')), true);

    addButtons(AcceptButton | DefaultButton | 1, RejectButton | EscapeButton | 2);
    m_globalMacros->setFocus();
}

MacroDialog::~MacroDialog() = default;

// White space only decides whether a line is dropped: " A=1 " is kept with its spaces, while a
// line of three blanks is left out.
QStringList MacroDialog::globalMacroLines() const
{
    QStringList lines;
    // Lines of white space only count as blank.
    for (const QString& line : m_globalMacros->toPlainText().split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines.append(line);
    }
    return lines;
}

// The lines are joined into one escaped list and split again, so the stored items have the form
// splitEscapedList() gives them. If the setting is missing nothing is stored, but the dialog still
// closes.
void MacroDialog::accept()
{
    const QStringList items = splitEscapedList(joinEscapedList(globalMacroLines()), false);
    if (EnvironmentSettings* settings = environmentSettings()) {
        if (settings->environmentMacrosGlobalMacros)
            settings->environmentMacrosGlobalMacros->setValueFromList(items);
    }
    RezovoDialog::accept();
}
