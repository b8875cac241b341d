#include "platform/MessageBox.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <vector>

#include "platform/TextConversion.h"

namespace {

const int kMargin = 16;
const int kIconSize = 32;
const int kGap = 12;
const int kButtonWidth = 88;
const int kButtonHeight = 26;
const int kLineSpacing = 3;

// The box is only ever fed short texts; keeps a long one from running off the screen.
const int kMaxTextWidth = 480;

struct Palette {
    unsigned long face;
    unsigned long text;
    unsigned long shadow;
    unsigned long warning;
};

unsigned long colour(Display* display, unsigned short r, unsigned short g, unsigned short b,
                     unsigned long fallback)
{
    XColor c{};
    c.red = static_cast<unsigned short>(r * 257);
    c.green = static_cast<unsigned short>(g * 257);
    c.blue = static_cast<unsigned short>(b * 257);
    c.flags = DoRed | DoGreen | DoBlue;
    if (XAllocColor(display, DefaultColormap(display, DefaultScreen(display)), &c)) {
        return c.pixel;
    }
    return fallback;
}

XFontStruct* loadFont(Display* display)
{
    const char* candidates[] = {
        "-misc-fixed-medium-r-normal--13-*-*-*-*-*-iso10646-1",
        "-misc-fixed-medium-r-*--13-*-*-*-*-*-iso8859-1",
        "fixed",
    };
    for (const char* name : candidates) {
        if (XFontStruct* font = XLoadQueryFont(display, name)) {
            return font;
        }
    }
    return nullptr;
}

// Glyph indices for XDrawString16: two-byte fonts are indexed by code point, one-byte fonts
// only reach Latin-1.
std::vector<XChar2b> glyphs(const XFontStruct* font, const std::wstring& text)
{
    const bool wide = font->max_byte1 > 0;
    std::vector<XChar2b> result;
    result.reserve(text.size());
    for (wchar_t wc : text) {
        auto cp = static_cast<unsigned long>(wc);
        if (cp > (wide ? 0xFFFFul : 0xFFul)) {
            cp = '?';
        }
        XChar2b g;
        g.byte1 = static_cast<unsigned char>(cp >> 8);
        g.byte2 = static_cast<unsigned char>(cp & 0xFF);
        result.push_back(g);
    }
    return result;
}

int textWidth(const XFontStruct* font, const std::wstring& text)
{
    if (!font || text.empty()) {
        return 0;
    }
    std::vector<XChar2b> g = glyphs(font, text);
    return XTextWidth16(const_cast<XFontStruct*>(font), g.data(), static_cast<int>(g.size()));
}

// Breaks the text at line ends and, where a line grows too wide, between words.
std::vector<std::wstring> wrap(const XFontStruct* font, const std::wstring& text)
{
    std::vector<std::wstring> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) {
            end = text.size();
        }
        std::wstring line;
        size_t wordStart = start;
        while (wordStart <= end) {
            size_t wordEnd = text.find(L' ', wordStart);
            if (wordEnd == std::wstring::npos || wordEnd > end) {
                wordEnd = end;
            }
            const std::wstring word = text.substr(wordStart, wordEnd - wordStart);
            const std::wstring candidate = line.empty() ? word : line + L' ' + word;
            if (!line.empty() && textWidth(font, candidate) > kMaxTextWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            wordStart = wordEnd + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

void drawText(Display* display, Window window, GC gc, const XFontStruct* font, int x, int baseline,
              const std::wstring& text)
{
    if (!font || text.empty()) {
        return;
    }
    std::vector<XChar2b> g = glyphs(font, text);
    XDrawString16(display, window, gc, x, baseline, g.data(), static_cast<int>(g.size()));
}

void setName(Display* display, Window window, const std::wstring& name)
{
    const std::string latin1 = toLatin1(name);
    const std::string utf8 = toUtf8(name);
    XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
}

int ignoreError(Display*, XErrorEvent*)
{
    return 0;
}

// Takes the keyboard focus so Return and Escape reach the box; a refusal (for example while a
// window manager still holds the window back) is harmless.
void takeFocus(Display* display, Window window)
{
    XSync(display, False);
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(ignoreError);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    XSetErrorHandler(previous);
}

}  // namespace

bool showMessageBox(const std::wstring& caption, const std::wstring& text)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return false;
    }
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const Palette palette{
        colour(display, 0xF0, 0xF0, 0xF0, WhitePixel(display, screen)),
        colour(display, 0x00, 0x00, 0x00, BlackPixel(display, screen)),
        colour(display, 0x80, 0x80, 0x80, BlackPixel(display, screen)),
        colour(display, 0xFF, 0xCC, 0x00, WhitePixel(display, screen)),
    };
    XFontStruct* font = loadFont(display);
    const int ascent = font ? font->ascent : 10;
    const int lineHeight = (font ? font->ascent + font->descent : 13) + kLineSpacing;

    const std::vector<std::wstring> lines = wrap(font, text);
    int widest = 0;
    for (const std::wstring& line : lines) {
        widest = std::max(widest, textWidth(font, line));
    }
    const int labelWidth = std::max(widest, 1);
    const int labelHeight = std::max(static_cast<int>(lines.size()) * lineHeight, kIconSize);
    const int width = std::max(kMargin + kIconSize + kGap + labelWidth + kMargin, 2 * kMargin + kButtonWidth);
    const int height = kMargin + labelHeight + kGap + kButtonHeight + kMargin;
    const int x = std::max(0, (DisplayWidth(display, screen) - width) / 2);
    const int y = std::max(0, (DisplayHeight(display, screen) - height) / 2);

    XSetWindowAttributes attributes{};
    attributes.background_pixel = palette.face;
    attributes.event_mask = ExposureMask | KeyPressMask | StructureNotifyMask;
    const Window box = XCreateWindow(display, root, x, y, static_cast<unsigned>(width),
                                     static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                                     CopyFromParent, CWBackPixel | CWEventMask, &attributes);

    attributes.event_mask = ExposureMask;
    const Window label = XCreateWindow(display, box, kMargin + kIconSize + kGap, kMargin,
                                       static_cast<unsigned>(labelWidth), static_cast<unsigned>(labelHeight), 0,
                                       CopyFromParent, InputOutput, CopyFromParent,
                                       CWBackPixel | CWEventMask, &attributes);
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask;
    attributes.border_pixel = palette.shadow;
    const Window button = XCreateWindow(display, box, (width - kButtonWidth) / 2, height - kMargin - kButtonHeight,
                                        kButtonWidth - 2, kButtonHeight - 2, 1, CopyFromParent, InputOutput,
                                        CopyFromParent, CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
    setName(display, box, caption);
    setName(display, label, text);
    setName(display, button, L"OK");

    XSizeHints* sizeHints = XAllocSizeHints();
    if (sizeHints) {
        sizeHints->flags = PPosition | PMinSize | PMaxSize;
        sizeHints->x = x;
        sizeHints->y = y;
        sizeHints->min_width = sizeHints->max_width = width;
        sizeHints->min_height = sizeHints->max_height = height;
        XSetWMNormalHints(display, box, sizeHints);
        XFree(sizeHints);
    }
    XClassHint* classHint = XAllocClassHint();
    if (classHint) {
        char className[] = "vantrel";
        char classClass[] = "Vantrel";
        classHint->res_name = className;
        classHint->res_class = classClass;
        XSetClassHint(display, box, classHint);
        XFree(classHint);
    }
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, box, &deleteWindow, 1);
    Atom dialogType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(display, box, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&dialogType), 1);
    Atom states[2] = {XInternAtom(display, "_NET_WM_STATE_MODAL", False),
                      XInternAtom(display, "_NET_WM_STATE_ABOVE", False)};
    XChangeProperty(display, box, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states), 2);

    XGCValues gcValues{};
    gcValues.foreground = palette.text;
    gcValues.background = palette.face;
    unsigned long gcMask = GCForeground | GCBackground;
    if (font) {
        gcValues.font = font->fid;
        gcMask |= GCFont;
    }
    GC gc = XCreateGC(display, box, gcMask, &gcValues);

    XMapSubwindows(display, box);
    XMapRaised(display, box);

    bool buttonHeld = false;
    bool dismissed = false;
    while (!dismissed) {
        XEvent event;
        XNextEvent(display, &event);
        switch (event.type) {
        case MapNotify:
            if (event.xmap.window == box) {
                takeFocus(display, box);
            }
            break;
        case Expose:
            if (event.xexpose.count != 0) {
                break;
            }
            if (event.xexpose.window == box) {
                // Exclamation sign: a warning triangle with a mark in it.
                XPoint triangle[3] = {{static_cast<short>(kMargin + kIconSize / 2), static_cast<short>(kMargin)},
                                      {static_cast<short>(kMargin + kIconSize), static_cast<short>(kMargin + kIconSize)},
                                      {static_cast<short>(kMargin), static_cast<short>(kMargin + kIconSize)}};
                XSetForeground(display, gc, palette.warning);
                XFillPolygon(display, box, gc, triangle, 3, Convex, CoordModeOrigin);
                XSetForeground(display, gc, palette.text);
                XDrawLines(display, box, gc, triangle, 3, CoordModeOrigin);
                XDrawLine(display, box, gc, triangle[2].x, triangle[2].y, triangle[0].x, triangle[0].y);
                XFillRectangle(display, box, gc, kMargin + kIconSize / 2 - 1, kMargin + 10, 3, 12);
                XFillRectangle(display, box, gc, kMargin + kIconSize / 2 - 1, kMargin + 25, 3, 3);
            } else if (event.xexpose.window == label) {
                XSetForeground(display, gc, palette.text);
                for (size_t i = 0; i < lines.size(); ++i) {
                    drawText(display, label, gc, font, 0, ascent + static_cast<int>(i) * lineHeight, lines[i]);
                }
            } else if (event.xexpose.window == button) {
                XSetForeground(display, gc, palette.text);
                const int w = textWidth(font, L"OK");
                drawText(display, button, gc, font, (kButtonWidth - 2 - w) / 2,
                         (kButtonHeight - 2 + ascent) / 2, L"OK");
            }
            break;
        case KeyPress: {
            const KeySym key = XLookupKeysym(&event.xkey, 0);
            if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape) {
                dismissed = true;
            }
            break;
        }
        case ButtonPress:
            if (event.xbutton.window == button && event.xbutton.button == Button1) {
                buttonHeld = true;
            }
            break;
        case ButtonRelease:
            if (event.xbutton.window == button && event.xbutton.button == Button1 && buttonHeld) {
                buttonHeld = false;
                // A press that slides off the button before release does not count, as with any button.
                if (event.xbutton.x >= 0 && event.xbutton.y >= 0 && event.xbutton.x < kButtonWidth - 2 &&
                    event.xbutton.y < kButtonHeight - 2) {
                    dismissed = true;
                }
            }
            break;
        case ClientMessage:
            if (event.xclient.window == box && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) {
                dismissed = true;
            }
            break;
        default:
            break;
        }
    }

    XFreeGC(display, gc);
    XDestroyWindow(display, box);
    if (font) {
        XFreeFont(display, font);
    }
    XCloseDisplay(display);
    return true;
}
