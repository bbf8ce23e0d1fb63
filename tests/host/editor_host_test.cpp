#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <time.h>
#include <vector>

using namespace quorin::host;

namespace
{
bool haveDisplay() { return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty(); }

// Shows the host's window for the view on screen, which makes the host attach
// the plug-in's editor to it, and lets the event loop run so that both sides'
// timers tick and the window paints.
void showFor (juce::AudioProcessorEditor& window, int milliseconds)
{
    window.setVisible (true);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Plays a sine through the plug-in on its own thread, as a host's audio thread
// does, until stopped.
class AudioThread
{
public:
    explicit AudioThread (juce::AudioPluginInstance& p) : plugin (p), thread ([this] { run(); }) {}

    ~AudioThread() { stop(); }

    void stop()
    {
        running = false;

        if (thread.joinable())
            thread.join();
    }

    int blocks() const { return processed.load(); }
    bool allFinite() const { return finite.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        float phase = 0.0f;

        while (running)
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i, phase += 0.0627f)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, 0.5f * std::sin (phase));

            plugin.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        finite = false;

            ++processed;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> running { true };
    std::atomic<int> processed { 0 };
    std::atomic<bool> finite { true };
    std::thread thread;
};

// Fills a few blocks with one value and plays them, so that the level the
// editor shows is the one that value gives.
void playConstant (juce::AudioPluginInstance& plugin, float sample)
{
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;

    for (int block = 0; block < 4; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), sample, buffer.getNumSamples());

        plugin.processBlock (buffer, midi);
    }
}

// CPU time of the calling thread. The hosted plug-in's editor ticks and paints
// on the host's UI thread, here the test's own, so this is what its paints
// cost without the waits between them (and without the X server's share).
double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + 1.0e-9 * static_cast<double> (now.tv_nsec);
}

// The UI thread's CPU time over a tenth of a second of the open view (about
// six orb paints) once the plug-in has played blocks of the given value. The
// stretch starts once the editor has read the new level: a paint still at the
// previous one would count against this one.
double viewCpuSecondsAtLevel (juce::AudioPluginInstance& plugin, float sample)
{
    playConstant (plugin, sample);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (60);

    const auto before = threadCpuSeconds();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    return threadCpuSeconds() - before;
}

double median (std::vector<double> values)
{
    std::nth_element (values.begin(), values.begin() + static_cast<std::ptrdiff_t> (values.size() / 2), values.end());
    return values[values.size() / 2];
}
} // namespace

// The view opens at the editor's fixed size; while it lives the plug-in makes
// no second one, and once it is closed the next open succeeds.
TEST (HostedEditor, OpensAtTheFixedSizeAndOnlyOnceAtATime)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no X display; run under xvfb-run";

    auto plugin = loadHostedPlugin();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> window (plugin->createEditorIfNeeded());
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getWidth(), 860);
    EXPECT_EQ (window->getHeight(), 660);
    EXPECT_EQ (plugin->getActiveEditor(), window.get());

    showFor (*window, 100);
    EXPECT_EQ (window->getWidth(), 860);
    EXPECT_EQ (window->getHeight(), 660);
    EXPECT_EQ (window->getNumChildComponents(), 1) << "the plug-in's view is embedded in the host's window";

    // The host's side hands back the open view...
    EXPECT_EQ (plugin->createEditorIfNeeded(), window.get());

    // ...and asked directly for another view, the plug-in refuses to make a second editor.
    std::unique_ptr<juce::AudioProcessorEditor> second (plugin->createEditor());
    EXPECT_EQ (second, nullptr);

    window.reset();
    EXPECT_EQ (plugin->getActiveEditor(), nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> reopened (plugin->createEditorIfNeeded());
    ASSERT_NE (reopened, nullptr);
    EXPECT_EQ (reopened->getWidth(), 860);
    EXPECT_EQ (reopened->getHeight(), 660);
}

// Opening and closing the view while audio runs on another thread, with the
// editor's and the orb's timers ticking in between.
TEST (HostedEditor, OpeningAndClosingWhileAudioRunsIsSafe)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no X display; run under xvfb-run";

    auto plugin = loadHostedPlugin (44100.0, 256);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (44100.0, 256);
    plugin->setCurrentProgram (5);

    AudioThread audio (*plugin);

    for (int round = 0; round < 4; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> window (plugin->createEditorIfNeeded());
        ASSERT_NE (window, nullptr) << "round " << round;
        showFor (*window, 150);
        window.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    audio.stop();
    plugin->releaseResources();

    EXPECT_GT (audio.blocks(), 0);
    EXPECT_TRUE (audio.allFinite());
}

// Garbage from upstream reaches the level that the editor shows: a level that
// is not a number, infinite or finite but enormous must neither make the orb
// draw with unusable geometry nor make each of its paints take seconds on the
// host's user-interface thread. The last block's level stays while the view
// is open, as it does when the host bypasses the plug-in after such a block.
// The view's cost at the garbage level is compared with its cost at an
// ordinary level in the same window, stretch by stretch in turn, so that the
// machine's load falls on both alike; a loud frame costs a little more than a
// quiet one, an unlimited level thousands of times as much.
TEST (HostedEditor, ShowsAnyLevelThatGarbageInputGives)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no X display; run under xvfb-run";

    struct Case
    {
        const char* what;
        float sample;
    };

    const Case cases[] = {
        { "not a number", std::numeric_limits<float>::quiet_NaN() },
        { "infinite", std::numeric_limits<float>::infinity() },
        { "squares overflow the sum", 1.0e20f },
        { "finite and enormous", 1.0e12f },
    };

    constexpr float ordinarySample = 0.5f;
    constexpr int rounds = 3;
    constexpr double margin = 4.0;
    constexpr double secondsThatSettleIt = 1.0; // an ordinary stretch takes about a hundredth

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto plugin = loadHostedPlugin (44100.0, 256);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (44100.0, 256);

        // Dry only, so the level is the input's own.
        hostedParameter (*plugin, 3)->setValue (0.0f);

        std::unique_ptr<juce::AudioProcessorEditor> window (plugin->createEditorIfNeeded());
        ASSERT_NE (window, nullptr);
        playConstant (*plugin, ordinarySample);
        showFor (*window, 300);

        std::vector<double> ordinary, garbage;

        // A stretch of seconds is the fault itself; the remaining rounds would
        // only repeat it.
        while (static_cast<int> (garbage.size()) < rounds && (garbage.empty() || garbage.back() < secondsThatSettleIt))
        {
            ordinary.push_back (viewCpuSecondsAtLevel (*plugin, ordinarySample));
            garbage.push_back (viewCpuSecondsAtLevel (*plugin, c.sample));
        }

        const auto ordinaryCost = median (ordinary);
        const auto garbageCost = garbage.back() >= secondsThatSettleIt ? garbage.back() : median (garbage);
        EXPECT_GT (ordinaryCost, 0.0) << "the view painted nothing";
        EXPECT_LT (garbageCost, margin * ordinaryCost)
            << "CPU seconds of the UI thread per stretch of the open view: " << garbageCost
            << " at the garbage level, " << ordinaryCost << " at an ordinary one";

        window.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        plugin->releaseResources();
    }
}
