#pragma once

// Switching the main window between perspectives: the part of the switch
// that moves windows, splitters, tool bars and HUDs below a main window.

#include <QString>

class QWidget;

// Saves every splitter below root under the old name, places every window
// group's tool windows for the new one, applies it to every titled tool bar,
// restores the splitters under the new name and brings every HUD to it.
void switchPerspective(QWidget* root, const QString& from, const QString& to);
