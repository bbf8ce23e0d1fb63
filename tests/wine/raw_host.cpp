// A bare VST3 host built on the SDK's interfaces alone, without the framework:
// it sees the module exactly as a DAW on the same platform does. Built for
// Windows (run under Wine) and natively for Linux, where it also writes the
// reference audio that the Windows run compares against.
//
//   raw_host <module binary> [--write-reference FILE | --reference FILE]
//            [--editor-snapshot FILE.bmp]   (Windows, with a display)

#include "Checks.h"
#include "EditRecorder.h"
#include "EditorWindow.h"
#include "PluginModule.h"
#include "ReferenceBlock.h"
#include "StateBlob.h"
#include "VersionResource.h"
#include "WellFormednessCheck.h"

#include "../../processor/PluginCompatibility.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstunits.h>
#include <public.sdk/source/common/memorystream.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

using namespace Steinberg;

namespace Steinberg
{
// Defines the storage for IPluginCompatibility's interface identifier, which checkCompatibility
// passes to createInstance.
DEF_CLASS_IID (IPluginCompatibility)
}

namespace
{
using ClassId = std::array<unsigned char, 16>;

// Words 1 and 2 of each identifier are the framework's; bytes 8 to 15 are the
// manufacturer and plug-in codes. Windows lays the first eight bytes out
// COM-style (little-endian word, then two little-endian halves), Linux as
// big-endian words.
#if defined (_WIN32)
constexpr ClassId audioComponentId { 0x01, 0xEF, 0xCD, 0xAB, 0x82, 0x91, 0xEB, 0xFA, 'Q', 'o', 'R', 'n', 'Q', 'r', 'F', 'x' };
constexpr ClassId controllerId     { 0x01, 0xEF, 0xCD, 0xAB, 0x34, 0x12, 0xCD, 0xAB, 'Q', 'o', 'R', 'n', 'Q', 'r', 'F', 'x' };
constexpr ClassId compatibilityId  { 0x01, 0xEF, 0xCD, 0xAB, 0xDE, 0xC0, 0x0D, 0xF0, 'Q', 'o', 'R', 'n', 'Q', 'r', 'F', 'x' };
#else
constexpr ClassId audioComponentId { 0xAB, 0xCD, 0xEF, 0x01, 0x91, 0x82, 0xFA, 0xEB, 'Q', 'o', 'R', 'n', 'Q', 'r', 'F', 'x' };
constexpr ClassId controllerId     { 0xAB, 0xCD, 0xEF, 0x01, 0x12, 0x34, 0xAB, 0xCD, 'Q', 'o', 'R', 'n', 'Q', 'r', 'F', 'x' };
constexpr ClassId compatibilityId  { 0xAB, 0xCD, 0xEF, 0x01, 0xC0, 0xDE, 0xF0, 0x0D, 'Q', 'o', 'R', 'n', 'Q', 'r', 'F', 'x' };
#endif

// One row of the expected parameter list.
struct ExpectedParameter
{
    Vst::ParamID id;
    const char* title;
    const char* stateId; // its "id" in the stored XML
    double testValue;    // normalised, for the processing comparison
};

// Row order matters: checkParameters compares parameter index i with row i and expects Bypass and
// Program right after these six rows. checkHostEdits and the well-formedness check take their
// parameter IDs from this table too.
constexpr ExpectedParameter pluginParameters[] {
    { 0x00331520, "Melt",        "melt",       0.6  },
    { 0x05E0DEF6, "Grime",       "grime",      0.4  },
    { 0x058548D8, "Abyss",       "abyss",      0.5  },
    { 0x0001A65C, "Mix",         "mix",        0.8  },
    { 0x65B82269, "Input Gain",  "inputGain",  0.55 },
    { 0x340C7020, "Output Gain", "outputGain", 0.45 },
};
constexpr Vst::ParamID bypassId = 0x62797073;  // "byps"
constexpr Vst::ParamID programId = 0x70727374; // "prst"

// The order of these names is the program index order. checkProgramList compares program i with
// entry i, and eight names match the Program parameter's step count of 7.
constexpr const char* factoryPresetNames[] { "Clean", "Dark Tape", "Broken Radio", "Cosmic Void",
                                             "VHS Memories", "Demon Core", "Ghost Freq", "Midnight Haze" };
constexpr int32 numPrograms = static_cast<int32> (std::size (factoryPresetNames));

// These constants shape both processing and the reference file: 2 channels × 512 samples × 8
// blocks gives 8192 floats per vector, 4096 per channel.
constexpr int numChannels = 2;
constexpr int blockSize = 512;
constexpr int numBlocks = 8;
constexpr double sampleRate = 44100.0;

// Different C libraries may round sin/exp/pow differently in the last bit;
// the effect's feedback paths carry such differences along but never grow them
// by orders of magnitude.
constexpr float crossPlatformTolerance = 1.0e-4f;

// Narrows each UTF-16 unit to its low byte, which only gives readable text for ASCII.
std::string toAscii (const Vst::TChar* text)
{
    std::string result;
    for (; *text != 0; ++text)
        result.push_back (static_cast<char> (*text));
    return result;
}

// Each byte becomes two hex digits and a space, so 0xAB gives "AB ". The four-byte buffer holds
// those three characters plus the terminator.
std::string hex (const void* data, std::size_t size)
{
    std::string result;
    char digits[4];
    for (std::size_t i = 0; i < size; ++i)
    {
        std::snprintf (digits, sizeof (digits), "%02X ", static_cast<const unsigned char*> (data)[i]);
        result += digits;
    }
    return result;
}

// All 16 bytes are compared, including the first eight, whose layout depends on the platform.
bool sameId (const TUID id, const ClassId& expected) { return std::memcmp (id, expected.data(), 16) == 0; }

// The 329 bytes a new instance stores: the framed XML of the parameter tree
// followed by the framework's trailer with "Bypass" off.
std::vector<std::uint8_t> expectedDefaultState()
{
    // The values are in the plug-in's 0..100 range and the PARAM ids appear in alphabetical order.
    // The single space after the XML declaration is part of the expected bytes, so any whitespace
    // change breaks the byte comparison.
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?> <Parameters>)"
                            R"(<PARAM id="abyss" value="0.0"/><PARAM id="grime" value="0.0"/>)"
                            R"(<PARAM id="inputGain" value="50.0"/><PARAM id="melt" value="0.0"/>)"
                            R"(<PARAM id="mix" value="100.0"/><PARAM id="outputGain" value="50.0"/></Parameters>)";
    return storedStateBlob (xml);
}

// Deterministic test input without any maths library: noise from a linear
// congruential generator over a sawtooth, a different mix on each channel.
std::vector<float> makeInput()
{
    // The buffer holds 8192 samples, stored channel after channel as ReferenceBlock keeps them.
    std::vector<float> input (static_cast<std::size_t> (numChannels * blockSize * numBlocks));
    std::uint32_t seed = 0x5150u;
    const auto samplesPerChannel = static_cast<std::size_t> (blockSize * numBlocks);
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        // Unsigned arithmetic wraps modulo 2^32, so every platform produces the same sequence from
        // the same seed.
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^24 give a value in [0, 1), shifted to [-0.5, 0.5).
        const auto noise = static_cast<float> (seed >> 8) / 16777216.0f - 0.5f;
        // The sawtooth has a period of 97 samples and restarts on each channel, so sample 97 of
        // either channel is back at phase 0.
        const auto phase = static_cast<float> ((i % samplesPerChannel) % 97) / 97.0f;
        // Channel 0 gets noise scaled by 0.5 and channel 1 by 0.3. The sawtooth adds up to ±0.2,
        // so every sample stays within ±0.45.
        input[i] = (i < samplesPerChannel ? 0.5f : 0.3f) * noise + 0.4f * (phase - 0.5f);
    }
    return input;
}

// Owns one component/controller pair and their connection points. The destructor undoes
// createPlugin in reverse: it disconnects both directions, then terminates the controller, then
// the component. It works on a partly built pair, because each step is skipped when its pointer is
// empty.
struct Plugin
{
    IPtr<Vst::IComponent> component;
    IPtr<Vst::IEditController> controller;
    IPtr<Vst::IConnectionPoint> componentPoint, controllerPoint;

    ~Plugin()
    {
        if (componentPoint && controllerPoint)
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
        }
        if (controller)
            controller->terminate();
        if (component)
            component->terminate();
    }
};

void checkFactory (Checks& checks, IPluginFactory& factory)
{
    PFactoryInfo info {};
    checks.expect (factory.getFactoryInfo (&info) == kResultOk, "factory info");
    checks.expect (std::string (info.vendor) == "Quorin", "factory vendor: " + std::string (info.vendor));
    checks.expect (info.url[0] == 0 && info.email[0] == 0, "factory URL and e-mail are empty");
    // The flags must equal kUnicode exactly, so any additional factory flag fails this check.
    checks.expect (info.flags == PFactoryInfo::kUnicode, "factory flags: Unicode only");

    struct ExpectedClass { const char* category; const char* subCategories; const ClassId* id; };
    const ExpectedClass expected[] { { kVstAudioEffectClass, "Fx|Tools", &audioComponentId },
                                     { kVstComponentControllerClass, "Fx|Tools", &controllerId },
                                     { "Plugin Compatibility Class", "", &compatibilityId } };
    // Three classes in this order: effect, controller, compatibility. Factory index i is compared
    // with row i of expected.
    constexpr auto numClasses = static_cast<int32> (std::size (expected));
    checks.expect (factory.countClasses() == numClasses, "class count: " + std::to_string (factory.countClasses()));

    FUnknownPtr<IPluginFactory2> factory2 (&factory);
    FUnknownPtr<IPluginFactory3> factory3 (&factory);
    // The loop needs both newer factory interfaces. Without them the per-class details are
    // skipped, but the out-of-range checks below are skipped too.
    if (! checks.expect (factory2 != nullptr && factory3 != nullptr, "factory offers IPluginFactory2 and 3"))
        return;

    // min keeps the loop inside expected when the factory reports more classes than listed, and
    // inside the factory when it reports fewer.
    for (int32 index = 0; index < std::min (numClasses, factory.countClasses()); ++index)
    {
        PClassInfo2 classInfo {};
        const auto label = "class " + std::to_string (index) + ": ";
        checks.expect (factory2->getClassInfo2 (index, &classInfo) == kResultOk, label + "info");
        const auto& want = expected[index];
        checks.expect (std::string (classInfo.category) == want.category, label + "category " + classInfo.category);
        checks.expect (std::string (classInfo.name) == "Quorin FX", label + "name " + classInfo.name);
        checks.expect (std::string (classInfo.vendor) == "Quorin", label + "vendor " + classInfo.vendor);
        checks.expect (std::string (classInfo.version) == "1.0.0", label + "version " + classInfo.version);
        checks.expect (std::string (classInfo.sdkVersion) == "VST 3.7.2", label + "SDK version " + classInfo.sdkVersion);
        checks.expect (std::string (classInfo.subCategories) == want.subCategories, label + "sub-categories " + classInfo.subCategories);
        checks.expect (classInfo.classFlags == 0, label + "class flags 0");
        checks.expect (classInfo.cardinality == PClassInfo::kManyInstances, label + "any number of instances");
        checks.expect (sameId (classInfo.cid, *want.id), label + "identifier bytes " + hex (classInfo.cid, 16));

        // What a host reads first from a factory that flags itself Unicode.
        PClassInfoW unicodeInfo {};
        // All fields are joined with &&, so a mismatch in any of them, or a failing call, produces
        // the one message.
        checks.expect (factory3->getClassInfoUnicode (index, &unicodeInfo) == kResultOk
                           && std::string (unicodeInfo.category) == want.category
                           && toAscii (unicodeInfo.name) == "Quorin FX"
                           && std::string (unicodeInfo.subCategories) == want.subCategories
                           && toAscii (unicodeInfo.vendor) == "Quorin" && toAscii (unicodeInfo.version) == "1.0.0"
                           && sameId (unicodeInfo.cid, *want.id),
                       label + "Unicode info matches");
    }

    // Hosts loop up to the count; one that asks past the list must be
    // refused, not handed memory from outside it.
    const int32 outside[] { -1, numClasses, 1000, std::numeric_limits<int32>::max(), std::numeric_limits<int32>::min() };
    // The indices cover -1, the first index past the end, a far index and both int32 extremes.
    // Each must be refused with kInvalidArgument by all three getters.
    for (const auto index : outside)
    {
        PClassInfo classInfo {};
        PClassInfo2 classInfo2 {};
        PClassInfoW unicodeInfo {};
        const auto label = "class index " + std::to_string (index) + " refused by ";
        checks.expect (factory.getClassInfo (index, &classInfo) == kInvalidArgument, label + "getClassInfo");
        checks.expect (factory2->getClassInfo2 (index, &classInfo2) == kInvalidArgument, label + "getClassInfo2");
        checks.expect (factory3->getClassInfoUnicode (index, &unicodeInfo) == kInvalidArgument, label + "getClassInfoUnicode");
    }
}

// The compatibility class tells a host which older plug-ins this one
// replaces: none, so its JSON is an empty array.
void checkCompatibility (Checks& checks, IPluginFactory& factory)
{
    IPluginCompatibility* object = nullptr;
    // The identifier bytes are passed as a char pointer in the platform layout chosen above.
    const auto created = factory.createInstance (reinterpret_cast<const char*> (compatibilityId.data()),
                                                 IPluginCompatibility::iid, reinterpret_cast<void**> (&object));
    if (! checks.expect (created == kResultOk && object != nullptr, "compatibility object created"))
        return;
    // owned adopts the reference that createInstance added, so the object is released on every
    // return below.
    const auto compatibility = owned (object);

    auto stream = owned (new MemoryStream());
    if (! checks.expect (compatibility->getCompatibilityJSON (stream) == kResultOk, "compatibility JSON written"))
        return;

    // getSize is the number of bytes written, so json holds exactly the stream's contents without
    // relying on a terminator.
    const std::string json (stream->getData(), static_cast<std::size_t> (stream->getSize()));
    std::string tokens;
    // Whitespace is removed so that formatting such as "[ ]" or a trailing newline still counts as
    // an empty array.
    std::copy_if (json.begin(), json.end(), std::back_inserter (tokens),
                  [] (char c) { return c != ' ' && c != '\t' && c != '\n' && c != '\r'; });
    checks.expect (tokens == "[]", "compatibility JSON is an empty array: \"" + json + "\"");
}

// Every GetPluginFactory call hands out a factory of its own, so releasing
// one leaves the others whole.
void checkFactoryPerCall (Checks& checks, const PluginModule& module, IPluginFactory& held)
{
    // createFactory hands out raw references here, so each must be released by hand. The release
    // results of 0 below assert that each was the only reference.
    auto* first = module.createFactory();
    auto* second = module.createFactory();
    if (! checks.expect (first != nullptr && second != nullptr, "two more factories"))
    {
        if (first != nullptr)
            first->release();
        if (second != nullptr)
            second->release();
        return;
    }
    // Distinct pointers show that each call built a new object rather than returning the factory
    // held by main again.
    checks.expect (first != second && first != &held && second != &held, "each call gives a new factory");
    checks.expect (first->countClasses() == 3 && second->countClasses() == 3, "both factories list three classes");

    // Releasing to zero destroys the first factory. The second must still create instances
    // afterwards, which shows the two share no state that the first release tears down.
    checks.expect (first->release() == 0, "the first factory's only reference released");

    Vst::IComponent* component = nullptr;
    checks.expect (second->createInstance (reinterpret_cast<const char*> (audioComponentId.data()), Vst::IComponent::iid,
                                           reinterpret_cast<void**> (&component)) == kResultOk
                       && component != nullptr,
                   "the second factory still creates the audio component");
    // The test instance is released without initialize or terminate, since only its creation is
    // under test.
    if (component != nullptr)
        component->release();

    checks.expect (second->release() == 0, "the second factory's only reference released");
}

// Creates and initialises one of the module's classes, as the host's first
// step with each object.
template <typename Interface>
IPtr<Interface> createInitialised (Checks& checks, IPluginFactory& factory, const ClassId& classId, const std::string& name)
{
    Interface* object = nullptr;
    const auto created = factory.createInstance (reinterpret_cast<const char*> (classId.data()), Interface::iid,
                                                 reinterpret_cast<void**> (&object));
    // On a failed require the function returns an empty pointer. Callers test the result before
    // use.
    if (! checks.require (created == kResultOk && object != nullptr, name + " created"))
        return {};
    // owned adopts createInstance's reference. If initialize then fails, returning empty releases
    // the object.
    auto result = owned (object);
    // No host context is passed, so the plug-in must initialise without any host callbacks.
    if (! checks.require (result->initialize (nullptr) == kResultOk, name + " initialised"))
        return {};
    return result;
}

bool createPlugin (Checks& checks, IPluginFactory& factory, Plugin& plugin)
{
    // The controller is created only after the component succeeds. If either step fails, the
    // caller's Plugin destructor cleans up whatever was created.
    plugin.component = createInitialised<Vst::IComponent> (checks, factory, audioComponentId, "audio component");
    if (! plugin.component)
        return false;

    TUID controllerClass {};
    // A wrong controller class is recorded but not fatal, because the controller is still created
    // from the expected identifier below.
    checks.expect (plugin.component->getControllerClassId (controllerClass) == kResultOk
                       && sameId (controllerClass, controllerId),
                   "component names the controller class");

    plugin.controller = createInitialised<Vst::IEditController> (checks, factory, controllerId, "edit controller");
    if (! plugin.controller)
        return false;

    // FUnknownPtr queries IConnectionPoint and may yield null. The && chain below stops before
    // connect is called on a null pointer.
    plugin.componentPoint = FUnknownPtr<Vst::IConnectionPoint> (plugin.component);
    plugin.controllerPoint = FUnknownPtr<Vst::IConnectionPoint> (plugin.controller);
    return checks.require (plugin.componentPoint && plugin.controllerPoint
                               && plugin.componentPoint->connect (plugin.controllerPoint) == kResultOk
                               && plugin.controllerPoint->connect (plugin.componentPoint) == kResultOk,
                           "component and controller connected");
}

void checkParameters (Checks& checks, Vst::IEditController& controller)
{
    const auto count = controller.getParameterCount();
    constexpr int32 numOwn = static_cast<int32> (std::size (pluginParameters));
    // Six own parameters plus Bypass and Program make 8.
    checks.expect (count == numOwn + 2, "parameter count: " + std::to_string (count));

    // The min bound reads at most the eight expected indices, even when the controller reports
    // more.
    for (int32 index = 0; index < std::min (count, numOwn + 2); ++index)
    {
        Vst::ParameterInfo info {};
        const auto label = "parameter " + std::to_string (index) + ": ";
        checks.expect (controller.getParameterInfo (index, info) == kResultOk, label + "info");
        const auto title = toAscii (info.title);

        if (index < numOwn)
        {
            const auto& want = pluginParameters[index];
            checks.expect (info.id == want.id, label + "ID " + std::to_string (info.id));
            checks.expect (title == want.title, label + "title " + title);
            // The short title must be the first eight characters of the title, so "Output Gain"
            // becomes "Output G". Shorter titles must match in full.
            checks.expect (toAscii (info.shortTitle) == title.substr (0, 8), label + "short title");
            checks.expect (info.stepCount == 0 && (info.flags & Vst::ParameterInfo::kCanAutomate) != 0,
                           label + "continuous and automatable");
        }
        else if (index == numOwn)
        {
            checks.expect (info.id == bypassId && title == "Bypass", label + "Bypass, ID " + std::to_string (info.id));
            checks.expect (info.stepCount == 1 && (info.flags & Vst::ParameterInfo::kIsBypass) != 0,
                           label + "Bypass is a switch");
        }
        else
        {
            checks.expect (info.id == programId && title == "Program", label + "Program, ID " + std::to_string (info.id));
            // A step count of 7 means eight discrete values, one per factory preset.
            checks.expect (info.stepCount == 7 && (info.flags & Vst::ParameterInfo::kIsProgramChange) != 0,
                           label + "Program selects one of eight");
        }
    }
}

void checkDefaultState (Checks& checks, Vst::IComponent& component)
{
    auto stream = owned (new MemoryStream());
    if (! checks.expect (component.getState (stream) == kResultOk, "component state saved"))
        return;

    const auto* bytes = reinterpret_cast<const std::uint8_t*> (stream->getData());
    const std::vector<std::uint8_t> actual (bytes, bytes + stream->getSize());
    const auto expected = expectedDefaultState();
    if (! checks.expect (actual == expected, "default state is the expected " + std::to_string (expected.size())
                                                 + " bytes (got " + std::to_string (actual.size()) + ")"))
    {
        // mismatch over both ranges stops at the shorter end, so a truncated state reports its own
        // length as the first difference.
        const auto mismatch = std::mismatch (actual.begin(), actual.end(), expected.begin(), expected.end());
        std::printf ("  first difference at byte %d\n", static_cast<int> (mismatch.first - actual.begin()));
        std::printf ("  got: %s\n", std::string (actual.begin(), actual.end()).c_str());
    }
}

void checkProgramList (Checks& checks, Vst::IEditController& controller)
{
    FUnknownPtr<Vst::IUnitInfo> units (&controller);
    if (! checks.expect (units != nullptr, "controller offers IUnitInfo"))
        return;

    Vst::UnitInfo unit {};
    checks.expect (units->getUnitCount() == 1, "one unit: " + std::to_string (units->getUnitCount()));
    checks.expect (units->getUnitInfo (0, unit) == kResultOk && unit.id == Vst::kRootUnitId
                       && unit.parentUnitId == Vst::kNoParentUnitId && toAscii (unit.name) == "Root Unit",
                   "unit 0 is the root: \"" + toAscii (unit.name) + "\"");
    // The root unit's program list shares its ID with the Program parameter.
    checks.expect (unit.programListId == static_cast<Vst::ProgramListID> (programId),
                   "the root unit's program list: " + std::to_string (unit.programListId));

    Vst::ProgramListInfo list {};
    checks.expect (units->getProgramListCount() == 1, "one program list: " + std::to_string (units->getProgramListCount()));
    checks.expect (units->getProgramListInfo (0, list) == kResultOk
                       && list.id == static_cast<Vst::ProgramListID> (programId) && toAscii (list.name) == "Factory Presets"
                       && list.programCount == numPrograms,
                   "program list \"" + toAscii (list.name) + "\" of " + std::to_string (list.programCount));

    for (int32 index = 0; index < numPrograms; ++index)
    {
        Vst::String128 name {};
        checks.expect (units->getProgramName (static_cast<Vst::ProgramListID> (programId), index, name) == kResultOk
                           && toAscii (name) == factoryPresetNames[index],
                       "program " + std::to_string (index) + ": \"" + toAscii (name) + "\"");
    }
}

// One block of stereo 32-bit audio; the plug-in reports its own parameter
// changes to outputChanges, if given.
bool processBlock (Vst::IAudioProcessor& processor, float** inPointers, float** outPointers,
                   Vst::IParameterChanges* outputChanges = nullptr)
{
    // Only the channel count and 32-bit pointers are set. Silence flags and the 64-bit pointers
    // stay zero.
    Vst::AudioBusBuffers inBus {}, outBus {};
    inBus.numChannels = outBus.numChannels = numChannels;
    inBus.channelBuffers32 = inPointers;
    outBus.channelBuffers32 = outPointers;

    Vst::ProcessData data {};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    // Each call processes one full block, so both pointer arrays must have blockSize samples per
    // channel.
    data.numSamples = blockSize;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    // With the default of null, the plug-in has nowhere to report parameter changes during this
    // block.
    data.outputParameterChanges = outputChanges;
    return processor.process (data) == kResultOk;
}

// Runs the test input through the plug-in with the test parameter values, the
// way a host streams audio: setup, activate, start processing, blocks, stop.
bool processAudio (Checks& checks, Plugin& plugin, const std::vector<float>& input, std::vector<float>& output)
{
    // The values are set through the controller only. process receives no input parameter changes,
    // so the processor must get these values from the plug-in's own side.
    for (const auto& parameter : pluginParameters)
        plugin.controller->setParamNormalized (parameter.id, parameter.testValue);

    FUnknownPtr<Vst::IAudioProcessor> processor (plugin.component);
    if (! checks.expect (processor != nullptr, "component offers IAudioProcessor"))
        return false;

    // Realtime, 32-bit, at most 512 samples per block, 44.1 kHz.
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, sampleRate };
    checks.expect (processor->setupProcessing (setup) == kResultOk, "32-bit processing set up");
    checks.expect (plugin.component->setActive (true) == kResultOk, "component activated");
    processor->setProcessing (true);

    output.assign (input.size(), 0.0f);
    const auto samplesPerChannel = static_cast<std::size_t> (blockSize * numBlocks);
    // One scratch block with channel ch at offset ch × 512. Input is copied from the whole-signal
    // layout into it, and output is copied back out of it.
    std::vector<float> inBlock (static_cast<std::size_t> (numChannels * blockSize));
    std::vector<float> outBlock (inBlock.size());
    bool processed = true;

    // A failed block ends the loop, and the later blocks of output stay at the zeros assigned
    // above.
    for (int block = 0; block < numBlocks && processed; ++block)
    {
        float* inPointers[numChannels];
        float* outPointers[numChannels];
        for (int ch = 0; ch < numChannels; ++ch)
        {
            // For example, channel 1 in block 2 starts at 4096 + 1024 = 5120.
            const auto offset = static_cast<std::size_t> (ch) * samplesPerChannel + static_cast<std::size_t> (block * blockSize);
            inPointers[ch] = inBlock.data() + ch * blockSize;
            outPointers[ch] = outBlock.data() + ch * blockSize;
            std::copy_n (input.begin() + static_cast<std::ptrdiff_t> (offset), blockSize, inPointers[ch]);
        }

        processed = processBlock (*processor, inPointers, outPointers);

        for (int ch = 0; ch < numChannels; ++ch)
            std::copy_n (outPointers[ch], blockSize,
                         output.begin() + static_cast<std::ptrdiff_t> (static_cast<std::size_t> (ch) * samplesPerChannel
                                                                       + static_cast<std::size_t> (block * blockSize)));
    }
    checks.expect (processed, "every block processed");

    processor->setProcessing (false);
    plugin.component->setActive (false);

    // An infinite or NaN sample fails this, even if the comparison with a reference would not
    // catch it.
    const bool finite = std::all_of (output.begin(), output.end(), [] (float s) { return std::isfinite (s); });
    checks.expect (finite, "output is finite");
    // This is plain inequality, so a single changed sample satisfies it.
    checks.expect (output != input, "the effect changed the audio");
    return processed && finite;
}

std::string describe (const std::vector<EditRecorder::Edit>& edits)
{
    std::string result = std::to_string (edits.size()) + " edits";
    char text[40];
    for (const auto& edit : edits)
    {
        // The buffer of 40 holds " 0x", eight hex digits, "=" and a %.6g value with its
        // terminator.
        std::snprintf (text, sizeof (text), " 0x%08X=%.6g", static_cast<unsigned int> (edit.id), edit.value);
        result += text;
    }
    return result;
}

// What the plug-in tells the host when the host selects programs and restores
// a state. A host records the plug-in's edits as automation, so edits in
// answer to the host's own actions would write automation nobody made.
void checkHostEdits (Checks& checks, Plugin& plugin)
{
    auto& controller = *plugin.controller;
    FUnknownPtr<Vst::IAudioProcessor> processor (plugin.component);
    EditRecorder recorder;
    // The recorder's handler must be in place before any program change. Otherwise the plug-in's
    // edits would not be seen.
    if (! checks.expect (processor != nullptr && controller.setComponentHandler (recorder.componentHandler()) == kResultOk,
                         "component handler set"))
        return;

    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, sampleRate };
    // These results are not checked here; only the edits matter to this check.
    processor->setupProcessing (setup);
    plugin.component->setActive (true);
    processor->setProcessing (true);

    // Changes made off the plug-in's message thread reach the host with the
    // next block, so every step is followed by one.
    std::vector<float> silence (static_cast<std::size_t> (numChannels * blockSize)), output (silence.size());
    // Both input channels read the same zeroed buffer, and each block overwrites the output.
    float* inPointers[numChannels] { silence.data(), silence.data() + blockSize };
    float* outPointers[numChannels] { output.data(), output.data() + blockSize };
    // The recorder is cleared before the action, so each result holds only the edits from that
    // action and the one block after it.
    const auto editsOf = [&] (auto&& hostAction)
    {
        recorder.clear();
        hostAction();
        checks.expect (processBlock (*processor, inPointers, outPointers, recorder.outputParameterChanges()),
                       "block processed");
        return recorder.edits();
    };
    // Program p maps to p/7, so program 3 is about 0.4286, step 3 of the eight-step parameter.
    const auto selectProgram = [&] (int program) { controller.setParamNormalized (programId, program / 7.0); };

    // Without edits here, the absence of edits below would prove nothing.
    const auto programEdits = editsOf ([&] { selectProgram (3); });
    std::vector<Vst::ParamID> editedIds, ownIds;
    for (const auto& edit : programEdits)
        editedIds.push_back (edit.id);
    for (const auto& parameter : pluginParameters)
        ownIds.push_back (parameter.id);
    // Both lists are sorted so the order in which edits arrive does not matter. A duplicate edit
    // of one parameter would still make the lists unequal.
    std::sort (editedIds.begin(), editedIds.end());
    std::sort (ownIds.begin(), ownIds.end());
    if (checks.expect (editedIds == ownIds, "selecting program 3 edits the six parameters: " + describe (programEdits)))
    {
        // Selecting the program that is already current must produce no edit at all.
        const auto again = editsOf ([&] { selectProgram (3); });
        checks.expect (again.empty(), "selecting the current program again: " + describe (again));

        auto saved = savedState (*plugin.component);
        checks.expect (! saved.empty(), "state with program 3 saved");
        // Program 5 moves the state away from the saved one, so the restore below has something to
        // undo.
        editsOf ([&] { selectProgram (5); });
        checks.expect (savedState (*plugin.component) != saved, "program 5 changed the state");

        // restoreState feeds the saved bytes to the component and then to the controller. Neither
        // step may report an edit.
        const auto restoreEdits = editsOf ([&] { restoreState (*plugin.component, controller, saved); });
        checks.expect (savedState (*plugin.component) == saved, "the saved state restored");
        checks.expect (restoreEdits.empty(), "restoring a state: " + describe (restoreEdits));
    }

    processor->setProcessing (false);
    plugin.component->setActive (false);
    // Removes the handler before recorder, a local, goes out of scope, so the plug-in keeps no
    // pointer to it.
    controller.setComponentHandler (nullptr);
}

void compareWithReference (Checks& checks, Plugin& plugin, const std::string& referencePath)
{
    ReferenceBlock reference;
    // Checking the counts also guarantees that both reference vectors have the length of the
    // output that processAudio writes, since the loop below indexes them side by side.
    if (! checks.expect (reference.read (referencePath)
                             && reference.numChannels == numChannels
                             && reference.numSamples == static_cast<std::uint32_t> (blockSize * numBlocks),
                         "reference audio read from " + referencePath))
        return;

    std::vector<float> output;
    if (! processAudio (checks, plugin, reference.input, output))
        return;

    float largest = 0.0f;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < output.size(); ++i)
    {
        // This compares the absolute difference per sample. Any sample over the tolerance fails,
        // regardless of how few there are.
        const auto difference = std::fabs (output[i] - reference.output[i]);
        largest = std::max (largest, difference);
        differing += difference != 0.0f ? 1 : 0;
    }
    std::printf ("Largest difference from the Linux build's output: %.9g (%zu of %zu samples differ)\n",
                 static_cast<double> (largest), differing, output.size());
    // The tolerance is 1e-4 absolute, against input samples of at most about 0.45.
    checks.expect (largest <= crossPlatformTolerance, "output matches the Linux build's within the tolerance");
}

void writeReference (Checks& checks, Plugin& plugin, const std::string& referencePath)
{
    ReferenceBlock reference;
    reference.numChannels = numChannels;
    reference.numSamples = static_cast<std::uint32_t> (blockSize * numBlocks);
    // The generated input is stored in the file. The comparing run processes the stored input
    // rather than regenerating it, so makeInput only has to run on the writing side.
    reference.input = makeInput();
    if (processAudio (checks, plugin, reference.input, reference.output))
        checks.expect (reference.write (referencePath), "reference audio written to " + referencePath);
}

#if defined (_WIN32)
void checkVersionResource (Checks& checks, void* moduleHandle)
{
    const auto resource = readVersionResource (moduleHandle);
    VersionNode root;
    if (! checks.expect (! resource.empty() && parseVersionResource (resource.data(), resource.size(), root),
                         "version resource present and well-formed"))
        return;

    checks.expect (root.key == "VS_VERSION_INFO", "version resource root");
    // Thirteen 32-bit words are the 52-byte VS_FIXEDFILEINFO layout. A value of another size
    // leaves every word zero, and the checks below then fail too.
    std::uint32_t fixed[13] {};
    if (checks.expect (root.value.size() == sizeof (fixed), "fixed file info present"))
        std::memcpy (fixed, root.value.data(), sizeof (fixed));
    // Word 0 is the structure's signature. Words 2 and 3 are the file version's high and low
    // halves, 4 and 5 the product version's, and 7 to 10 the flags, OS, type and subtype.
    checks.expect (fixed[0] == 0xFEEF04BDu, "fixed file info signature");
    // 0x00010000 puts major 1 in the high word and minor 0 in the low word. A low half of 0 makes
    // the remaining two parts 0.
    checks.expect (fixed[2] == 0x00010000u && fixed[3] == 0, "fixed file version 1.0.0.0");
    checks.expect (fixed[4] == 0 && fixed[5] == 0, "fixed product version 0.0.0.0");
    checks.expect (fixed[7] == 0 && fixed[8] == 0 && fixed[9] == 0 && fixed[10] == 0,
                   "no file flags, operating system or file type");

    checks.expect (root.children.size() == 2, "string and translation blocks only");
    const auto* strings = root.child ("StringFileInfo");
    if (checks.expect (strings != nullptr && strings->children.size() == 1
                           && strings->children[0].key == "040904E4",
                       "one string table, U.S. English, code page 1252"))
    {
        // These are listed in stored order, because the check pairs table child i with entry i.
        const std::pair<const char*, const char*> expected[] { { "CompanyName", "Quorin" },
                                                               { "FileDescription", "Quorin FX" },
                                                               { "FileVersion", "1.0.0" },
                                                               { "ProductName", "Quorin FX" },
                                                               { "ProductVersion", "1.0.0" } };
        const auto& table = strings->children[0];
        checks.expect (table.children.size() == std::size (expected), "exactly five strings");
        for (std::size_t i = 0; i < std::min (table.children.size(), std::size (expected)); ++i)
        {
            const auto& entry = table.children[i];
            // The text and its one terminating zero, nothing more.
            checks.expect (entry.key == expected[i].first && entry.type == 1 && entry.text() == expected[i].second
                               && entry.valueLength == entry.text().size() + 1,
                           "string " + entry.key + " = \"" + entry.text() + "\"");
        }
    }

    const auto* variables = root.child ("VarFileInfo");
    const auto* translation = variables != nullptr ? variables->child ("Translation") : nullptr;
    // The value holds two little-endian words: language 0x0409 and code page 0x04E4.
    checks.expect (translation != nullptr
                       && translation->value == std::vector<std::uint8_t> { 0x09, 0x04, 0xE4, 0x04 },
                   "translation 0x0409, 0x04E4");
}
#endif
} // namespace

int main (int argc, char** argv)
{
    std::string modulePath, referenceToWrite, referenceToRead, editorSnapshot;
    // The module path plus option/value pairs makes argc even. For example, "raw_host x
    // --reference f" has argc 4.
    bool usageOk = argc >= 2 && argc % 2 == 0;
    if (usageOk)
        modulePath = argv[1];
    // A later repeat of an option overwrites the earlier one. Both reference options may be given,
    // but main then only writes.
    for (int i = 2; usageOk && i + 1 < argc; i += 2)
    {
        const std::string option = argv[i];
        if (option == "--write-reference")
            referenceToWrite = argv[i + 1];
        else if (option == "--reference")
            referenceToRead = argv[i + 1];
        else if (option == "--editor-snapshot")
            editorSnapshot = argv[i + 1];
        else
            usageOk = false;
    }
    if (! usageOk)
    {
        std::fprintf (stderr, "usage: %s <module binary> [--write-reference FILE | --reference FILE] "
                              "[--editor-snapshot FILE.bmp]\n", argv[0]);
        return 2;
    }

    Checks checks;
    {
        // The module is declared first in this block, so every factory and plug-in below is
        // destroyed before it unloads.
        PluginModule module (modulePath);
        if (! checks.require (module.isLoaded(), "module loaded: " + modulePath + " " + module.getError()))
            return checks.finish();

        // owned adopts the reference that createFactory returns, and it is released before the
        // module unloads.
        auto factory = owned (module.createFactory());
        if (checks.require (factory != nullptr, "GetPluginFactory returned a factory"))
        {
            checkFactory (checks, *factory);
            checkCompatibility (checks, *factory);
            checkFactoryPerCall (checks, module, *factory);

            Plugin plugin;
            if (createPlugin (checks, *factory, plugin))
            {
                checkParameters (checks, *plugin.controller);
                checkDefaultState (checks, *plugin.component);

                // Writing takes precedence over reading. Without either option, this instance
                // processes no audio.
                if (! referenceToWrite.empty())
                    writeReference (checks, plugin, referenceToWrite);
                else if (! referenceToRead.empty())
                    compareWithReference (checks, plugin, referenceToRead);

               #if defined (_WIN32)
                if (! editorSnapshot.empty())
                    checkEditor (checks, *plugin.controller, editorSnapshot);
               #else
                // On Linux an editor snapshot option fails the run rather than being silently
                // ignored.
                checks.expect (editorSnapshot.empty(), "the editor check runs on Windows only");
               #endif
            }
        }

        // A fresh instance: the processing above must not depend on these
        // steps, nor these on it.
        if (factory)
        {
            // This second instance is created from the same factory. Its Plugin is destroyed at
            // the end of this block, before the third instance exists.
            Plugin plugin;
            if (createPlugin (checks, *factory, plugin))
            {
                checkProgramList (checks, *plugin.controller);
                checkHostEdits (checks, plugin);
            }
        }

        if (factory)
        {
            Plugin plugin;
            if (createPlugin (checks, *factory, plugin))
            {
                std::vector<MovableParameter> parameters;
                for (const auto& parameter : pluginParameters)
                    parameters.push_back ({ parameter.id, parameter.stateId });
                checkWellFormedStatesOnly (checks, *plugin.component, *plugin.controller, parameters);
            }
        }

       #if defined (_WIN32)
        // This needs the module's native handle while the module is still loaded, which is why it
        // runs inside the module's scope.
        checkVersionResource (checks, module.getNativeHandle());
       #endif
    }
    return checks.finish();
}
