// Bakes the clouds' lattice (see cloud_lattice.cpp): texel (x, y) holds the values of lattice
// point _Origin.xy + (x, y) and of the three after it, (x + 1, y), (x, y + 1), (x + 1, y + 1),
// so the sky reads a cell's four corners in one fetch. Each value is kept in 256ths: the
// hash's own steps are 256ths or finer, so most values are exact and none is off by more
// than half a step.
#include "cloud_lattice.glsl"
uniform vec4 _Origin;
layout(location = 0) out vec4 fragColor;
float stored(vec2 p) { return min(floor(cloudHash(p) * 256.0 + 0.5), 255.0) / 255.0; }
void main() {
    vec2 i = floor(gl_FragCoord.xy) + _Origin.xy;
    fragColor = vec4(stored(i), stored(i + vec2(1.0, 0.0)), stored(i + vec2(0.0, 1.0)), stored(i + vec2(1.0, 1.0)));
}
