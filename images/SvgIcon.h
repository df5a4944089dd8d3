#pragma once

// Icons drawn from SVG documents: the icon engine, the process-wide style text
// that replaces each empty "<style/>" element, and the constructor of an icon
// over an engine.

#include <QIconEngine>

class QIcon;

// Makes *storage an icon over a new SVGIconEngine of the NUL-terminated UTF-8
// document. Without copy the engine keeps the pointer, and the text must
// outlive the icon; with copy it keeps a copy of its own. A null storage does
// nothing.
void svgIcon(QIcon* storage, const char* utf8Svg, bool copy);

// Sets the style text to <style type="type">text</style>; empty text, which
// would insert an empty style element, clears it.
void setSvgIconStyle(const QString& text, const QString& type);
// The style text every "<style/>" is replaced with; empty by default.
QString svgIconStyle();
// The bytes an engine parses: the document with every "<style/>" replaced by
// the style text when that is set.
QByteArray svgIconDocument(const char* utf8Svg);

// Renders its document into a picture of at most 16 x 16 pixels whatever size
// is asked for, and keeps the renderings in the shared pixmap cache under its
// serial number, the size, the mode and the state.
class SVGIconEngine : public QIconEngine {
public:
    SVGIconEngine(const char* utf8Svg, bool copy);
    ~SVGIconEngine() override;

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine* clone() const override;

    const char* document() const { return text; }
    bool ownsDocument() const { return owned; }
    unsigned serialNumber() const { return serial; }

    // The shared pixmap cache's key of a rendering of this engine.
    QString cacheKey(const QSize& size, QIcon::Mode mode, QIcon::State state) const;
    // The next serial number an engine takes.
    static unsigned nextSerialNumber();

private:
    SVGIconEngine(const char* utf8Svg, bool copy, unsigned serialNumber);

    const char* text;
    bool owned;
    unsigned serial;
};
