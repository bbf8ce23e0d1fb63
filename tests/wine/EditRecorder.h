#pragma once

#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <memory>
#include <vector>

// Collects the parameter edits a plug-in reports to its host. It has two
// routes: performEdit on the component handler when the change happens on the
// plug-in's message thread, and the output parameter changes of the next
// processed block when it happens on any other thread. Both land in one list.
class EditRecorder
{
public:
    struct Edit
    {
        Steinberg::Vst::ParamID id;
        Steinberg::Vst::ParamValue value;
    };

    EditRecorder();
    ~EditRecorder();

    EditRecorder (const EditRecorder&) = delete;
    EditRecorder& operator= (const EditRecorder&) = delete;

    // Owned by the recorder, which must outlive every plug-in that holds them.
    Steinberg::Vst::IComponentHandler* componentHandler();
    Steinberg::Vst::IParameterChanges* outputParameterChanges();

    const std::vector<Edit>& edits() const { return recorded; }
    void clear();

private:
    class Handler;
    class Queue;
    class Changes;

    std::vector<Edit> recorded;
    std::unique_ptr<Handler> handler;
    std::unique_ptr<Changes> changes;
};
