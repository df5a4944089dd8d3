/*
 * Renders the text of a followed editor in a help view. setCodeEdit picks the editor and renders
 * at once; later edits go through a single-shot timer, and nothing is rendered while the pane is
 * hidden.
 */
#include "HTMLPreviewPane.h"

#include "PreviewWebGuard.h"

#include "editor/CodeEdit.h"
#include "help/HelpView.h"

#include <QFileInfo>
#include <QTimer>
#include <QVBoxLayout>

HTMLPreviewPane::HTMLPreviewPane(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : Q3Frame(parent, name, flags)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_view = new HelpView(this);
    m_guard = guardPreviewView(m_view);
    layout->addWidget(m_view, 100);
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("preview-window-timer"));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &HTMLPreviewPane::delayedUpdateHtml);
}

HTMLPreviewPane::~HTMLPreviewPane() = default;

void HTMLPreviewPane::setCodeEdit(CodeEdit* editor)
{
    if (!editor || !isVisible()) {
        m_timer->stop();
        m_editor = nullptr;
        return;
    }
    if (editor == m_editor)
        return;
    const QString suffix = editor->path().extension(true);
    if (suffix != QLatin1String("htm") && suffix != QLatin1String("html"))
        return;
    m_editor = editor;
    // Set before the first rendering, because a page can ask for files beside it as soon as it
    // loads.
    m_guard->setAllowedDirectory(QFileInfo(editor->path().toString()).absolutePath());
    delayedUpdateHtml();
}

void HTMLPreviewPane::editingFinished()
{
    if (!m_editor)
        return;
    // Restarting puts the rendering off: calls at 0 and 300 ms lead to one rendering, at 800 ms.
    m_timer->stop();
    m_timer->start(500);
}

void HTMLPreviewPane::delayedUpdateHtml()
{
    // The editor may have been deleted, which clears the QPointer, or the pane hidden while the
    // timer ran.
    if (!m_editor || !isVisible())
        return;
    m_view->setHtml(m_editor->documentText(), QString(), QString());
}
