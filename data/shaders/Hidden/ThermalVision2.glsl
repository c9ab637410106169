// Heat sight, "rainbow" palette: cold is deep blue, then cyan, green and yellow, and the
// hottest things burn red. The cool world keeps its shapes in blues under the reticle;
// _ColorAmplification stretches the scale.
in vec2 uv;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _ColorAmplification;
layout(location = 0) out vec4 fragColor;

#include "heat_sensor.glsl"

vec3 palette(float t) {
    t = clamp(t, 0.0, 1.0);
    vec3 c = mix(vec3(0.02, 0.04, 0.3), vec3(0.05, 0.3, 0.85), smoothstep(0.0, 0.3, t));
    c = mix(c, vec3(0.0, 0.85, 0.75), smoothstep(0.3, 0.5, t));
    c = mix(c, vec3(0.55, 1.0, 0.0), smoothstep(0.45, 0.65, t));
    c = mix(c, vec3(1.0, 0.85, 0.0), smoothstep(0.6, 0.8, t));
    return mix(c, vec3(1.0, 0.12, 0.0), smoothstep(0.78, 0.97, t));
}

void main() {
    float h = sensed(uv, _MainTex_TexelSize.xy);
    float t = (h - 0.1) * (0.7 + 0.5 * _ColorAmplification);
    fragColor = vec4(palette(t), 1.0);
}
