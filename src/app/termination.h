#pragma once
// A clean end on SIGTERM, SIGINT and SIGHUP: the program closes its windows
// as their close buttons would (engines destroyed, temporary script copies
// deleted, positions and favorites saved) and leaves its event loop, instead
// of dying with decrypted scripts left in the temporary directory.

namespace vedaris {

/// Installs the handlers. The signal handler only writes the signal's number
/// to a pipe; the event loop reads it and does the closing, so no Qt call is
/// made inside the handler. Call once, after the application object exists.
void installTerminationHandler();

/// What a termination signal starts (also callable directly): closes open
/// menus and modal windows from the innermost out, each as by its close
/// button, waits until their loops have unwound, then closes the remaining
/// windows and quits the application.
void closeAllWindowsAndQuit();

} // namespace vedaris
