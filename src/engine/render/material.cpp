/*
 * Keeps a shader with named property values, uploads them on bind, and converts materials to and
 * from JSON. The setters go through entry(), which raises layout_ when a name is new; binding()
 * caches uniform slots that point at the values, and bind() walks them. Materials loaded by name
 * stay in one process-wide map, which the codec consults to write them as a name instead of in
 * full.
 */
#include "engine/render/material.h"

#include <fstream>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/data/scene_loader.h"
#include "engine/render/gl_context.h"

namespace engine {
namespace {
// Never deleted, so the materials in it are not destroyed with the statics at exit.
std::map<std::string, std::shared_ptr<Material>>& namedMaterials() {
    static auto* m = new std::map<std::string, std::shared_ptr<Material>>;
    return *m;
}
}  // namespace

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
    if (shader_) name = shader_->name();
    // Lit surfaces start white and dark: a property only glows once someone sets it.
    if (!shader_ || shader_->declares("_Color")) setColor("_Color", glm::vec4(1));
    if (shader_ && shader_->declares("_EmissionColor")) setColor("_EmissionColor", glm::vec4(0, 0, 0, 1));
}

namespace {
// Floats by their bits, so materials are equal only when they draw exactly alike.
void appendBits(std::string& key, const void* data, size_t size) {
    key.append(static_cast<const char*>(data), size);
}

// Joins the shader's name, the material's name and, for each property, its name, a type digit and
// the raw value. Textures count by address, so two objects with equal pixels give different keys,
// and so do two materials that differ only in name.
std::string contentKey(const Material& m) {
    std::string key = m.shader() ? m.shader()->name() : std::string();
    key += '\0';
    key += m.name;
    for (auto& [property, v] : m.values()) {
        key += '\0';
        key += property;
        key += char('0' + int(v.type));
        if (v.type == ShaderPropertyType::Float) {
            appendBits(key, &v.f, sizeof v.f);
        } else if (v.type == ShaderPropertyType::Vector) {
            appendBits(key, &v.v[0], sizeof(float) * 4);
        } else {
            const Texture* t = v.texture.get();
            appendBits(key, &t, sizeof t);
        }
    }
    return key;
}
}  // namespace

// Returns the live material with the same content if there is one, else registers and returns the
// one passed in. The result may therefore be shared: changing it in place changes it for every
// holder, so clone() it first.
std::shared_ptr<Material> Material::shareByContent(std::shared_ptr<Material> m) {
    if (!m) return m;
    // Weak entries: a material nobody draws with any more goes with its last user.
    static auto* shared = new std::map<std::string, std::weak_ptr<Material>>;
    static size_t pruneAt = 256;
    std::string key = contentKey(*m);
    // A new key gets an empty weak pointer here, which fails to lock just as an expired one does,
    // so both cases fall through to the assignment below.
    auto& entry = (*shared)[key];
    // One changed in place since (against the rule above) no longer has this content.
    if (auto existing = entry.lock(); existing && contentKey(*existing) == key) return existing;
    entry = m;
    if (shared->size() >= pruneAt) {
        std::erase_if(*shared, [](const auto& e) { return e.second.expired(); });
        // The threshold follows what survived, so a large live set is not swept on every
        // insertion: 200 survivors set it to 400, 100 leave it at 256.
        pruneAt = std::max<size_t>(256, shared->size() * 2);
    }
    return m;
}

// When Shader::find gives null the material is still made, without a shader, so callers must check
// shader() and not the returned pointer.
std::shared_ptr<Material> Material::create(const std::string& shaderName) {
    return std::make_shared<Material>(Shader::find(shaderName));
}

// The copy has its own values but shares the shader and the texture objects with the original.
std::shared_ptr<Material> Material::clone() const {
    auto m = std::make_shared<Material>(*this);
    m->name = name + " (Instance)";
    return m;
}

// Only a new name raises layout_. Overwriting a value keeps the cached slots good, since they
// point at the entry and read it at each bind; a new name must rebuild them, because a slot made
// earlier holds null for it.
Material::Value& Material::entry(const std::string& p) {
    auto [it, added] = values_.try_emplace(p);
    if (added) layout_++;
    return it->second;
}

void Material::setVector(const std::string& p, const glm::vec4& v) {
    auto& e = entry(p);
    e.type = ShaderPropertyType::Vector;
    e.v = v;
}

// A missing property and one of another type both read as zero; nothing is converted.
glm::vec4 Material::getVector(const std::string& p) const {
    auto it = values_.find(p);
    if (it == values_.end() || it->second.type != ShaderPropertyType::Vector) return glm::vec4(0);
    return it->second.v;
}

void Material::setFloat(const std::string& p, float f) {
    auto& e = entry(p);
    e.type = ShaderPropertyType::Float;
    e.f = f;
}

float Material::getFloat(const std::string& p) const {
    auto it = values_.find(p);
    if (it == values_.end() || it->second.type != ShaderPropertyType::Float) return 0;
    return it->second.f;
}

void Material::setTexture(const std::string& p, std::shared_ptr<Texture> t) {
    auto& e = entry(p);
    e.type = ShaderPropertyType::Texture;
    e.texture = std::move(t);
}

std::shared_ptr<Texture> Material::getTexture(const std::string& p) const {
    auto it = values_.find(p);
    if (it == values_.end() || it->second.type != ShaderPropertyType::Texture) return nullptr;
    return it->second.texture;
}

// Also true for a property the shader declares but nobody has set, for which the getters return
// zero or null.
bool Material::hasProperty(const std::string& p) const {
    return values_.count(p) > 0 || (shader_ && shader_->declares(p));
}

bool Material::bind(int unit) const {
    return shader_ && bind(*shader_, unit);
}

// The reference lasts only until the next call, which may erase or move the cached entries.
const Material::Binding& Material::binding(Shader& shader, unsigned program) const {
    auto& all = bindings_.programs;
    for (Binding& b : all)
        if (b.shader == &shader && b.program == program && b.layout == layout_) return b;
    // Whatever is left for this shader was built for another program or layout, so it goes before
    // the new entry is added.
    std::erase_if(all, [&](const Binding& b) { return b.shader == &shader; });
    if (all.size() >= 8) all.clear();  // a material bound through many programs: start over
    Binding& b = all.emplace_back();
    b.shader = &shader;
    b.program = program;
    b.layout = layout_;
    for (auto& [name, type] : shader.properties()) {
        int loc = shader.uniform(name);
        // The linker drops uniforms the program does not use, and those have no location.
        if (loc < 0) continue;
        auto it = values_.find(name);
        b.slots.push_back({loc, type, it == values_.end() ? nullptr : &it->second});
    }
    return b;
}

// `unit` is the first texture unit to use; each declared texture with a location takes the next,
// so two textures from unit 0 occupy 0 and 1. False means nothing was bound, for want of a context
// or a program.
bool Material::bind(Shader& shader, int unit) const {
    if (!render::hasContext()) return false;
    unsigned prog = shader.program();
    if (!prog) return false;
    glUseProgram(prog);
    // Every declared texture gets a unit, an unset one samples white (or black for masks
    // that an effect forgot: an empty texture must still render).
    for (const Slot& slot : binding(shader, prog).slots) {
        int loc = slot.location;
        const Value* value = slot.value;
        ShaderPropertyType type = slot.type;
        if (type == ShaderPropertyType::Texture) {
            Texture* t = value && value->texture ? value->texture.get() : nullptr;
            glActiveTexture(GL_TEXTURE0 + unit);
            unsigned id = t ? t->glTexture() : Texture2D::white()->glTexture();
            glBindTexture(GL_TEXTURE_2D, id);
            glUniform1i(loc, unit);
            unit++;
        } else if (value) {
            if (value->type == ShaderPropertyType::Float)
                glUniform1f(loc, value->f);
            else
                glUniform4fv(loc, 1, &value->v[0]);
        } else {
            // A program keeps its uniforms between materials: an unset property must read 0,
            // not what the material drawn before it left there (its detail, its gloss).
            static const glm::vec4 zero(0.f);
            if (type == ShaderPropertyType::Float)
                glUniform1f(loc, 0.f);
            else
                glUniform4fv(loc, 1, &zero[0]);
        }
    }
    // Later code that binds a texture without choosing a unit then works on unit 0.
    glActiveTexture(GL_TEXTURE0);
    return true;
}

// The JSON value alone decides a property's type: a number is a float, an array a vector, a string
// or null a texture. The shader's declarations are not consulted.
std::shared_ptr<Material> materialFromJson(const json& j, ReadContext& c) {
    if (!j.is_object()) c.fail("expected a material object or name, got " + j.dump());
    std::string shaderName = "Standard";
    // The shader is read ahead of the other keys because the constructor sets defaults from it,
    // which the file's values then overwrite, wherever "shader" stands in the object.
    if (j.contains("shader")) {
        ReadContext::Scope s(c, "shader");
        if (!j["shader"].is_string()) c.fail("expected a shader name, got " + j["shader"].dump());
        shaderName = j["shader"].get<std::string>();
    }
    auto shader = Shader::find(shaderName);
    if (!shader) {
        ReadContext::Scope s(c, "shader");
        c.fail("no shader named \"" + shaderName + "\"");
    }
    auto m = std::make_shared<Material>(shader);
    for (auto& [key, v] : j.items()) {
        if (key == "shader") continue;
        ReadContext::Scope s(c, key);
        if (key == "name") {
            if (!v.is_string()) c.fail("expected a text");
            m->name = v.get<std::string>();
        } else if (v.is_number()) {
            m->setFloat(key, fromJson<float>(v, c));
        } else if (v.is_string()) {
            auto t = Texture2D::find(v.get<std::string>());
            if (!t) c.fail("no texture named \"" + v.get<std::string>() + "\"");
            m->setTexture(key, t);
        } else if (v.is_null()) {
            m->setTexture(key, nullptr);
        } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
            // Three numbers leave the fourth at 1, so [0.2, 0.4, 0.6] becomes an opaque colour.
            glm::vec4 x(0, 0, 0, 1);
            for (size_t i = 0; i < v.size(); i++) {
                if (!realNumber(v[i], x[int(i)])) c.fail("expected numbers, got " + shownValue(v));
            }
            m->setVector(key, x);
        } else {
            c.fail("expected a number, a colour or vector of 3 or 4 numbers, or a texture name, got " +
                   shownValue(v));
        }
    }
    return m;
}

json materialToJson(const Material& m) {
    json j = json::object();
    if (m.shader()) j["shader"] = m.shader()->name();
    for (auto& [name, v] : m.values()) {
        if (v.type == ShaderPropertyType::Float)
            j[name] = v.f;
        else if (v.type == ShaderPropertyType::Vector)
            j[name] = {v.v.x, v.v.y, v.v.z, v.v.w};
        else
            j[name] = v.texture ? json(v.texture->name) : json(nullptr);
    }
    return j;
}

// Each name is loaded once and all callers get the same object. An invalid or absent name logs an
// error and gives nullptr, while bad content throws; neither is cached, so the next call tries
// again.
std::shared_ptr<Material> Material::find(const std::string& name) {
    auto& all = namedMaterials();
    if (auto it = all.find(name); it != all.end()) return it->second;
    if (!validAssetPath(name)) {
        log::error("Material \"", name, "\" is not a valid material name");
        return nullptr;
    }
    std::string path = assetsDir() + "/materials/" + name + ".json";
    if (!std::ifstream(path)) {
        log::error("Material \"", name, "\" not found (", path, ")");
        return nullptr;
    }
    json j = readDataFile(path);
    ReadContext c;
    c.file = path;
    auto m = materialFromJson(j, c);
    // The constructor named it after its shader; unless the file gave another name it takes the
    // one it was asked for, which lets the codec's write find it in the map.
    if (m->name.empty() || m->name == (m->shader() ? m->shader()->name() : "")) m->name = name;
    all[name] = m;
    return m;
}

json Codec<std::shared_ptr<Material>>::write(const std::shared_ptr<Material>& m) {
    if (!m) return nullptr;
    // Comparing the pointer too keeps a different material that merely bears a loaded one's name
    // from being written as that name and losing its own values.
    if (auto it = namedMaterials().find(m->name); it != namedMaterials().end() && it->second == m)
        return m->name;
    return materialToJson(*m);
}

// A name gives the shared loaded material, an object makes a new one for this reader alone.
void Codec<std::shared_ptr<Material>>::read(const json& j, std::shared_ptr<Material>& m, ReadContext& c) {
    if (j.is_null()) {
        m = nullptr;
        return;
    }
    if (j.is_string()) {
        std::string name = j.get<std::string>();
        if (!validAssetPath(name)) c.fail("\"" + name + "\" is not a valid material name");
        // An error inside the named material's file is reported again through the referring file's
        // context, so the message shows where the reference stands as well.
        try {
            m = Material::find(name);
        } catch (const DataError& e) {
            c.fail("material \"" + name + "\" is broken: " + e.what());
        }
        if (!m) c.fail("no material named \"" + name + "\" in data/materials");
        return;
    }
    m = materialFromJson(j, c);
}

void Codec<std::shared_ptr<Texture2D>>::read(const json& j, std::shared_ptr<Texture2D>& t, ReadContext& c) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        t = nullptr;
        return;
    }
    if (!j.is_string()) c.fail("expected a texture name, got " + j.dump());
    t = Texture2D::find(j.get<std::string>());
    if (!t) c.fail("no texture named \"" + j.get<std::string>() + "\"");
}

}  // namespace engine
