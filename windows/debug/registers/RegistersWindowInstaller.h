#pragma once

// Makes the registers window and keeps its view records in the session.

class RezovoWindow;

void installRegistersWindow(RezovoWindow* window);
