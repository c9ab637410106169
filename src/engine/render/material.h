#pragma once
// A material: a shader found by name plus named properties (colours, floats, vectors,
// textures). "_Color", "_MainTex" and "_EmissionColor" are the lit shader's; any name a
// shader declares as a uniform is a property. Materials are shared through shared_ptr; a
// renderer's material() is its own copy, made on first use.
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/codec.h"
#include "engine/render/made_order.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {

class Material {
public:
    explicit Material(std::shared_ptr<Shader> shader);
    // A material of the shader of that name; its shader is nullptr when not found (logged).
    static std::shared_ptr<Material> create(const std::string& shaderName);
    // A named material from data/materials/<name>.json, loaded once and shared.
    static std::shared_ptr<Material> find(const std::string& name);
    std::shared_ptr<Material> clone() const;
    // The one material of this content (shader, name and every property, textures by
    // identity) among those shared so far; `m` itself when it is the first. Scene files write
    // their materials inline, one per object: sharing the equal ones lets the renderer bind a
    // material once for all of them and merge static scenery by material. A shared material
    // is never changed in place: a script that changes one object's look does so through
    // `MeshRenderer::material()`, its own copy.
    static std::shared_ptr<Material> shareByContent(std::shared_ptr<Material> m);

    std::string name;
    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void setShader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }

    void setColor(const std::string& property, const glm::vec4& value) { setVector(property, value); }
    glm::vec4 getColor(const std::string& property) const { return getVector(property); }
    void setVector(const std::string& property, const glm::vec4& value);
    glm::vec4 getVector(const std::string& property) const;
    void setFloat(const std::string& property, float value);
    float getFloat(const std::string& property) const;
    void setTexture(const std::string& property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> getTexture(const std::string& property) const;
    // Declared by the shader, or set on this material.
    bool hasProperty(const std::string& property) const;

    glm::vec4 color() const { return getColor("_Color"); }
    void setColor(const glm::vec4& c) { setColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return getTexture("_MainTex"); }
    void setMainTexture(std::shared_ptr<Texture> t) { setTexture("_MainTex", std::move(t)); }

    // Binds the program and every property; textures from unit `firstUnit` on. Returns false
    // when the shader cannot be used.
    bool bind(int firstUnit = 0) const;
    // The same with a variant of this material's shader (`Shader::variant`).
    bool bind(Shader& program, int firstUnit = 0) const;

    struct Value {
        ShaderPropertyType type = ShaderPropertyType::Float;
        float f = 0;
        glm::vec4 v{0.f};
        std::shared_ptr<Texture> texture;
    };
    const std::map<std::string, Value>& values() const { return values_; }
    // When this material was made (a clone is newer): the draw order's key.
    uint64_t madeOrder() const { return madeOrder_.value(); }

private:
    // What bind() sends to one program: each property it declares, its uniform and the value
    // read for it, resolved once per program rather than looked up by name on every bind.
    // Slots point into values_ (a map's entries stay put), so only a new property or a
    // rebuilt program makes them again.
    struct Slot {
        int location;
        ShaderPropertyType type;
        const Value* value;  // nullptr: not set on this material
    };
    struct Binding {
        const Shader* shader = nullptr;
        unsigned program = 0;
        uint64_t layout = 0;
        std::vector<Slot> slots;
    };
    // A copied material starts with no bindings: the copy's slots would point into the
    // original's values.
    struct BindCache {
        std::vector<Binding> programs;
        BindCache() = default;
        BindCache(const BindCache&) {}
        BindCache& operator=(const BindCache&) {
            programs.clear();
            return *this;
        }
    };
    Value& entry(const std::string& property);
    const Binding& binding(Shader& program, unsigned id) const;

    std::shared_ptr<Shader> shader_;
    std::map<std::string, Value> values_;
    uint64_t layout_ = 0;  // counts properties added, so bindings know when to look again
    mutable BindCache bindings_;
    MadeOrder madeOrder_;
};

// Reads a material's properties from JSON ({"shader": "Standard", "_Color": [1,0,0,1],
// "_MainTex": "noise", "_Glossiness": 0.2}); errors name the property.
std::shared_ptr<Material> materialFromJson(const json& j, ReadContext& c);
json materialToJson(const Material& m);

// Scene files give a material inline or by the name of a file in data/materials.
template <>
struct Codec<std::shared_ptr<Material>> {
    static json write(const std::shared_ptr<Material>& m);
    static void read(const json& j, std::shared_ptr<Material>& m, ReadContext& c);
};

// Textures made in code, by name.
template <>
struct Codec<std::shared_ptr<Texture2D>> {
    static json write(const std::shared_ptr<Texture2D>& t) { return t ? json(t->name) : json(nullptr); }
    static void read(const json& j, std::shared_ptr<Texture2D>& t, ReadContext& c);
};

}  // namespace engine
