/*
 * Runs a byte string as a list of operations: runShapeModel takes an opcode and its arguments from
 * ShapeModelInput, picks target shapes by index among those now on the canvas, and applies the
 * operation. After each one shapeModelConsistent walks the links between shapes and the view, and
 * the first broken link ends the run. The XML is written and read back once, after the last
 * operation, and only if every check held. Three small subclasses supply the handle answers for
 * the star, the cross and the line.
 */
#pragma once

// Shapes, connections, handle moves, deletions and pointer input decoded
// from outside bytes, on one canvas with a view. Each operation is a byte
// and a few argument bytes; geometry is signed 16-bit, handle indexes any
// byte. Answers false when a shape, a connector end, a child or the view
// refers to a shape that is no longer on the canvas, or when the written
// XML does not read back.

#include "windows/shapes/ShapeView.h"

#include <QApplication>
#include <QByteArray>
#include <QDomDocument>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

class ShapeHarnessStar : public ShapeStar {
public:
    using ShapeStar::ShapeStar;
    int handleCount() const override { return 1; }
    ShapeHandle handle(int index) const override
    {
        ShapeHandle h;
        // The single handle sits at the middle of the top edge: x 10 and width 40 put it at 30.
        // Any other index gets a default handle.
        if (index == 0) {
            h.x = x() + width() / 2;
            h.y = y();
            h.kind = HandleParameter;
        }
        return h;
    }
};

class ShapeHarnessCross : public ShapeCross {
public:
    using ShapeCross::ShapeCross;
    int handleCount() const override { return 10; }
    ShapeHandle handle(int index) const override
    {
        // The count is fixed at ten but the list comes from handles(), so the index is checked
        // against the list itself, and a negative one gives a default handle.
        const QVector<ShapeHandle> all = handles();
        return index >= 0 && index < all.size() ? all[index] : ShapeHandle();
    }
};

class ShapeHarnessLine : public ShapeObjectLine {
public:
    using ShapeObjectLine::ShapeObjectLine;
    int handleCount() const override { return 0; }
    ShapeHandle handle(int) const override { return ShapeHandle(); }
};

class ShapeModelInput {
public:
    explicit ShapeModelInput(const QByteArray& bytes) : m_bytes(bytes) {}
    bool atEnd() const { return m_at >= m_bytes.size(); }
    // Past the end this gives 0 and leaves the position alone, so an operation cut off by the end
    // of the input still runs, with zero arguments.
    uint8_t byte() { return m_at < m_bytes.size() ? uint8_t(m_bytes[m_at++]) : 0; }
    int16_t number()
    {
        // High byte first: 0xFF 0x38 gives -200. It is read in its own statement because the
        // operands of | have no fixed evaluation order.
        const uint8_t high = byte();
        return int16_t(high << 8 | byte());
    }

private:
    QByteArray m_bytes;
    int m_at = 0;
};

inline bool shapeModelConsistent(const ShapeCanvas& canvas, const ShapeView& view)
{
    const QList<ShapeObject*>& shapes = canvas.shapes();
    // Null counts as known, since a link may be unset. Only addresses are compared, so asking
    // about a shape never reads from it.
    const auto known = [&](const ShapeObject* shape) {
        return !shape || shapes.contains(const_cast<ShapeObject*>(shape));
    };
    for (ShapeObject* shape : shapes) {
        if (!known(shape->parentShape()))
            return false;
        // Membership is tested before the child's parent is read, so a child that has left the
        // canvas is reported without being dereferenced.
        for (ShapeObject* child : shape->children())
            if (!known(child) || child->parentShape() != shape)
                return false;
        if (auto* connector = qobject_cast<ShapeObjectBezierCurve*>(shape))
            for (int end = 0; end < 4; ++end)
                if (!known(connector->slot(end).shape))
                    return false;
    }
    return known(view.selectedShape()) && known(view.pressedShape()) && known(view.newConnector());
}

inline void sendMouse(ShapeView& view, QEvent::Type type, QPoint pos)
{
    // The button state describes the moment after the event: none is held after a release, while a
    // press or move has the left button down, so moves act as drags.
    QMouseEvent event(type, pos, pos, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
}

inline bool runShapeModel(const QByteArray& bytes)
{
    ShapeCanvas canvas;
    // Declared after the canvas, so the view is destroyed before the canvas it points to.
    ShapeView view(&canvas);
    view.resize(200, 160);
    ShapeModelInput in(bytes);
    // The index wraps, so with three shapes 7 picks the second. Null comes back only for an empty
    // canvas.
    const auto pick = [&](uint8_t index) -> ShapeObject* {
        const QList<ShapeObject*>& shapes = canvas.shapes();
        return shapes.isEmpty() ? nullptr : shapes[index % shapes.size()];
    };
    bool ok = true;
    int steps = 0;
    // The counter is raised before the comparison, so at most 1999 operations run, however long
    // the input is.
    while (!in.atEnd() && ok && ++steps < 2000) {
        const uint8_t op = in.byte();
        switch (op % 20) {
        case 0:
        case 1: {
            // Each number has its own statement to fix the order in which the bytes are read;
            // inside an argument list that order would be up to the compiler.
            const int x = in.number();
            const int y = in.number();
            const int w = in.number();
            const int h = in.number();
            switch (in.byte() % 8) {
            case 0:
                new ShapePage(x, y, w, h, &canvas);
                break;
            case 1:
                new ShapeRectangle(x, y, w, h, &canvas);
                break;
            case 2:
                new ShapeDiamond(x, y, w, h, &canvas);
                break;
            case 3:
                new ShapeOval(x, y, w, h, &canvas);
                break;
            case 4:
                new ShapeHarnessStar(x, y, w, h, in.byte() % 12, &canvas);
                break;
            case 5:
                new ShapeHarnessCross(x, y, w, h, &canvas);
                break;
            case 6:
                new ShapeHarnessLine(&canvas);
                break;
            default:
                new ShapeObjectBezierCurve(&canvas);
                break;
            }
            break;
        }
        case 2:
            // Children, connector ends or the view may refer to the deleted shape; the check after
            // the switch requires those links to be gone. Deleting null does nothing.
            delete pick(in.byte());
            break;
        case 3: {
            ShapeObject* parent = pick(in.byte());
            ShapeObject* child = pick(in.byte());
            // Testing the parent is enough, because both picks are null together. Both may also
            // name the same shape, or a child may be picked as the parent of its own ancestor.
            if (parent)
                parent->addChild(child);
            break;
        }
        case 4: {
            ShapeObject* shape = pick(in.byte());
            // The cast makes handle indexes signed, so 0xFF becomes -1 and negative indexes are
            // tried too.
            const int index = int8_t(in.byte());
            // With the low bit clear no further byte is taken for the other shape, so this
            // operation uses four or five argument bytes.
            ShapeObject* other = in.byte() & 1 ? pick(in.byte()) : nullptr;
            const int otherIndex = int8_t(in.byte());
            if (shape)
                shape->connectHandle(index, other, otherIndex);
            break;
        }
        case 5: {
            ShapeObject* shape = pick(in.byte());
            const int index = int8_t(in.byte());
            const ShapePoint point(in.number(), in.number());
            if (shape)
                shape->moveHandle(index, point);
            break;
        }
        case 6:
            if (ShapeObject* shape = pick(in.byte())) {
                shape->setX(in.number());
                shape->setY(in.number());
            }
            break;
        case 7:
        case 8:
        case 9: {
            // The view is 200 by 160, so y stays inside it while x can reach 255, past the right
            // edge.
            const QPoint pos(in.byte(), in.byte() % 160);
            // Press, move and release are separate operations, so a release may come without a
            // press, and a shape may be deleted in the middle of a drag.
            const QEvent::Type type = op % 20 == 7   ? QEvent::MouseButtonPress
                                      : op % 20 == 8 ? QEvent::MouseMove
                                                     : QEvent::MouseButtonRelease;
            sendMouse(view, type, pos);
            break;
        }
        case 10: {
            static const int keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Tab, Qt::Key_A};
            QKeyEvent key(QEvent::KeyPress, keys[in.byte() % 4], Qt::NoModifier);
            QApplication::sendEvent(&view, &key);
            break;
        }
        case 11:
            if (ShapeObject* shape = pick(in.byte()))
                shape->setText(QString::fromLatin1(QByteArray(in.byte() % 6, 'x')));
            break;
        case 12:
            if (ShapeObject* shape = pick(in.byte())) {
                shape->setShadowColor(in.byte() & 1 ? QColor(Qt::gray) : QColor());
                shape->setPenWidth(in.byte() % 4);
                shape->setSize(in.number(), in.number());
            }
            break;
        case 13:
            canvas.clear();
            break;
        case 14:
            view.setSelectedShape(pick(in.byte()));
            break;
        case 15: {
            // The painter is declared after the pixmap so that it ends before its target is
            // destroyed.
            QPixmap pixmap(view.size());
            QPainter painter(&pixmap);
            view.render(&painter);
            break;
        }
        case 16:
            // If the pick is no oval, the flag byte is not consumed and becomes the next opcode.
            if (auto* oval = qobject_cast<ShapeOval*>(pick(in.byte())))
                oval->setStart(in.byte() & 1);
            break;
        case 17:
            if (auto* connector = qobject_cast<ShapeObjectBezierCurve*>(pick(in.byte())))
                connector->setCaptionPos(int8_t(in.byte()));
            break;
        default: {
            ShapeObject* shape;
            int index;
            // Opcodes 18 and 19 arrive here. The hit test's answers are dropped; only the call
            // itself is exercised.
            view.handleAt(shape, index, QPoint(in.number(), in.number()), int8_t(in.byte()));
            break;
        }
        }
        ok = shapeModelConsistent(canvas, view);
    }
    if (ok) {
        QDomDocument doc;
        QDomElement root = doc.createElement(QStringLiteral("diagram"));
        doc.appendChild(root);
        int states = 0;
        for (ShapeObject* shape : canvas.shapes()) {
            shape->writeXml(doc, root);
            // The comparison adds 1 for an oval and 0 otherwise. The document read back must hold
            // exactly that many "state" elements, so a lost or extra one fails the run.
            states += qobject_cast<ShapeOval*>(shape) != nullptr;
        }
        QDomDocument back;
        ok = back.setContent(doc.toByteArray()) &&
             back.documentElement().elementsByTagName(QStringLiteral("state")).size() == states;
    }
    canvas.clear();
    return ok;
}
