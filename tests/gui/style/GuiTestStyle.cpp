// The widget tests of the gui library run under the application style.

#include "gui/style/RezovoStyle.h"

QStyle* zqGuiTestStyle(QStyle* fusion);

QStyle* zqGuiTestStyle(QStyle* fusion)
{
    return new RezovoStyle(fusion);
}
