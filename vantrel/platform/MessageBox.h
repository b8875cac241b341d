#pragma once
#include <string>

// Shows a modal box with an exclamation sign, the text and one OK button, as a top-level window
// without owner on an X connection of its own, and runs its own event loop until the box is
// dismissed (OK clicked, Return, Escape, or the box's own close request). Returns false, at
// once, when the box cannot be shown at all (no display).
//
// The text is drawn inside a child window whose name is the text, and the button is a child
// window named "OK", so the contents can be read back from the window tree.
bool showMessageBox(const std::wstring& caption, const std::wstring& text);
