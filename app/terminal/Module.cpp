// The terminal module's entry (kravenholt-terminal.so, with ncurses, and SDL2 for its sound).
#include "TerminalFront.h"
#include "sound/SdlSound.h"

extern "C" kh::app::FrontEnd* kh_front_open(const kh::app::FrontOptions& options, std::string&) {
    auto* front = new kh::app::TerminalFront(options.json);
    front->KeepSoundDevice(kh::app::OpenSdlSound(*front));
    return front;
}
