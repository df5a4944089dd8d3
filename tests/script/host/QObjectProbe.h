#pragma once
// A toolkit object with properties of the kinds the QObject wrapper
// converts: bool, int, uint, string list, an enumeration and a double.
#include "script/host/ESQObject.h"

#include <QStringList>

class QObjectProbe : public ESQObject {
    Q_OBJECT
    Q_PROPERTY(bool flag MEMBER flag)
    Q_PROPERTY(int count MEMBER count)
    Q_PROPERTY(uint size MEMBER size)
    Q_PROPERTY(QStringList names MEMBER names)
    Q_PROPERTY(Side side MEMBER side)
    Q_PROPERTY(double ratio MEMBER ratio)
public:
    enum Side { Left, Right };
    Q_ENUM(Side)

    bool flag = false;
    int count = 0;
    uint size = 0;
    QStringList names;
    Side side = Left;
    double ratio = 0.5;
};
