#pragma once

// Reaching into the editor window from tests: its children and its tick.

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <array>

struct EditorTestAccess
{
    using Editor = QuorinFXAudioProcessorEditor;

    static OrbVisualizer& orb (Editor& e) { return e.orbVisualizer; }
    static PresetBar& presetBar (Editor& e) { return e.presetBar; }

    // In declaration order: Melt, Grime, Abyss, Mix, Input, Output.
    static std::array<ArcKnob*, 6> knobs (Editor& e)
    {
        return { &e.meltKnob, &e.grimeKnob, &e.abyssKnob, &e.mixKnob, &e.inputKnob, &e.outputKnob };
    }

    static void tick (Editor& e) { e.timerCallback(); }
    static int tickInterval (Editor& e) { return e.getTimerInterval(); }
};

namespace editor_test
{
// The parameter each knob is bound to, in the knobs' order.
inline constexpr std::array<const char*, 6> knobParameterIds { "melt", "grime", "abyss", "mix", "inputGain", "outputGain" };

// Delivers the messages already waiting on the message queue (slider
// notifications, parameter updates), as the host's event loop would.
void deliverPendingMessages();
} // namespace editor_test
