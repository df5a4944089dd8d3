#pragma once

// Binary editors over given bytes for the widget tests, and steps run on the
// next modal dialog.

#include "windows/binary/BinaryEdit.h"
#include "windows/binary/FileBinaryEdit.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// An editor of the bytes, shown with room for rows rows of the view.
inline std::unique_ptr<BinaryEdit> makeBinaryEdit(const QByteArray& bytes, int rows = 8)
{
    auto* store = new FileBinaryEdit(Path());
    store->setData(bytes);
    auto editor = std::make_unique<BinaryEdit>(nullptr, "edit", Qt::WindowFlags(), store);
    editor->resize(800, editor->fontHeight() * rows);
    return editor;
}

inline void showActive(QWidget* widget)
{
    widget->show();
    QApplication::setActiveWindow(widget);
    widget->activateWindow();
    widget->setFocus();
    QApplication::processEvents();
}

// Runs the step on the next modal dialog once it shows, from a timer started
// now; call it right before the call that shows the dialog.
inline void onModal(std::function<void(QWidget*)> step, int triesLeft = 500)
{
    QTimer::singleShot(triesLeft > 450 ? 0 : 10, [step, triesLeft] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible())
            step(modal);
        else if (triesLeft > 0)
            onModal(step, triesLeft - 1);
        else
            ADD_FAILURE() << "no modal dialog appeared";
    });
}

inline void writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray readFile(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}
