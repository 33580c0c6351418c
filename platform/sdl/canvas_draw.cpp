// The platform's drawing calls, as they reach the canvas.

#include <string>

#include "platform/sdl/canvas.h"

// Hands a drawing call to the canvas method of the same name, taking its arguments by position:
// whole numbers with I, floats with F. The two are counted apart, so DrawLine's end pixel flag is
// I(0) beside F(0) to F(3). Other calls are ignored.
void SdlCanvas::Draw(const DrawCall& c) {
    switch (c.call) {
        case Call::Cls: Cls(); break;
        case Call::SetColor: SetColor(c.I(0), c.I(1), c.I(2)); break;
        case Call::SetAlpha: SetAlpha(c.F(0)); break;
        case Call::SetBlend: SetBlend(c.I(0)); break;
        case Call::SetRotation: SetRotation(c.F(0)); break;
        case Call::SetScale: SetScale(c.F(0), c.F(1)); break;
        // A picture has one frame.
        case Call::DrawImage: DrawImage(c.image, c.F(0), c.F(1)); break;
        case Call::DrawRect: DrawRect(c.F(0), c.F(1), c.F(2), c.F(3)); break;
        case Call::DrawLine: DrawLine(c.F(0), c.F(1), c.F(2), c.F(3), c.I(0) != 0); break;
        case Call::DrawText: DrawText(std::string(c.text), c.F(0), c.F(1)); break;
        default: break;
    }
}
