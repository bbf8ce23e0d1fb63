/*
 * Checks the editor window against its processor. It covers the children's bounds and stacking at
 * the fixed 860 by 660 size, and that opening or closing the view sends the host nothing. A preset
 * cell press applies a program as six plain edits that the knobs follow, and each timer tick
 * copies the level and the three macro knobs into the orb. Every new bar highlights its first
 * cell, and a double-click returns a knob to its parameter's default. EditRecorder listens on
 * every parameter to see what a host would see. Mouse events are built by hand and handed straight
 * to a child's handler, so no real window or mouse is involved.
 */
#include "editor_access.h"

#include "component_pixels.h"

#include <memory>
#include <vector>

using editor_test::knobParameterIds;

namespace
{
using Editor = QuorinFXAudioProcessorEditor;

// Every value change any parameter reports, as the host would receive it.
struct EditRecorder : juce::AudioProcessorParameter::Listener
{
    // Registers on every parameter, and the destructor deregisters from the same list; the
    // processor must outlive the recorder, which the tests ensure by declaring the processor
    // first.
    explicit EditRecorder (QuorinFXAudioProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    ~EditRecorder() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    // The index is the parameter's position in the processor's list and the value is normalised to
    // 0..1; no gesture or notification order is lost because both vectors only append.
    void parameterValueChanged (int index, float value) override { edits.push_back ({ index, value }); }
    void parameterGestureChanged (int index, bool starting) override { gestures.push_back ({ index, starting }); }

    QuorinFXAudioProcessor& processor;
    std::vector<std::pair<int, float>> edits;
    std::vector<std::pair<int, bool>> gestures;
};

// Reads the plain (denormalised) value the tree stores, so mix at its default reads 100.0 rather
// than 1.0; the id must name an existing parameter.
float plainValue (QuorinFXAudioProcessor& processor, const char* id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}

// Converts the plain value through the parameter's own range before notifying, so listeners such
// as EditRecorder and the knobs' attachments see it as a host edit would.
void setPlainValue (QuorinFXAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Pairs knob i with knobParameterIds[i], so it relies on EditorTestAccess::knobs returning the
// knobs in that same order.
void expectKnobsShowTheParameters (Editor& editor, QuorinFXAudioProcessor& processor)
{
    const auto knobs = EditorTestAccess::knobs (editor);

    for (size_t i = 0; i < knobs.size(); ++i)
        EXPECT_FLOAT_EQ (static_cast<float> (knobs[i]->getValue()), plainValue (processor, knobParameterIds[i]))
            << knobParameterIds[i];
}

// The event's position is in the target's local coordinates, and the target is both the event's
// and the originating component. The mouse-down time and position equal the event's own, the left
// button is held, and the final false marks it as not dragged.
juce::MouseEvent mouseEventAt (juce::Component& target, int x, int y, int clicks)
{
    const juce::Point<float> pos (static_cast<float> (x), static_cast<float> (y));
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), pos, juce::ModifierKeys::leftButtonModifier,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &target, &target, now, pos, now, clicks, false };
}

// The centre of preset cell i in the editor's 624-pixel bar: eight 73-pixel cells, 5 apart.
juce::Point<int> presetCellCentre (int i) { return { i * 78 + 36, 13 }; }

// A cell counts as selected when the pixel two in from its left edge, at x = cell * 78 + 2, is
// within 2 levels of this colour.
const juce::Colour selectedCellFill (0xFF7F00FF);
} // namespace

TEST (EditorWindow, ChildBoundsAndStackingAtTheFixedSize)
{
    QuorinFXAudioProcessor processor;
    Editor editor (processor);

    EXPECT_EQ (editor.getWidth(), 860);
    EXPECT_EQ (editor.getHeight(), 660);
    EXPECT_FALSE (editor.isResizable());

    const auto knobs = EditorTestAccess::knobs (editor);

    struct Row
    {
        const char* child;
        juce::Component* component;
        juce::Rectangle<int> bounds;
    };

    // Back to front, as the framework stacks them: the bar is added last.
    const Row rows[] = {
        { "orb",    &EditorTestAccess::orb (editor), { 300, 52, 260, 260 } },
        { "melt",   knobs[0], { 205, 322, 130, 130 } },
        { "grime",  knobs[1], { 365, 322, 130, 130 } },
        { "abyss",  knobs[2], { 525, 322, 130, 130 } },
        { "mix",    knobs[3], { 277, 462, 85, 85 } },
        { "input",  knobs[4], { 387, 462, 85, 85 } },
        { "output", knobs[5], { 497, 462, 85, 85 } },
        { "preset bar", &EditorTestAccess::presetBar (editor), { 220, 8, 624, 26 } },
    };

    // Asserted rather than expected, because the loop below matches row i to child i and a
    // different count would make those checks meaningless.
    ASSERT_EQ (editor.getNumChildComponents(), static_cast<int> (std::size (rows)));

    for (size_t i = 0; i < std::size (rows); ++i)
    {
        const auto& row = rows[i];
        EXPECT_EQ (row.component->getBounds(), row.bounds) << row.child;
        // Child index i must be row i, so the table's order is the stacking order and the preset
        // bar, last, draws on top.
        EXPECT_EQ (editor.getChildComponent (static_cast<int> (i)), row.component) << row.child;
        EXPECT_TRUE (row.component->isVisible()) << row.child;

        // Each row is checked against every earlier row, so each pair is tested once.
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE (row.bounds.intersects (rows[j].bounds)) << row.child << " overlaps " << rows[j].child;
    }
}

// A host may have applied a program and automated a parameter before the view
// opens: the new knobs show those values, and opening sends the host nothing.
TEST (EditorWindow, OpensAtTheParametersValuesAndSetsNoParameter)
{
    QuorinFXAudioProcessor processor;
    // Program 5 (Demon Core) gives the macros non-default values before any editor exists.
    processor.setCurrentProgram (5);
    setPlainValue (processor, "inputGain", 31.4f);
    setPlainValue (processor, "outputGain", 72.9f);
    setPlainValue (processor, "mix", 50.0f);

    // Created after the host-like edits and before the editor, so only what opening the editor
    // sends gets recorded.
    EditRecorder recorder (processor);
    auto editor = std::make_unique<Editor> (processor);
    // Anything the new knobs or their attachments queued would reach the recorder here.
    editor_test::deliverPendingMessages();

    EXPECT_TRUE (recorder.edits.empty());
    EXPECT_TRUE (recorder.gestures.empty());
    expectKnobsShowTheParameters (*editor, processor);
    // Melt is 50 from Demon Core.
    EXPECT_FLOAT_EQ (static_cast<float> (EditorTestAccess::knobs (*editor)[0]->getValue()), 50.0f);

    // Closing the editor and draining the queue must not send a value either.
    editor.reset();
    editor_test::deliverPendingMessages();
    EXPECT_TRUE (recorder.edits.empty());
}

// A press on a cell applies that program: six plain edits reach the host, the
// knobs follow, and a second press on the same cell applies it again.
TEST (EditorWindow, PresetCellPressAppliesThePreset)
{
    QuorinFXAudioProcessor processor;
    setPlainValue (processor, "inputGain", 20.0f);
    setPlainValue (processor, "outputGain", 80.0f);

    Editor editor (processor);
    auto& bar = EditorTestAccess::presetBar (editor);
    // Created after the editor, so any edits from building it are not counted.
    EditRecorder recorder (processor);

    const auto press = [&] (int cell)
    {
        const auto centre = presetCellCentre (cell);
        // presetCellCentre (5) is (426, 13), well inside cell 5; the press goes straight to the
        // bar's handler.
        bar.mouseDown (mouseEventAt (bar, centre.x, centre.y, 1));
    };

    press (5);

    EXPECT_EQ (processor.getCurrentProgram(), 5);
    // Asserted, because the loop below indexes edits 0 to 5.
    ASSERT_EQ (recorder.edits.size(), 6u);

    // Edit i carries parameter index i, so the program sets parameters in the processor's order.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (recorder.edits[static_cast<size_t> (i)].first, i);

    // Applying a program makes plain edits with no gesture around them.
    EXPECT_TRUE (recorder.gestures.empty());

    const float demonCore[] = { 50.0f, 95.0f, 60.0f, 90.0f, 50.0f, 50.0f };
    const auto knobs = EditorTestAccess::knobs (editor);

    for (size_t i = 0; i < knobs.size(); ++i)
        EXPECT_FLOAT_EQ (static_cast<float> (knobs[i]->getValue()), demonCore[i]) << knobParameterIds[i];

    // The bar is rendered over the editor's background colour so the cell fill can be compared.
    const auto image = component_pixels::render (bar, juce::Colour (10, 10, 15));
    EXPECT_TRUE (component_pixels::colourNear (image.getPixelAt (5 * 78 + 2, 13), selectedCellFill, 2));
    EXPECT_FALSE (component_pixels::colourNear (image.getPixelAt (2, 13), selectedCellFill, 2));

    // Synchronous notification pushes 12.3 through the attachment into the parameter without a
    // message loop.
    knobs[0]->setValue (12.3, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (plainValue (processor, "melt"), 12.3f);

    // Pressing the already selected cell still reapplies the program, putting melt back from 12.3
    // to 50.
    press (5);
    EXPECT_EQ (processor.getCurrentProgram(), 5);
    EXPECT_FLOAT_EQ (static_cast<float> (knobs[0]->getValue()), 50.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "melt"), 50.0f);
}

// The tick hands the orb the level unchanged and the three macro knobs as
// fractions; Mix, Input and Output never reach the orb.
TEST (EditorWindow, TickCopiesTheLevelAndTheThreeAmounts)
{
    QuorinFXAudioProcessor processor;
    Editor editor (processor);
    auto& orb = EditorTestAccess::orb (editor);
    const auto knobs = EditorTestAccess::knobs (editor);

    // 33 ms between ticks, about 30 a second.
    EXPECT_EQ (EditorTestAccess::tickInterval (editor), 33);

    // Stored straight into the atomic the tick reads, bypassing any audio processing.
    processor.outputLevel.store (1.7f);
    setPlainValue (processor, "melt", 25.3f);
    // Slider::setValue notifies asynchronously by default and nothing is delivered here; the
    // knob's own value still changes at once, and that is what the tick reads.
    knobs[1]->setValue (99.9);
    knobs[2]->setValue (0.1);

    // Nothing reaches the orb before the first tick.
    EXPECT_EQ (orb.outputLevel, 0.0f);
    // The orb starts at zero and only a tick changes it.
    EXPECT_EQ (orb.meltAmount, 0.0f);
    EXPECT_EQ (orb.grimeAmount, 0.0f);
    EXPECT_EQ (orb.abyssAmount, 0.0f);

    EditorTestAccess::tick (editor);

    // Exact equality: the level is copied without scaling.
    EXPECT_EQ (orb.outputLevel, 1.7f);
    // Melt 25.3 becomes 25.3 / 100 = 0.253.
    EXPECT_EQ (orb.meltAmount, static_cast<float> (knobs[0]->getValue()) / 100.0f);
    EXPECT_FLOAT_EQ (orb.meltAmount, 0.253f);
    // The expected value is built with the same float arithmetic, so exact equality holds.
    EXPECT_EQ (orb.grimeAmount, static_cast<float> (99.9) / 100.0f);
    EXPECT_EQ (orb.abyssAmount, static_cast<float> (0.1) / 100.0f);

    const float before[] = { orb.outputLevel, orb.meltAmount, orb.grimeAmount, orb.abyssAmount };

    // Changing mix, input and output then ticking must leave every orb input as it was.
    knobs[3]->setValue (3.0);
    knobs[4]->setValue (97.0);
    knobs[5]->setValue (11.0);
    EditorTestAccess::tick (editor);

    const float after[] = { orb.outputLevel, orb.meltAmount, orb.grimeAmount, orb.abyssAmount };

    for (size_t i = 0; i < std::size (before); ++i)
        EXPECT_EQ (after[i], before[i]) << "orb input " << i;
}

// Each new editor starts on the first cell; the bar does not follow the
// program the processor or the host last chose.
TEST (EditorWindow, FirstCellIsHighlightedWhateverTheCurrentProgram)
{
    // The first, a middle and the last program.
    for (const int program : { 0, 3, 7 })
    {
        QuorinFXAudioProcessor processor;
        processor.setCurrentProgram (program);

        Editor editor (processor);
        const auto image = component_pixels::render (EditorTestAccess::presetBar (editor), juce::Colour (10, 10, 15));

        // Only cell 0 shows the selected fill, whatever program the processor is on.
        for (int cell = 0; cell < 8; ++cell)
            EXPECT_EQ (component_pixels::colourNear (image.getPixelAt (cell * 78 + 2, 13), selectedCellFill, 2), cell == 0)
                << "program " << program << ", cell " << cell;
    }
}

// A double-click is the framework slider's return to the value the attachment
// installed: the parameter's default, reached as one host gesture.
TEST (EditorWindow, DoubleClickReturnsAKnobToItsParametersDefault)
{
    // In knob order: the macros default to 0, mix to 100 and both gains to 50.
    const float defaults[] = { 0.0f, 0.0f, 0.0f, 100.0f, 50.0f, 50.0f };

    QuorinFXAudioProcessor processor;
    processor.setCurrentProgram (5);
    setPlainValue (processor, "inputGain", 12.5f);
    // Demon Core leaves both gains at their default 50, so they are moved to 12.5 and 87.5 to make
    // every knob start away from its default.
    setPlainValue (processor, "outputGain", 87.5f);

    Editor editor (processor);
    const auto knobs = EditorTestAccess::knobs (editor);

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        auto& knob = *knobs[i];
        const auto* id = knobParameterIds[i];
        ASSERT_NE (plainValue (processor, id), defaults[i]) << id;

        // A fresh recorder for each knob, so each knob's edits and gestures are counted alone.
        EditRecorder recorder (processor);
        const auto centre = knob.getLocalBounds().getCentre();
        knob.mouseDoubleClick (mouseEventAt (knob, centre.x, centre.y, 2));

        EXPECT_EQ (plainValue (processor, id), defaults[i]) << id;
        EXPECT_EQ (static_cast<float> (knob.getValue()), defaults[i]) << id;

        // The gesture records carry the parameter's index, not its id.
        const auto index = processor.apvts.getParameter (id)->getParameterIndex();
        // One value edit, bracketed by exactly one begin and one end gesture.
        EXPECT_EQ (recorder.edits.size(), 1u) << id;
        const std::vector<std::pair<int, bool>> oneGesture { { index, true }, { index, false } };
        EXPECT_EQ (recorder.gestures, oneGesture) << id;
    }
}
