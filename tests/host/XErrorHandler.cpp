// Kept apart from the framework's headers: Xlib's names clash with JUCE's.
#include "XErrorHandler.h"

#include <X11/Xlib.h>

namespace quorin::host
{
namespace
{
    // Errors such as a BadWindow from a window already destroyed are harmless
    // to a test host; Xlib's default handler would end the process on them.
    int ignoreXError (Display*, XErrorEvent*) { return 0; }
} // namespace

void installForgivingXErrorHandler()
{
    XSetErrorHandler (ignoreXError);
}
} // namespace quorin::host
