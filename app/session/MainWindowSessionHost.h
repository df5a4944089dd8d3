#pragma once

// The main window as the session file sees it: its session windows, stored
// properties and open editors, and the openers that bring editors back.

#include "SessionDocument.h"

class RezovoWindow;

class MainWindowSessionHost : public SessionHost {
public:
    explicit MainWindowSessionHost(RezovoWindow* window) : m_window(window) {}

    QMap<QString, SessionObject*> sessionObjects() const override;
    QObject* mainWindowObject() const override;
    QList<SessionEditor> openEditors() const override;
    void applySessionProperties() override;
    QObject* openBinary(const QString& path, const QString& windowGroup) override;
    QObject* openText(const QString& path, const QString& codecName, const QString& windowGroup, int line, int column,
                      int top, int left) override;
    QObject* openByType(const QString& path) override;
    void activateEditor(QObject* editor) override;

private:
    RezovoWindow* m_window;
};
