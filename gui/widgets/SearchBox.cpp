/*
 * Builds three framed text fields from one recipe: file-local helpers set up the frame, the line
 * edit and the small buttons, and each class then adds its own buttons and signal connections. In
 * SearchBox a button mode decides what a click does and when the button shows, while an event
 * filter sees the line edit's keys first, so that it can act on Escape or hand navigation keys to
 * a companion view. TraceFilterBox and ForwardBackBox mainly turn button and badge clicks into
 * signals. The helpers have to run early in each constructor, because later calls use the line
 * edit and buttons they create.
 */
#include "SearchBox.h"

#include "RezovoLineEdit.h"
#include "gui/commands/RezovoToolButton.h"
#include "gui/core/GUIBuilder.h"

#include "images/Pixmaps.h"
#include "qtx/q3/Q3ListView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>

namespace {

// The frame, the layout and the frameless line edit the boxes share.
QHBoxLayout* setUpBoxFrame(QFrame* frame, RezovoLineEdit*& lineEdit)
{
    // Sets the caller's line edit pointer besides returning the layout, so the constructor can
    // connect signals and append its buttons right afterwards.
    frame->setLineWidth(1);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setBackgroundRole(QPalette::Base);
    frame->setAutoFillBackground(true);
    frame->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    lineEdit = new RezovoLineEdit(frame);
    lineEdit->setFrame(false);
    // Stretch 100 against the buttons' 0 gives the edit the spare width.
    layout->addWidget(lineEdit, 100);
    layout->addSpacing(2);
    // Focus given to the box lands in the edit, so callers can focus the box itself.
    frame->setFocusProxy(lineEdit);
    return layout;
}

RezovoToolButton* makeBoxButton(QWidget* parent, const char* name, const QString& tip)
{
    auto* button = new RezovoToolButton(parent, name);
    button->setAutoRaise(true);
    button->setFixedSize(16, 16);
    button->setToolTip(tip);
    return button;
}

// Keeps the part before the first colon: "symbols:left" and "symbols:right" would both use the
// message "symbols.description".
QString descriptionMessage(const QString& objectName)
{
    return guiMessage(objectName.section(QLatin1Char(':'), 0, 0) + QLatin1String(".description"));
}

// A plain rectangle of the line width in the palette's mid colour for a
// plain box; false for any other frame style.
bool drawPlainBoxFrame(QFrame* frame, QPainter* p)
{
    // The result says whether the frame has been dealt with; on false the drawFrame overrides fall
    // back to the base class.
    if (frame->frameShape() != QFrame::Box || frame->frameShadow() != QFrame::Plain)
        return false;
    const int width = frame->lineWidth();
    // Nothing to draw, yet still true, so the base class does not draw a frame either.
    if (width <= 0)
        return true;
    const QRect r = frame->frameRect();
    const QBrush brush = frame->palette().brush(QPalette::Mid);
    p->fillRect(QRect(r.left(), r.top(), r.width(), width), brush);
    // QRect's bottom() is the last row inside, hence the + 1: with top 0, height 20 and line width
    // 2, bottom() is 19 and the strip starts at 18, covering rows 18 and 19. The right edge works
    // the same way.
    p->fillRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width), brush);
    p->fillRect(QRect(r.left(), r.top(), width, r.height()), brush);
    p->fillRect(QRect(r.right() - width + 1, r.top(), width, r.height()), brush);
    return true;
}

} // namespace

SearchBox::SearchBox(QWidget* parent, const char* name, int buttonMode) : QFrame(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    QHBoxLayout* layout = setUpBoxFrame(this, m_lineEdit);
    m_button = makeBoxButton(this, "clear-toolbutton-no-background", QString());
    m_button->setIcon(QIcon(*clearIcon()));
    m_button->hide();
    layout->addWidget(m_button, 0);
    layout->addSpacing(2);
    if (name)
        m_lineEdit->setDescription(descriptionMessage(objectName()));
    connect(m_lineEdit, &QLineEdit::textChanged, this, &SearchBox::textChanged);
    connect(m_lineEdit, &RezovoLineEdit::badgeClicked, this, &SearchBox::badgeClicked);
    m_lineEdit->installEventFilter(this);
    // Comes last because it connects the button and reads the edit's text to decide whether the
    // button shows.
    setClearButtonMode(buttonMode);
}

SearchBox::~SearchBox() = default;

QString SearchBox::text() const
{
    return m_lineEdit->text();
}

void SearchBox::setClearButtonMode(int mode)
{
    m_clearButtonMode = mode;
    // Drops every connection from the button's signals, so a change of mode cannot leave two
    // actions on one click. Connections made elsewhere through button() go too.
    disconnect(m_button, nullptr, nullptr, nullptr);
    switch (mode) {
    case 3:
        connect(m_button, &QToolButton::clicked, this, &SearchBox::cancelClicked);
        break;
    case 2:
        connect(m_button, &QToolButton::clicked, this, &SearchBox::clearAndFocus);
        break;
    case 1:
        connect(m_button, &QToolButton::clicked, this, &SearchBox::closeClicked);
        break;
    default:
        break;
    }
    // A new mode can change the button's visibility without any change of text.
    updateButtonVisibility(m_lineEdit->text());
}

void SearchBox::updateButtonVisibility(const QString& text)
{
    if (m_clearButtonMode == 0)
        m_button->hide();
    else if (m_clearButtonMode == 2)
        m_button->setVisible(!text.isEmpty());
    else
        m_button->show();
}

void SearchBox::textChanged(const QString& text)
{
    updateButtonVisibility(text);
}

void SearchBox::setListView(Q3ListView* view, int passReturn)
{
    setCompanionView(view, passReturn != 0);
}

void SearchBox::setCompanionView(QWidget* view, bool passReturn)
{
    // Not owned. The QPointer turns null when the view is destroyed, and eventFilter then stops
    // forwarding keys.
    m_companion = view;
    m_passReturn = passReturn;
}

void SearchBox::setDescription(const QString& text)
{
    m_lineEdit->setDescription(text);
}

void SearchBox::setBadgeText(const QString& text)
{
    m_lineEdit->setBadgeText(text);
}

void SearchBox::setBadge(const QString& text, const RezovoLinearGradient& style)
{
    // Avoids a repaint when nothing would change. One style serves as both fills, so the hover
    // fill has to match as well.
    if (text == m_lineEdit->badgeText() && style == m_lineEdit->badgeFill() &&
        style.code() == m_lineEdit->badgeFill().code() && style == m_lineEdit->badgeHoverFill())
        return;
    m_lineEdit->m_badgeText = text;
    m_lineEdit->m_badgeFill = style;
    m_lineEdit->m_badgeHoverFill = style;
    m_lineEdit->update();
}

void SearchBox::clearAndFocus()
{
    m_lineEdit->clear();
    m_lineEdit->setFocus(Qt::OtherFocusReason);
}

bool SearchBox::eventFilter(QObject* watched, QEvent* event)
{
    // From here on, returning true keeps the key from the line edit, and false lets the edit
    // handle it as usual.
    if (watched != m_lineEdit || event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
        switch (m_escapeMode) {
        case 1:
            m_lineEdit->clear();
            return true;
        case 2:
            emit closeClicked();
            return true;
        case 3:
            // Spaces alone count as blank: the box then emits closeClicked() and leaves them in
            // the field.
            if (!m_lineEdit->text().simplified().isEmpty())
                m_lineEdit->clear();
            else
                emit closeClicked();
            return true;
        // Escape is settled within this switch in every mode, so it never reaches the companion
        // view.
        default:
            return false;
        }
    }
    if (!m_companion)
        return false;
    const bool control = key->modifiers() & Qt::ControlModifier;
    int forward = 0;
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        forward = key->key();
        break;
    // Without Control these keys stay with the edit, where they move the text cursor.
    case Qt::Key_Home:
    case Qt::Key_End:
        if (control)
            forward = key->key();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_passReturn)
            forward = key->key();
        break;
    default:
        break;
    }
    if (!forward)
        return false;
    // Control only chooses the key: the view moves as for the plain one.
    QKeyEvent copy(QEvent::KeyPress, forward, key->modifiers() & ~Qt::ControlModifier, key->text());
    // sendEvent delivers before it returns and takes no ownership, so an event on the stack will
    // do. The key counts as used whether or not the view accepted it.
    QApplication::sendEvent(m_companion, &copy);
    return true;
}

TraceFilterBox::TraceFilterBox(QWidget* parent, const char* name) : Q3Frame(parent, name)
{
    m_layout = setUpBoxFrame(this, m_lineEdit);
    m_flipButton = makeBoxButton(this, "clear-toolbutton-no-background", QStringLiteral("Include/Exclude Symbols"));
    m_layout->addWidget(m_flipButton, 0);
    m_layout->addSpacing(2);
    m_including = false;
    // Flipping from false makes the box start out including and sets the first icon in the same
    // step. The signal is emitted here too, before the creator of the box can connect to it.
    flipFilter();
    connect(m_lineEdit, &RezovoLineEdit::badgeClicked, this, &TraceFilterBox::badgeClicked);
    connect(m_flipButton, &QToolButton::clicked, this, &TraceFilterBox::flipFilter);
}

TraceFilterBox::~TraceFilterBox() = default;

void TraceFilterBox::flipFilter()
{
    m_including = !m_including;
    m_flipButton->setIcon(QIcon(m_including ? *includeFilterIcon() : *clearIcon()));
    emit filterFlipped();
}

void TraceFilterBox::drawFrame(QPainter* p)
{
    if (!drawPlainBoxFrame(this, p))
        Q3Frame::drawFrame(p);
}

ForwardBackBox::ForwardBackBox(QWidget* parent, const char* name) : Q3Frame(parent, name)
{
    m_layout = setUpBoxFrame(this, m_lineEdit);
    m_backButton = makeBoxButton(this, "back-toolbutton-no-background", QStringLiteral("Back"));
    // The first pixmap is the button's normal look; the one added for QIcon::Active replaces it
    // while the button is active, such as under the mouse pointer. The forward button is built the
    // same way.
    QIcon back(*previousDisabledIcon());
    back.addPixmap(*previousIcon(), QIcon::Active);
    m_backButton->setIcon(back);
    m_layout->addWidget(m_backButton, 0);
    m_layout->addSpacing(2);
    m_forwardButton = makeBoxButton(this, "forward-toolbutton-no-background", QStringLiteral("Forward"));
    QIcon forward(*nextDisabledIcon());
    forward.addPixmap(*nextIcon(), QIcon::Active);
    m_forwardButton->setIcon(forward);
    m_layout->addWidget(m_forwardButton, 0);
    m_layout->addSpacing(3);
    connect(m_forwardButton, &QToolButton::clicked, this, &ForwardBackBox::forwardClicked);
    connect(m_backButton, &QToolButton::clicked, this, &ForwardBackBox::backClicked);
    connect(m_lineEdit, &RezovoLineEdit::badgeClicked, this, &ForwardBackBox::badgeClicked);
    if (name)
        m_lineEdit->setDescription(descriptionMessage(objectName()));
}

ForwardBackBox::~ForwardBackBox() = default;

void ForwardBackBox::setDescription(const QString& text)
{
    m_lineEdit->setDescription(text);
}

void ForwardBackBox::setBadgeText(const QString& text)
{
    m_lineEdit->setBadgeText(text);
}

void ForwardBackBox::setBadge(const QString& text, const RezovoLinearGradient& fill)
{
    // Just the low byte of the codes is compared: with the same text, 0x0105 and 0x0205 count as
    // equal and the badge stays as it was.
    if (text == m_lineEdit->badgeText() && (fill.code() & 0xFF) == (m_lineEdit->badgeFill().code() & 0xFF))
        return;
    m_lineEdit->setBadge(text, fill, fill);
}

void ForwardBackBox::setBadge(const QString& text, const RezovoLinearGradient& fill,
                              const RezovoLinearGradient& hoverFill)
{
    m_lineEdit->setBadge(text, fill, hoverFill);
}

void ForwardBackBox::clearAndFocus()
{
    m_lineEdit->clear();
    m_lineEdit->setFocus(Qt::OtherFocusReason);
}

void ForwardBackBox::drawFrame(QPainter* p)
{
    if (!drawPlainBoxFrame(this, p))
        Q3Frame::drawFrame(p);
}
