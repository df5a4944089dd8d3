/*
 * Shows a header row of arrow and text that hides or reveals a set of widgets, and builds a framed
 * panel on top of it. Arrow clicks, the text's shortcut letter and the public slots meet in
 * setConcealed(), which stores the state, has updateState() apply it and then emits one signal.
 * Hover and tool tip changes go straight to updateState() and emit nothing. The panel registers
 * its content area with its header and passes the header's signals on as its own. It keeps title
 * and count apart and joins them in updateTitle().
 */
#include "DisclosureWidget.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

DisclosureWidget::DisclosureWidget(const QString& text, QWidget* parent, const char* name, int titleStyle)
    : QWidget(parent), m_titleStyle(titleStyle)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    build(text);
}

DisclosureWidget::DisclosureWidget(QWidget* parent) : QWidget(parent)
{
    build(QString());
}

DisclosureWidget::~DisclosureWidget() = default;

// Shared by both constructors. The arrow and the label must exist before the last two calls,
// because setText() writes to the label and updateState() to the arrow.
void DisclosureWidget::build(const QString& text)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_arrow = new QToolButton(this);
    m_arrow->setObjectName(QStringLiteral("disclosure-arrow"));
    m_arrow->setAutoRaise(true);
    connect(m_arrow, &QToolButton::clicked, this, [this] { setConcealed(!m_concealed); });
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("disclosure-label"));
    row->addWidget(m_arrow, 0);
    row->addWidget(m_label, 100);
    setText(text);
    updateState();
}

// The widget is not reparented or put in a layout here; it only follows the state, starting with
// the current one. A null pointer is ignored.
void DisclosureWidget::addWidget(QWidget* widget)
{
    if (!widget)
        return;
    m_widgets.append(widget);
    widget->setVisible(!m_concealed);
}

void DisclosureWidget::setArrowAlwaysVisible(bool always)
{
    m_arrowAlways = always;
    updateState();
}

void DisclosureWidget::setHeaderIndent(int indent)
{
    m_label->setIndent(indent);
}

QString DisclosureWidget::text() const
{
    return m_label->text();
}

void DisclosureWidget::setRevealTooltip(const QString& tip)
{
    m_revealTip = tip;
    updateState();
}

void DisclosureWidget::setConcealTooltip(const QString& tip)
{
    m_concealTip = tip;
    updateState();
}

void DisclosureWidget::reveal()
{
    setConcealed(false);
}

void DisclosureWidget::conceal()
{
    setConcealed(true);
}

void DisclosureWidget::setConcealed(bool concealed)
{
    // Asking for the state already in force emits nothing, so listeners hear of real changes only.
    if (concealed == m_concealed)
        return;
    m_concealed = concealed;
    updateState();
    // The parameter hides the signal of the same name, hence this->. Listeners run after the
    // widgets have been switched.
    if (m_concealed)
        emit this->concealed();
    else
        emit revealed();
}

void DisclosureWidget::setText(const QString& text)
{
    m_label->setText(text);
    // The old shortcut has to go first, or the previous letter would still toggle the section
    // after a change of text.
    delete m_mnemonic;
    m_mnemonic = nullptr;
    // "&Details" gives Alt+D; a text without a marked letter gives an empty sequence and so no
    // shortcut.
    const QKeySequence key = QKeySequence::mnemonic(text);
    if (!key.isEmpty()) {
        m_mnemonic = new QShortcut(key, this);
        m_mnemonic->setContext(Qt::WindowShortcut);
        connect(m_mnemonic, &QShortcut::activated, this, [this] { setConcealed(!m_concealed); });
    }
}

void DisclosureWidget::enterEvent(QEvent* event)
{
    m_hovered = true;
    updateState();
    QWidget::enterEvent(event);
}

void DisclosureWidget::leaveEvent(QEvent* event)
{
    m_hovered = false;
    updateState();
    QWidget::leaveEvent(event);
}

// Brings arrow and widgets in line with the flags. It may be called at any time after the arrow
// exists, since it changes no flag and emits none of this class's signals.
void DisclosureWidget::updateState()
{
    m_arrow->setArrowType(m_concealed ? Qt::RightArrow : Qt::DownArrow);
    m_arrow->setToolTip(m_concealed ? m_revealTip : m_concealTip);
    // Hidden arrows keep their place so that the text does not move.
    QSizePolicy policy = m_arrow->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_arrow->setSizePolicy(policy);
    m_arrow->setVisible(m_arrowAlways || m_hovered);
    for (const QPointer<QWidget>& widget : m_widgets) {
        // The guarded pointer turns null when a widget is deleted elsewhere; such entries stay in
        // the list and are skipped.
        if (widget)
            widget->setVisible(!m_concealed);
    }
}

// Paints whatever gradient it holds over its full area; the panel sets the field directly and must
// ask for the repaint itself.
class DisclosurePanel::Strip : public QWidget {
public:
    explicit Strip(QWidget* parent) : QWidget(parent) {}
    RezovoLinearGradient gradient;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        gradient.paint(&painter, QRectF(rect()), true, 0);
    }
};

DisclosurePanel::DisclosurePanel(int headerStyle, const QString& title, QWidget* parent, const char* name,
                                 double titleSizeFactor)
    : RezovoFrame(parent, name), m_title(title)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(1, 1, 1, 1);
    box->setSpacing(0);
    m_header = new DisclosureWidget(title, this, "disclosure-panel-header", headerStyle);
    // A 10 point font with factor 1.5 becomes 15 points. A font set in pixels reports a point size
    // of -1 and keeps its size.
    if (titleSizeFactor > 0 && titleSizeFactor != 1.0) {
        QFont font = m_header->headerLabel()->font();
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * titleSizeFactor);
        m_header->headerLabel()->setFont(font);
    }
    m_strip = new Strip(this);
    m_strip->setObjectName(QStringLiteral("disclosure-panel-strip"));
    m_strip->setFixedHeight(25);
    m_strip->hide();
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("disclosure-panel-content"));
    m_contentLayout = new QVBoxLayout(m_content);
    box->addWidget(m_header);
    box->addWidget(m_strip);
    box->addWidget(m_content, 1);
    // Sections start concealed, so this call hides the content area at once. The strip is not
    // registered and keeps its own visibility when the section is toggled.
    m_header->addWidget(m_content);
    connect(m_header, &DisclosureWidget::revealed, this, &DisclosurePanel::revealed);
    connect(m_header, &DisclosureWidget::concealed, this, &DisclosurePanel::concealed);
}

DisclosurePanel::~DisclosurePanel() = default;

QWidget* DisclosurePanel::gradientStrip() const
{
    return m_strip;
}

void DisclosurePanel::setStripGradient(const RezovoLinearGradient& gradient)
{
    m_strip->gradient = gradient;
    m_strip->show();
    m_strip->update();
}

bool DisclosurePanel::isConcealed() const
{
    return m_header->isConcealed();
}

void DisclosurePanel::setTextColor(const QColor& color)
{
    QPalette palette = m_header->headerLabel()->palette();
    // An invalid colour brings back the panel's own text colour.
    palette.setColor(QPalette::WindowText, color.isValid() ? color : this->palette().color(QPalette::WindowText));
    m_header->headerLabel()->setPalette(palette);
}

void DisclosurePanel::setAccentColor(const QColor& color)
{
    m_accent = color;
    updateTitle();
}

void DisclosurePanel::setCount(int count)
{
    m_count = count;
    updateTitle();
}

void DisclosurePanel::reveal()
{
    m_header->reveal();
}

void DisclosurePanel::conceal()
{
    m_header->conceal();
}

void DisclosurePanel::setText(const QString& text)
{
    m_title = text;
    updateTitle();
}

// With the title "Results", a count of 3 gives "Results (3)", 0 gives "Results (0)" and -1 leaves
// "Results". The number is filled in before it is appended, so a "%1" inside the title is left
// alone. Passing through the header's setText() also renews the shortcut.
void DisclosurePanel::updateTitle()
{
    QString text = m_title;
    if (m_count >= 0)
        text += QStringLiteral(" (%1)").arg(m_count);
    m_header->setText(text);
}
