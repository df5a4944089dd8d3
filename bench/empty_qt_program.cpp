// A Qt program that makes its application object and returns: the start-up
// every Qt command-line program pays.
#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    return 0;
}
