// Every shader of data/shaders/, with the loader's prelude, is valid GLSL for both targets: GLSL
// ES 3.00 (WebGL 2) and desktop GLSL 1.20, as Khronos' reference compiler (glslangValidator,
// Debian's glslang-tools) reads them. The desktop driver compiles them in the GL suite.
#include "TempFolder.h"

#include "3D/Shader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{
// As the loader gives it to the compiler: with its pieces.
std::string readShader(const std::string& name)
{
    std::string text;
    EXPECT_TRUE(Shader::readSource(std::string(VURKEL_SOURCE_DIR) + "/data/shaders/" + name, text)) << name;
    return text;
}

bool isVertex(const std::string& name)
{
    return name.size() > 3 && name.compare(name.size() - 3, 3, ".vs") == 0;
}

// The validator's verdict and log on `source` given to the compiler for that stage and target.
bool validates(const std::string& source, bool vertex, ShaderTarget target, std::string& log)
{
    const TempFolder folder;
    const std::string text = Shader::withPrelude(source, vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, target);
    const std::string file = folder.write(vertex ? "shader.vert" : "shader.frag", text);
    const std::string output = folder.path + "/log";
    const int status = std::system(("glslangValidator '" + file + "' > '" + output + "' 2>&1").c_str());
    std::ifstream in(output);
    std::ostringstream logText;
    logText << in.rdbuf();
    log = logText.str();
    return status == 0;
}

const char* const SHADERS[] = {"pulse.vs", "pulse.ps", "hblur.vs", "hblur.ps", "vblur.vs", "vblur.ps"};
const ShaderTarget TARGETS[] = {ShaderTarget::GLSL_ES_300, ShaderTarget::DESKTOP_GLSL_120};
}

TEST(ShaderTargets, EveryShaderCompilesForWebGL2AndTheDesktop)
{
    ASSERT_EQ(std::system("command -v glslangValidator > /dev/null"), 0) << "glslang-tools is not installed";
    for (const char* name : SHADERS)
        for (const ShaderTarget target : TARGETS)
        {
            const std::string source = readShader(name);
            ASSERT_FALSE(source.empty()) << name;
            std::string log;
            EXPECT_TRUE(validates(source, isVertex(name), target, log))
                << name << (target == ShaderTarget::GLSL_ES_300 ? " as GLSL ES 3.00" : " as GLSL 1.20") << ":\n"
                << log;
        }
}

// What the validator must refuse for WebGL 2, so that the row above can fail: an initialised
// uniform, the desktop's texture2D and gl_FragColor; each is fine on the desktop.
TEST(ShaderTargets, WhatWebGL2LacksIsRefused)
{
    const char* const desktopOnly[] = {
        "uniform float offset = 1.0 / 300.0;\nvoid main() { FRAG_COLOUR = vec4(offset); }\n",
        "uniform sampler2D source;\nvoid main() { FRAG_COLOUR = texture2D(source, vec2(0.5)); }\n",
        "void main() { gl_FragColor = vec4(1.0); }\n",
    };
    for (const char* source : desktopOnly)
    {
        std::string log;
        EXPECT_FALSE(validates(source, false, ShaderTarget::GLSL_ES_300, log)) << source;
        EXPECT_TRUE(validates(source, false, ShaderTarget::DESKTOP_GLSL_120, log)) << source << log;
    }
}

TEST(ShaderTargets, APreludeComesFirstUnlessTheSourceStatesItsVersionOrIsEmpty)
{
    const std::string body = "void main() { FRAG_COLOUR = vec4(1.0); }\n";
    // WebGL 2 takes GLSL ES 3.00 only: "310 es" or "320 es" compile nowhere in it.
    for (const GLenum stage : {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER})
        EXPECT_EQ(Shader::withPrelude(body, stage, ShaderTarget::GLSL_ES_300).rfind("#version 300 es\n", 0), 0u)
            << (stage == GL_VERTEX_SHADER ? "vertex" : "fragment");
    EXPECT_EQ(Shader::withPrelude(body, GL_VERTEX_SHADER, ShaderTarget::DESKTOP_GLSL_120).rfind("#version 120\n", 0), 0u);
    const std::string own = "\n#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n";
    EXPECT_EQ(Shader::withPrelude(own, GL_FRAGMENT_SHADER, ShaderTarget::GLSL_ES_300), own);
    EXPECT_EQ(Shader::withPrelude("", GL_VERTEX_SHADER, ShaderTarget::DESKTOP_GLSL_120), "");
}
