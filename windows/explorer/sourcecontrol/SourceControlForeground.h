#pragma once

// The GUI thread's hold on the source-control provider: the explorer's work
// timer stops, the status thread ends and its posted result is handled,
// then the mutex is held until the section ends. Every wait is bounded, so
// a provider that hangs in the status thread leaves the section not
// entered (the caller reports it and abandons) instead of freezing the
// window.

#include <QPointer>
#include <QString>

class QTimer;

class SourceControlForegroundSection {
public:
    // A section whose calls take no events (no dialog, no event loop) and
    // that finds no query to wait for leaves a work timer due at once
    // running: it cannot fire before the section ends.
    explicit SourceControlForegroundSection(QTimer* workTimer, bool callsTakeEvents = true);
    ~SourceControlForegroundSection();
    SourceControlForegroundSection(const SourceControlForegroundSection&) = delete;
    SourceControlForegroundSection& operator=(const SourceControlForegroundSection&) = delete;

    bool entered() const { return m_entered; }

    // Set while the GUI thread holds a section.
    static bool held();
    // The bound of the waits, 30 s unless a test sets another.
    static int waitLimit();
    static void setWaitLimit(int milliseconds);
    // The box that says the provider does not answer.
    static void reportNoAnswer();

private:
    QPointer<QTimer> m_timer;
    bool m_entered = false;
};
