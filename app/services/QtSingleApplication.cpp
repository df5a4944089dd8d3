#include "QtSingleApplication.h"

QtSingleApplication::QtSingleApplication(const QString& appId, int& argc, char** argv)
    : QApplication(argc, argv), m_id(appId)
{
}

bool QtSingleApplication::isRunning() const
{
    return false;
}

bool QtSingleApplication::sendMessage(const QString& message, int timeoutMs)
{
    (void)message;
    (void)timeoutMs;
    return false;
}

QString QtSingleApplication::id() const
{
    return m_id;
}
