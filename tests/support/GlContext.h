#pragma once

// One hidden window shared by all GL tests of the process. Vantrel's tests ask for its kind of
// context (3.3 core, debug); Quellmarine's for the driver's default (compatibility) context,
// which is what that game works in. A process makes one kind only: the first call decides.
// Returns false when no display is reachable.
bool ensureGlContext();
bool ensureCompatibilityGlContext();

#define REQUIRE_GL_CONTEXT() \
    do { \
        ASSERT_TRUE(ensureGlContext()) << "no OpenGL context (is DISPLAY set?)"; \
    } while (0)

#define REQUIRE_COMPATIBILITY_GL_CONTEXT() \
    do { \
        ASSERT_TRUE(ensureCompatibilityGlContext()) << "no OpenGL context (is DISPLAY set?)"; \
    } while (0)
