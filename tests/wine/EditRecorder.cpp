/*
 * Implements the recorder's two routes with host-side objects that all append to the recorder's
 * single list. Handler records every performEdit, while Changes hands the plug-in one Queue per
 * parameter id, and each queue records every point added to it. beginEdit, endEdit and
 * restartComponent are accepted and otherwise ignored. Handler and Changes hold a reference to the
 * recorder's list, so that list must exist before they are built.
 */
#include "EditRecorder.h"
#include "../common/Vst3HostObject.h"

#include <algorithm>

using namespace Steinberg;

namespace
{
// The recorder owns these objects and outlives the plug-in's references to them.
template <typename Interface>
using HostObject = quorin::test::Vst3HostObject<Interface>;
} // namespace

class EditRecorder::Handler : public HostObject<Vst::IComponentHandler>
{
public:
    explicit Handler (std::vector<Edit>& editsIn) : edits (editsIn) {}

    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent (int32) override { return kResultOk; }

    // Records the edit immediately, in the order the plug-in calls it.
    tresult PLUGIN_API performEdit (Vst::ParamID id, Vst::ParamValue value) override
    {
        edits.push_back ({ id, value });
        return kResultOk;
    }

private:
    std::vector<Edit>& edits;
};

// Holds the points of one parameter for a block and also records each one in the shared list as it
// is added.
class EditRecorder::Queue : public HostObject<Vst::IParamValueQueue>
{
public:
    Queue (Vst::ParamID idIn, std::vector<Edit>& editsIn) : id (idIn), edits (editsIn) {}

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return static_cast<int32> (points.size()); }

    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value) override
    {
        if (index < 0 || index >= getPointCount())
            return kInvalidArgument;
        sampleOffset = points[static_cast<std::size_t> (index)].first;
        value = points[static_cast<std::size_t> (index)].second;
        return kResultOk;
    }

    tresult PLUGIN_API addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index) override
    {
        // Taken before the push, so it is the new point's index.
        index = getPointCount();
        points.emplace_back (sampleOffset, value);
        // Recorded in call order, not sorted by sample offset.
        edits.push_back ({ id, value });
        return kResultOk;
    }

private:
    Vst::ParamID id;
    std::vector<Edit>& edits;
    std::vector<std::pair<int32, Vst::ParamValue>> points;
};

class EditRecorder::Changes : public HostObject<Vst::IParameterChanges>
{
public:
    explicit Changes (std::vector<Edit>& editsIn) : edits (editsIn) {}

    int32 PLUGIN_API getParameterCount() override { return static_cast<int32> (queues.size()); }

    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? queues[static_cast<std::size_t> (index)].get() : nullptr;
    }

    // One queue per parameter, as the interface promises.
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override
    {
        const auto found = std::find_if (queues.begin(), queues.end(),
                                         [id] (const auto& queue) { return queue->getParameterId() == id; });
        // When no queue matches, found is end(), so index equals the current size, which is
        // exactly the new queue's index after push_back.
        index = static_cast<int32> (found - queues.begin());
        if (found != queues.end())
            return found->get();
        queues.push_back (std::make_unique<Queue> (id, edits));
        return queues.back().get();
    }

    // Drops every queue and its points, so the next block starts with none.
    void clear() { queues.clear(); }

private:
    std::vector<Edit>& edits;
    std::vector<std::unique_ptr<Queue>> queues;
};

EditRecorder::EditRecorder()
    : handler (std::make_unique<Handler> (recorded)), changes (std::make_unique<Changes> (recorded))
{
}

EditRecorder::~EditRecorder() = default;

Vst::IComponentHandler* EditRecorder::componentHandler() { return handler.get(); }

Vst::IParameterChanges* EditRecorder::outputParameterChanges() { return changes.get(); }

void EditRecorder::clear()
{
    recorded.clear();
    // Both must be cleared: otherwise addParameterData would hand back old queues with their old
    // points and counts.
    changes->clear();
}
