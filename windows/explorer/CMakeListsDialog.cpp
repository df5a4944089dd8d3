/*
 * Shows three string lists as editable text and hands the edited lines back. The constructor joins
 * each list into its own field, and the getters split the field with the matching index. They read
 * the live widgets, so the dialog must still exist when they are called, and they return the
 * current text whether or not the user accepted it.
 */
#include "CMakeListsDialog.h"

#include "gui/widgets/MessageBoxTitleLabel.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectSystem.h"
#include "qtx/widgets/WidgetHelpers.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// An empty field gives an empty list, not one empty string. The text "A", a blank line, then " B"
// gives "A" and " B"; a line holding only spaces also stays an entry.
QStringList fieldLines(const QPlainTextEdit* field)
{
    return field->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

void showLogoHeading(RezovoDialog* dialog, const QString& title)
{
    dialog->setHeaderTitle(QString(), 62);
    MessageBoxTitleLabel* label = dialog->headerLabel();
    if (!label)
        return;
    // Without a project system the path is empty and the pixmap null, but the height, font and
    // title are still set.
    const QString picture = g_projectSystem
                                ? g_projectSystem->expandMacros(
                                      nullptr, QStringLiteral("$(RezovoDir)/html/images/dAZOvodevoLogo.png"), QString())
                                : QString();
    label->setPixmap(QPixmap(picture));
    label->setFixedHeight(100);
    QFont font = label->font();
    font.setPixelSize(24);
    label->setFont(font);
    label->setText(title);
}

CMakeListsDialog::CMakeListsDialog(QWidget* parent, const QStringList& definitions,
                                   const QStringList& includeDirectories, const QStringList& compileOptions)
    : RezovoDialog(parent, "CMakeListsDialog", true, "CMake Lists Dialog", aspectSize(600, 2))
{
    setCaption(QStringLiteral("CMakeLists.txt Options"));
    showLogoHeading(this, QStringLiteral("Set Compiler Defines, Includes and Options"));
    auto* layout = new QVBoxLayout(mainFrame());
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(0);
    const char* const titles[] = {"Compiler Defines:", "Compiler Include Directories:", "Compiler Options:"};
    // This order fixes what each m_fields index holds. The titles above and the getters below rely
    // on it, so change them together.
    const QStringList* lists[] = {&definitions, &includeDirectories, &compileOptions};
    for (int i = 0; i < 3; ++i) {
        layout->addWidget(new QLabel(QLatin1String(titles[i]), mainFrame()));
        layout->addSpacing(3);
        // An entry that itself contains a line break comes back from the getter as two entries.
        m_fields[i] = new QPlainTextEdit(lists[i]->join(QLatin1Char('\n')), mainFrame());
        m_fields[i]->setFrameStyle(QFrame::Box | QFrame::Plain);
        m_fields[i]->setLineWidth(1);
        layout->addWidget(m_fields[i], 50);
        layout->addSpacing(20);
    }
    addButtons(0x2101, 0x4202);
}

QStringList CMakeListsDialog::definitions() const
{
    return fieldLines(m_fields[0]);
}

QStringList CMakeListsDialog::includeDirectories() const
{
    return fieldLines(m_fields[1]);
}

QStringList CMakeListsDialog::compileOptions() const
{
    return fieldLines(m_fields[2]);
}
