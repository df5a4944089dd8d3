/*
 * Draws progress as a framed two-colour gauge and wraps that gauge in a small dialog with a cancel
 * flag. The two free functions do the painting: paintProgressBar draws the frame and splits the
 * inside between done and rest, and paintGaugeBar fills each part with a gradient. The bar keeps a
 * total and a progress, repaints on each change and passes both to paintProgressBar from
 * drawContents. The dialog forwards values to its bar; the long operation has to ask it whether
 * Cancel was pressed.
 */
#include "RezovoProgressBar.h"

#include "gui/style/RezovoLinearGradient.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

void paintGaugeBar(QPainter* painter, const QRect& rect, const QColor& color)
{
    if (rect.width() <= 0)
        return;
    // The colour is compared exactly, so a shade such as (0, 250, 0) gets code 57 like any other
    // colour not listed below.
    int code = 57;
    if (color == QColor(Qt::green))
        code = 54;
    else if (color == QColor(Qt::red))
        code = 55;
    else if (color == QColor(Qt::blue))
        code = 56;
    RezovoLinearGradient(code).paint(painter, rect, true, 0);
}

void paintProgressBar(QPainter* painter, int x, int y, int width, int height, int total, int done)
{
    painter->setPen(QColor(163, 163, 163));
    painter->drawLine(x + 1, y, x + width - 2, y);
    painter->drawLine(x + 1, y + height - 1, x + width - 2, y + height - 1);
    painter->drawLine(x, y + 1, x, y + height - 2);
    painter->drawLine(x + width - 1, y + 1, x + width - 1, y + height - 2);
    const int inner = width - 2;
    const QRect inside(x + 1, y + 1, inner, height - 2);
    if (total < 1 || done < 1) {
        paintGaugeBar(painter, inside, Qt::gray);
        return;
    }
    // Rounded up, so that any progress shows; never past the frame.
    const qint64 filled = (qint64(inner) * done + total - 1) / total;
    // With width 100, inner is 98: 1 of 1000 gives (98 + 999) / 1000 = 1 pixel, 50 of 100 gives
    // 4999 / 100 = 49, and 150 of 100 gives 147, cut to 98. The product is taken in 64 bits
    // because inner times a large done can overflow an int.
    const int blue = int(qMin<qint64>(filled, inner));
    paintGaugeBar(painter, QRect(x + 1 + blue, y + 1, inner - blue, height - 2), Qt::gray);
    paintGaugeBar(painter, QRect(x + 1, y + 1, blue, height - 2), Qt::blue);
}

RezovoProgressBar::RezovoProgressBar(QWidget* parent, const char* name, Qt::WindowFlags f) : Q3Frame(parent, name, f)
{
    setFrameStyle(QFrame::NoFrame);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

RezovoProgressBar::~RezovoProgressBar() = default;

void RezovoProgressBar::reset()
{
    // -1 is below 1, so the bar paints grey; the total is kept.
    m_progress = -1;
    repaint();
}

void RezovoProgressBar::setTotalSteps(int total)
{
    m_totalSteps = m_progress <= total ? total : -1;
    repaint();
}

void RezovoProgressBar::setProgress(int progress)
{
    m_progress = progress;
    // repaint() paints at once, so the bar moves even while a long operation keeps the event loop
    // from running.
    repaint();
}

void RezovoProgressBar::setProgress(int progress, int total)
{
    if (total != m_totalSteps)
        setTotalSteps(total);
    setProgress(progress);
}

QSize RezovoProgressBar::sizeHint() const
{
    // Polishing first lets the style settle the font before it is measured.
    ensurePolished();
    const QFontMetrics metrics = fontMetrics();
    QStyleOptionProgressBar option;
    option.initFrom(this);
    const QSize size(7 * style()->pixelMetric(QStyle::PM_ProgressBarChunkWidth, &option, this) +
                         4 * metrics.horizontalAdvance(QLatin1Char('0')),
                     metrics.height() + 8);
    return style()->sizeFromContents(QStyle::CT_ProgressBar, &option, size, this);
}

QSize RezovoProgressBar::minimumSizeHint() const
{
    return sizeHint();
}

void RezovoProgressBar::drawContents(QPainter* painter)
{
    const QRect rect = contentsRect();
    paintProgressBar(painter, rect.x(), rect.y(), rect.width(), rect.height(), m_totalSteps, m_progress);
}

RezovoProgressDialog::RezovoProgressDialog(const QString& labelText, const QString& cancelText, int, int maximum,
                                           QWidget* parent, Qt::WindowFlags f)
    : QDialog(parent, f)
{
    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel(labelText, this);
    layout->addWidget(m_label);
    m_bar = new RezovoProgressBar(this);
    m_bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    m_bar->setTotalSteps(maximum);
    layout->addWidget(m_bar);
    if (!cancelText.isEmpty()) {
        auto* row = new QHBoxLayout;
        row->addStretch();
        auto* button = new QPushButton(cancelText, this);
        connect(button, &QPushButton::clicked, this, &RezovoProgressDialog::cancelClicked);
        row->addWidget(button);
        layout->addLayout(row);
    }
}

RezovoProgressDialog::~RezovoProgressDialog() = default;

void RezovoProgressDialog::setValue(int value)
{
    m_bar->setProgress(value);
}

// Sets the flag and leaves the dialog open; nothing here clears the flag again.
void RezovoProgressDialog::cancelClicked()
{
    m_cancelled = true;
}
