#include "platform/sdl/renderer_choice.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/sdl/x11/shared_frame.h"

namespace {

// Whether `text` holds `word` (lower case), in any case.
bool Mentions(std::string text, const char* word) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text.find(word) != std::string::npos;
}

// Whether OpenGL here is a GPU emulated on the processor, as Mesa's llvmpipe
// is under Xvfb. Asked of a context on a hidden window of its own, so the
// program's window never becomes an OpenGL one for nothing.
bool OpenGlIsEmulated() {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (probe == nullptr) return false;
    std::string name;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        using GetString = const GLubyte*(APIENTRY*)(GLenum);
        const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const GLubyte* renderer = getString != nullptr ? getString(GL_RENDERER) : nullptr;
        if (renderer != nullptr) name = reinterpret_cast<const char*>(renderer);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    return Mentions(name, "llvmpipe") || Mentions(name, "softpipe") || Mentions(name, "swrast") ||
           Mentions(name, "software rasterizer");
}

// SDL_RENDER_DRIVER, SDL's own variable, names one.
bool RendererNamed() {
    const char* name = std::getenv("SDL_RENDER_DRIVER");
    return name != nullptr && *name != '\0';
}

}  // namespace

SDL_Renderer* MakeWindowRenderer(SDL_Window* window, std::unique_ptr<SdlX11Frame>& frame) {
    if (!RendererNamed() && OpenGlIsEmulated()) {
        // Without shared memory (a remote server), SDL's own window surface.
        std::string why;
        frame = SdlX11Frame::Create(window, why);
        if (frame != nullptr) {
            if (SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame->Surface())) return renderer;
            frame.reset();
        }
        // Not through the emulated GPU again: SDL's shared-memory images.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)) return renderer;
    }
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED)) return renderer;
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}
