/*
 * Posts deferred focus events to a plain QObject and checks that focus moves once the queued event
 * is delivered, not when it is posted. A second event loses its widget while still queued; it must
 * arrive all the same and leave focus alone. The receiver's count tells an event that arrived and
 * did nothing from one that never came.
 */
#include "app/mainwindow/DeferredFocusEvent.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Delivers deferred focus events as the application object does.
class FocusEventReceiver : public QObject {
public:
    bool event(QEvent* event) override
    {
        if (event->type() != DeferredFocusEvent::eventType)
            return QObject::event(event);
        // The type equals QEvent::User, a value other classes may use too, so the cast confirms
        // the class before deliver() is called.
        if (auto* deferred = dynamic_cast<DeferredFocusEvent*>(event))
            deferred->deliver();
        ++delivered;
        return true;
    }
    int delivered = 0;
};

TEST(DeferredFocusEvent, FocusesItsWidgetWhenDeliveredUnlessItDied)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    auto* doomed = new QLineEdit(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(doomed);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    ASSERT_TRUE(first->hasFocus());

    FocusEventReceiver receiver;
    auto* event = new DeferredFocusEvent(second);
    EXPECT_EQ(event->type(), QEvent::User);
    QCoreApplication::postEvent(&receiver, event);
    // Nothing happens before the event loop is free.
    EXPECT_TRUE(first->hasFocus());
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_EQ(receiver.delivered, 1);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), second);

    auto* late = new DeferredFocusEvent(doomed);
    QCoreApplication::postEvent(&receiver, late);
    // The event was posted to the receiver, not to this widget, so deleting the widget leaves it
    // in the queue.
    delete doomed;
    EXPECT_EQ(late->widget(), nullptr);
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_EQ(receiver.delivered, 2);
    EXPECT_TRUE(second->hasFocus());
}

} // namespace
