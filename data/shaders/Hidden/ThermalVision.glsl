// Thermal sight, "iron" palette: heat runs from deep blue through violet, red and yellow to
// white. The cool world (ground, cover, walls) stays a readable dark blue-violet in which
// the reticle's black lines show; people glow white-hot. _ColorAmplification stretches the
// heat scale.
in vec2 uv;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _ColorAmplification;
layout(location = 0) out vec4 fragColor;

#include "heat_sensor.glsl"

vec3 palette(float t) {
    t = clamp(t, 0.0, 1.0);
    vec3 c = mix(vec3(0.05, 0.05, 0.2), vec3(0.16, 0.08, 0.48), smoothstep(0.0, 0.25, t));
    c = mix(c, vec3(0.55, 0.05, 0.55), smoothstep(0.3, 0.5, t));
    c = mix(c, vec3(0.95, 0.25, 0.05), smoothstep(0.45, 0.7, t));
    c = mix(c, vec3(1.0, 0.8, 0.15), smoothstep(0.65, 0.85, t));
    return mix(c, vec3(1.0, 1.0, 0.95), smoothstep(0.85, 1.0, t));
}

void main() {
    float h = sensed(uv, _MainTex_TexelSize.xy);
    float t = (h - 0.1) * (0.8 + 0.5 * _ColorAmplification);
    fragColor = vec4(palette(t), 1.0);
}
