// The lit surface: colour times texture, sun with shadows, hemisphere ambient, a soft
// highlight, emission (things glow under thermal vision) and fog. A material may add a
// surface detail (brick, plaster, planks, fabric ...): see surfaceDetail below.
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
// The surface detail, chosen by the material: a tiling texture whose red is the shade (times
// two), green and blue the normal's lean along the pattern's u and v, alpha where the second
// colour shows (mortar, rust, grout). _Detail: x the metres one repeat covers (0: no detail),
// y the relief, z 1 to turn the pattern a quarter (boards laid across, ridges running
// round), w 1 to follow the mesh's own uv times _DetailTex_ST's repeats (figures that move,
// round things: chimneys, barrels, arched roofs) instead of the world.
// _DetailColor: the second colour, its share in alpha.
uniform sampler2D _DetailTex;
uniform vec4 _DetailTex_ST;
uniform vec4 _Detail;
uniform vec4 _DetailColor;
#include "lighting.glsl"
layout(location = 0) out vec4 fragColor;

// The mesh's uv, with its tangents worked out from the screen derivatives.
void meshDetailFrame(vec3 n, out vec3 t, out vec3 b, out vec2 uv) {
    uv = v_uv * (_DetailTex_ST.xy + vec2(equal(_DetailTex_ST.xy, vec2(0.0)))) + _DetailTex_ST.zw;
    vec3 dp1 = dFdx(v_world), dp2 = dFdy(v_world);
    vec2 duv1 = dFdx(uv), duv2 = dFdy(uv);
    vec3 p2 = cross(dp2, n), p1 = cross(n, dp1);
    vec3 tu = p2 * duv1.x + p1 * duv2.x, tv = p2 * duv1.y + p1 * duv2.y;
    float s = dot(n, cross(dp1, dp2)) < 0.0 ? -1.0 : 1.0;
    float k = s * inversesqrt(max(max(dot(tu, tu), dot(tv, tv)), 1e-20));
    t = tu * k;
    b = tv * k;
}

// World-space mapping laid on the surface itself: on walls and roofs u runs level along the
// face and v up it, so bricks stay level and roof tiles run along the ridge whatever way the
// building is turned, and the pattern needs nothing from the mesh (pieces merged into one
// mesh keep it). Near-level faces take the ground plane.
void worldDetailFrame(vec3 n, out vec3 t, out vec3 b, out vec2 uv) {
    if (abs(n.y) > 0.97) {
        t = vec3(1.0, 0.0, 0.0);
        b = vec3(0.0, 0.0, 1.0);
        uv = v_world.xz;
    } else {
        t = normalize(vec3(-n.z, 0.0, n.x));
        b = cross(t, n);
        uv = vec2(dot(v_world, t), dot(v_world, b));
    }
    uv /= _Detail.x;
}

void surfaceDetail(inout vec3 albedo, inout vec3 n) {
    vec3 t, b;
    vec2 uv;
    // The rasteriser runs both sides of a branch, so the renderer draws a material with the
    // variant that has only its own mapping.
#if defined(NO_WORLD_DETAIL)
    meshDetailFrame(n, t, b, uv);
#elif defined(NO_MESH_DETAIL)
    worldDetailFrame(n, t, b, uv);
#else
    if (_Detail.w > 0.5)
        meshDetailFrame(n, t, b, uv);
    else
        worldDetailFrame(n, t, b, uv);
#endif
    if (_Detail.z > 0.5) {
        uv = vec2(uv.y, -uv.x);
        vec3 x = t;
        t = b;
        b = -x;
    }
    vec4 d = texture(_DetailTex, uv);
    albedo *= 2.0 * d.r;
    albedo = mix(albedo, _DetailColor.rgb * (2.0 * d.r), d.a * _DetailColor.a);
    n = normalize(n + (t * (d.g - 0.5) + b * (d.b - 0.5)) * (2.0 * _Detail.y));
}

void main() {
    vec4 albedo = texture(_MainTex, v_uv) * _Color * v_color;
    vec3 n = normalize(v_normal);
#ifndef NO_DETAIL  // the variant for materials without a surface detail
    if (_Detail.x > 0.0) surfaceDetail(albedo.rgb, n);
#endif
    vec3 c = litColor(albedo.rgb, n, v_world, v_shadow, _Glossiness) + _EmissionColor.rgb;
    fragColor = vec4(applyFog(c, v_world), albedo.a);
}
#endif
