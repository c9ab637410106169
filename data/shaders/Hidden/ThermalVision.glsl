// Thermal sight: brightness mapped onto a cold-to-hot palette (deep blue, violet, red,
// yellow, white). Glowing bodies (emission) come out white-hot.
in vec2 uv;
uniform sampler2D _MainTex;
uniform float _ColorAmplification;
layout(location = 0) out vec4 fragColor;
vec3 palette(float t) {
    t = clamp(t, 0.0, 1.0);
    vec3 c = mix(vec3(0.02, 0.0, 0.25), vec3(0.45, 0.0, 0.6), smoothstep(0.0, 0.3, t));
    c = mix(c, vec3(0.9, 0.1, 0.1), smoothstep(0.25, 0.55, t));
    c = mix(c, vec3(1.0, 0.85, 0.1), smoothstep(0.5, 0.8, t));
    return mix(c, vec3(1.0), smoothstep(0.8, 1.0, t));
}
void main() {
    vec3 c = texture(_MainTex, uv).rgb;
    float lum = dot(c, vec3(0.299, 0.587, 0.114));
    fragColor = vec4(palette(lum * (0.4 + _ColorAmplification)), 1.0);
}
