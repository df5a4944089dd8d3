#pragma once

// Connections by signature to documents and windows of later subsystems,
// made only where both ends offer them.

class QObject;

// Connects the signal to the slot (or signal) when both ends have them;
// plain signatures ("saved(Edit*)").
void connectOptional(QObject* sender, const char* signal, QObject* receiver, const char* slot);
