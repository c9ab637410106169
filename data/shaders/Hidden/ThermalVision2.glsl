// Heat sight, "rainbow" palette: cold is deep blue, then cyan, green and yellow, and the
// hottest things burn red. Heat is read from the picture as in the thermal sight (bright,
// unsaturated things are hot), slightly blurred; _ColorAmplification stretches the scale.
in vec2 uv;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _ColorAmplification;
layout(location = 0) out vec4 fragColor;

float heatOf(vec3 c) {
    float lum = dot(c, vec3(0.299, 0.587, 0.114));
    float hi = max(c.r, max(c.g, c.b));
    float lo = min(c.r, min(c.g, c.b));
    float saturation = hi > 0.001 ? (hi - lo) / hi : 0.0;
    // Blue reads coldest of all: the open sky is the coldest thing a sensor sees.
    float blueness = clamp(c.b - max(c.r, c.g), 0.0, 0.5);
    return lum * (1.0 - 0.65 * saturation) * (1.0 - 1.6 * blueness);
}

vec3 palette(float t) {
    t = clamp(t, 0.0, 1.0);
    vec3 c = mix(vec3(0.0, 0.0, 0.3), vec3(0.0, 0.35, 1.0), smoothstep(0.0, 0.25, t));
    c = mix(c, vec3(0.0, 0.9, 0.75), smoothstep(0.2, 0.45, t));
    c = mix(c, vec3(0.55, 1.0, 0.0), smoothstep(0.4, 0.6, t));
    c = mix(c, vec3(1.0, 0.85, 0.0), smoothstep(0.55, 0.75, t));
    return mix(c, vec3(1.0, 0.1, 0.0), smoothstep(0.72, 0.95, t));
}

void main() {
    vec2 d = _MainTex_TexelSize.xy;
    float h = 0.6 * heatOf(texture(_MainTex, uv).rgb);
    h += 0.1 * heatOf(texture(_MainTex, uv + vec2(d.x, 0.0)).rgb);
    h += 0.1 * heatOf(texture(_MainTex, uv - vec2(d.x, 0.0)).rgb);
    h += 0.1 * heatOf(texture(_MainTex, uv + vec2(0.0, d.y)).rgb);
    h += 0.1 * heatOf(texture(_MainTex, uv - vec2(0.0, d.y)).rgb);
    float t = pow(clamp(h, 0.0, 1.0), 2.2) * (0.6 + _ColorAmplification);
    fragColor = vec4(palette(t), 1.0);
}
