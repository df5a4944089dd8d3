#pragma once

// The single-instance message decoder on one outside input (the bytes a peer
// sent), shared by the fuzz target and the mutation test. Answers false when
// the decoder yields anything but a clean absolute path of an existing file,
// or disagrees with the frame size it reports.

#include "app/services/SingleInstanceMessage.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>

inline bool runSingleInstanceMessageInput(const QByteArray& input)
{
    const int size = singleInstanceFrameSize(input);
    if (size < -1 || size > 4 + kMaximumSingleInstanceMessageBytes || (size > 0 && size < 4))
        return false;
    const QString path = decodeSingleInstanceMessage(input);
    if (path.isEmpty())
        return true;
    return size == input.size() && QDir::isAbsolutePath(path) && QDir::cleanPath(path) == path &&
           QFileInfo(path).isFile() && encodeSingleInstanceMessage(path) == input;
}
