// Heat sight: a black-body ramp (black, dark red, orange, white) over brightness; the
// scene goes dark and warm things burn.
in vec2 uv;
uniform sampler2D _MainTex;
uniform float _ColorAmplification;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 c = texture(_MainTex, uv).rgb;
    float t = clamp(dot(c, vec3(0.299, 0.587, 0.114)) * (0.3 + _ColorAmplification), 0.0, 1.0);
    vec3 heat = vec3(smoothstep(0.0, 0.45, t), smoothstep(0.3, 0.8, t), smoothstep(0.65, 1.0, t));
    fragColor = vec4(heat, 1.0);
}
