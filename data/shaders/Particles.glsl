// Particles: soft round puffs (dust, smoke, the glow of a muzzle flash) or thin streaks
// (rain), fogged like everything else.
#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_world;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_world = a_position;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
#endif
#ifdef FRAGMENT
in vec2 v_uv;
in vec4 v_color;
in vec3 v_world;
uniform float _Streak;
uniform float _Additive;
#include "lighting.glsl"
layout(location = 0) out vec4 fragColor;
void main() {
    vec2 d = v_uv * 2.0 - 1.0;
    float a = _Streak > 0.5 ? (1.0 - abs(d.x)) * (1.0 - d.y * d.y) : 1.0 - smoothstep(0.2, 1.0, length(d));
    vec4 c = v_color;
    c.a *= a;
    // Additive light does not take the fog's colour, it just fades out with distance.
    if (_Additive > 0.5) {
        float dist = length(v_world - u_cameraPos);
        float f = u_fogParams.z > 0.5 ? clamp((u_fogParams.y - dist) / max(u_fogParams.y - u_fogParams.x, 0.001), 0.0, 1.0) : 1.0;
        c.a *= f;
        fragColor = c;
    } else {
        fragColor = vec4(applyFog(c.rgb, v_world), c.a);
    }
}
#endif
