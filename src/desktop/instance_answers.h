#pragma once

// How the running program meets later starts and the end of the session.

#include <QWidget>

#include <functional>
#include <string_view>

#include "desktop/single_instance.h"

namespace pomvee::desktop {

// Gives the process its reverse-domain identity on Windows (the
// AppUserModelID the Start-menu shortcut carries too), so that the taskbar and
// notifications name it after the program rather than its file; elsewhere
// nothing. Before the first window.
void applyProcessAppIdentity(std::string_view appId);

// Shows the window without taking the keyboard: the user may be typing
// elsewhere when the program starts at sign-in.
void showInBackground(QWidget& window);

// A later start's Show brings the window back from the tray or from being
// minimised, raised and activated; its quit runs `saveAndQuit`.
void answerLaterStarts(InstanceGuard& guard, QWidget& window, std::function<void()> saveAndQuit);

// When the session is about to end (sign-out, restart, shutdown), `saveNow`
// runs, once for each time the system asks (a cancelled end, then the real
// one: twice), and must have the pet on the disk when it returns: the system
// ends the process soon after. Nothing asks the user anything.
void saveWhenSessionEnds(std::function<void()> saveNow);

}  // namespace pomvee::desktop
