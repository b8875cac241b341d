#pragma once

// One hidden window with the game's kind of context (3.3 core, debug), shared by all GL
// tests of the process. Returns false when no display is reachable.
bool ensureGlContext();

#define REQUIRE_GL_CONTEXT() \
    do { \
        ASSERT_TRUE(ensureGlContext()) << "no OpenGL context (is DISPLAY set?)"; \
    } while (0)
