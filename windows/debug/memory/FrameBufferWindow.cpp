/*
 * Reads a block of target words into an image and shows it, or a short message in its place.
 * evaluate() is the central step: it checks the size fields, works out the address, allocates
 * m_image and calls showImage(), which has the debugger deliver the words to setEntry() and then
 * copies the image to the label. Return in a field, the Refresh button, a choice of memory space
 * and update() all lead there. The property setters only fill the controls, so a restored session
 * shows its picture at the next evaluation.
 */
#include "FrameBufferWindow.h"

#include "app/mainwindow/RezovoWindow.h"
#include "base/HException.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "dwarf/VariableListBuilder.h"
#include "dwarf/expression/ExpressionValue.h"
#include "dwarf/expression/ParserException.h"
#include "gui/style/RezovoLinearGradient.h"
#include "gui/style/WidgetStrip.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "images/Icons.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDomElement>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

FrameBufferWindow::FrameBufferWindow(const QString& caption, QWidget* parent, const char* name)
    : DisplayWindow(caption, QIcon(), caption, parent, name, 0, true)
{
    WidgetStrip* strip = dockToolbar();
    auto* row = new QWidget(strip);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->setSpacing(0);
    SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
    const QStringList spaces = debugger ? debugger->addressSpaceNames() : QStringList();
    // The box exists only if the debugger names address spaces at this moment. Otherwise
    // m_spaceBox stays null for the life of the window, and the methods that use it test for that.
    if (!spaces.isEmpty()) {
        layout->addWidget(new QLabel(QStringLiteral("Memory: "), row));
        m_spaceBox = new RezovoComboBox(row, "MemorySpaceCombo:flat");
        m_spaceBox->setFocusPolicy(Qt::NoFocus);
        m_spaceBox->addItems(spaces);
        layout->addWidget(m_spaceBox);
        layout->addSpacing(5);
        // activated is emitted for a choice by the user, not for changes made in code, so
        // refilling the box in update() starts no evaluation of its own.
        connect(m_spaceBox, QOverload<int>::of(&QComboBox::activated), this, &FrameBufferWindow::addressSpaceChanged);
    }
    auto edit = [&](const char* objectName, const QString& hint) {
        auto* field = new RezovoLineEdit(row, objectName);
        field->setHintShownWithFocus(false);
        field->setDescription(hint);
        connect(field, &QLineEdit::returnPressed, this, &FrameBufferWindow::evaluate);
        return field;
    };
    layout->addWidget(new QLabel(QStringLiteral("Address: "), row));
    m_addressField = edit("memory-address-line-edit:flat", QString());
    layout->addWidget(m_addressField);
    layout->addSpacing(5);
    layout->addWidget(new QLabel(QStringLiteral("Size: "), row));
    m_widthField = edit("frame-buffer-width-line-edit:flat", QStringLiteral("Width"));
    layout->addWidget(m_widthField);
    layout->addSpacing(2);
    layout->addWidget(new QLabel(QString(QChar(0xD7)), row));
    layout->addSpacing(2);
    m_heightField = edit("frame-buffer-height-line-edit:flat", QStringLiteral("Height"));
    layout->addWidget(m_heightField);
    layout->addSpacing(5);
    m_refreshButton = new QToolButton(row);
    m_refreshButton->setAutoRaise(true);
    m_refreshButton->setText(QStringLiteral("Refresh"));
    m_refreshButton->setToolTip(QStringLiteral("Refresh"));
    m_refreshButton->setIcon(*refreshIcon());
    // Stays disabled until showImage() has found the address readable.
    m_refreshButton->setEnabled(false);
    connect(m_refreshButton, &QToolButton::pressed, this, &FrameBufferWindow::evaluate);
    layout->addWidget(m_refreshButton);
    layout->addStretch();
    strip->addWidget(row);

    auto* container = new QWidget(this);
    container->setAutoFillBackground(true);
    container->setBackgroundRole(QPalette::Base);
    auto* grid = new QVBoxLayout(container);
    // The stretches on all four sides keep the label, which has a fixed size, in the middle.
    grid->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addStretch();
    m_imageLabel = new QLabel(container);
    middle->addWidget(m_imageLabel);
    middle->addStretch();
    grid->addLayout(middle);
    grid->addStretch();
    boxLayout()->addWidget(container, 100);
    if (RezovoWindow* window = mainWindow())
        connect(window, &RezovoWindow::invalidateMemoryWindows, this, &DisplayWindow::invalidate);
    // No image exists yet, so this reads no memory and only puts up a message.
    showImage();
}

FrameBufferWindow::~FrameBufferWindow() = default;

QString FrameBufferWindow::defaultDockSite(const QString&)
{
    return QStringLiteral("DockLeftBottom");
}

// Changes the number and its field, not the picture. The early return also keeps the field blank
// when a session saved -1, the initial value, instead of writing "-1" into it.
void FrameBufferWindow::setBufferWidth(int width)
{
    if (width == m_bufferWidth)
        return;
    m_bufferWidth = width;
    m_widthField->setText(QString::number(width));
}

void FrameBufferWindow::setBufferHeight(int height)
{
    if (height == m_bufferHeight)
        return;
    m_bufferHeight = height;
    m_heightField->setText(QString::number(height));
}

QString FrameBufferWindow::addressText() const
{
    return m_addressField->text();
}

void FrameBufferWindow::setAddressText(const QString& text)
{
    m_addressField->setText(text);
}

QString FrameBufferWindow::addressSpace() const
{
    return m_spaceBox ? m_spaceBox->currentText() : QString();
}

void FrameBufferWindow::setAddressSpace(const QString& name)
{
    if (!m_spaceBox)
        return;
    // A name that is not in the box leaves the current choice as it is.
    const int index = m_spaceBox->findText(name);
    if (index >= 0)
        m_spaceBox->setCurrentIndex(index);
}

void FrameBufferWindow::setAddress(uint address)
{
    // Written as an expression that evaluate() can parse: 536870912 becomes "0x20000000".
    m_addressField->setText(QStringLiteral("0x") + QString::number(address, 16));
}

// Receives the words of the read that showImage() starts and places each by its address, so they
// may come in any order. With a width of 320 and m_address 0x20000000, the word at 0x20000504 has
// offset 1284 and index 321, which is x 1, y 1.
void FrameBufferWindow::setEntry(quint32 entryAddress, quint32 value)
{
    if (m_image.isNull() || m_bufferWidth <= 0)
        return;
    const quint64 offset = quint32(entryAddress - m_address);
    const quint64 pixels = quint64(m_bufferWidth) * quint64(m_bufferHeight);
    // Ignores words outside the picture. The first test is needed because the unsigned subtraction
    // wraps for an address below the start; the second keeps setPixel() within the image.
    if (entryAddress < m_address || offset >= pixels * 4)
        return;
    const quint64 index = offset / 4;
    // The top byte of the word is dropped and replaced by full opacity: 0x12345678 is stored as
    // 0xFF345678.
    m_image.setPixel(int(index % quint64(m_bufferWidth)), int(index / quint64(m_bufferWidth)),
                     0xFF000000u | (value & 0xFFFFFFu));
}

void FrameBufferWindow::showMessage(const QString& text)
{
    m_message = text;
    const QFontMetrics metrics(font());
    // The text's size plus 32 by 22 pixels: a text of 100 by 16 gives a picture of 132 by 38.
    const QSize size(metrics.horizontalAdvance(text) + 30 + 2, metrics.height() + 20 + 2);
    QPixmap picture(size);
    // A new pixmap has undefined contents, which would show wherever the badge does not paint.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    paintRoundedBadge(RezovoLinearGradient(0xF21), &painter, text, font(), QRect(QPoint(0, 0), size), Qt::AlignCenter,
                      -1, 15, 10, 7, 0);
    // Painting has to end before the label takes the pixmap.
    painter.end();
    m_imageLabel->setPixmap(picture);
    m_imageLabel->setFixedSize(size);
}

void FrameBufferWindow::reset()
{
    showMessage(QStringLiteral("No target connection"));
    m_refreshButton->setEnabled(false);
}

void FrameBufferWindow::evaluate()
{
    // The old image goes first, so after any early return below m_image is null.
    m_image = QImage();
    bool ok = false;
    const int width = m_widthField->text().toInt(&ok);
    // Accepts 1 to MaxWidth: 1280 passes, while 1281, 0, "abc" and an empty field all give -1. The
    // height follows the same rule with its own limit.
    m_bufferWidth = ok && width > 0 && width <= MaxWidth ? width : -1;
    const int height = m_heightField->text().toInt(&ok);
    m_bufferHeight = ok && height > 0 && height <= MaxHeight ? height : -1;
    if (m_bufferWidth < 0 || m_bufferHeight < 0)
        return;
    SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
    if (!targetConnected() || !debugger) {
        reset();
        return;
    }
    // An empty address field means address 0.
    quint32 address = 0;
    const QString text = m_addressField->text();
    if (!text.isEmpty()) {
        EvaluationContext context;
        // Names in the expression are looked up in the frame selected in the main window; a
        // negative index is taken as frame 0.
        if (RezovoWindow* window = mainWindow())
            context.frame = debugger->frame(qMax(0, window->currentFrameIndex()));
        try {
            ExpressionValue value;
            if (!debugger->evaluateValue(context, text, value))
                return;
            // Only the low 32 bits count: 0x100000010 gives 0x10.
            address = quint32(value.rawBits());
        } catch (const ParserException&) {
            return;
        } catch (const HException&) {
            return;
        }
    }
    // Tests the start of the block only. A block that is readable in part goes on to the read.
    if (debugger->readableBytes(addressSpace(), address) == 0) {
        showRezovoMessageBox(RezovoMessageBox::Error, this, QStringLiteral("Target System"),
                             windowTitle() + QStringLiteral(" address error"),
                             QString::asprintf("Address 0x%08x not in a valid memory range", address), 1);
        return;
    }
    // Must be set before showImage(), since both the read and setEntry() count from it.
    m_address = address;
    m_image = QImage(m_bufferWidth, m_bufferHeight, QImage::Format_RGB32);
    showImage();
}

// Tests the connection first, then the image, then the memory, and the first one to fail decides
// the message.
void FrameBufferWindow::showImage()
{
    SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
    if (!targetConnected() || !debugger) {
        showMessage(QStringLiteral("No target connection"));
        return;
    }
    if (m_image.isNull()) {
        showMessage(QStringLiteral("Configuration error"));
        return;
    }
    try {
        if (debugger->readableBytes(addressSpace(), m_address) == 0) {
            // reset() disables Refresh but also puts up its own message, so the right one has to
            // follow it.
            reset();
            showMessage(QStringLiteral("Can't read memory"));
            return;
        }
        // Enabled before the read, so that a read that throws can be tried again.
        m_refreshButton->setEnabled(true);
        // Pixels the read does not deliver show black, never stale memory.
        m_image.fill(Qt::black);
        // Four bytes a pixel; at the largest size that is 5242880 bytes, well within an int. The
        // words arrive through setEntry(), and the pixmap made next shows what has been delivered
        // by then.
        debugger->dumpMemory(addressSpace(), m_address, quint32(m_bufferWidth * m_bufferHeight * 4), 4, true, this);
        const QPixmap pixmap = QPixmap::fromImage(m_image);
        if (pixmap.isNull()) {
            showMessage(QStringLiteral("Can't read memory"));
            return;
        }
        m_message.clear();
        m_imageLabel->setPixmap(pixmap);
        m_imageLabel->setFixedSize(pixmap.size());
    } catch (const MemoryAccessException&) {
        showMessage(QStringLiteral("Can't read memory"));
    } catch (const HException& error) {
        showMessage(QStringLiteral("Can't read memory"));
        if (RezovoWindow* window = mainWindow())
            window->showError(QString::fromStdString(error.message));
    }
}

void FrameBufferWindow::update()
{
    if (!targetConnected()) {
        reset();
        return;
    }
    SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
    const QStringList spaces = debugger ? debugger->addressSpaceNames() : QStringList();
    if (m_spaceBox && !spaces.isEmpty()) {
        // clear() loses the choice, so it is kept by name and set again. If the name is gone, the
        // first of the new entries stays current.
        const QString current = m_spaceBox->currentText();
        m_spaceBox->clear();
        m_spaceBox->addItems(spaces);
        setAddressSpace(current);
    }
    evaluate();
}

void FrameBufferWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepting the event without a menu keeps it from going on to the parent widget.
    event->accept();
}

void FrameBufferWindow::saveSession(QDomDocument& document, QDomElement& element, const QString&)
{
    QDomElement child = document.createElement(QStringLiteral("FrameBufferWindow"));
    const QMetaObject* meta = metaObject();
    // Starting at propertyOffset() leaves out inherited properties. A Q_PROPERTY added to this
    // class is saved and restored without a change here.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        child.setAttribute(QLatin1String(property.name()), property.read(this).toString());
    }
    element.appendChild(child);
}

void FrameBufferWindow::restoreSession(QDomDocument&, QDomElement& element, const QString&)
{
    if (element.isNull())
        return;
    // Takes the first child element, whatever its tag.
    const QDomElement child = element.firstChildElement();
    if (child.isNull())
        return;
    const QMetaObject* meta = metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // A property without an attribute keeps its present value.
        if (!child.hasAttribute(QLatin1String(property.name())))
            continue;
        const QString text = child.attribute(QLatin1String(property.name()));
        if (property.type() == QVariant::Int) {
            bool ok = false;
            const int value = text.toInt(&ok);
            // Text that is no number becomes 0, which evaluate() later rejects as a size.
            property.write(this, ok ? value : 0);
        } else {
            property.write(this, text);
        }
    }
}
