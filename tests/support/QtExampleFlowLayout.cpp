// Qt's flow-layout example as it ships, under the class name of the header.
#define FlowLayout QtExampleFlowLayout
#include <flowlayout.cpp>
#undef FlowLayout
