#pragma once

// TextCodecDialog: the names of the text encodings the environment offers.

#include <QStringList>

class TextCodecDialog {
public:
    // "Default~~Common" (withDefault), "UTF-8~~Common", then the ISO, code
    // page, Eastern and other groups: 43 names besides the default. Without
    // withGroups each name is cut before "~~".
    static QStringList codecNames(bool withDefault, bool withGroups);
};
