// Every index, count and identifier a host passes to the hosted bundle's
// interfaces, at and past the ends of its range: the call answers, with a
// refusal, and nothing escapes it (an exception out of the module ends the
// host). The sanitizer build shows any arithmetic that overflows on the way.
#include "HostedPlugin.h"
#include "RawHostCalls.h"
#include "../common/TestSignals.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace quorin::host;
using namespace Steinberg;

namespace
{
constexpr int32 int32Min = std::numeric_limits<int32>::min();
constexpr int32 int32Max = std::numeric_limits<int32>::max();
// The program list that every program call below names; the counts of 8 passed with it assume that
// list holds eight programs, one per index 0 to 7.
constexpr Vst::ProgramListID programListId = 0x70727374;

// An index call: what it answers inside the range and outside it.
struct IndexedCall
{
    std::string label;
    // The number of valid indices, so [0, count) is inside; with 0 no index is inside and only the
    // outside ones are tried.
    int32 count;
    // Takes the index under test; the lambdas capture their output structs by reference, so those
    // must live until expectAnswers returns.
    std::function<tresult (int32)> call;
    // For calls the effect does not implement both are kNotImplemented, so the index makes no
    // difference to the answer.
    tresult inside, outside;
};

// The indices just past both ends of [0, count) and at the ends of int32.
std::vector<int32> outsideOf (int32 count)
{
    // For count 8 this gives {8, 9, -1, int32Min, int32Max}; for count 0 it gives {0, 1, ...}, so
    // index 0 counts as outside.
    return { count, count + 1, -1, int32Min, int32Max };
}

class IndexRange : public testing::Test
{
protected:
    // A fatal assertion here stops SetUp, and the test body is then skipped, so every test may use
    // each pointer without checking it.
    void SetUp() override
    {
        plugin = loadHostedPlugin(); // never prepared: bus calls are allowed
        ASSERT_NE (plugin, nullptr);
        component = getIComponent (*plugin);
        ASSERT_NE (component, nullptr);
        processor = getIAudioProcessor (*plugin);
        ASSERT_NE (processor, nullptr);
        connected = std::make_unique<ConnectedController> (*plugin);
        controller = connected->get();
        ASSERT_NE (controller, nullptr);
        // FUnknownPtr queries the object for IUnitInfo and stays null when the object lacks it;
        // both the controller and the component are expected to answer unit calls.
        controllerUnits = FUnknownPtr<Vst::IUnitInfo> (controller);
        componentUnits = FUnknownPtr<Vst::IUnitInfo> (component);
        midiMapping = FUnknownPtr<Vst::IMidiMapping> (controller);
        ASSERT_NE (controllerUnits, nullptr);
        ASSERT_NE (componentUnits, nullptr);
        ASSERT_NE (midiMapping, nullptr);
    }

    // Drops the interface references first, then the controller connection, then the processor;
    // the plug-in itself goes only when the fixture is destroyed, so every release reaches a live
    // instance.
    void TearDown() override
    {
        controllerUnits = nullptr;
        componentUnits = nullptr;
        midiMapping = nullptr;
        connected.reset();
        processor = nullptr;
    }

    // Tries the first and last valid index against inside, then each index from outsideOf against
    // outside; EXPECT_NO_THROW records an exception escaping the module as a failure instead of
    // ending the run.
    static void expectAnswers (const IndexedCall& c)
    {
        SCOPED_TRACE (c.label);

        // With count 1 the pair is {0, 0}, so index 0 is simply tried twice.
        if (c.count > 0)
            for (const int32 index : { 0, c.count - 1 })
            {
                SCOPED_TRACE (testing::Message() << "index " << index);
                // Seeded with a value no case expects, so a throw, which skips the assignment,
                // also fails the comparison below.
                tresult result = kInternalError;
                EXPECT_NO_THROW (result = c.call (index));
                EXPECT_EQ (result, c.inside);
            }

        for (const int32 index : outsideOf (c.count))
        {
            SCOPED_TRACE (testing::Message() << "index " << index);
            // kResultOk equals kResultTrue, which no outside expectation uses, so a throw here
            // also shows as a wrong answer.
            tresult result = kResultOk;
            EXPECT_NO_THROW (result = c.call (index));
            EXPECT_EQ (result, c.outside);
        }
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    Vst::IComponent* component = nullptr;
    IPtr<Vst::IAudioProcessor> processor;
    std::unique_ptr<ConnectedController> connected;
    Vst::IEditController* controller = nullptr;
    IPtr<Vst::IUnitInfo> controllerUnits, componentUnits;
    IPtr<Vst::IMidiMapping> midiMapping;
};
} // namespace

// Parameters by index: the SDK's container behind the edit controller looks
// the index up with vector::at, so an off-by-one loop threw out of the module.
TEST_F (IndexRange, ParameterInfoByIndex)
{
    // Pins the count so the range tested below is known; the loop bound itself is read from the
    // controller.
    ASSERT_EQ (controller->getParameterCount(), 8);
    Vst::ParameterInfo info {};

    expectAnswers ({ "getParameterInfo", controller->getParameterCount(),
                     [&] (int32 i) { return controller->getParameterInfo (i, info); }, kResultTrue, kResultFalse });
}

// Units, program lists, programs and buses, on the edit controller and on the
// audio component (both answer the unit calls).
TEST_F (IndexRange, UnitsProgramsAndBusesByIndex)
{
    // Output targets shared by reference with the lambdas below; they stay in scope until every
    // call has run.
    Vst::UnitInfo unit {};
    Vst::ProgramListInfo list {};
    Vst::String128 name {};
    Vst::String128 attribute {};
    Vst::BusInfo bus {};
    Vst::SpeakerArrangement arrangement = 0;
    Vst::UnitID unitId = 0;

    // These bus counts are what the fixed counts of 1 and 0 given to the bus calls below rely on.
    ASSERT_EQ (component->getBusCount (Vst::kAudio, Vst::kInput), 1);
    ASSERT_EQ (component->getBusCount (Vst::kAudio, Vst::kOutput), 1);
    ASSERT_EQ (component->getBusCount (Vst::kEvent, Vst::kInput), 0);

    std::vector<IndexedCall> calls;

    // The same calls on both IUnitInfo objects; the label suffix tells in a failure which object
    // answered.
    for (auto* units : { controllerUnits.get(), componentUnits.get() })
    {
        const bool onController = units == controllerUnits.get();
        const auto where = [onController] (const char* label) { return std::string (label) + (onController ? " (controller)" : " (component)"); };
        calls.push_back ({ where ("getUnitInfo"), units->getUnitCount(),
                           [units, &unit] (int32 i) { return units->getUnitInfo (i, unit); }, kResultTrue, kResultFalse });
        calls.push_back ({ where ("getProgramListInfo"), units->getProgramListCount(),
                           [units, &list] (int32 i) { return units->getProgramListInfo (i, list); }, kResultTrue, kResultFalse });
        calls.push_back ({ where ("getProgramName"), 8,
                           [units, &name] (int32 i) { return units->getProgramName (programListId, i, name); }, kResultTrue, kResultFalse });
        // The calls from here to setUnitProgramData are not implemented, and are expected to say
        // so at every index, valid or not.
        calls.push_back ({ where ("getProgramInfo"), 8,
                           [units, &attribute] (int32 i) { return units->getProgramInfo (programListId, i, "Name", attribute); },
                           kNotImplemented, kNotImplemented });
        calls.push_back ({ where ("hasProgramPitchNames"), 8,
                           [units] (int32 i) { return units->hasProgramPitchNames (programListId, i); }, kNotImplemented, kNotImplemented });
        calls.push_back ({ where ("getProgramPitchName"), 8,
                           [units, &name] (int32 i) { return units->getProgramPitchName (programListId, i, -32768, name); },
                           kNotImplemented, kNotImplemented });
        calls.push_back ({ where ("setUnitProgramData"), 8,
                           [units] (int32 i) { return units->setUnitProgramData (programListId, i, nullptr); }, kNotImplemented, kNotImplemented });
        // Here the index is the bus number, with channel 0.
        calls.push_back ({ where ("getUnitByBus, audio input bus"), 1,
                           [units, &unitId] (int32 i) { return units->getUnitByBus (Vst::kAudio, Vst::kInput, i, 0, unitId); }, kResultTrue, kResultFalse });
        // Here the index is the channel on output bus 0; a count of 2 expects a stereo bus.
        calls.push_back ({ where ("getUnitByBus, channel of the audio output bus"), 2,
                           [units, &unitId] (int32 c) { return units->getUnitByBus (Vst::kAudio, Vst::kOutput, 0, c, unitId); }, kResultTrue, kResultFalse });
        // There is no event bus, so every index, 0 included, must be refused.
        calls.push_back ({ where ("getUnitByBus, event bus"), 0,
                           [units, &unitId] (int32 i) { return units->getUnitByBus (Vst::kEvent, Vst::kInput, i, 0, unitId); }, kResultTrue, kResultFalse });
    }

    for (const auto direction : { Vst::kInput, Vst::kOutput })
    {
        const bool input = direction == Vst::kInput;
        calls.push_back ({ input ? "getBusInfo, audio input" : "getBusInfo, audio output", 1,
                           [this, direction, &bus] (int32 i) { return component->getBusInfo (Vst::kAudio, direction, i, bus); }, kResultTrue, kResultFalse });
        calls.push_back ({ input ? "getBusInfo, event input" : "getBusInfo, event output", 0,
                           [this, direction, &bus] (int32 i) { return component->getBusInfo (Vst::kEvent, direction, i, bus); }, kResultTrue, kResultFalse });
        calls.push_back ({ input ? "activateBus, audio input" : "activateBus, audio output", 1,
                           [this, direction] (int32 i) { return component->activateBus (Vst::kAudio, direction, i, true); }, kResultTrue, kResultFalse });
        calls.push_back ({ input ? "activateBus, event input" : "activateBus, event output", 0,
                           [this, direction] (int32 i) { return component->activateBus (Vst::kEvent, direction, i, true); }, kResultTrue, kResultFalse });
        calls.push_back ({ input ? "getBusArrangement, input" : "getBusArrangement, output", 1,
                           [this, direction, &arrangement] (int32 i) { return processor->getBusArrangement (direction, i, arrangement); },
                           kResultTrue, kResultFalse });
    }

    // The index is the MIDI bus; with no event bus every bus index is refused, for channel 0 and
    // controller 7.
    calls.push_back ({ "getMidiControllerAssignment, bus", 0,
                       [this] (int32 i) { Vst::ParamID id = 0; return midiMapping->getMidiControllerAssignment (i, 0, 7, id); },
                       kResultTrue, kResultFalse });

    for (const auto& c : calls)
        expectAnswers (c);

    // A refused program name is empty, not whatever the buffer held.
    for (auto* units : { controllerUnits.get(), componentUnits.get() })
        for (const int32 index : outsideOf (8))
        {
            // Seeded with a non-zero character so that a refusal which leaves the buffer as it was
            // fails the check.
            name[0] = 'x';
            // The return value was already checked by expectAnswers; only the buffer matters here.
            units->getProgramName (programListId, index, name);
            EXPECT_EQ (name[0], 0);
        }
}

// A bus direction that is neither input nor output names no bus.
TEST_F (IndexRange, UnknownBusDirection)
{
    Vst::BusInfo bus {};
    Vst::SpeakerArrangement arrangement = 0;
    Vst::UnitID unitId = 0;

    // Both audio buses are switched on first, so the block at the end shows whether any call with
    // a bad direction switched one off.
    for (const auto direction : { Vst::kInput, Vst::kOutput })
        ASSERT_EQ (component->activateBus (Vst::kAudio, direction, 0, true), kResultTrue);

    // Just past the two valid directions, and both ends of int32.
    for (const Vst::BusDirection direction : { 2, -1, int32Min, int32Max })
    {
        SCOPED_TRACE (direction);
        EXPECT_EQ (component->getBusCount (Vst::kAudio, direction), 0);
        EXPECT_EQ (component->getBusInfo (Vst::kAudio, direction, 0, bus), kResultFalse);
        EXPECT_EQ (component->activateBus (Vst::kAudio, direction, 0, false), kResultFalse);
        EXPECT_EQ (processor->getBusArrangement (direction, 0, arrangement), kResultFalse);
        EXPECT_EQ (controllerUnits->getUnitByBus (Vst::kAudio, direction, 0, 0, unitId), kResultFalse);
    }

    // Neither bus was switched off on the way: the block still comes out.
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, 512, 48000.0 };
    // Processing is set up before the component is activated, as activation needs a setup.
    ASSERT_EQ (processor->setupProcessing (setup), kResultOk);
    ASSERT_EQ (component->setActive (true), kResultOk);
    juce::AudioBuffer<float> input (2, 512), output (2, 512);
    quorin::signals::fill (input, 3);
    output.clear();
    EXPECT_EQ (processRaw (*processor, input, output, 512), kResultTrue);
    // Any sound in the output shows that both buses still carry audio.
    EXPECT_GT (output.getMagnitude (0, 512), 0.0f);
    component->setActive (false);
}

// Parameter identifiers the effect does not have, among them the ends of the
// range and the framework's own reserved ones: refused or passed through,
// never a crash.
TEST_F (IndexRange, UnknownParameterIds)
{
    // Assumes none of these is among the IDs the controller reports for its eight parameters;
    // 0x7fffffff, 0x80000000 and 0xffffffff sit at the ends of the signed and unsigned 32-bit
    // ranges.
    const Vst::ParamID unknown[] = { 0, 1, 0x7fffffff, 0x80000000, 0xffffffff, 0x6d636d00 /* 'mdm\0' */ };

    for (const auto id : unknown)
    {
        SCOPED_TRACE (testing::Message() << "id 0x" << std::hex << id);
        Vst::String128 text {};
        Vst::TChar half[] = { '0', '.', '5', 0 };
        Vst::ParamValue value = 0.25;

        // Both text conversions refuse an unknown ID instead of writing text or a value.
        EXPECT_EQ (controller->getParamStringByValue (id, 0.5, text), kResultFalse);
        EXPECT_EQ (controller->getParamValueByString (id, half, value), kResultFalse);
        EXPECT_EQ (controller->setParamNormalized (id, 0.5), kResultFalse);
        // An unknown ID reads back as 0.0, whatever was set before.
        EXPECT_EQ (controller->getParamNormalized (id), 0.0);
        // Both conversions hand back the given value unchanged when the ID names no parameter.
        EXPECT_EQ (controller->normalizedParamToPlain (id, 0.5), 0.5);
        EXPECT_EQ (controller->plainParamToNormalized (id, 0.5), 0.5);
    }
}
