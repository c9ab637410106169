#pragma once
// Textures: Texture2D from pixels (kept on the CPU side, uploaded when drawn) with a table of
// textures made in code and found by name, and RenderTexture, a colour + depth target that
// cameras and image effects draw into.
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class TextureWrap { Repeat, Clamp };

class Texture {
public:
    virtual ~Texture() = default;
    int width() const { return width_; }
    int height() const { return height_; }
    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrap wrapMode = TextureWrap::Repeat;
    // The GL texture to sample (uploads first if needed); 0 without a context.
    virtual unsigned glTexture() = 0;

protected:
    int width_ = 0, height_ = 0;
};

class Texture2D : public Texture {
public:
    Texture2D(int width, int height);
    ~Texture2D() override;

    // RGBA, row 0 at the bottom (as GL reads them).
    void setPixel(int x, int y, const glm::vec4& color);
    glm::vec4 getPixel(int x, int y) const;
    void setPixels(std::vector<uint8_t> rgba);  // width*height*4 bytes
    const std::vector<uint8_t>& pixels() const;
    // Marks the pixels changed; the next draw uploads them.
    void apply() { dirty_ = true; }
    // Pixels painted by `paint` just before the first upload, so a texture that only a drawn
    // frame needs costs nothing in headless runs (its pixels read white until then). Once
    // uploaded, a painted texture lets its CPU copy go: reading or changing its pixels, or a
    // lost upload, paints them again first.
    void paintBeforeUpload(std::function<void(Texture2D&)> paint) { painter_ = std::move(paint); }
    unsigned glTexture() override;

    // Textures made in code, shared by name ("white", "black" are always there).
    static std::shared_ptr<Texture2D> find(const std::string& name);
    static void add(const std::string& name, std::shared_ptr<Texture2D> texture);
    // A texture made by `make` the first time it is found: painted surfaces are only drawn
    // where a scene asks for them, not at every start of the program.
    static void addGenerated(const std::string& name, std::function<std::shared_ptr<Texture2D>()> make);
    static std::shared_ptr<Texture2D> white();
    static std::shared_ptr<Texture2D> black();
    static void releaseAll();  // the context went away

private:
    void uploadLevels();   // level 0 and its whole mipmap chain
    void restorePixels();  // the CPU copy back, painted again, after an upload let it go
    void beforeEdit();     // pixels changed from outside: the painter no longer makes them
    std::vector<uint8_t> pixels_;
    std::function<void(Texture2D&)> painter_;
    bool painted_ = false, painting_ = false;
    unsigned tex_ = 0;
    bool dirty_ = true;
};

class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, bool depth = true);
    ~RenderTexture() override;
    unsigned glTexture() override;
    unsigned framebuffer();  // 0 without a context
    bool hasDepth() const { return depth_; }

    // A pooled target of that size; give it back with releaseTemporary.
    static std::shared_ptr<RenderTexture> getTemporary(int width, int height, bool depth = true);
    static void releaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    static void releaseAll();

    // Reads the colour back (RGBA, bottom row first).
    std::vector<uint8_t> readPixels();

private:
    void create();
    bool depth_;
    unsigned fbo_ = 0, tex_ = 0, rbo_ = 0;
};

}  // namespace engine
