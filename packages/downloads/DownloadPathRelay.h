#pragma once

// Hands a finished download's file to a slot that takes its path, then
// deletes itself. A child of the receiver, so it goes with it.

#include <QByteArray>
#include <QObject>

struct DownloadInfo;

class DownloadPathRelay : public QObject {
    Q_OBJECT
public:
    // slot as SLOT() writes it: "1name(QString)".
    DownloadPathRelay(QObject* receiver, const char* slot);

public slots:
    void finished(const DownloadInfo& info);

private:
    QByteArray m_slot;
};
