#include "TextCodecDialog.h"

#include "project/options/BuiltinOptions.h"

QStringList TextCodecDialog::codecNames(bool withDefault, bool withGroups)
{
    return textCodecNames(withDefault, withGroups);
}
