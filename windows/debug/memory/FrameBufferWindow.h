/*
 * Declares a window that is also the receiver of its own memory reads and an object that sessions
 * save. Its four properties are the saved state, and their names serve as the attribute names, so
 * renaming one loses that value from existing sessions.
 */
#pragma once

// FrameBufferWindow: a block of target memory drawn as a picture of width x
// height pixels, one 32-bit word (0xRRGGBB in its low bits) per pixel.

#include "windows/debug/DisplayWindow.h"

#include "dwarf/MemoryDump.h"
#include "gui/core/ToolkitInterfaces.h"

#include <QImage>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

// DisplayWindow has to stay the first base, because moc expects the QObject base there.
class FrameBufferWindow : public DisplayWindow, public MemoryDump, public SessionObject {
    Q_OBJECT
    Q_PROPERTY(int bufferWidth READ bufferWidth WRITE setBufferWidth)
    Q_PROPERTY(int bufferHeight READ bufferHeight WRITE setBufferHeight)
    Q_PROPERTY(QString addressText READ addressText WRITE setAddressText)
    Q_PROPERTY(QString addressSpace READ addressSpace WRITE setAddressSpace)
public:
    // Both limits are inclusive and are applied by evaluate(), not by the setters.
    static constexpr int MaxWidth = 1280;
    static constexpr int MaxHeight = 1024;

    FrameBufferWindow(const QString& caption, QWidget* parent, const char* name = nullptr);
    ~FrameBufferWindow() override;

    QString defaultDockSite(const QString& perspective) override;

    int bufferWidth() const { return m_bufferWidth; }
    void setBufferWidth(int width);
    int bufferHeight() const { return m_bufferHeight; }
    void setBufferHeight(int height);
    QString addressText() const;
    void setAddressText(const QString& text);
    QString addressSpace() const;
    void setAddressSpace(const QString& name);
    void setAddress(uint address);

    // Needs no range, since setEntry() finds each pixel from the address alone.
    void setRange(quint32, int, int, quint32&) override {}
    void setEntry(quint32 address, quint32 value) override;

    void saveSession(QDomDocument& document, QDomElement& element, const QString& directory) override;
    void restoreSession(QDomDocument& document, QDomElement& element, const QString& directory) override;

    QLineEdit* widthField() const { return m_widthField; }
    QLineEdit* heightField() const { return m_heightField; }
    QLabel* imageLabel() const { return m_imageLabel; }
    const QImage& image() const { return m_image; }
    // True once evaluate() has accepted size and address, even if the read then failed.
    bool hasImage() const { return !m_image.isNull(); }
    QString shownMessage() const { return m_message; }

public slots:
    void reset() override;

private slots:
    void spaceSelected(int) {}
    void evaluate();
    void addressSpaceChanged(int) { evaluate(); }

protected:
    void update() override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void showImage();
    void showMessage(const QString& text);

    QLineEdit* m_addressField = nullptr;
    QLineEdit* m_widthField = nullptr;
    QLineEdit* m_heightField = nullptr;
    // Null when the debugger named no address spaces at construction; addressSpace() is then a
    // null string.
    QComboBox* m_spaceBox = nullptr;
    QToolButton* m_refreshButton = nullptr;
    QLabel* m_imageLabel = nullptr;
    // -1 stands for no usable size, both at the start and after evaluate() rejects a field.
    int m_bufferWidth = -1;
    int m_bufferHeight = -1;
    // Target address of the top left pixel.
    quint32 m_address = 0;
    QImage m_image;
    // The text now painted in the label, cleared when a picture takes its place.
    QString m_message;
};
