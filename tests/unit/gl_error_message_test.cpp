/*
 * Checks the text an OpenGL error exception builds from an error code and a label naming the step
 * that failed. A table of codes drives one parameterised test, and a separate test throws the
 * exception and catches it through its standard base class. No OpenGL context is needed, since the
 * codes are plain constants.
 */
#include "Utils/GLUtils.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
struct MessageCase
{
    GLenum errorId;
    const char* label;
    const char* message;
};

// Four error codes have wording of their own. Stack overflow, stack underflow, the framebuffer
// error and the made-up 0xFFFF all share the unknown-error text, and an empty label still leaves
// its pair of quotes.
const MessageCase MESSAGE_CASES[] = {
    {GL_NO_ERROR, "x", "No error occured (so why this exception has been lunched in 'x'"},
    {GL_INVALID_ENUM, "glTexParameterf", "Invalid enumerator in 'glTexParameterf'"},
    {GL_INVALID_VALUE, "Texture creation", "Invalid value in 'Texture creation'"},
    {GL_INVALID_OPERATION, "Draw", "Invalid operation in 'Draw'"},
    {GL_OUT_OF_MEMORY, "glTexImage2D", "Out of memory in 'glTexImage2D'"},
    {GL_STACK_OVERFLOW, "x", "Unknown error in 'x'"},
    {GL_STACK_UNDERFLOW, "", "Unknown error in ''"},
    {GL_INVALID_FRAMEBUFFER_OPERATION, "glBindFrameBuffer", "Unknown error in 'glBindFrameBuffer'"},
    {0xFFFFu, "x", "Unknown error in 'x'"},
};

class GLErrorMessage : public ::testing::TestWithParam<MessageCase>
{
};

TEST_P(GLErrorMessage, NamesTheErrorAndTheStep)
{
    const GLErrorException e(GetParam().errorId, GetParam().label);
    // Converting to std::string compares characters; two bare char pointers would compare
    // addresses.
    EXPECT_EQ(std::string(e.what()), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Codes, GLErrorMessage, ::testing::ValuesIn(MESSAGE_CASES));

TEST(GLErrorException, IsAStandardException)
{
    try
    {
        throw GLErrorException(GL_INVALID_OPERATION, "Draw");
    }
    catch (const std::exception& e)
    {
        EXPECT_STREQ(e.what(), "Invalid operation in 'Draw'");
    }
}
}
