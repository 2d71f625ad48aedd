#pragma once
// The optional parts of the program (the window, the terminal view, the web request) are
// modules: shared objects opened the first time they are used, so a run that needs none of
// them never loads SDL, ncurses or libcurl. A module "NAME" is the file
// "kravenholt-NAME.so" in lib/kravenholt beside the binary's folder (platform/Install.h). A
// module stays open until the process ends: objects it made may outlive any one user.
#include <stdexcept>
#include <string>

namespace kh {

// A module or one of its entries could not be opened; the message says which and why.
class ModuleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The address of `symbol` in module `name`, opening the module on first use (any thread).
// Throws ModuleError.
void* ModuleSymbol(const std::string& name, const char* symbol);

// `symbol` of `name` as the function type F (its declaration, so that both sides agree).
template <class F>
F* ModuleFunction(const std::string& name, const char* symbol) {
    return reinterpret_cast<F*>(ModuleSymbol(name, symbol));
}

}  // namespace kh
