// A plain copy of the source image.
in vec2 uv;
uniform sampler2D _MainTex;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(_MainTex, uv); }
