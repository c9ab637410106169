#pragma once
// The ground as pure data is one struct shared by the terrain renderer and the terrain
// collider, so the ground the player walks on is the ground the player sees. It lives with
// the renderer's sources (it is plain data: no GL); physics builds its height-field shape
// from the same samples and splits each cell along the same diagonal, (x, z)-(x+1, z+1).
#include "engine/render/height_field.h"
