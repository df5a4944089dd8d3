#pragma once
// The "HSSys" object: files, directories, child processes, CRC-32, byte
// packing and the Yes/No question.
#include "script/engine/ESClass.h"

#include <QStringList>

class HSSysESClass : public ESClass {
public:
    HSSysESClass();

    ESObject* install(ESContext* context) override;
    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
              ESValue* arguments) override;

    // The output and error lines of the last waited run.
    QStringList runStdout;
    QStringList runStderr;
};
