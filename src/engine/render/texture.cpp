/*
 * Images live as RGBA bytes and reach GL when glTexture is first called with a context. An edit
 * marks the image dirty, and the next glTexture call uploads it with its full mipmap chain. A
 * texture with a painter can drop its bytes after upload and get them back by painting again, so
 * pixel access goes through a refill step first. A registry hands out textures by name and runs a
 * registered generator on the first lookup. Render targets also make their GL objects on first
 * use, and a small pool lends them out by size and depth.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <map>

#include "engine/core/log.h"
#include "engine/render/gl_context.h"

namespace engine {
namespace {
// A name may map to null: a lookup for it then ends here with null instead of trying a generator
// again.
std::map<std::string, std::shared_ptr<Texture2D>>& named() {
    static auto* m = new std::map<std::string, std::shared_ptr<Texture2D>>;  // outlives every display
    return *m;
}
std::map<std::string, std::function<std::shared_ptr<Texture2D>()>>& generators() {
    static auto* m = new std::map<std::string, std::function<std::shared_ptr<Texture2D>()>>;
    return *m;
}
std::shared_ptr<Texture2D> solid(const char* name, glm::vec4 c) {
    auto t = std::make_shared<Texture2D>(2, 2);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 2; x++) t->setPixel(x, y, c);
    t->name = name;
    return t;
}
// The pool keeps its own reference beside the borrower's, so a returned target stays allocated for
// the next request of the same shape.
struct PoolEntry {
    std::shared_ptr<RenderTexture> texture;
    bool inUse;
};
std::vector<PoolEntry>& pool() {
    static auto* p = new std::vector<PoolEntry>;
    return *p;
}
// The next smaller level of an RGBA image: each texel the rounded mean of the rounded means of
// the two pairs of texels above it (an odd last row or column folds into its neighbour), which
// are the very numbers the GL driver's own mipmap generation gives for these textures.
std::vector<uint8_t> halve(const std::vector<uint8_t>& src, int w, int h, int& outW, int& outH) {
    outW = std::max(1, w / 2);
    outH = std::max(1, h / 2);
    std::vector<uint8_t> out(size_t(outW) * outH * 4);
    for (int y = 0; y < outH; y++)
        for (int x = 0; x < outW; x++) {
            // The clamp matters once a side is down to 1: with w = 1 both x0 and x1 are 0, so a
            // 4x1 image still halves to 2x1.
            int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
            const uint8_t* a = &src[(size_t(y0) * w + x0) * 4];
            const uint8_t* b = &src[(size_t(y0) * w + x1) * 4];
            const uint8_t* c = &src[(size_t(y1) * w + x0) * 4];
            const uint8_t* d = &src[(size_t(y1) * w + x1) * 4];
            uint8_t* o = &out[(size_t(y) * outW + x) * 4];
            for (int i = 0; i < 4; i++) {
                // Rounding twice can differ from one rounded mean: 10, 11 over 0, 0 gives top 11,
                // bottom 0 and then 6, while the plain mean 5.25 would give 5.
                unsigned top = (unsigned(a[i]) + b[i] + 1) / 2, bottom = (unsigned(c[i]) + d[i] + 1) / 2;
                o[i] = uint8_t((top + bottom + 1) / 2);
            }
        }
    return out;
}

// Acts on whatever texture is bound to GL_TEXTURE_2D, so bind t first. Neither filter set here
// reads mipmaps, which lets a render target with a single level be sampled.
void applySampling(Texture& t) {
    GLint filter = t.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint wrap = t.wrapMode == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}
}  // namespace

Texture2D::Texture2D(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    pixels_.assign(size_t(width_) * height_ * 4, 255);
}

Texture2D::~Texture2D() {
    if (tex_ && render::hasContext()) glDeleteTextures(1, &tex_);
}

// Refills the bytes after an upload released them. They are sized before the painter runs, so it
// can write single pixels, and without a painter they come back opaque white.
void Texture2D::restorePixels() {
    if (!pixels_.empty()) return;
    pixels_.assign(size_t(width_) * height_ * 4, 255);
    if (!painter_) return;
    // While this is set, the painter's own writes skip beforeEdit, which would otherwise drop the
    // painter in the middle of its call.
    painting_ = true;
    painter_(*this);
    painting_ = false;
}

// Must run before pixels_ is changed: it brings released bytes back first, so editing one pixel
// keeps the rest of the painted image. An edit made before the first painting leaves the painter
// in place, to run at the first glTexture.
void Texture2D::beforeEdit() {
    if (painting_) return;
    restorePixels();
    if (painted_) painter_ = nullptr;  // edited after painting: the pixels are its own now
}

const std::vector<uint8_t>& Texture2D::pixels() const {
    const_cast<Texture2D*>(this)->restorePixels();
    return pixels_;
}

// Writes outside the image are ignored, whereas getPixel clamps to the edge. Channels are clamped
// and rounded to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128.
void Texture2D::setPixel(int x, int y, const glm::vec4& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    beforeEdit();
    uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
    for (int i = 0; i < 4; i++) p[i] = uint8_t(std::clamp(c[i], 0.f, 1.f) * 255.f + 0.5f);
    dirty_ = true;
}

glm::vec4 Texture2D::getPixel(int x, int y) const {
    const_cast<Texture2D*>(this)->restorePixels();
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
    return glm::vec4(p[0], p[1], p[2], p[3]) / 255.f;
}

// Takes the whole image, four bytes a texel: 256 x 512 needs 524288. Any other size is logged and
// leaves the image as it was.
void Texture2D::setPixels(std::vector<uint8_t> rgba) {
    const size_t expected = size_t(width_) * height_ * 4;
    if (rgba.size() != expected) {
        log::error("Texture2D::setPixels: expected ", expected, " bytes, got ", rgba.size());
        return;
    }
    beforeEdit();
    pixels_ = std::move(rgba);
    dirty_ = true;
}

unsigned Texture2D::glTexture() {
    if (!render::hasContext()) return 0;
    // The first painting comes before the dirty check, because the painter's writes are what mark
    // the image for upload.
    if (painter_ && !painted_) {
        painted_ = painting_ = true;
        painter_(*this);
        painting_ = false;
    }
    if (!tex_) glGenTextures(1, &tex_);
    glBindTexture(GL_TEXTURE_2D, tex_);
    if (dirty_) {
        // After a lost context the bytes may have been released, so they are painted again before
        // the upload reads them.
        restorePixels();
        uploadLevels();
        dirty_ = false;
        // Only drawn from now on; the painter makes the pixels again if they are ever wanted.
        if (painter_) std::vector<uint8_t>().swap(pixels_);
    }
    // Set on every call, so a changed filterMode or wrapMode takes effect at the next use without
    // a new upload.
    applySampling(*this);
    if (filterMode == FilterMode::Bilinear)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    return tex_;
}

void Texture2D::uploadLevels() {
    // Every level is made here and uploaded, rather than asking the driver to generate them:
    // a software rasteriser compiles a blit program for that on first use, which was a large
    // share of the game's start.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    std::vector<uint8_t> level;
    const std::vector<uint8_t>* above = &pixels_;
    int w = width_, h = height_, n = 0;
    // Runs down to 1x1, halving each side until it reaches 1: 8x2 gives 4x1, 2x1 and 1x1, so n
    // ends at 3.
    while (w > 1 || h > 1) {
        int nw = 0, nh = 0;
        // From the second pass on, above points at level itself; halve builds a separate vector
        // before the assignment replaces its source.
        level = halve(*above, w, h, nw, nh);
        w = nw;
        h = nh;
        glTexImage2D(GL_TEXTURE_2D, ++n, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
        above = &level;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, n);
}

std::shared_ptr<Texture2D> Texture2D::find(const std::string& name) {
    if (name == "white") return white();
    if (name == "black") return black();
    auto& m = named();
    if (auto it = m.find(name); it != m.end()) return it->second;
    auto g = generators().find(name);
    if (g == generators().end()) return nullptr;
    // The generator is taken out of the map before it runs, so it may register textures itself,
    // and a lookup of its own name inside it returns null instead of recursing.
    auto make = std::move(g->second);
    generators().erase(g);
    // An empty result is stored too, so a failed generator is not run again.
    add(name, make ? make() : nullptr);
    return m[name];
}

// Replaces any texture held under the name; those already holding the old one keep it. Nothing is
// made until find asks for it.
void Texture2D::addGenerated(const std::string& name, std::function<std::shared_ptr<Texture2D>()> make) {
    named().erase(name);
    generators()[name] = std::move(make);
}

void Texture2D::add(const std::string& name, std::shared_ptr<Texture2D> texture) {
    if (texture) texture->name = name;
    // A texture given directly cancels a generator still waiting under the same name.
    generators().erase(name);
    named()[name] = std::move(texture);
}

std::shared_ptr<Texture2D> Texture2D::white() {
    static auto* t = new std::shared_ptr<Texture2D>(solid("white", glm::vec4(1)));
    return *t;
}
std::shared_ptr<Texture2D> Texture2D::black() {
    static auto* t = new std::shared_ptr<Texture2D>(solid("black", glm::vec4(0, 0, 0, 1)));
    return *t;
}

void Texture2D::releaseAll() {
    // Handles of a lost context are simply forgotten; the pixels upload again (a painted
    // texture paints them again first).
    auto forget = [](Texture2D& t) {
        // No delete call here: the number belongs to the dead context and could name another
        // texture in a new one.
        t.tex_ = 0;
        t.dirty_ = true;
    };
    forget(*white());
    forget(*black());
    for (auto& [n, t] : named())
        if (t) forget(*t);
}

RenderTexture::RenderTexture(int width, int height, bool depth) : depth_(depth) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    wrapMode = TextureWrap::Clamp;
}

RenderTexture::~RenderTexture() {
    if (!render::hasContext()) return;
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (tex_) glDeleteTextures(1, &tex_);
    if (rbo_) glDeleteRenderbuffers(1, &rbo_);
}

void RenderTexture::create() {
    // Making a target must not disturb the bindings of a copy being set up around it.
    GLint read = 0, draw = 0;
    // Read and draw bindings are saved apart, since a copy can have a different framebuffer on
    // each, and binding GL_FRAMEBUFFER below replaces both.
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glGenTextures(1, &tex_);
    glBindTexture(GL_TEXTURE_2D, tex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    applySampling(*this);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex_, 0);
    if (depth_) {
        glGenRenderbuffers(1, &rbo_);
        glBindRenderbuffer(GL_RENDERBUFFER, rbo_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rbo_);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        log::error("RenderTexture ", width_, "x", height_, " is incomplete");
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw));
}

unsigned RenderTexture::glTexture() {
    if (!render::hasContext()) return 0;
    if (!fbo_) create();
    glBindTexture(GL_TEXTURE_2D, tex_);
    applySampling(*this);
    return tex_;
}

unsigned RenderTexture::framebuffer() {
    if (!render::hasContext()) return 0;
    if (!fbo_) create();
    return fbo_;
}

// Rows come bottom first, as GL stores them. The target stays bound for reading afterwards;
// without a context the result is all zeros.
std::vector<uint8_t> RenderTexture::readPixels() {
    std::vector<uint8_t> out(size_t(width_) * height_ * 4, 0);
    if (!render::hasContext()) return out;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

// A reused target still holds its last drawing, so clear it or draw over all of it. Pair each call
// with releaseTemporary, or the entry stays marked in use.
std::shared_ptr<RenderTexture> RenderTexture::getTemporary(int width, int height, bool depth) {
    for (auto& e : pool())
        if (!e.inUse && e.texture->width() == width && e.texture->height() == height &&
            e.texture->hasDepth() == depth) {
            e.inUse = true;
            return e.texture;
        }
    auto t = std::make_shared<RenderTexture>(width, height, depth);
    pool().push_back({t, true});
    return t;
}

void RenderTexture::releaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    for (auto& e : pool())
        if (e.texture == texture) e.inUse = false;
    // Keep the pool small: targets of an old screen size are dropped.
    if (pool().size() > 16) std::erase_if(pool(), [](const PoolEntry& e) { return !e.inUse; });
}

// Targets still on loan live on through their borrowers, but the pool no longer knows them and
// returning one has no effect.
void RenderTexture::releaseAll() {
    pool().clear();
}

}  // namespace engine
