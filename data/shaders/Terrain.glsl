// The landscape: grass on the flats, dirt in the low ground and rock on steep slopes, broken
// up by a little value noise so the ground never looks like one flat colour.
#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform mat4 u_lightViewProj;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_shadow;
void main() {
    vec4 w = u_model * vec4(a_position, 1.0);
    v_world = w.xyz;
    v_normal = a_normal;
    v_shadow = u_lightViewProj * w;
    gl_Position = u_viewProj * w;
}
#endif
#ifdef FRAGMENT
in vec3 v_world;
in vec3 v_normal;
in vec4 v_shadow;
uniform vec4 _GrassColor;
uniform vec4 _DirtColor;
uniform vec4 _RockColor;
uniform vec4 _HeightRange;
#include "lighting.glsl"
layout(location = 0) out vec4 fragColor;
uniform sampler2D _NoiseTex;  // tiling value noise, one cell per 8 texels
float noise(vec2 p) { return texture(_NoiseTex, p * 0.03125).r; }
void main() {
    vec3 n = normalize(v_normal);
    float slope = 1.0 - n.y;
    float h = clamp((v_world.y - _HeightRange.x) / max(_HeightRange.y - _HeightRange.x, 0.001), 0.0, 1.0);
    float nz = noise(v_world.xz * 0.15) * 0.6 + noise(v_world.xz * 0.9) * 0.4;
    vec3 c = _GrassColor.rgb * (0.85 + 0.3 * nz);
    // Dirt in worn patches on the flats and along the foot of slopes.
    float patches = smoothstep(0.58, 0.72, noise(v_world.xz * 0.035 + 17.0));
    float foot = smoothstep(0.08, 0.16, slope) * (1.0 - smoothstep(0.2, 0.3, slope));
    float dirt = clamp(patches * (1.0 - smoothstep(0.1, 0.3, h)) + foot * 0.6, 0.0, 1.0);
    c = mix(c, _DirtColor.rgb * (0.9 + 0.2 * nz), dirt);
    float rock = smoothstep(0.32, 0.4, slope + (nz - 0.5) * 0.1);
    c = mix(c, _RockColor.rgb * (0.8 + 0.4 * nz), rock);
    vec3 lit = litColor(c, n, v_world, v_shadow, 0.0);
    fragColor = vec4(applyFog(lit, v_world), 1.0);
}
#endif
