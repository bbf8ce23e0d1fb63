#pragma once

#include <string>

namespace Steinberg { class IPluginFactory; }

// Loads a VST3 module binary the way a host does on this platform: LoadLibraryW
// and InitDll on Windows, dlopen and ModuleEntry on Linux. The path is that of
// the binary inside the bundle, absolute.
class PluginModule
{
public:
    explicit PluginModule (const std::string& binaryPath);
    ~PluginModule();

    PluginModule (const PluginModule&) = delete;
    PluginModule& operator= (const PluginModule&) = delete;

    bool isLoaded() const { return handle != nullptr && entered; }
    const std::string& getError() const { return error; }

    // A new reference, owned by the caller; nullptr on failure.
    Steinberg::IPluginFactory* createFactory() const;

    void* getNativeHandle() const { return handle; }

private:
    void* findSymbol (const char* name) const;

    void* handle = nullptr;
    bool entered = false;
    std::string error;
};
