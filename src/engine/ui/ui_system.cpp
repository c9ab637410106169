/*
 * Walks the widget tree of the loaded canvases, turns it into one triangle mesh and draws that
 * with a small GL pipeline. forEachWidget sets the order and carries layout and group state
 * downwards; refreshSelectables and buildMesh are visitors on top of it. drawMesh uploads the
 * vertices once and draws batch by batch, creating the program and textures at first use. UiSystem
 * ties this to the frame: pointers at its start, mesh and drawing at render. After the context is
 * lost, releaseGraphics must run before the next draw.
 */
#include "engine/ui/ui_system.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/render/gl_context.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite.h"

namespace engine::ui {
namespace {

// A canvas below another is not started as a root: the walk from the upper one passes through its
// object, which would be visited twice.
bool hasCanvasAbove(const GameObject& go) {
    for (const GameObject* p = go.parent(); p; p = p->parent())
        if (p->getComponent<Canvas>()) return true;
    return false;
}

// Where a canvas stands in the loaded scenes, as the scene-then-hierarchy walk meets it:
// scene, root index, child indices down to its object, then its place among the object's
// components. Comparing two keys compares their hierarchy order.
void hierarchyKey(const Canvas& canvas, const std::array<Scene*, 2>& scenes, std::vector<int>& key) {
    // Collected from the canvas upwards and reversed at the end. A canvas that is component 2 of
    // child 1 under root 3 in the first scene collects 2, 1, 3, 0 and ends as 0, 3, 1, 2.
    key.clear();
    const GameObject& go = canvas.gameObject();
    const auto& comps = go.components();
    for (size_t i = 0; i < comps.size(); i++)
        if (comps[i].get() == &canvas) key.push_back(int(i));
    for (const GameObject* o = &go; o; o = o->parent()) key.push_back(o->siblingIndex());
    auto s = std::find(scenes.begin(), scenes.end(), go.scene());
    key.push_back(s == scenes.end() ? -1 : int(s - scenes.begin()));
    std::reverse(key.begin(), key.end());
}

// The group state is taken by value, so changes made here reach the object's children but not its
// siblings.
void visit(GameObject& go, const RectLayout& layout, GroupState group,
           const std::function<void(const WidgetVisit&)>& fn) {
    go.forEachComponent<CanvasGroup>([&](CanvasGroup* g) {
        if (!g->enabled()) return;
        // Alphas multiply down the tree: 0.5 inside 0.5 gives 0.25. The clamp keeps a group from
        // raising what its parents left.
        group.alpha *= glm::clamp(g->alpha, 0.f, 1.f);
        group.interactable = group.interactable && g->interactable;
        group.blocksRaycasts = group.blocksRaycasts && g->blocksRaycasts;
    });
    // Faded out or scaled to nothing: neither drawn nor hit, and neither is anything below.
    if (group.alpha <= 0.f) return;
    if (std::fabs(glm::determinant(layout.toCanvas)) < 1e-12f) return;
    fn(WidgetVisit{&go, layout, group});
    for (auto& child : go.children())
        if (child->activeInHierarchy()) visit(*child, layoutIn(layout, *child), group, fn);
}

}  // namespace

void forEachWidget(const std::function<void(const WidgetVisit&)>& fn) {
    struct Entry {
        Canvas* canvas;
        std::vector<int> key;
    };
    // Walked several times a frame (drawing, hit tests, tints): the list and its keys are
    // kept for the next walk, unless a visit starts a walk of its own.
    static std::vector<Entry> kept;
    static bool walking = false;
    std::vector<Entry> own;
    // A nested walk uses its own list, since refilling and sorting the kept one would change
    // entries the outer loop is still reading.
    std::vector<Entry>& canvases = walking ? own : kept;
    auto scenes = World::get().loadedScenes();
    size_t count = 0;
    for (Canvas* c : Canvas::enabledCanvases()) {
        const GameObject& go = c->gameObject();
        if (c->destroyed() || !go.activeInHierarchy() || hasCanvasAbove(go)) continue;
        if (count == canvases.size()) canvases.emplace_back();
        Entry& e = canvases[count];
        e.canvas = c;
        hierarchyKey(*c, scenes, e.key);
        // After the reversal the scene index is in front, -1 when not found. As count is not
        // raised, the next canvas overwrites this slot.
        if (e.key.front() < 0) continue;  // not in a loaded scene
        count++;
    }
    // Lower sort orders first; among equals, hierarchy order (later on top).
    std::sort(canvases.begin(), canvases.begin() + long(count), [](const Entry& a, const Entry& b) {
        if (a.canvas->sortOrder != b.canvas->sortOrder) return a.canvas->sortOrder < b.canvas->sortOrder;
        return a.key < b.key;
    });
    bool outer = !walking;
    walking = true;
    for (size_t i = 0; i < count; i++)
        visit(canvases[i].canvas->gameObject(), rootLayout(*canvases[i].canvas), GroupState{}, fn);
    // Only the outermost walk clears the flag; were a nested one to do so, the visitor's next
    // nested walk would take over the kept list.
    if (outer) walking = false;
}

void refreshSelectables() {
    forEachWidget([](const WidgetVisit& v) {
        v.object->forEachComponent<Selectable>([](Selectable* s) { s->refreshTint(); });
    });
}

UiMesh buildMesh() {
    // The state colours have to be on the graphics before drawColor reads them.
    refreshSelectables();
    UiMesh mesh;
    forEachWidget([&](const WidgetVisit& v) {
        for (auto* g : v.object->getComponents<Graphic>()) {
            if (!g->enabled()) continue;
            glm::vec4 c = g->drawColor(v.group.alpha);
            if (c.a <= 0.f) continue;
            g->populate(mesh, v.layout, c);
        }
    });
    return mesh;
}

// --- GL -----------------------------------------------------------------------------------
namespace {

// Both stages in one text; shaderStage picks one by its define. Positions are pixels from the
// bottom left: on a screen 1920 wide, x 0 becomes -1, 960 becomes 0 and 1920 becomes 1.
const char* kSource = R"(
#ifdef VERTEX
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 fragColor;
void main() {
    fragColor = texture(u_texture, v_uv) * v_color;
}
#endif
)";

struct Pipeline {
    bool tried = false;
    GLuint program = 0, vao = 0, vbo = 0;
    GLint screenLoc = -1, texLoc = -1;
};

Pipeline& pipe() {
    static Pipeline p;
    return p;
}

bool ensurePipeline() {
    Pipeline& p = pipe();
    // One attempt per context: a failed build is logged once and not repeated each frame.
    // releaseGraphics clears the flag.
    if (p.tried) return p.program != 0;
    p.tried = true;
    bool es = render::isGles();
    std::string error;
    GLuint prog = render::buildProgram(shaderStage(true, es), shaderStage(false, es), error);
    if (!prog) {
        log::error("UI shader does not build: ", error);
        return false;
    }
    p.program = prog;
    p.screenLoc = glGetUniformLocation(prog, "u_screen");
    p.texLoc = glGetUniformLocation(prog, "u_texture");
    glGenVertexArrays(1, &p.vao);
    glGenBuffers(1, &p.vbo);
    glBindVertexArray(p.vao);
    glBindBuffer(GL_ARRAY_BUFFER, p.vbo);
    glEnableVertexAttribArray(0);
    // Each pointer call records the currently bound buffer in the vertex array, so the buffer must
    // be bound first, and drawMesh need not repeat this setup.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, pos));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, color));
    glBindVertexArray(0);
    return true;
}

void bindBitmap(Bitmap& b) {
    if (!b.glTexture) {
        glGenTextures(1, &b.glTexture);
        glBindTexture(GL_TEXTURE_2D, b.glTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        glBindTexture(GL_TEXTURE_2D, b.glTexture);
    }
    // Changing the version is how edited pixels reach the GPU; without that the old texture
    // contents stay in use.
    if (b.uploadedVersion != b.version) {
        if (!b.alpha.empty()) {
            // Rows are width bytes with no padding. With an alignment of 4, a bitmap 5 pixels wide
            // would be read as 8 bytes a row.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, b.width, b.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                         b.alpha.data());
            // Read back as white with the stored byte as alpha, as an RGBA glyph atlas would.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        } else {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, b.width, b.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         b.rgba.data());
        }
        b.uploadedVersion = b.version;
    }
}

}  // namespace

std::string shaderStage(bool vertex, bool es) {
    // The #version line has to open the shader text, so it goes before the define and the shared
    // source. GLSL ES has no default float precision in fragment shaders, hence the precision
    // line.
    std::string out = es ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
    out += vertex ? "#define VERTEX 1\n" : "#define FRAGMENT 1\n";
    return out + kSource;
}

void drawMesh(UiMesh& mesh) {
    if (!render::hasContext() || mesh.vertices.empty()) return;
    if (!ensurePipeline()) return;
    Pipeline& p = pipe();
    // Remembered and put back at the end for whatever draws next. The framebuffer, viewport and
    // blend function stay as set here.
    GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE),
              blend = glIsEnabled(GL_BLEND), scissor = glIsEnabled(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Screen::width(), Screen::height());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that drawing over an opaque pixel leaves it opaque: 0.5 over 1
    // gives 0.5 + 0.5 * 1 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(p.program);
    glUniform2f(p.screenLoc, float(Screen::width()), float(Screen::height()));
    glUniform1i(p.texLoc, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(p.vao);
    // The vertex array does not hold this binding, and glBufferData needs it.
    glBindBuffer(GL_ARRAY_BUFFER, p.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(UiVertex)), mesh.vertices.data(),
                 GL_STREAM_DRAW);
    for (auto& b : mesh.batches) {
        if (!b.texture || !b.count) continue;
        bindBitmap(*b.texture);
        glDrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
    }
    glBindVertexArray(0);
    glUseProgram(0);
    if (depth) glEnable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    if (!blend) glDisable(GL_BLEND);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

void releaseGraphics() {
    pipe() = Pipeline{};
    auto forget = [](Bitmap& b) {
        // Both are reset: with the texture name alone cleared, bindBitmap would make a new
        // texture, find the versions equal and leave it without pixels.
        b.glTexture = 0;
        b.uploadedVersion = -1;
    };
    for (int i = 0; i < Sprite::pageCount(); i++) forget(Sprite::pageBitmap(i));
    for (bool bold : {false, true})
        if (Font* f = Font::get(bold)) forget(f->bitmap());
}

namespace {

class UiSystem : public System {
public:
    UiSystem() { World::get().addSystem(this); }
    ~UiSystem() override { World::get().removeSystem(this); }
    int order() const override { return 200; }
    void beginFrame() override { EventSystem::process(); }
    void render() override {
        if (!render::hasContext()) {
            refreshSelectables();
            return;
        }
        UiMesh mesh = buildMesh();
        drawMesh(mesh);
    }
    void worldReset() override { EventSystem::reset(); }
};

// Initialising this constant creates the system, whose constructor adds it to the world. The
// system is static so that it outlives the lambda, as the world was given its address.
[[maybe_unused]] const bool installed_ = [] {
    static UiSystem system;
    return true;
}();

}  // namespace
}  // namespace engine::ui
