#include "3D/Shader.h"

#include "3D/PictureScale.h"
#include "Utils/GLUtils.h"
#include "Utils/InputFile.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>

std::string shaderCreationText()
{
    // Read through a volatile pointer, so that optimised builds copy the text from one piece of
    // the binary instead of building it from overlapping 8-byte constants in the code, whose
    // bytes side by side make words that are none of ours (lintian's spelling check reads them).
    static const char* volatile text = "Fail to create the shader";
    return std::string(text);
}

namespace
{
struct FreeDeleter
{
    void operator()(char* p) const { std::free(p); }
};
typedef std::unique_ptr<char, FreeDeleter> Source;

// The French texts go out byte for byte in ISO-8859-1 (0xE9 is e acute).
const char* const OPEN_FAILURE = "Erreur d'ouverture du fichier: '";
const char* const SOURCE_ALLOCATION_FAILURE =
    "Erreur d'allocation de la m\xE9moire pour y placer le contenu du fichier\n";
const char* const LOG_ALLOCATION_FAILURE =
    "Erreur d'allocation de m\xE9moire pour le log de la compilation du programme\n";
const char* const LINK_FAILURE_FORMAT = "Erreur lors du liage du shader:\n%s";

const char* const DESKTOP_VERTEX_PRELUDE = "#version 120\n"
                                           "#define ATTRIBUTE attribute\n"
                                           "#define VARYING varying\n";
const char* const DESKTOP_FRAGMENT_PRELUDE = "#version 120\n"
                                             "#define VARYING varying\n"
                                             "#define FRAG_COLOUR gl_FragColor\n"
                                             "#define TEXTURE2D texture2D\n";
const char* const ES_VERTEX_PRELUDE = "#version 300 es\n"
                                      "precision highp float;\n"
                                      "#define ATTRIBUTE in\n"
                                      "#define VARYING out\n";
const char* const ES_FRAGMENT_PRELUDE = "#version 300 es\n"
                                        "precision highp float;\n"
                                        "#define VARYING in\n"
                                        "out vec4 fragmentColour;\n"
                                        "#define FRAG_COLOUR fragmentColour\n"
                                        "#define TEXTURE2D texture\n";

bool statesItsVersion(const std::string& source)
{
    const std::size_t first = source.find_first_not_of(" \t\r\n");
    return first != std::string::npos && source.compare(first, 8, "#version") == 0;
}

// The piece a line `#include "piece"` names, or "" if the line is none.
std::string includedPiece(const std::string& line)
{
    const std::string directive = "#include";
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, directive.size(), directive) != 0)
        return "";
    const std::size_t open = line.find_first_not_of(" \t", start + directive.size());
    if (open == std::string::npos || line[open] != '"' || open == start + directive.size())
        return "";
    const std::size_t close = line.find('"', open + 1);
    if (close == std::string::npos || line.find_first_not_of(" \t\r", close + 1) != std::string::npos)
        return "";
    const std::string piece = line.substr(open + 1, close - open - 1);
    return piece.find_first_of("/\\") == std::string::npos ? piece : "";
}

// The folder part of `fileName`, with its separator ("" for a bare name).
std::string folderOf(const std::string& fileName)
{
    const std::size_t separator = fileName.find_last_of("/\\");
    return separator == std::string::npos ? "" : fileName.substr(0, separator + 1);
}

void compile(GLint shader, const std::string& text, GLenum stage)
{
    const std::string full = Shader::withPrelude(text, stage, Shader::TARGET);
    const char* fullText = full.c_str();
    const GLint length = static_cast<GLint>(full.size());
    glShaderSource(static_cast<GLuint>(shader), 1, &fullText, &length);
    glCompileShader(static_cast<GLuint>(shader));
}
}

#ifdef __EMSCRIPTEN__
const ShaderTarget Shader::TARGET = ShaderTarget::GLSL_ES_300;
#else
const ShaderTarget Shader::TARGET = ShaderTarget::DESKTOP_GLSL_120;
#endif

Shader* Shader::pActive = nullptr;

std::string Shader::withPrelude(const std::string& source, GLenum stage, ShaderTarget target)
{
    if (source.empty() || statesItsVersion(source))
        return source;
    const bool vertex = stage == GL_VERTEX_SHADER;
    const char* prelude = target == ShaderTarget::GLSL_ES_300 ? (vertex ? ES_VERTEX_PRELUDE : ES_FRAGMENT_PRELUDE)
                                                              : (vertex ? DESKTOP_VERTEX_PRELUDE : DESKTOP_FRAGMENT_PRELUDE);
    return prelude + source;
}

Shader::Shader(const std::string& vertexShaderFileName, const std::string& pixelShaderFile)
{
    vsid = static_cast<GLint>(glCreateShader(GL_VERTEX_SHADER));
    psid = static_cast<GLint>(glCreateShader(GL_FRAGMENT_SHADER));
    try
    {
        GLUtils::checkError("glCreateShader");

        // Both files are read before either failure is acted on.
        std::string vertexSource;
        std::string pixelSource;
        const bool vertexRead = readSource(vertexShaderFileName, vertexSource);
        const bool pixelRead = readSource(pixelShaderFile, pixelSource);
        if (!vertexRead || !pixelRead)
            throw ShaderException("Fail to read shaders");

        compile(vsid, vertexSource, GL_VERTEX_SHADER);
        compile(psid, pixelSource, GL_FRAGMENT_SHADER);

        // The fragment shader's log is only looked at once the vertex shader compiled.
        if (!checkShaderCompilation(vertexShaderFileName, vsid) ||
            !checkShaderCompilation(pixelShaderFile, psid))
            throw ShaderCreationException();

        linkProgram(vertexShaderFileName, pixelShaderFile);
    }
    catch (...)
    {
        // The destructor will not run for a half-built program.
        release();
        throw;
    }
}

Shader::~Shader()
{
    release();
}

void Shader::enable()
{
    glUseProgram(pgid);
    pActive = this;
    // Desktop GL takes the point size from the vertex shader only when asked; WebGL always does.
    if (TARGET == ShaderTarget::DESKTOP_GLSL_120)
        glEnable(GL_PROGRAM_POINT_SIZE);
}

void Shader::disable()
{
    glUseProgram(0);
    pActive = nullptr;
}

void Shader::setActiveTransform(const Matrix4& clip)
{
    if (!pActive || pActive->transformLocation < 0)
        return;
    float elements[16];
    clip.toFloats(elements);
    glUniformMatrix4fv(pActive->transformLocation, 1, GL_FALSE, elements);
}

void Shader::setActivePointSize(float pixels)
{
    if (pActive && pActive->pointSizeLocation >= 0)
        glUniform1f(pActive->pointSizeLocation, PictureScale::scaled(pixels));
}

void Shader::setUniform(const char* name, float value, const char* check) const
{
    const GLint location = glGetUniformLocation(static_cast<GLuint>(pgid), name);
    GLUtils::checkError(check);
    // Location -1 (no such uniform): glUniform1f does nothing.
    glUniform1f(location, value);
}

void Shader::linkProgram(const std::string& vertexShaderFileName, const std::string& pixelShaderFile)
{
    pgid = static_cast<GLint>(glCreateProgram());
    glAttachShader(pgid, vsid);
    glAttachShader(pgid, psid);
    glBindAttribLocation(pgid, ATTRIBUTE_POSITION, "position");
    glBindAttribLocation(pgid, ATTRIBUTE_COLOUR, "colour");
    glLinkProgram(pgid);

    GLint status = GL_FALSE;
    glGetProgramiv(pgid, GL_LINK_STATUS, &status);
    if (status == GL_TRUE)
    {
        transformLocation = glGetUniformLocation(pgid, "modelViewProjection");
        pointSizeLocation = glGetUniformLocation(pgid, "pointSize");
        return;
    }

    GLint logLength = 0;
    glGetProgramiv(pgid, GL_INFO_LOG_LENGTH, &logLength);
    // One byte more than announced, so an empty or unterminated log is still a string.
    const std::size_t bufferSize = logLength > 0 ? static_cast<std::size_t>(logLength) + 1 : 1;
    const Source log(static_cast<char*>(std::calloc(bufferSize, 1)));
    if (!log)
    {
        std::cerr << LOG_ALLOCATION_FAILURE << std::flush;
        throw ShaderException("Fail to allocate memory for linker log");
    }
    glGetProgramInfoLog(pgid, static_cast<GLsizei>(bufferSize - 1), nullptr, log.get());
    std::fprintf(stderr, LINK_FAILURE_FORMAT, log.get());
    std::fflush(stderr);
    throw ShaderLoadingException(vertexShaderFileName + " " + pixelShaderFile + " Linking");
}

void Shader::release()
{
    glUseProgram(0);
    if (pActive == this)
        pActive = nullptr;
    if (pgid)
    {
        glDetachShader(pgid, psid);
        glDetachShader(pgid, vsid);
        glDeleteProgram(pgid);
    }
    glDeleteShader(psid);
    glDeleteShader(vsid);
    pgid = psid = vsid = 0;
}

bool Shader::readSource(const std::string& fileName, std::string& text)
{
    // The compiler reads the text up to its first zero byte, as it would the file's.
    const Source file(readFile(fileName));
    if (!file)
        return false;
    std::istringstream lines(file.get());
    text.clear();
    bool read = true;
    for (std::string line; std::getline(lines, line);)
    {
        const std::string piece = includedPiece(line);
        if (piece.empty())
        {
            text += line + "\n";
            continue;
        }
        const Source pieceText(readFile(folderOf(fileName) + piece));
        read = read && pieceText;
        if (pieceText)
            text += std::string(pieceText.get()) + "\n";
    }
    return read;
}

unsigned int Shader::getFileSize(FILE* pFile)
{
    if (std::fseek(pFile, 0, SEEK_END) != 0)
        return UINT_MAX;
    const long size = std::ftell(pFile);
    std::fseek(pFile, 0, SEEK_SET);
    // A position that cannot be taken (a folder, a pipe) is no size either.
    if (size < 0 || static_cast<unsigned long>(size) >= UINT_MAX)
        return UINT_MAX;
    return static_cast<unsigned int>(size);
}

char* Shader::readFile(const std::string& fileName)
{
    // Only a regular file of a sane size: a FIFO would block the start-up, and a huge source
    // would make the compiler run for minutes and take gigabytes.
    std::string reason;
    const int fd = openInputFile(fileName, MAX_SOURCE_BYTES, reason);
    FILE* pFile = fd >= 0 ? fdopen(fd, "r") : nullptr;
    if (!pFile)
    {
        if (fd >= 0)
            close(fd);
        std::cerr << OPEN_FAILURE << fileName << "'" << std::endl;
        return nullptr;
    }
    const unsigned int size = getFileSize(pFile);
    if (size == UINT_MAX)
    {
        std::fclose(pFile);
        std::cerr << OPEN_FAILURE << fileName << "'" << std::endl;
        return nullptr;
    }
    char* buffer = static_cast<char*>(std::malloc(static_cast<std::size_t>(size) + 1));
    if (!buffer)
    {
        std::fclose(pFile);
        std::cerr << SOURCE_ALLOCATION_FAILURE << std::endl;
        return nullptr;
    }
    // The file may have shrunk since its size was taken: end the text where reading ended.
    const std::size_t read = std::fread(buffer, 1, size, pFile);
    buffer[read] = '\0';
    std::fclose(pFile);
    return buffer;
}

bool Shader::checkShaderCompilation(const std::string& shaderName, GLuint shaderID)
{
    GLint status = GL_FALSE;
    glGetShaderiv(shaderID, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
        return true;

    GLint logLength = 0;
    glGetShaderiv(shaderID, GL_INFO_LOG_LENGTH, &logLength);
    const std::size_t bufferSize = logLength > 0 ? static_cast<std::size_t>(logLength) + 1 : 1;
    std::string log(bufferSize, '\0');
    glGetShaderInfoLog(shaderID, static_cast<GLsizei>(bufferSize - 1), nullptr, &log[0]);
    log.resize(std::char_traits<char>::length(log.c_str()));
    // Says "link" although it is the compile check: the wording is the one users know.
    std::cout << "Fail to link the shader '" << shaderName << "': " << log << std::endl;
    return false;
}
