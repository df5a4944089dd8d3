#pragma once

// QtSingleApplication: the widget application that finds an instance of
// itself already running and hands it messages.

#include <QApplication>
#include <QString>

class QtSingleApplication : public QApplication {
    Q_OBJECT
public:
    QtSingleApplication(const QString& appId, int& argc, char** argv);
    bool isRunning() const;
    bool sendMessage(const QString& message, int timeoutMs = 2000);
    QString id() const;

signals:
    void messageReceived(const QString& message);

private:
    QString m_id;
};
