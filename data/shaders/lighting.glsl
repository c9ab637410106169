// Sun, hemisphere ambient, shadow map and linear fog shared by the lit shaders.
uniform vec3 u_cameraPos;
uniform vec3 u_lightDir;  // the way the sun shines, a unit vector (the light's forward)
uniform vec3 u_lightColor;
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
uniform vec3 u_fogParams;
uniform vec3 u_fogColor;
uniform sampler2DShadow u_shadowMap;  // compares in the sampler (see shadowLight)
uniform vec2 u_shadowParams;
uniform float u_receiveShadows;

// Percentage-closer filtering with bilinear weights: the four depth texels round the point
// are compared and blended by how close the point lies to each, so the shadow's edge runs
// smoothly between texels instead of stepping along them. The shadow map compares and blends
// in the sampler itself (linear filtering of a depth texture with a "lequal" compare), one
// lookup where four did the same sums by hand.
float shadowLight(vec4 shadowPos, float ndl) {
    if (u_shadowParams.x <= 0.0 || u_receiveShadows < 0.5) return 1.0;
    vec3 p = shadowPos.xyz / shadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0015 + 0.003 * (1.0 - ndl);
    float lit = texture(u_shadowMap, vec3(p.xy, p.z - bias));
    return 1.0 - u_shadowParams.x * (1.0 - lit);
}

vec3 litColor(vec3 albedo, vec3 n, vec3 world, vec4 shadowPos, float gloss) {
    vec3 l = -u_lightDir;
    float ndl = max(dot(n, l), 0.0);
#ifdef NO_SHADOWS
    float sh = 1.0;  // the variant drawn where no shadow can fall (see the render pass)
#else
    float sh = ndl > 0.0 ? shadowLight(shadowPos, ndl) : 1.0;
#endif
    vec3 ambient = mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5);
    vec3 v = normalize(u_cameraPos - world);
    vec3 h = normalize(l + v);
    float spec = gloss > 0.0 && ndl > 0.0 ? pow(max(dot(n, h), 0.0), mix(8.0, 96.0, gloss)) * gloss * 0.6 : 0.0;
    return albedo * (ambient + u_lightColor * ndl * sh) + u_lightColor * spec * sh;
}

vec3 applyFog(vec3 c, vec3 world) {
    if (u_fogParams.z < 0.5) return c;
    float d = length(world - u_cameraPos);
    float f = clamp((u_fogParams.y - d) / max(u_fogParams.y - u_fogParams.x, 0.001), 0.0, 1.0);
    return mix(u_fogColor, c, f);
}
