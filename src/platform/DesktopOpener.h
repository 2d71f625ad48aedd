#pragma once
// Hands an opened address to the desktop's opener program (xdg-open) as a single argument,
// with no shell in between, so nothing in the address is ever run as a command. Opt-in: the
// app command wires it into ApplicationState::urlOpener only with --open-links.
#include <functional>
#include <string>

namespace kh {

// An opener that starts `program` (looked up on PATH) with the address as its one argument
// and waits for it; a program that cannot be started is logged.
std::function<void(const std::string&)> DesktopOpener(std::string program = "xdg-open");

}  // namespace kh
