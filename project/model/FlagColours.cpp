#include "FlagColours.h"

QMap<QString, int> flagColorFills;

namespace {

const char* const kFlagColorNames[] = {
    "Red",        "Orange",    "Peach",       "Yellow",      "Green",       "Teal",       "Olive",
    "Blue",       "Purple",    "Maroon",      "Steel",       "Dark Steel",  "Gray",       "Dark Gray",
    "Charcoal",   "Dark Red",  "Dark Orange", "Dark Peach",  "Dark Yellow", "Dark Green", "Dark Teal",
    "Dark Olive", "Dark Blue", "Dark Purple", "Dark Maroon",
};

QStringList flagColorList;

} // namespace

QStringList flagColorNames()
{
    if (flagColorList.isEmpty()) {
        int number = 0;
        for (const char* name : kFlagColorNames) {
            const QString text = QLatin1String(name);
            flagColorList.append(text);
            flagColorFills.insert(text, ++number);
        }
    }
    return flagColorList;
}
