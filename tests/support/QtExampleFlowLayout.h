#pragma once

// Qt's flow-layout example (qtbase5-examples), compiled under another class
// name: the reference placement of the flow layout's tests and benchmark.

#define FlowLayout QtExampleFlowLayout
#include <flowlayout.h>
#undef FlowLayout
