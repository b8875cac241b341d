#pragma once
#include <cstddef>
#include <string>

// The image library allocates whatever an image's header claims before it reads a pixel, so a few
// bytes of file can ask for gigabytes and minutes of decoding, for an image that no texture could
// hold. These checks read only the header (a GIF: its block structure) and tell what it claims.

// What a header claims, and whether that may be decoded.
struct ImageSizeClaim {
    enum Verdict {
        Fits,                   // nothing refused (also: nothing could be read before decoding)
        LargerThanTexture,      // the image, a GIF's screen or one of its frames is over the limit
        FrameLargerThanScreen,  // a GIF frame wider or higher than the screen it is drawn on
    };
    Verdict verdict = Fits;
    // The size refused: the image's, or the GIF screen's or frame's.
    unsigned width = 0;
    unsigned height = 0;
    // With FrameLargerThanScreen, the GIF's logical screen.
    unsigned screenWidth = 0;
    unsigned screenHeight = 0;

    bool fits() const { return verdict == Fits; }
};

// Reads only the header of the image at path (of the given FreeImage format) and checks the size
// it claims against one texture of maxSize texels a side. Formats whose reader cannot stop after
// the header, and files whose header does not read, pass: the decoder has the last word. A maxSize
// of 0 or less means no limit is known; a GIF's frames must still fit its screen.
ImageSizeClaim checkImageHeader(int format, const std::string& path, int maxSize);

// The GIF reader cannot stop after the header and allocates each frame at the size its descriptor
// claims. Walks the blocks of a GIF held in memory: the logical screen and every frame must fit
// maxSize a side, and every frame its screen. Bytes that are not a GIF, or end early, pass with
// what was read: the decoder has the last word on them.
ImageSizeClaim checkGifFrames(const unsigned char* bytes, size_t size, int maxSize);

// The two checks above as a yes or no.
bool imageHeaderFitsTexture(int format, const std::string& path, int maxSize);
bool gifFramesFitTexture(const unsigned char* bytes, size_t size, int maxSize);
