#include "platform/sdl/window.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/area_scale.h"
#include "platform/system/executable_folder.h"
#include "platform/program_name.h"
#include "platform/tick_schedule.h"
#include "platform/png/picture_file.h"
#include "platform/random.h"
#include "platform/sdl/canvas.h"
#include "platform/sdl/input.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/x11/display_watch.h"
#include "platform/sdl/x11/shared_frame.h"

namespace {

#if defined(__EMSCRIPTEN__)
// SDL's clock starts with the program, which a page starts at nearly the same
// millisecond every time, so the random seed read from it would repeat; the
// page's own clock starts when the page began to load.
uint32_t NowMs() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}
#else
uint32_t NowMs() { return SDL_GetTicks(); }
#endif

std::string rendererName;

// Handles window events while it waits, so the window stays alive between frames.
class SdlTimer final : public Timer {
public:
    SdlTimer(SdlInput& input, uint32_t periodMs) : input_(input), schedule_(NowMs(), periodMs) {}

    void Wait() override {
        for (;;) {
            const uint32_t now = NowMs();
            if (schedule_.TickedSince(now)) {
                input_.HandlePending();
                schedule_.Returned(now);
                return;
            }
            // In slices, so a very slow timer cannot overflow SDL's int timeout.
            input_.WaitAndHandle(std::min<uint32_t>(schedule_.MsUntilTick(now), 1000));
        }
    }

private:
    SdlInput& input_;
    TickSchedule schedule_;
};

// SDL's own lookup stands in when /proc cannot be read.
std::string ProgramFolder() {
    std::string folder = ExecutableFolder();
    if (!folder.empty()) return folder;
    if (char* base = SDL_GetBasePath()) {
        folder = base;
        SDL_free(base);
    }
    return folder;
}

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
// The variable's value, or nullptr when it is unset or empty.
const char* SetInEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// A desktop of X11 or Wayland, named by the environment.
bool OpenDisplay(std::string& why) {
    const char* x11 = SetInEnvironment("DISPLAY");
    const char* wayland = SetInEnvironment("WAYLAND_DISPLAY");
    const bool named = SetInEnvironment("SDL_VIDEODRIVER") != nullptr;
    if (!named && x11 == nullptr && wayland == nullptr) {
        why = "cannot open the display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    // Only drivers that show a window on a desktop: left to itself, SDL would
    // fall back to drawing into memory when no display can be reached. Wayland
    // is tried only when a compositor is named, as probing it prints
    // complaints. SDL_VIDEODRIVER in the environment still overrides this hint.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland != nullptr ? "x11,wayland" : "x11");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        const std::string which = x11 != nullptr ? std::string(" ") + x11 : std::string();
        why = "cannot open the display" + which + ": " + SDL_GetError();
        return false;
    }
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) WatchForLostDisplay(x11);
    return true;
}
#else
// One display, the system's own (Windows' desktop, a browser's canvas).
bool OpenDisplay(std::string& why) {
#if defined(__EMSCRIPTEN__)
    // Touches reach the program as fingers, which the input makes its left
    // button; SDL's mouse made of them would press it twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
#endif
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        why = std::string("cannot open the display: ") + SDL_GetError();
        return false;
    }
    return true;
}
#endif

std::string CurrentFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string("the current folder") : folder.string();
}

class SdlPlatform final : public SdlWindow {
public:
    // A page's canvas outlives the program and keeps its last frame, which
    // closing the window would blank.
    ~SdlPlatform() override {
        // What the hook would finish is finished, or let go, by now.
        if (started_) StopWatchingForLostDisplay();
#if !defined(__EMSCRIPTEN__)
        canvas_.reset();
        if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
        frame_.reset();
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        if (started_) SDL_Quit();
#endif
    }

    bool Start(std::string& why) override {
        const std::string folder = ProgramFolder();
        if (folder.empty()) {
            why = "cannot find the program's folder";
            return false;
        }
        if (chdir(folder.c_str()) != 0) {
            why = "cannot enter the program's folder " + folder + ": " + std::strerror(errno);
            return false;
        }
        // Ctrl+C and SIGTERM keep their default action of ending the process;
        // the window's close box alone must not end it.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (!OpenDisplay(why)) return false;
#if defined(__EMSCRIPTEN__)
        input_.Watch();
#endif
        started_ = true;
        return true;
    }

    bool CreateGraphics(int32_t width, int32_t height, int32_t depth, int32_t, int32_t,
                        std::string& why) override {
        if (!started_) {
            why = "cannot open the window: the display is not open";
            return false;
        }
        if (window_ != nullptr) {
            why = "cannot open a second window";
            return false;
        }
        // Hidden until the renderer is made: making an OpenGL renderer replaces
        // the window with a new one, and nobody should see or find the first.
        const Uint32 flags = SDL_WINDOW_HIDDEN | (depth != 0 ? SDL_WINDOW_FULLSCREEN : 0);
        window_ = SDL_CreateWindow(ProgramName(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (window_ == nullptr) {
            why = std::string("cannot open the window: ") + SDL_GetError();
            return false;
        }
        // Presenting never waits for the display's vertical blank.
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        renderer_ = MakeWindowRenderer(window_, frame_);
        if (renderer_ == nullptr) {
            why = std::string("cannot make a renderer for the window: ") + SDL_GetError();
            return false;
        }
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name != nullptr) rendererName = info.name;
        if (frame_ != nullptr) rendererName += ", frames in memory shared with the X server";
        SDL_ShowWindow(window_);
        canvas_ = std::make_unique<SdlCanvas>(renderer_);
        input_.HandlePending();
        return true;
    }

    void AutoCentreHandles(int32_t on) override { centreHandles_ = on != 0; }

    // From the current folder, which Start made the program's own.
    Image* LoadImage(const std::string& name, int32_t flags, std::string& why) override {
        const std::string folder = CurrentFolder();
        if (canvas_ == nullptr) {
            why = "cannot load \"" + name + "\" from " + folder + ": the window is not open";
            return nullptr;
        }
        Picture picture;
        if (!LoadPicture(folder, name, flags, centreHandles_, PictureRead::Whole, picture, why)) return nullptr;
        if (!iconSet_) iconSet_ = ShowAsIcon(picture.pixels);
        Image* image = canvas_->MakeImage(std::move(picture.pixels), picture.handleX, picture.handleY, why);
        if (image == nullptr) why = "cannot load \"" + name + "\" from " + folder + ": " + why;
        return image;
    }

    // The frame timer's wait comes before: presenting never waits for the display.
    void Flip(int32_t) override {
        if (renderer_ == nullptr) return;
        canvas_->Flush();
        if (frame_ == nullptr) {
#if defined(__EMSCRIPTEN__)
            // SDL hands the browser its turn after every present; the frame
            // timer's wait hands it one anyway, and another costs a timeout.
            SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
            SDL_RenderPresent(renderer_);
            SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "1");
#else
            SDL_RenderPresent(renderer_);
#endif
            return;
        }
        frame_->AwaitCopied();
        SDL_RenderFlush(renderer_);
        frame_->Hand();
    }

    // Nothing is drawn before the window opens. A frame starts drawing where
    // the last one may still be being copied from.
    void Draw(const DrawCall& call) override {
        if (canvas_ == nullptr) return;
        if (call.call == Call::Cls && frame_ != nullptr) frame_->AwaitCopied();
        canvas_->Draw(call);
    }

    int32_t KeyHits(int32_t key) override { return Input().TakeHits(key); }
    int32_t KeyIsDown(int32_t key) override { return Input().KeyDown(key) ? 1 : 0; }
    int32_t MouseIsDown(int32_t button) override { return Input().ButtonDown(button) ? 1 : 0; }
    int32_t MouseX() override { return Input().MouseX(); }
    int32_t MouseY() override { return Input().MouseY(); }
    int32_t ButtonHits(int32_t button) override { return Input().TakeButtonHits(button); }

    int32_t Millis() override { return static_cast<int32_t>(NowMs()); }

    Timer* CreateTimer(double hertz) override {
        timers_.push_back(std::make_unique<SdlTimer>(input_, TickSchedule::PeriodFor(hertz)));
        return timers_.back().get();
    }

    void SeedRandom(int32_t seed) override { random_.Seed(seed); }
    double RandomRange(double lo, double hi) override { return random_.Range(lo, hi); }

private:
    // The program's first picture is its window's icon too: the desktop then
    // shows the program by what it draws. A large one is shrunk first: the
    // X server refuses an icon property of a photo's size.
    bool ShowAsIcon(const RgbaImage& picture) {
        constexpr int32_t kLargestIcon = 128;
        const bool large = picture.width > kLargestIcon || picture.height > kLargestIcon;
        const RgbaImage shrunk = large ? FitInSquare(picture, kLargestIcon) : RgbaImage{};
        const RgbaImage& pixels = large ? shrunk : picture;
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint8_t*>(pixels.pixels.data()), pixels.width, pixels.height, 32, pixels.width * 4,
            SDL_PIXELFORMAT_RGBA32);
        if (icon == nullptr) return false;
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
        return true;
    }

    // Every query first takes in what the window has reported meanwhile,
    // within the bound SdlInput::kFreshness.
    InputState& Input() {
        if (started_) input_.Refresh();
        return input_.State();
    }

    bool started_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlX11Frame> frame_;  // what the renderer draws into, when it is not the window
    std::unique_ptr<SdlCanvas> canvas_;
    bool centreHandles_ = false;
    bool iconSet_ = false;
    SdlInput input_;
    RandomSource random_;
    std::vector<std::unique_ptr<SdlTimer>> timers_;
};

}  // namespace

std::unique_ptr<Platform> MakeSdlPlatform() { return MakeSdlWindow(); }
std::unique_ptr<SdlWindow> MakeSdlWindow() { return std::make_unique<SdlPlatform>(); }

std::string WindowRendererName() { return rendererName; }

void SetDisplayLostHook(void (*hook)()) { RunBeforeDisplayLostEnd(hook); }
