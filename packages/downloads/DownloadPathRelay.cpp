#include "DownloadPathRelay.h"

#include "DownloadsWindow.h"

#include <QMetaMethod>

DownloadPathRelay::DownloadPathRelay(QObject* receiver, const char* slot) : QObject(receiver), m_slot(slot) {}

void DownloadPathRelay::finished(const DownloadInfo& info)
{
    QObject* receiver = parent();
    if (receiver && m_slot.size() > 1 && info.errorString.isEmpty()) {
        const QByteArray method = QMetaObject::normalizedSignature(m_slot.constData() + 1);
        const int index = receiver->metaObject()->indexOfMethod(method.constData());
        if (index >= 0)
            receiver->metaObject()->method(index).invoke(receiver, Q_ARG(QString, info.file.toString()));
    }
    deleteLater();
}
