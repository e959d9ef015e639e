#pragma once

// A start that fails is reported where a user started from the applications
// menu can see it: in a dialog box as well as on standard error, since such a
// user has no terminal, and a Windows program has no console at all.

#include <QString>

#include <memory>
#include <string>

class QMessageBox;

namespace pomvee::app {

// "failed to run pomvee: REASON", the line standard error gets.
std::string startFailureLine(const std::string& reason);

// The dialog: the same line, and for a missing tray the program that runs
// without one. Enter or Escape closes it.
std::unique_ptr<QMessageBox> startFailureDialog(const std::string& reason, bool trayMissing);

// Prints the line, shows the dialog until it is closed, and gives the exit
// code of a failed start, 1.
int reportStartFailure(const std::string& reason, bool trayMissing);

}  // namespace pomvee::app
