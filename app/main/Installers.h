#pragma once

// The subsystems' installers, run in folder order once the main window
// exists; each registers its services, tool windows, session objects,
// document factories, file types and filters with the window.

class RezovoWindow;

void runInstallers(RezovoWindow* window);
