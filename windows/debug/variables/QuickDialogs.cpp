/*
 * Builds two small dialogs on RezovoDialog's main frame, each closed by one Close button. The
 * quick watch pairs an expression field with a watch view: Return in the field runs
 * updateExpression, which hands the trimmed text to the view for evaluation. The quick view loads
 * a file into an embedded editor and makes it read-only. Child widgets get the main frame as
 * parent, so Qt deletes them with the dialog and the destructors have nothing to do.
 */
#include "QuickDialogs.h"

#include "WatchVariableView.h"

#include "editor/QuickCodeEdit.h"
#include "gui/widgets/RezovoLineEdit.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// The button row's single "Close": it accepts the dialog but is never the
// default, so that Return in a field does not close the dialog.
constexpr int CloseButton = 18 | RezovoDialog::AcceptButton | RezovoDialog::NoAutoDefault;

// A window with a title bar and a system menu.
constexpr unsigned DialogWindowFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;

} // namespace

QuickWatchDialog::QuickWatchDialog(QWidget* parent, const Path& file, int line)
    : RezovoDialog(parent, "Quick Watch Dialog", true, "Quick Watch Dialog", QSize(400, 300), DialogWindowFlags)
{
    setCaption(QStringLiteral("Quick Watch"));
    auto* layout = new QVBoxLayout(mainFrame());
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    m_expressionEdit = new RezovoLineEdit(mainFrame(), "quick-watch-expression-edit:flat");
    auto* expressionLabel = new QLabel(QStringLiteral("&Expression:"), mainFrame());
    // The ampersand in a label is a keyboard shortcut that works through the buddy: Alt+E moves
    // the focus to the field.
    expressionLabel->setBuddy(m_expressionEdit);
    m_watchView = new QuickWatchVariableView(mainFrame(), file, line);
    m_watchView->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_watchView->setLineWidth(1);
    auto* valueLabel = new QLabel(QStringLiteral("Current &value:"), mainFrame());
    valueLabel->setBuddy(m_watchView);
    layout->addWidget(expressionLabel);
    layout->addWidget(m_expressionEdit);
    layout->addSpacing(5);
    layout->addWidget(valueLabel);
    layout->addWidget(m_watchView);
    layout->addSpacing(5);
    addButtons(CloseButton);
    connect(m_expressionEdit, SIGNAL(returnPressed()), this, SLOT(updateExpression()));
}

QuickWatchDialog::~QuickWatchDialog() = default;

// A blank entry returns early and leaves the last result on show. Otherwise the trimmed text is
// written back, so "  a+b " reads "a+b", and is selected so that the next typing replaces it.
void QuickWatchDialog::updateExpression()
{
    const QString text = m_expressionEdit->text().trimmed();
    if (text.isEmpty())
        return;
    m_expressionEdit->setText(text);
    m_expressionEdit->selectAll();
    m_watchView->evaluate(text);
}

QuickViewDialog::QuickViewDialog(QWidget* parent, const Path& file)
    : RezovoDialog(parent, "Quick View Dialog", true, "Quick View Dialog", QSize(400, 300))
{
    setCaption(file.fileName());
    auto* layout = new QVBoxLayout(mainFrame());
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    m_editor = new QuickCodeEdit(this, mainFrame());
    layout->addWidget(m_editor, 100);
    m_editor->loadFile(file);
    m_editor->applyBookmarkMarks();
    m_editor->setReadOnly(2, true);
    m_editor->setFocus();
    addButtons(CloseButton);
    // Focus given to the dialog itself is passed on to the editor.
    setFocusProxy(m_editor);
}

QuickViewDialog::~QuickViewDialog() = default;
