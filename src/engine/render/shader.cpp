/*
 * Turns GLSL files and strings into GL programs, built on first use and kept in one table by name.
 * find reads a file and expands its includes, addSource takes text as given, and variant puts
 * #defines ahead of a shader's source. program() then wraps that one source twice, as vertex and
 * as fragment stage, and compiles and links the pair. releaseAll forgets the programs but keeps
 * the Shader objects, so they build again under the next context.
 */
#include "engine/render/shader.h"

#include <fstream>
#include <regex>
#include <sstream>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/render/gl_context.h"

namespace engine {
bool validAssetPath(const std::string& name);
namespace {

// The table's references keep each Shader alive, which the raw pointers from variant() rely on.
std::map<std::string, std::shared_ptr<Shader>>& shaders() {
    static auto* s = new std::map<std::string, std::shared_ptr<Shader>>;  // outlives every display
    return *s;
}
// Names already reported missing, so a scene asking every frame logs once.
std::map<std::string, bool>& missing() {
    static auto* m = new std::map<std::string, bool>;
    return *m;
}

// Used for sources with no vertex stage of their own. Positions from -1 to 1 become uv 0 to 1: x =
// -1 gives 0, x = 1 gives 1. The quad must supply them at location 0.
const char* kScreenVertex = R"(layout(location = 0) in vec2 a_position;
out vec2 uv;
void main() {
    uv = a_position * 0.5 + 0.5;
    gl_Position = vec4(a_position, 0.0, 1.0);
}
)";

unsigned compileStage(GLenum type, const std::string& src, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(type == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Pastes each file in place of its #include line, which must start in the first column. This runs
// before GLSL's preprocessor, so an #if around the line does not stop the file being read. Nested
// names are relative to `folder` too, not to the including file.
std::string expandIncludes(const std::string& src, const std::string& folder, int depth) {
    std::istringstream in(src);
    std::string line, out;
    while (std::getline(in, line)) {
        auto q1 = line.find('"');
        if (line.rfind("#include", 0) == 0 && q1 != std::string::npos) {
            auto q2 = line.find('"', q1 + 1);
            std::string file = line.substr(q1 + 1, q2 == std::string::npos ? std::string::npos : q2 - q1 - 1);
            std::ifstream f(folder + "/" + file);
            // The given source is depth 0, so files nest five deep and a sixth is refused, which
            // also ends a file that includes itself.
            if (depth > 4 || !validAssetPath(file) || !f) {
                log::error("Shader include \"", file, "\" not found");
                // Makes the build fail, unless an #if skips the line, rather than run with a piece
                // missing.
                out += "#error missing include\n";
                continue;
            }
            std::stringstream ss;
            ss << f.rdbuf();
            out += expandIncludes(ss.str(), folder, depth + 1) + "\n";
        } else {
            out += line + "\n";
        }
    }
    return out;
}

}  // namespace

std::string expandShaderIncludes(const std::string& source, const std::string& folder) {
    return expandIncludes(source, folder, 0);
}

// Refusing empty and dot-led segments keeps names inside the assets folder: "lit/water" passes,
// "../water" and "/water" do not.
bool validAssetPath(const std::string& name) {
    if (name.empty() || name.size() > 200) return false;
    std::string segment;
    std::istringstream in(name);
    int segments = 0;
    while (std::getline(in, segment, '/')) {
        segments++;
        if (segment.empty() || segment[0] == '.') return false;
        for (char c : segment)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
                  c == ' '))
                return false;
    }
    // getline yields no empty segment after a closing '/', so "lit/" is caught here.
    return segments > 0 && name.back() != '/';
}

Shader::Shader(std::string name, std::string source) : name_(std::move(name)), source_(std::move(source)) {
    // Any mention of VERTEX counts, even in a comment.
    fullScreen_ = source_.find("VERTEX") == std::string::npos;
    static const std::regex uniformRe(
        R"(uniform\s+(?:(?:lowp|mediump|highp)\s+)?(\w+)\s+(\w+)\s*(?:\[[^\]]*\])?\s*;)");
    // Properties are read from the text, so they are known before any build. One name per
    // declaration is matched: "uniform mediump float gloss;" gives gloss as Float, while "uniform
    // vec4 a, b;" gives nothing.
    for (std::sregex_iterator it(source_.begin(), source_.end(), uniformRe), end; it != end; ++it) {
        std::string type = (*it)[1], var = (*it)[2];
        if (var.rfind("u_", 0) == 0) continue;  // engine-supplied uniforms are not material properties
        ShaderPropertyType kind = ShaderPropertyType::Vector;
        if (type == "float" || type == "int")
            kind = ShaderPropertyType::Float;
        else if (type.rfind("sampler", 0) == 0)
            kind = ShaderPropertyType::Texture;
        properties_[var] = kind;
    }
}

// A missing file is not cached, just the fact that it was logged, so later calls try the disk
// again and find the file once it exists.
std::shared_ptr<Shader> Shader::find(const std::string& name) {
    auto& all = shaders();
    if (auto it = all.find(name); it != all.end()) return it->second;
    if (!validAssetPath(name)) {
        log::error("Shader \"", name, "\" is not a valid shader name");
        return nullptr;
    }
    std::string path = assetsDir() + "/shaders/" + name + ".glsl";
    std::ifstream f(path);
    if (!f) {
        if (!missing()[name]) log::error("Shader \"", name, "\" not found (", path, ")");
        missing()[name] = true;
        return nullptr;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    auto s = std::make_shared<Shader>(name, expandShaderIncludes(ss.str(), assetsDir() + "/shaders"));
    all[name] = s;
    return s;
}

// Replaces a table entry of the same name. Includes are not expanded here, unlike in find.
std::shared_ptr<Shader> Shader::addSource(const std::string& name, const std::string& source) {
    auto s = std::make_shared<Shader>(name, source);
    shaders()[name] = s;
    return s;
}

Shader* Shader::variant(const std::string& defines) {
    if (defines.empty()) return this;
    // An asset path cannot contain '#', so the key cannot match a file's name. Order counts: "A B"
    // and "B A" are two entries.
    std::string key = name_ + "#" + defines;
    auto& all = shaders();
    if (auto it = all.find(key); it != all.end()) return it->second.get();
    std::string head;
    std::istringstream names(defines);
    for (std::string d; names >> d;) head += "#define " + d + " 1\n";
    auto s = std::make_shared<Shader>(key, head + source_);
    all[key] = s;
    return s.get();
}

// For dropping programs while the context lives on; releaseAll alone would forget their numbers
// without deleting them.
void Shader::deletePrograms() {
    if (render::hasContext())
        for (auto& [n, s] : shaders())
            if (s->program_) glDeleteProgram(s->program_);
    releaseAll();
}

// Cached locations are cleared along with the program, since they belong to one linked program and
// may differ in the next.
void Shader::releaseAll() {
    for (auto& [n, s] : shaders()) {
        s->built_ = false;
        s->program_ = 0;
        s->uniforms_.clear();
        s->engineLooked_ = false;
        s->passStamp = 0;
    }
}

std::string Shader::stageSource(const std::string& body, bool vertex, bool es, bool fullScreen) {
    // GLSL wants #version first, so a source must not carry its own. ES fragment stages have no
    // default float precision, and sampler2DShadow has none at all.
    std::string out = es ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp "
                           "sampler2D;\nprecision highp sampler2DShadow;\n"
                         : "#version 330 core\n";
    out += vertex ? "#define VERTEX 1\n" : "#define FRAGMENT 1\n";
    if (vertex && fullScreen) return out + kScreenVertex;
    // Compiler messages now count lines from the start of `body`, which in a variant includes its
    // #define lines.
    out += "#line 1\n";
    return out + body;
}

// With no context nothing can be compiled, so the answer is true; otherwise asking may build the
// program.
bool Shader::isSupported() {
    if (!render::hasContext()) return true;
    return program() != 0;
}

unsigned Shader::program() {
    if (!built_) build();
    return program_;
}

void Shader::build() {
    // Set whatever the outcome, so a failed build is logged once and program() returns 0 until
    // releaseAll clears the flag.
    built_ = true;
    bool es = render::isGles();
    program_ = render::buildProgram(stageSource(source_, true, es, fullScreen_),
                                    stageSource(source_, false, es, fullScreen_), error_);
    if (!program_) log::error("Shader \"", name_, "\" does not build: ", error_);
}

// On failure returns 0, with `error` naming the stage or the link, and deletes what was made so
// far. On success the caller owns the program.
GLuint render::buildProgram(const std::string& vertexSource, const std::string& fragmentSource,
                            std::string& error) {
    GLuint vs = compileStage(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return 0;
    GLuint fs = compileStage(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Detached as well as deleted, so the driver frees each stage's compiled form now rather
    // than with the program: the linked program does not need them.
    glDetachShader(p, vs);
    glDetachShader(p, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Looked up once per build. A name the program does not use, or a failed build, gives -1, which
// glUniform calls ignore.
const EngineUniforms& Shader::engineUniforms() {
    if (engineLooked_ && built_) return engine_;
    unsigned p = program();
    engineLooked_ = true;
    auto at = [p](const char* n) { return p ? glGetUniformLocation(p, n) : -1; };
    engine_.model = at("u_model");
    engine_.viewProj = at("u_viewProj");
    engine_.normalMatrix = at("u_normalMatrix");
    engine_.cameraPos = at("u_cameraPos");
    engine_.lightDir = at("u_lightDir");
    engine_.lightColor = at("u_lightColor");
    engine_.ambientSky = at("u_ambientSky");
    engine_.ambientGround = at("u_ambientGround");
    engine_.fogParams = at("u_fogParams");
    engine_.fogColor = at("u_fogColor");
    engine_.lightViewProj = at("u_lightViewProj");
    engine_.shadowParams = at("u_shadowParams");
    engine_.shadowMap = at("u_shadowMap");
    engine_.receiveShadows = at("u_receiveShadows");
    return engine_;
}

// Does not build the program, so call program() first. Misses are cached as -1 too.
int Shader::uniform(const std::string& name) {
    if (auto it = uniforms_.find(name); it != uniforms_.end()) return it->second;
    int loc = program_ ? glGetUniformLocation(program_, name.c_str()) : -1;
    uniforms_[name] = loc;
    return loc;
}

}  // namespace engine
