// Night sight: dark areas amplified into green, bright ones clipped, grain from the noise
// texture and the tube's mask on top; _Zoom narrows the view towards the centre.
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
    if (lum < _LuminanceThreshold) c *= _ColorAmplification;
    c = min(c, vec3(1.0 - _LightTreshold * 0.5) + _LightTreshold);
    float grain = texture(_NoiseTex, uv * 3.0 + vec2(u_time * 7.3, u_time * 3.1)).r;
    vec3 green = vec3(0.1, 0.95, 0.2);
    vec3 outc = dot(c, vec3(0.3, 0.59, 0.11)) * green * mix(1.0, grain, 0.35);
    fragColor = vec4(outc * texture(_MaskTex, uv).rgb, 1.0);
}
