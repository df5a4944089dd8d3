#pragma once

// The printf and scanf codes of the installation's compiler driver, made from
// the link step's printf/scanf options.

#include <QString>

class ProjectElement;
class StandardProjectSystem;

QString driverPrintfCode(StandardProjectSystem* system, ProjectElement* element, const QString& configuration);
QString driverScanfCode(StandardProjectSystem* system, ProjectElement* element, const QString& configuration);
