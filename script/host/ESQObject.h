#pragma once
// A toolkit object that is also a script host class: scripts read and write
// its declared properties by name with SetProperty and GetProperty, values
// converted by the property's current type. A base for environment classes
// that show their properties to scripts.
#include "script/engine/ESClass.h"

#include <QObject>

class ESQObject : public QObject, public ESClass {
    Q_OBJECT
public:
    enum MethodId { SetPropertyMethod = 0, GetPropertyMethod = 1 };

    ESQObject();
    ~ESQObject() override;

    // Makes the object "QObject" on the global object with the two methods.
    ESObject* install(ESContext* context) override;
    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
              ESValue* arguments) override;

    // SetProperty(name, value): the result is the name.
    void setScriptProperty(ESContext* context, ESValue* arguments);
    // GetProperty(name).
    void getScriptProperty(ESContext* context, ESValue* arguments);

private:
    // The property's index, inherited ones included; throws HException
    // "unknown property: " and the name when there is none.
    int propertyIndex(ESContext* context, const ESValue& propertyName);
};
