// Depth only, placed exactly where the lit shaders place a vertex (the same expression, so
// the same pixels are covered): marks what a camera drawn later will paint over.
#ifdef VERTEX
layout(location = 0) in vec3 a_position;
uniform mat4 u_model;
uniform mat4 u_viewProj;
void main() {
    vec4 w = u_model * vec4(a_position, 1.0);
    gl_Position = u_viewProj * w;
}
#endif
#ifdef FRAGMENT
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
#endif
