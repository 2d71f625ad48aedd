#include "platform/Module.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

#include "platform/Install.h"

namespace kh {

void* ModuleSymbol(const std::string& name, const char* symbol) {
    static std::mutex lock;
    static std::map<std::string, void*> open;
    const std::scoped_lock hold(lock);
    void*& handle = open[name];
    const std::string file = (InstalledDir("lib/kravenholt") / ("kravenholt-" + name + ".so")).string();
    if (!handle) {
        // Every symbol bound now, so a module that does not fit this program fails here and
        // not at its first call. Local: its symbols serve only lookups through this handle.
        handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            open.erase(name);
            const char* why = ::dlerror();
            throw ModuleError("the " + name + " module cannot be opened: " + (why ? why : file));
        }
    }
    ::dlerror();
    void* address = ::dlsym(handle, symbol);
    if (!address) throw ModuleError("the " + name + " module (" + file + ") has no " + symbol);
    return address;
}

}  // namespace kh
