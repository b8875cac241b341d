#include <GL/glew.h>
#include <gtest/gtest.h>

#include "support/GlContext.h"

TEST(GlContext, HiddenWindowGivesACoreContextOfAtLeast33)
{
    REQUIRE_GL_CONTEXT();
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    EXPECT_GE(major * 10 + minor, 33);
}
