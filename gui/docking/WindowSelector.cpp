/*
 * Offers the open documents as a grid of checkable buttons and focuses the one the user settles
 * on. The constructor takes the documents once from the main window and fills the button list and
 * the button-to-document map together; the index into that list is the selection which the key
 * handlers move and the info frame describes. exec() blocks in a nested event loop, and a key
 * release or a click goes through finish(), which ends the loop, hides the popup and focuses the
 * document.
 */
#include "WindowSelector.h"

#include "gui/core/DisplayHelpers.h"
#include "gui/core/Edit.h"
#include "gui/core/FileType.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/style/RezovoLinearGradient.h"
#include "gui/widgets/MessageBoxTitleLabel.h"

#include "images/Pixmaps.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr unsigned kSelectorWindowFlags = 0x809; // frameless popup

} // namespace

WindowSelector::WindowSelector(QWidget* parent, const char* name, int direction)
    : RezovoFrame(parent, name, kSelectorWindowFlags)
{
    setWindowModality(Qt::ApplicationModal);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setMinimumSize(400, 200);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);

    title = new MessageBoxTitleLabel(QString(), this);
    title->setFixedHeight(50);
    title->setText(QStringLiteral("No documents"));
    title->setGradient(RezovoLinearGradient(46));

    auto* info = new RezovoFrame(this, "window-selector-info-frame");
    info->setFrameStyle(QFrame::NoFrame);
    info->setAutoFillBackground(true);
    info->setBackgroundRole(QPalette::Base);
    auto* infoLayout = new QVBoxLayout(info);
    infoLayout->setSpacing(4);
    type = new QLabel(info);
    folder = new QLabel(info);
    infoLayout->addWidget(type);
    infoLayout->addWidget(folder);

    QList<Edit*> edits;
    if (MainWindowInterface* main = mainWindowInterface())
        edits = main->editorActivationList();
    QList<QWidget*> documents;
    // Null editors and editors without a widget are left out here, so count matches the buttons
    // made below.
    for (Edit* edit : edits)
        if (QWidget* widget = edit ? edit->editWidget() : nullptr)
            documents.append(widget);
    const int count = documents.size();
    // Six documents give 3 rows and two full columns, seven give 4 rows, and twelve or more give
    // 15, so a second column starts with the sixteenth.
    rows = count > 11 ? 15 : (count % 3 == 0 ? 3 : 4);
    auto* grid = new QGridLayout;
    auto* column = new QVBoxLayout;
    column->addLayout(grid);
    column->addStretch(100);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(10, 10, 10, 10);
    row->addLayout(column);

    layout->addWidget(title);
    layout->addSpacing(3);
    layout->addLayout(row);
    layout->addSpacing(10);
    layout->addStretch(1);
    layout->addWidget(info);
    layout->addStretch(100);

    for (QWidget* document : documents) {
        auto* button = new QToolButton(this);
        button->setText(document->windowTitle());
        button->setToolTip(document->windowTitle());
        button->setCheckable(true);
        const QIcon icon = document->windowIcon();
        button->setIcon(!icon.isNull() ? icon : QIcon(*fileIcon()));
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
        connect(button, &QToolButton::clicked, this, &WindowSelector::switchFocus);
        const int k = buttons.size();
        // The grid fills column by column: with 4 rows, button 5 lands in row 1, column 1.
        grid->addWidget(button, k % rows, k / rows);
        buttons.append(button);
        documentOfButton.insert(button, document);
    }
    if (count > 0) {
        // The remainder of a negative number is negative in C++, hence the second addition. With 5
        // documents, direction -1 gives 4, the last one, and direction 1 gives 1; a single
        // document gives 0 both ways.
        index = ((count + direction) % count + count) % count;
        buttons[index]->setChecked(true);
    }
    updateInfoFrame();
}

WindowSelector::~WindowSelector()
{
    if (loop)
        loop->exit();
}

QWidget* WindowSelector::selectedDocument() const
{
    return buttons.isEmpty() ? nullptr : documentOfButton.value(buttons[index]);
}

void WindowSelector::exec()
{
    // Closing must not delete the object while the nested loop runs, so the attribute is switched
    // off and deleteLater() makes up for it at the end.
    const bool deleteOnClose = testAttribute(Qt::WA_DeleteOnClose);
    const bool wasModal = windowModality() != Qt::NonModal;
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowModality(Qt::ApplicationModal);
    show();
    QPointer<WindowSelector> self(this);
    QEventLoop eventLoop;
    loop = &eventLoop;
    inLoop = true;
    eventLoop.exec();
    // The selector can be destroyed inside the loop, whose exit the destructor requests. No member
    // may be touched after that.
    if (!self)
        return;
    loop = nullptr;
    inLoop = false;
    if (!wasModal)
        setWindowModality(Qt::NonModal);
    if (deleteOnClose)
        deleteLater();
}

void WindowSelector::select(int newIndex)
{
    // Needs at least one button and a newIndex within the list; the modulo in keyPressEvent
    // provides both.
    buttons[index]->setChecked(false);
    index = newIndex;
    buttons[index]->setChecked(true);
}

void WindowSelector::keyPressEvent(QKeyEvent* event)
{
    // Without buttons the modulo by count below would divide by zero.
    if (buttons.isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
    const int count = buttons.size();
    // Shift+Tab can arrive as Backtab or as Tab with the Shift modifier. Adding count - 1 steps
    // back without going negative: of 4 buttons, index 0 moves to 3.
    if (event->key() == Qt::Key_Backtab || (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier)))
        select((index + count - 1) % count);
    else if (event->key() == Qt::Key_Tab)
        select((index + 1) % count);
    updateInfoFrame();
}

void WindowSelector::keyReleaseEvent(QKeyEvent* event)
{
    // The event's modifiers may still hold the key being released.
    Qt::KeyboardModifiers held = event->modifiers();
    switch (event->key()) {
    case Qt::Key_Control:
        held &= ~Qt::ControlModifier;
        break;
    case Qt::Key_Alt:
        held &= ~Qt::AltModifier;
        break;
    case Qt::Key_Meta:
        held &= ~Qt::MetaModifier;
        break;
    default:
        break;
    }
    // Releasing Tab with Ctrl still down stops here; releasing Ctrl itself clears its bit above
    // and goes on to finish().
    if (held & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return;
    finish(selectedDocument());
}

void WindowSelector::switchFocus()
{
    auto* button = qobject_cast<QToolButton*>(sender());
    if (!button || !documentOfButton.contains(button))
        return;
    finish(documentOfButton.value(button));
}

void WindowSelector::finish(QWidget* document)
{
    // The flag is cleared before hide(), which runs hideEvent() and would otherwise ask the loop
    // to exit a second time.
    if (inLoop) {
        inLoop = false;
        if (loop)
            loop->exit();
    }
    hide();
    if (document)
        if (MainWindowInterface* main = mainWindowInterface())
            main->focusWindow(document);
}

void WindowSelector::showEvent(QShowEvent* event)
{
    if (QWidget* owner = parentWidget()) {
        // QRect::right() is left + width - 1. An owner at x 100 and 800 wide has its centre at
        // (100 + 899) / 2 = 499, so a selector 400 wide goes to x 299.
        const QRect area(owner->mapToGlobal(QPoint(0, 0)), owner->size());
        move((area.left() + area.right()) / 2 - width() / 2, (area.top() + area.bottom()) / 2 - height() / 2);
    }
    RezovoFrame::showEvent(event);
}

void WindowSelector::hideEvent(QHideEvent* event)
{
    if (inLoop) {
        inLoop = false;
        if (loop)
            loop->exit();
    }
    RezovoFrame::hideEvent(event);
}

QString WindowSelector::fileTypeDescription(const QStringList& filters, const QString& extension)
{
    QString best;
    int fewest = 999;
    for (const QString& filter : filters) {
        const int bar = filter.indexOf(QLatin1Char('|'));
        if (bar < 0)
            continue;
        // An entry reads "description|pattern;pattern". The comparison with the extension is
        // exact, including case, and on a tie the earlier entry stays. For "h", "C Files|c;h"
        // beats an entry with three patterns and yields "C File".
        const QStringList patterns = filter.mid(bar + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (patterns.contains(extension) && patterns.size() < fewest) {
            fewest = patterns.size();
            best = filter.left(bar);
        }
    }
    if (fewest == 999)
        return QStringLiteral(".%1 File").arg(extension);
    return best.replace(QStringLiteral(" Files"), QStringLiteral(" File"));
}

void WindowSelector::updateInfoFrame()
{
    if (buttons.isEmpty())
        return;
    QWidget* document = selectedDocument();
    if (!document)
        return;
    title->setText(document->windowTitle());
    if (Edit* edit = editOf(document)) {
        const QFileInfo file(edit->path().toString());
        folder->setText(abbreviatePath(QDir::toNativeSeparators(file.absolutePath()), 0, 40));
        type->setText(fileTypeDescription(fileFilterList.filters, file.suffix()));
    } else {
        // A document without an editor has no path, so the texts of the previous selection are
        // removed.
        type->clear();
        folder->clear();
    }
}
