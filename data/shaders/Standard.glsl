// The lit surface: colour times texture, sun with shadows, hemisphere ambient, a soft
// highlight, emission (things glow under thermal vision) and fog.
#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform mat3 u_normalMatrix;
uniform mat4 u_lightViewProj;
uniform vec4 _MainTex_ST;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shadow;
void main() {
    vec4 w = u_model * vec4(a_position, 1.0);
    v_world = w.xyz;
    v_normal = u_normalMatrix * a_normal;
    v_uv = a_uv * (_MainTex_ST.xy + vec2(equal(_MainTex_ST.xy, vec2(0.0)))) + _MainTex_ST.zw;
    v_color = a_color;
    v_shadow = u_lightViewProj * w;
    gl_Position = u_viewProj * w;
}
#endif
#ifdef FRAGMENT
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shadow;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _EmissionColor;
uniform float _Glossiness;
#include "lighting.glsl"
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 albedo = texture(_MainTex, v_uv) * _Color * v_color;
    vec3 n = normalize(v_normal);
    vec3 c = litColor(albedo.rgb, n, v_world, v_shadow, _Glossiness) + _EmissionColor.rgb;
    fragColor = vec4(applyFog(c, v_world), albedo.a);
}
#endif
