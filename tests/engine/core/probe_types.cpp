/*
 * Registers the probe behaviours by type name, so scene data can create them.
 */
#include "engine/core/probe.h"

using probe::Probe;
using probe::ProbeKeeper;
using probe::ProbeMarker;
ENGINE_REGISTER(Probe)
ENGINE_REGISTER(ProbeMarker)
ENGINE_REGISTER(ProbeKeeper)
