// The window module's entry (kravenholt-window.so, with SDL2).
#include "WindowFront.h"
#include "sound/SdlSound.h"

// Opens the window, gives it an SDL sound device and passes ownership to the caller; when opening
// fails, returns null with the message in error.
extern "C" kh::app::FrontEnd* kh_front_open(const kh::app::FrontOptions& options, std::string& error) {
    auto window = kh::app::WindowFront::Open(options.windowScript, options.json);
    if (!window) {
        error = kh::app::WindowFront::Error();
        return nullptr;
    }
    window->KeepSoundDevice(kh::app::OpenSdlSound(*window));
    return window.release();
}
