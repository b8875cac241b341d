#pragma once

class Renderer {
public:
    // ---- switches -------------------------------------------------------------------------
    // Flip the process-wide render switches of Settings.h. They need no Renderer object: the
    // key callback calls them before and independently of any renderer being built.
    static void enableWireframe();
    static void disableWireframe();
    static void enableTransparency();
    static void disableTransparency();
    static void enableFrustumCulling();
    static void disableFrustumCulling();
    static void setMagFilterLinear();
    static void setMagFilterNearest();
    static void setMipmapFilterLinear();
    static void setMipmapFilterNearest();
    // Minification without mip-mapping: takes over whatever magnification filter is current.
    static void setMipmapFilterNone();
    // ---- end of switches ------------------------------------------------------------------
};
