#pragma once

// installPackages: makes the Downloads window (role "Downloads") and the
// package system with its packages directory from the settings, registers
// the package archive as the project model's archive and the package service
// through which the main window reaches them. Nothing is fetched before the
// main window is shown.

class RezovoWindow;

void installPackages(RezovoWindow* window);
