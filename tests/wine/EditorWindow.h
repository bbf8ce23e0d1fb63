#pragma once

#include <string>

class Checks;
namespace Steinberg::Vst { class IEditController; }

// Windows only: opens the plug-in's editor in a top-level window of this
// process, as a host does, lets it run for a moment, saves what the screen
// shows as a BMP and closes it again.
void checkEditor (Checks& checks, Steinberg::Vst::IEditController& controller, const std::string& snapshotPath);
