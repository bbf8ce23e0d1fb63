#pragma once

namespace quorin::host
{
    // Makes Xlib report protocol errors instead of exiting on them. The
    // framework installs such a handler only for standalone apps; a host that
    // opens editors needs its own, set before the framework's GUI starts.
    void installForgivingXErrorHandler();
} // namespace quorin::host
