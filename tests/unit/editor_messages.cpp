#include "editor_access.h"

namespace juce
{
// The framework's own step of its event loop; the plug-in's build has no
// modal loops, so the tests drive the queue with it directly.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

void editor_test::deliverPendingMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}
