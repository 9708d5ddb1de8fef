// A shader file's pieces: each line `#include "piece"` is replaced by the piece beside the file,
// as the loader reads the glow's shared kernel and quad. Read without a GL context.
#include "TempFolder.h"

#include "3D/Shader.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

const char* const PIECE = "float piece() { return 1.0; }\n#include \"other.glsl\"";

struct Case
{
    const char* what;
    std::string file;     // the including file's text
    bool read;            // what readSource returns
    std::string text;     // the source it gives (when read)
    std::string missing;  // the piece said as unopenable, if any
};
}

TEST(ShaderPieces, AnIncludeLineIsReplacedByThePieceBesideTheFile)
{
    const std::string piece = std::string(PIECE) + "\n";
    const Case cases[] = {
        {"a piece in its place", "a\n#include \"piece.glsl\"\nb\n", true, "a\n" + piece + "b\n", ""},
        {"blanks around the directive", " \t#include  \"piece.glsl\"\t \nb", true, piece + "b\n", ""},
        {"a missing piece", "#include \"absent.glsl\"\n", false, "", "absent.glsl"},
        {"a piece in another folder is none", "#include \"../piece.glsl\"\n", true, "#include \"../piece.glsl\"\n", ""},
        {"a name without quotes is none", "#include piece.glsl\n", true, "#include piece.glsl\n", ""},
        {"text after the name is none", "#include \"piece.glsl\" x\n", true, "#include \"piece.glsl\" x\n", ""},
        {"another directive is none", "#included \"piece.glsl\"\n", true, "#included \"piece.glsl\"\n", ""},
        {"nothing after a zero byte", std::string("a\n") + '\0' + "#include \"absent.glsl\"\n", true, "a\n", ""},
    };
    const TempFolder folder;
    folder.write("piece.glsl", PIECE);
    for (const Case& c : cases)
    {
        const std::string file = folder.write("shader.ps", c.file);
        std::string text;
        CaptureStderr();
        const bool read = Shader::readSource(file, text);
        const std::string err = GetCapturedStderr();
        EXPECT_EQ(read, c.read) << c.what;
        if (c.read)
            EXPECT_EQ(text, c.text) << c.what;
        EXPECT_EQ(err, c.missing.empty() ? "" : "Erreur d'ouverture du fichier: '" + folder.file(c.missing) + "'\n")
            << c.what;
    }
}
