#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/base/funknown.h>

// A host stream that reports its true size (ISizeableStream) but hands the
// bytes out a few at a time, as some hosts' streams do: each read returns at
// most pieceSize bytes, however many were asked for.
namespace quorin::host
{
    // IComponent::setState of the hosted instance with such a stream over
    // exactly these bytes; the component's answer as it gave it.
    Steinberg::tresult setComponentStateInPieces (juce::AudioPluginInstance& instance,
                                                  const juce::MemoryBlock& blob,
                                                  int pieceSize);
} // namespace quorin::host
