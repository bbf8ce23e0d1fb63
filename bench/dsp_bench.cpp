// The whole signal chain through processBlock, 48 kHz stereo, against the
// framework's Freeverb (juce::Reverb at its defaults) on the same blocks.
//   build/release/bench/quorin_bench --benchmark_filter='Chain|Reverb'
// "ns_per_frame" is the cost of one stereo sample frame; "x_realtime" how
// many seconds of audio one core processes per second.

#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
// Every benchmark runs the chain and the reverb at this rate, and the x_realtime counter divides
// by it.
constexpr double sampleRate = 48000.0;

// One preset: a row name and six values, each in its parameter's own units and in the same order
// as ids.
struct Setting
{
    const char* name;
    // values[i] belongs to ids[i]; chain loops over exactly six of each.
    float values[6];
};

// "Clean", "Demon Core", and every knob at 100.
constexpr Setting settings[] = {
    { "Clean", { 0.0f, 0.0f, 0.0f, 100.0f, 50.0f, 50.0f } },
    { "DemonCore", { 50.0f, 95.0f, 60.0f, 90.0f, 50.0f, 50.0f } },
    { "All100", { 100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 100.0f } },
};

constexpr const char* ids[] = { "melt", "grime", "abyss", "mix", "inputGain", "outputGain" };

juce::AudioBuffer<float> makeInput (int blockSize)
{
    juce::AudioBuffer<float> input (2, blockSize);
    // A fixed seed gives every run and every benchmark the same noise, uniform in ±0.5.
    juce::Random random (42);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            input.setSample (channel, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));

    return input;
}

void addFrameCounters (benchmark::State& state, int blockSize)
{
    // The rate flag multiplies the value by the iteration count and divides by the elapsed
    // seconds, and kInvert flips the result: a 512-frame block taking 5 µs gives 512e-9 / 5e-6 =
    // 0.1024 frames per ns, shown as 9.77 ns per frame.
    state.counters["ns_per_frame"] = benchmark::Counter (blockSize * 1.0e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // Each iteration handles blockSize / 48000 seconds of audio: 512 frames are 10.67 ms, so 5 µs
    // per block reads as about 2133.
    state.counters["x_realtime"] = benchmark::Counter (blockSize / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
}

void chain (benchmark::State& state, const Setting& setting)
{
    const int blockSize = static_cast<int> (state.range (0));
    QuorinFXAudioProcessor processor;
    // The processor is prepared for the same block size that every iteration later passes.
    processor.prepareToPlay (sampleRate, blockSize);

    for (int i = 0; i < 6; ++i)
    {
        auto* parameter = processor.apvts.getParameter (ids[i]);
        // setValueNotifyingHost takes a normalised value, so the setting's value is first mapped
        // through the parameter's own range.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (setting.values[i]));
    }

    const auto input = makeInput (blockSize);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        // processBlock works in place, so each iteration restores the same input; without this,
        // later blocks would process already processed audio. The copy is part of the timed cost.
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, input, channel, 0, blockSize);

        processor.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    addFrameCounters (state, blockSize);
}

void reverb (benchmark::State& state)
{
    const int blockSize = static_cast<int> (state.range (0));
    juce::Reverb freeverb;
    // Only the sample rate is set; the reverb's other parameters stay at their defaults.
    freeverb.setSampleRate (sampleRate);

    const auto input = makeInput (blockSize);
    juce::AudioBuffer<float> block (2, blockSize);

    for (auto _ : state)
    {
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, input, channel, 0, blockSize);

        // Flushes denormals for the timed block, so decaying reverb tails don't fall into slow
        // denormal arithmetic.
        juce::ScopedNoDenormals noDenormals;
        freeverb.processStereo (block.getWritePointer (0), block.getWritePointer (1), blockSize);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    addFrameCounters (state, blockSize);
}

// Runs during static initialisation, so every benchmark is registered before the runner starts.
// This gives Chain/Clean, Chain/DemonCore and Chain/All100 plus the reverb, each at 64, 512 and
// 4096 frames.
const bool registered = []
{
    for (const auto& setting : settings)
        benchmark::RegisterBenchmark ((std::string ("Chain/") + setting.name).c_str(), chain, setting)
            ->Arg (64)->Arg (512)->Arg (4096);

    benchmark::RegisterBenchmark ("Reverb/JuceFreeverb", reverb)->Arg (64)->Arg (512)->Arg (4096);
    return true;
}();
} // namespace
