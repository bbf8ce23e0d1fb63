/*
 * Opens a VST3 module binary with the platform loader, runs its entry function and looks up its
 * exports by name. The constructor records three things: the handle, whether the entry function
 * reported success, and a text error. isLoaded needs both the handle and a successful entry, so
 * createFactory returns nullptr for a module whose entry function failed. The destructor calls the
 * exit function only when the entry succeeded, and only then unloads the library. Every export
 * lookup, whether for the entry, the exit or GetPluginFactory, goes through findSymbol.
 */
#include "PluginModule.h"

#if defined (_WIN32)
 #include <windows.h>
#else
 #include <dlfcn.h>
#endif

#include <pluginterfaces/base/ipluginbase.h>

namespace
{
#if defined (_WIN32)
std::wstring widen (const std::string& utf8)
{
    // The first call asks for the buffer length in UTF-16 units. Because the input length is -1,
    // the input is read up to its terminator and the count includes the terminator. The second
    // call fills the buffer, and the resize then drops that terminator.
    const auto length = MultiByteToWideChar (CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::wstring wide ((size_t) length, L'\0');
    MultiByteToWideChar (CP_UTF8, 0, utf8.c_str(), -1, wide.data(), length);
    wide.resize ((size_t) length - 1);
    return wide;
}
#endif

using GetFactoryProc = Steinberg::IPluginFactory* (PLUGIN_API*)();
} // namespace

PluginModule::PluginModule (const std::string& binaryPath)
{
#if defined (_WIN32)
    handle = reinterpret_cast<void*> (LoadLibraryW (widen (binaryPath).c_str()));
    if (handle == nullptr)
    {
        error = "LoadLibraryW failed with error " + std::to_string (GetLastError());
        return;
    }
    using InitProc = bool (PLUGIN_API*)();
    if (auto init = reinterpret_cast<InitProc> (findSymbol ("InitDll")))
        entered = init();
    else
        error = "no InitDll export";
#else
    handle = dlopen (binaryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        error = dlerror();
        return;
    }
    using EntryProc = bool (PLUGIN_API*) (void*);
    if (auto entry = reinterpret_cast<EntryProc> (findSymbol ("ModuleEntry")))
        entered = entry (handle);
    else
        error = "no ModuleEntry export";
#endif
    // This covers an entry function that was found but returned false, which no branch above gives
    // a message for.
    if (handle != nullptr && ! entered && error.empty())
        error = "the module's entry function failed";
}

PluginModule::~PluginModule()
{
    if (handle == nullptr)
        return;
#if defined (_WIN32)
    using ExitProc = bool (PLUGIN_API*)();
    if (auto exitProc = reinterpret_cast<ExitProc> (findSymbol ("ExitDll")); entered && exitProc != nullptr)
        exitProc();
    FreeLibrary (reinterpret_cast<HMODULE> (handle));
#else
    using ExitProc = bool (PLUGIN_API*)();
    if (auto exitProc = reinterpret_cast<ExitProc> (findSymbol ("ModuleExit")); entered && exitProc != nullptr)
        exitProc();
    dlclose (handle);
#endif
}

// The symbol is looked up in the module's own handle, so it cannot resolve to a same-named export
// of another module.
void* PluginModule::findSymbol (const char* name) const
{
#if defined (_WIN32)
    return reinterpret_cast<void*> (GetProcAddress (reinterpret_cast<HMODULE> (handle), name));
#else
    return dlsym (handle, name);
#endif
}

Steinberg::IPluginFactory* PluginModule::createFactory() const
{
    if (! isLoaded())
        return nullptr;
    auto getFactory = reinterpret_cast<GetFactoryProc> (findSymbol ("GetPluginFactory"));
    return getFactory != nullptr ? getFactory() : nullptr;
}
