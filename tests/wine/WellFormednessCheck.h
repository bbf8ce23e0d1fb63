#pragma once

#include "Checks.h"

#include <pluginterfaces/base/ftypes.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <string>
#include <vector>

struct MovableParameter
{
    Steinberg::Vst::ParamID id;
    std::string stateId; // its "id" in the stored XML
};

// Restores every text of the well-formedness table (tests/common) in the
// client's framing, as a host loading a project does, on an instance whose
// parameters were moved first. A text that is not well-formed, or that the
// guard refuses on purpose, must leave the values and the next save as they
// were; a well-formed one must set the parameters it names, as expat reads it.
void checkWellFormedStatesOnly (Checks& checks, Steinberg::Vst::IComponent& component,
                                Steinberg::Vst::IEditController& controller,
                                const std::vector<MovableParameter>& parameters);
