#pragma once
// A shader program found by name. Sources live in data/shaders/<name>.glsl (a name may hold
// folders, "Hidden/NightVision"); one file carries both stages between "#ifdef VERTEX" and
// "#ifdef FRAGMENT". A file without a vertex stage is a full-screen shader (image effects,
// blits): it gets the standard screen-quad vertex stage and reads `in vec2 uv`.
// Every source is written in the subset shared by GLSL 3.30 core and GLSL ES 3.00 and is
// compiled with "#version 330 core" on desktops and "#version 300 es" (plus precision) on
// phones.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/made_order.h"

namespace engine {

enum class ShaderPropertyType { Float, Vector, Texture };

// Locations of the uniforms the renderer sets on lit shaders, looked up once per program
// instead of by name on every draw (-1: the shader does not use it).
struct EngineUniforms {
    int model = -1, viewProj = -1, normalMatrix = -1, cameraPos = -1, lightDir = -1, lightColor = -1;
    int ambientSky = -1, ambientGround = -1, fogParams = -1, fogColor = -1, lightViewProj = -1;
    int shadowParams = -1, shadowMap = -1, receiveShadows = -1;
};

class Shader {
public:
    // The shader of that name, loaded on first use; nullptr when no source exists (logged).
    static std::shared_ptr<Shader> find(const std::string& name);
    // Shaders made in code (tests, generated effects) join the same lookup.
    static std::shared_ptr<Shader> addSource(const std::string& name, const std::string& source);
    // This shader built with `defines` (names separated by spaces, each defined as 1) ahead
    // of its source: the renderer's variants that leave out work a draw cannot use (no
    // shadow falls, no snow lies). Made once and kept; itself for no defines.
    Shader* variant(const std::string& defines);
    // Forgets compiled programs (the GL context went away).
    static void releaseAll();
    // Deletes every compiled program; each is built again at its next use.
    static void deletePrograms();

    const std::string& name() const { return name_; }
    const std::string& source() const { return source_; }
    bool fullScreen() const { return fullScreen_; }
    // Headless: true when the source exists. With GL: the program compiled and linked.
    bool isSupported();
    // Properties the shader declares (uniforms not starting with "u_").
    const std::map<std::string, ShaderPropertyType>& properties() const { return properties_; }
    bool declares(const std::string& property) const { return properties_.count(property) > 0; }

    // The full text a stage is compiled from, for desktop or ES.
    static std::string stageSource(const std::string& body, bool vertex, bool es, bool fullScreen);

    // GL side (valid only with a context).
    unsigned program();  // 0 when it failed to build
    int uniform(const std::string& name);
    const EngineUniforms& engineUniforms();
    // The renderer's mark of the last pass that set this program's per-pass uniforms.
    uint64_t passStamp = 0;
    // The renderer's variants of this shader by its own bits (the few a scene uses, in the
    // order made), and which of its switches the source knows (-1: not looked yet); filled on
    // first use, so a frame looks nothing up by name.
    std::vector<std::pair<unsigned, Shader*>> renderVariants;
    int renderSwitches = -1;
    const std::string& buildError() const { return error_; }
    // When this shader (or variant) was made: the draw order's key.
    uint64_t madeOrder() const { return madeOrder_.value(); }

    Shader(std::string name, std::string source);

private:
    void build();
    std::string name_, source_, error_;
    bool fullScreen_ = false;
    std::map<std::string, ShaderPropertyType> properties_;
    bool built_ = false;
    unsigned program_ = 0;
    std::map<std::string, int> uniforms_;
    EngineUniforms engine_;
    bool engineLooked_ = false;
    MadeOrder madeOrder_;
};

// A valid shader name: folders and file stems of letters, digits, '_', '-', '.', ' ';
// no segment empty or starting with '.', so a name from a scene cannot leave data/shaders.
bool validAssetPath(const std::string& name);
// A shader's source with its shared pieces (lighting, fog: `#include "file.glsl"`) pulled in
// from `folder` (the game's own are in data/shaders); a missing one becomes an #error line.
std::string expandShaderIncludes(const std::string& source, const std::string& folder);

}  // namespace engine
