// Custom heat sight: night-sight amplification and grain, shown on a heat ramp instead of
// green, under the same mask.
in vec2 uv;
uniform sampler2D _MainTex;
uniform sampler2D _NoiseTex;
uniform sampler2D _MaskTex;
uniform float _LuminanceThreshold;
uniform float _ColorAmplification;
uniform float _LightTreshold;
uniform float _Zoom;
uniform float u_time;
layout(location = 0) out vec4 fragColor;
void main() {
    vec2 p = (uv - 0.5) / max(1.0 + _Zoom, 0.01) + 0.5;
    vec3 c = texture(_MainTex, p).rgb;
    float lum = dot(c, vec3(0.3, 0.59, 0.11));
    if (lum < _LuminanceThreshold) lum *= _ColorAmplification * 0.5;
    float t = clamp(lum + _LightTreshold * 0.25, 0.0, 1.0);
    vec3 heat = mix(vec3(0.05, 0.0, 0.3), vec3(1.0, 0.2, 0.0), smoothstep(0.1, 0.6, t));
    heat = mix(heat, vec3(1.0, 1.0, 0.6), smoothstep(0.6, 1.0, t));
    float grain = texture(_NoiseTex, uv * 3.0 + vec2(u_time * 5.7, u_time * 2.3)).r;
    fragColor = vec4(heat * mix(1.0, grain, 0.25) * texture(_MaskTex, uv).rgb, 1.0);
}
