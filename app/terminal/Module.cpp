// The terminal module's entry (kravenholt-terminal.so, with ncurses).
#include "TerminalFront.h"

extern "C" kh::app::FrontEnd* kh_front_open(const kh::app::FrontOptions& options, std::string&) {
    return new kh::app::TerminalFront(options.json);
}
