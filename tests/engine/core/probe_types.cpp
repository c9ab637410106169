#include "engine/core/probe.h"

using probe::Probe;
using probe::ProbeMarker;
using probe::ProbeKeeper;
ENGINE_REGISTER(Probe)
ENGINE_REGISTER(ProbeMarker)
ENGINE_REGISTER(ProbeKeeper)
