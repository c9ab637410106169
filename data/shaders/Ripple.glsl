// A surface that ripples where it was tapped: rings run out from _Center (in the surface's
// own units, the object's position at (0.5, 0.5)) for _WaveTime seconds, fading out by 1.5 s,
// over a lit base colour.
#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform mat3 u_normalMatrix;
uniform mat4 u_lightViewProj;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_local;
out vec4 v_shadow;
void main() {
    vec4 w = u_model * vec4(a_position, 1.0);
    v_world = w.xyz;
    v_normal = u_normalMatrix * a_normal;
    v_local = w.xy - u_model[3].xy + 0.5;
    v_shadow = u_lightViewProj * w;
    gl_Position = u_viewProj * w;
}
#endif
#ifdef FRAGMENT
in vec3 v_world;
in vec3 v_normal;
in vec2 v_local;
in vec4 v_shadow;
uniform vec4 _Color;
uniform vec4 _WaveColor;
uniform vec4 _Center;
uniform float _WaveTime;
uniform vec4 _EmissionColor;
#include "lighting.glsl"
layout(location = 0) out vec4 fragColor;
void main() {
    float t = _WaveTime;
    float d = distance(v_local, _Center.xy);
    float front = t * 0.6;
    float fade = smoothstep(0.0, 0.05, t) * (1.0 - smoothstep(0.9, 1.5, t));
    float ring = exp(-pow((d - front) * 18.0, 2.0)) + 0.5 * exp(-pow((d - front * 0.6) * 22.0, 2.0));
    float wave = ring * fade * step(d, front + 0.2);
    vec3 base = _Color.rgb;
    vec3 waveColor = _WaveColor.a > 0.0 ? _WaveColor.rgb : vec3(0.7, 0.9, 1.0);
    vec3 n = normalize(v_normal);
    vec3 c = litColor(mix(base, waveColor, clamp(wave, 0.0, 1.0)), n, v_world, v_shadow, 0.4);
    fragColor = vec4(applyFog(c + waveColor * wave * 0.6 + _EmissionColor.rgb, v_world), 1.0);
}
#endif
