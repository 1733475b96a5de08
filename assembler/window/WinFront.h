// The window front end of kvasmwin: the main window, the progress window,
// the help dialog and the about box on the FLTK toolkit, and the user
// interface that shows a run in them. The decisions of the main window live
// in its model (WinModel.h); this layer only mirrors them in widgets.
#ifndef KVASM_WINFRONT_H
#define KVASM_WINFRONT_H

#include <string>

#include "ToolBox.h"

namespace kvasm {

// Opens the connection to the display named by DISPLAY; false when there is
// none, and the program then runs headless.
bool OpenWindowDisplay();

// Window mode: shows the main window and runs its event loop. The program
// ends inside (through Exit, or after the run that Assemble starts), with
// the run's exit status.
[[noreturn]] void RunWindowFrontEnd(const std::string &programDirectory, const StartTime &start);

}  // namespace kvasm

#endif
