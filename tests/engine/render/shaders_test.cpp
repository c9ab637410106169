// Every shader in data/shaders builds for desktop GL and for GL ES 3.0 (through the ES
// prefix, which desktop Mesa also compiles), and shader lookup refuses what it must.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "render_fixture.h"

using namespace engine;

namespace {

std::vector<std::string> shaderNames() {
    std::vector<std::string> out;
    std::filesystem::path root = std::string(LONGSHOT_SOURCE_DATA_DIR) + "/shaders";
    for (auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (e.path().extension() != ".glsl") continue;
        // Pieces that other shaders include (lighting, fog, the clouds' hash) have no main.
        std::ifstream f(e.path());
        std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        if (text.find("void main()") == std::string::npos) continue;
        auto rel = std::filesystem::relative(e.path(), root).replace_extension("");
        out.push_back(rel.generic_string());
    }
    return out;
}

unsigned compile(GLenum type, const std::string& src, std::string& log) {
    GLuint s = glCreateShader(type);
    const char* t = src.c_str();
    glShaderSource(s, 1, &t, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    char buf[2048] = {0};
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    log = buf;
    glDeleteShader(s);
    return ok;
}

class Shaders : public rendertest::GlTest {};

TEST_F(Shaders, EveryShaderBuildsForDesktopAndEs) {
    auto names = shaderNames();
    ASSERT_FALSE(names.empty());
    for (auto& name : names) {
        auto base = Shader::find(name);
        ASSERT_TRUE(base) << name;
        // And every variant the renderer may make of it: each switch it knows, alone and together.
        std::vector<std::string> variants{""};
        for (const char* sw : {"NO_SHADOWS", "NO_SAND", "NO_SNOW", "NO_NEAR_GRAIN", "NO_DETAIL",
                               "NO_MESH_DETAIL", "NO_WORLD_DETAIL"})
            if (base->source().find(sw) != std::string::npos)
                for (size_t i = 0, n = variants.size(); i < n; i++)
                    variants.push_back(variants[i] + (variants[i].empty() ? "" : " ") + sw);
        for (const std::string& v : variants) {
            Shader* shader = base->variant(v);
            EXPECT_TRUE(shader->isSupported()) << name << " [" << v << "]: " << shader->buildError();
            for (bool vertex : {true, false}) {
                std::string log;
                std::string src = Shader::stageSource(shader->source(), vertex, true, shader->fullScreen());
                EXPECT_TRUE(compile(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, src, log))
                    << name << " [" << v << "]" << (vertex ? " vertex" : " fragment")
                    << " as GLSL ES 3.00: " << log;
            }
        }
    }
}

TEST_F(Shaders, BrokenSourceIsReportedUnsupported) {
    auto s = Shader::addSource("Test/Broken", "layout(location = 0) out vec4 c; void main() { c = nope; }");
    EXPECT_FALSE(s->isSupported());
    EXPECT_NE(s->buildError().find("fragment"), std::string::npos);
}

TEST(ShaderLookup, MissingAndUnsafeNamesGiveNothing) {
    for (const char* name : {"Hidden/NoSuchEffect", "../scenes/menu", "/etc/passwd", "Hidden/.secret", ""})
        EXPECT_EQ(Shader::find(name), nullptr) << name;
    // Without a context a shader whose file exists counts as supported, so game logic that
    // checks for it runs the same headless.
    auto s = Shader::find("Standard");
    ASSERT_TRUE(s);
    if (!render::hasContext()) {
        EXPECT_TRUE(s->isSupported());
    }
    EXPECT_TRUE(s->declares("_Color"));
    EXPECT_TRUE(s->declares("_EmissionColor"));
    EXPECT_TRUE(s->declares("_MainTex"));
    EXPECT_FALSE(s->declares("u_model"));
}

}  // namespace
