#pragma once

// The module's compatibility interface for the test hosts. It is declared like
// the SDK's own interfaces (no virtual destructor: release() deletes), whose
// headers the strict warnings skip as system headers; this one is not.
#if defined (__GNUC__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
#include "../../processor/PluginCompatibility.h"
#if defined (__GNUC__)
 #pragma GCC diagnostic pop
#endif
