#pragma once
// The life of the process: the windows created at start in their order, the start-up
// sequence that opens the last database, and the message loop.

class TFDExch;
class TFormA;
class TSplashForm;

// Ties the backup page's controls to the options: each change goes into the option store.
void installBackupPageOptions(TFDExch& page);

// Creates the main window and the windows the program keeps from its start, in the order
// of the start (the splash window, when given, shows the progress).
TFormA* CreateProgramWindows(TSplashForm* splash);
// Releases every window CreateProgramWindows made (the main window last).
void DestroyProgramWindows();

// The program's name on the desktop: the application's name and its title "Vorlind",
// which the desktop shows for the program's windows and message boxes take as caption.
void SetProgramIdentity();

// The program's entry: application, splash window, windows, start-up sequence, message
// loop. Returns the exit code.
int RunProgram(int argc, char** argv);
