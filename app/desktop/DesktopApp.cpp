#include "desktop/DesktopApp.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <map>
#include <memory>
#include <thread>

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <backends/imgui_impl_sdl.h>

#include "desktop/Inspector.h"
#include "desktop/Recorder.h"
#include "desktop/Screenshot.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/Project.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/DeviceInput.h"
#include "engine/render/AudioDevice.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/UiRenderer.h"
#include "engine/scene3d/QualitySettings.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/DataFolder.h"
#include "engine/services/FileWriter.h"
#include "engine/services/Platform.h"
#include "engine/ui/UiSystem.h"
#include "game/menus/DeviceSettings.h"
#include "game/menus/PlayerSettings.h"
#include "runner/FrameStats.h"
#include "runner/Runner.h"
#include "runner/Script.h"

namespace {

// The mouse is pointer 0 of the UI; fingers get ids from 1 on.
constexpr int kMousePointer = 0;

// An offscreen framebuffer the size of the drawable: the picture is drawn here, then shown
// in the window or read back for a screenshot, whatever the window system does.
struct Framebuffer {
    GLuint fbo = 0, colour = 0, depth = 0;
    glm::ivec2 size{0};
    int samples = 0; // multisampled when above 0
    void resize(glm::ivec2 s, int msaa = 0) {
        if (s == size && msaa == samples && fbo) return;
        release();
        size = s;
        samples = msaa;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaa, GL_RGBA8, s.x, s.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaa, GL_DEPTH_COMPONENT24, s.x, s.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    void release() {
        if (!fbo) return;
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &colour);
        glDeleteRenderbuffers(1, &depth);
        fbo = colour = depth = 0;
    }
    ~Framebuffer() { release(); }
};

std::string timestampedScreenshotPath() {
    const std::time_t now = std::time(nullptr);
    char name[64];
    std::strftime(name, sizeof name, "screenshot-%Y%m%d-%H%M%S.png", std::localtime(&now));
    return (eng::DataFolder::path() / name).string();
}

class Desktop {
public:
    explicit Desktop(const DesktopOptions& o) : options_(o) {}
    ~Desktop() { shutdown(); }
    int run();

private:
    bool openWindow();
    void shutdown();
    void handleEvent(const SDL_Event& e);
    void drawFrame();
    void applyPlayerSettings();
    glm::vec2 windowPoints() const;
    glm::ivec2 drawablePixels() const;
    int pointerForFinger(SDL_FingerID id);

    DesktopOptions options_;
    bool offscreen_ = false;
    long drawFrom_ = 0, framesStepped_ = 0; // a screenshot run draws only its last frames
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    bool imgui_ = false;
    bool running_ = true;
    bool wantScreenshot_ = false;
    bool mouseOnUi_ = false;
    std::unique_ptr<eng::World> world_;
    std::unique_ptr<eng::SceneRenderer> scene_;
    std::unique_ptr<eng::UiRenderer> ui_;
    std::unique_ptr<Framebuffer> fb_;
    // The 3D picture at the resolution scale (and anti-aliased) when it is not drawn into fb_
    // itself, then stretched into fb_ under the UI; a multisampled picture at a scale below 1
    // is resolved into resolveFb_ first (a resolve cannot also stretch).
    std::unique_ptr<Framebuffer> sceneFb_, resolveFb_;
    bool fullscreenSetting_ = false; // the setting as last applied to the window
    eng::AudioDevice audio_;
    eng::DeviceInput devices_;
    desktop::Inspector inspector_;
    std::map<SDL_FingerID, int> fingers_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    int maxSamples_ = 0; // the most the driver multisamples
    float lastFrameMs_ = 0.0f;
    double lastDrawMs_ = 0.0;
    int lastDrawCalls_ = 0;
    size_t lastTriangles_ = 0;
};

bool Desktop::openWindow() {
    // A run of a set length that only leaves files behind (a picture, frame costs) needs no window.
    offscreen_ = (!options_.screenshot.empty() || !options_.frameStatsFile.empty()) && (options_.frames > 0 || options_.seconds >= 0.0);
    const char* askedDriver = std::getenv("SDL_VIDEODRIVER");
    const bool driverAsked = askedDriver && *askedDriver;
    // A fixed-length screenshot run needs no display: SDL's offscreen driver draws through EGL.
    if (offscreen_) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | (offscreen_ ? 0 : SDL_INIT_GAMECONTROLLER)) != 0) {
        eng::Log::error(std::string("Desktop: SDL does not start: ") + SDL_GetError());
        return false;
    }
    // Without a display SDL falls back on a driver that shows nothing: the game would play on in
    // a window nobody sees until it is killed. Only a run that asked for one gets it.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!offscreen_ && !driverAsked && (driver == "offscreen" || driver == "dummy")) {
        eng::Log::error("Desktop: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                        "start the game in a desktop session, or run it with --headless");
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (offscreen_) flags |= SDL_WINDOW_HIDDEN;
    fullscreenSetting_ = game::PlayerSettings::fullscreen();
    if ((options_.fullscreen || fullscreenSetting_) && !offscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("RoboShift", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width, options_.height, flags);
    if (!window_) {
        eng::Log::error(std::string("Desktop: no window: ") + SDL_GetError());
        return false;
    }
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
        eng::Log::error(std::string("Desktop: no OpenGL 3.3 context: ") + SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window_, gl_);
    if (!offscreen_ && SDL_GL_SetSwapInterval(1) != 0) eng::Log::warning("Desktop: no vsync; frames are paced by the clock");
    eng::Log::info(std::string("Desktop: OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
                   reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr; // no imgui.ini next to the game
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window_, gl_);
    imgui_ = true;
    scene_ = std::make_unique<eng::SceneRenderer>();
    ui_ = std::make_unique<eng::UiRenderer>();
    fb_ = std::make_unique<Framebuffer>();
    sceneFb_ = std::make_unique<Framebuffer>();
    resolveFb_ = std::make_unique<Framebuffer>();
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    maxSamples_ = std::max(0, static_cast<int>(maxSamples));
    return scene_->init() && ui_->init();
}

void Desktop::shutdown() {
    audio_.close();
    world_.reset();
    fb_.reset();
    sceneFb_.reset();
    resolveFb_.reset();
    ui_.reset();
    scene_.reset();
    if (imgui_) {
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        imgui_ = false;
    }
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    gl_ = nullptr;
    window_ = nullptr;
    if (SDL_WasInit(0)) SDL_Quit();
}

glm::vec2 Desktop::windowPoints() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
}

glm::ivec2 Desktop::drawablePixels() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {std::max(w, 1), std::max(h, 1)};
}

int Desktop::pointerForFinger(SDL_FingerID id) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    int next = 1;
    for (const auto& [_, p] : fingers_) next = std::max(next, p + 1);
    fingers_[id] = next;
    return next;
}

void Desktop::handleEvent(const SDL_Event& e) {
    ImGui_ImplSDL2_ProcessEvent(&e);
    const bool imguiMouse = inspector_.visible && ImGui::GetIO().WantCaptureMouse;
    const bool imguiKeys = inspector_.visible && ImGui::GetIO().WantCaptureKeyboard;
    eng::UiSystem& ui = eng::UiSystem::get();
    switch (e.type) {
    case SDL_QUIT: running_ = false; break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            devices_.releaseAll();
            ui.cancelAllPointers();
            world_->notifyApplicationFocus(false);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            world_->notifyApplicationFocus(true);
        } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
            world_->notifyApplicationPause(true);
        } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
            world_->notifyApplicationPause(false);
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        if (down && e.key.keysym.sym == SDLK_F1) inspector_.visible = !inspector_.visible;
        else if (down && e.key.keysym.sym == SDLK_F11) {
            const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            // Kept like the settings screen's switch, so the next start opens the same way.
            game::PlayerSettings::setFullscreen(!full);
        } else if (down && e.key.keysym.sym == SDLK_F12) {
            wantScreenshot_ = true;
        }
        if (e.key.repeat || (imguiKeys && down)) break;
        devices_.key(SDL_GetScancodeName(e.key.keysym.scancode), down);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break; // a finger; its touch event comes too
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        const glm::vec2 p(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        const char* name = e.button.button == SDL_BUTTON_LEFT ? "left" : e.button.button == SDL_BUTTON_RIGHT ? "right" : "middle";
        if (e.button.button == SDL_BUTTON_LEFT) {
            if (down && imguiMouse) break;
            if (down) {
                // A press on a widget is the widget's, not the gun's.
                mouseOnUi_ = ui.handlerAt(p) != nullptr;
                ui.pointerDown(kMousePointer, p);
                if (!mouseOnUi_) devices_.mouseButton(name, true);
            } else {
                ui.pointerUp(kMousePointer, p);
                devices_.mouseButton(name, false);
                mouseOnUi_ = false;
            }
        } else if (!(down && imguiMouse)) {
            devices_.mouseButton(name, down);
        }
        break;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        ui.pointerMove(kMousePointer, {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
        if (!mouseOnUi_ && !imguiMouse) devices_.mouseMotion(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
        const glm::vec2 p = glm::vec2(e.tfinger.x, e.tfinger.y) * windowPoints();
        const int id = pointerForFinger(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) ui.pointerDown(id, p);
        else if (e.type == SDL_FINGERMOTION) ui.pointerMove(id, p);
        else {
            ui.pointerUp(id, p);
            fingers_.erase(e.tfinger.fingerId);
        }
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
            pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            eng::Log::info(std::string("Gamepad connected: ") + SDL_GameControllerName(pad));
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
            devices_.releaseGamepad();
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        devices_.padButton(SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button)),
                           e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION:
        devices_.padAxis(SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis)),
                         static_cast<float>(e.caxis.value) / 32767.0f);
        break;
    default: break;
    }
}

// The settings screen's choices that belong to the window and the renderer, each frame: a
// change shows at once.
void Desktop::applyPlayerSettings() {
    const bool full = game::PlayerSettings::fullscreen();
    if (full != fullscreenSetting_ && !offscreen_) SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    fullscreenSetting_ = full;
    scene_->setShadows(game::PlayerSettings::shadows());
    eng::QualitySettings::setPlayerChoice(game::PlayerSettings::quality());
    scene_->setQuality(eng::QualitySettings::current());
}

void Desktop::drawFrame() {
    const glm::ivec2 px = drawablePixels();
    const glm::vec2 pts = windowPoints();
    applyPlayerSettings();
    fb_->resize(px);
    // The quality level caps the picture's sharpness; the player's own scale can lower it further.
    const eng::QualityPreset& quality = eng::QualitySettings::current();
    const float scale = std::min(game::PlayerSettings::resolutionScale(), quality.renderScale);
    const int samples = std::min(quality.msaaSamples, maxSamples_);
    if (scale < 1.0f || samples > 0) {
        const glm::ivec2 scenePx = scale < 1.0f ? glm::max(glm::ivec2(glm::vec2(px) * scale), glm::ivec2(1)) : px;
        sceneFb_->resize(scenePx, samples);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFb_->fbo);
        scene_->draw(scenePx);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFb_->fbo);
        if (samples > 0 && scenePx != px) {
            resolveFb_->resize(scenePx);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFb_->fbo);
            glBlitFramebuffer(0, 0, scenePx.x, scenePx.y, 0, 0, scenePx.x, scenePx.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFb_->fbo);
        } else {
            resolveFb_->release();
        }
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fb_->fbo);
        glBlitFramebuffer(0, 0, scenePx.x, scenePx.y, 0, 0, px.x, px.y, GL_COLOR_BUFFER_BIT, scenePx == px ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, fb_->fbo);
    } else {
        sceneFb_->release();
        resolveFb_->release();
        glBindFramebuffer(GL_FRAMEBUFFER, fb_->fbo);
        scene_->draw(px);
    }
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {pts.x, pts.y};
    io.DisplayFramebufferScale = {static_cast<float>(px.x) / pts.x, static_cast<float>(px.y) / pts.y};
    ImGui::NewFrame();
    ui_->buildWidgets(*ImGui::GetBackgroundDrawList(), *ImGui::GetForegroundDrawList(), pts);
    inspector_.draw(lastFrameMs_, lastDrawCalls_, lastTriangles_);
    ImGui::Render();
    ui_->render(*ImGui::GetDrawData(), px);
    lastDrawCalls_ = scene_->stats().drawCalls + ui_->drawCalls();
    lastTriangles_ = scene_->stats().triangles;
}

int Desktop::run() {
    if (!openWindow()) return runner::kExitNoDisplay;
    world_ = std::make_unique<eng::World>();
    // The player's bindings, and every change the settings screen makes to them.
    devices_ = eng::DeviceInput::followingTheRun();
    if (!offscreen_) audio_.open(eng::AudioMixer::get());
    // The sounds are made while the first scene loads and its briefing reads, not at the first
    // shot or explosion of play.
    eng::AudioClips::prepareInBackground();
    std::string scene = options_.scene;
    runner::Script script;
    const bool haveScript = !options_.scriptFile.empty();
    if (int refused = runner::checkRunRequest(options_.scriptFile, script, scene)) return refused;
    script.useDevices(&devices_);
    using clock = std::chrono::steady_clock;
    const auto loadStart = clock::now();
    if (!eng::SceneManager::loadSceneNow(scene)) return runner::kExitFailed;
    runner::FrameStats stats;
    const bool measuring = !options_.frameStatsFile.empty();
    stats.setStartLoad(world_->activeScene().name, std::chrono::duration<double, std::milli>(clock::now() - loadStart).count());
    // A screenshot run only needs its last picture: it draws the last second of frames (so
    // whatever the renderer eases settles) and steps the rest of the run without drawing,
    // which brings a late moment of a long script within reach. A measured run draws every
    // frame, as the window does.
    drawFrom_ = offscreen_ && !measuring ? options_.frames - std::lround(1.0 / options_.frameTime) : 0;
    world_->addPhaseHook(eng::FramePhase::Draw, [this] {
        lastDrawMs_ = 0.0;
        if (framesStepped_++ < drawFrom_) return;
        const auto t0 = std::chrono::steady_clock::now();
        drawFrame();
        lastDrawMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    });
    // LEAVE in the exit dialogue ends the loop after this frame; the shutdown closes audio and
    // the window and the process exits 0.
    game::DeviceSettings::quitRequested = false;
    game::DeviceSettings::quitHook = [this] { running_ = false; };
    // A link that opens no browser leaves its address on the system clipboard.
    eng::Clipboard::setHook([](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; });
    struct ClearHook {
        ~ClearHook() {
            game::DeviceSettings::quitHook = {};
            eng::Clipboard::setHook({});
        }
    } clearHook;

    // A recorded run steps the replay's fixed frames, so that the replay meets every input at
    // the same game time.
    std::unique_ptr<desktop::Recorder> recorder;
    if (!options_.recordFile.empty()) {
        const glm::vec2 pts = windowPoints();
        recorder = std::make_unique<desktop::Recorder>(options_.recordFile, world_->activeScene().name, options_.seed, options_.frameTime,
                                                       static_cast<int>(pts.x), static_cast<int>(pts.y));
        std::cout << "roboshift: recording to " << options_.recordFile << "\n";
    }
    const bool fixedFrames = (offscreen_ && !options_.realClock) || recorder;

    auto last = clock::now();
    const auto recordStart = last;
    double totalMs = 0.0;
    long frame = 0;
    bool scriptOk = true;
    std::string firstError;
    eng::FramePacer pacer;
    const auto lengthLeft = [&] {
        if (options_.seconds >= 0.0) return world_->clock().unscaledTime < options_.seconds - 1e-9;
        return options_.frames < 0 || frame < options_.frames;
    };
    while (running_ && lengthLeft()) {
        if (recorder) recorder->beforeEvents(world_->clock().unscaledTime);
        SDL_Event e;
        while (SDL_PollEvent(&e)) handleEvent(e);
        devices_.flushFrame();
        if (haveScript) {
            std::string error;
            if (!script.runDue(world_->clock().unscaledTime, error) && scriptOk) {
                scriptOk = false;
                firstError = error;
            }
        }
        const auto now = clock::now();
        const float real = std::chrono::duration<float>(now - last).count();
        last = now;
        // A screenshot run steps fixed frames, so the picture is the same every time.
        const float dt = fixedFrames ? static_cast<float>(options_.frameTime) : std::min(std::max(real, 1e-4f), 0.25f);
        if (recorder) recorder->beforeStep(world_->clock().unscaledTime + dt);
        const auto t0 = clock::now();
        world_->step(dt);
        // The driver may still be drawing: the frame is done when the picture is.
        const auto drawn = clock::now();
        glFinish();
        const auto t1 = clock::now();
        lastFrameMs_ = std::chrono::duration<float, std::milli>(t1 - t0).count();
        if (measuring)
            stats.add(world_->activeScene().name, std::chrono::duration<double, std::milli>(t1 - t0).count(),
                      lastDrawMs_ + std::chrono::duration<double, std::milli>(t1 - drawn).count());
        totalMs += lastFrameMs_;
        ++frame;
        if (wantScreenshot_) {
            wantScreenshot_ = false;
            glBindFramebuffer(GL_READ_FRAMEBUFFER, fb_->fbo);
            desktop::saveScreenshot(timestampedScreenshotPath(), fb_->size.x, fb_->size.y);
        }
        // A recorded run on a fast display waits for the wall clock, so the game keeps its
        // speed at any refresh rate (a slow machine plays it slower instead).
        if (recorder && !offscreen_) std::this_thread::sleep_until(recordStart + std::chrono::duration<double>(frame * options_.frameTime));
        if (!offscreen_) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, fb_->fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, fb_->size.x, fb_->size.y, 0, 0, fb_->size.x, fb_->size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            SDL_GL_SwapWindow(window_);
        }
        // A scene's frame-rate target holds on a display faster than it, or with no vsync.
        if (!fixedFrames && !recorder) std::this_thread::sleep_until(pacer.after(clock::now()));
    }
    // Quitting waits for the last save to reach the disk.
    eng::FileWriter::waitIdle();
    int code = 0;
    if (recorder && !recorder->finish(frame, world_->clock().unscaledTime)) code = runner::kExitFailed;
    if (measuring && !runner::writeFrameStats(stats, options_.frameStatsFile, !fixedFrames, options_.frameTime, false))
        code = runner::kExitFailed;
    if (!options_.dumpFile.empty() && !eng::writeFileAtomically(options_.dumpFile, runner::dumpWorld())) code = runner::kExitFailed;
    if (!options_.screenshot.empty() && fb_->fbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fb_->fbo);
        if (!desktop::saveScreenshot(options_.screenshot, fb_->size.x, fb_->size.y)) code = runner::kExitNoDisplay;
    }
    if (frame > 0) {
        std::cout << "roboshift: " << frame << " frames of '" << world_->activeScene().name << "' at " << fb_->size.x << "x"
                  << fb_->size.y << ", " << (totalMs / static_cast<double>(frame)) << " ms per frame, " << lastDrawCalls_
                  << " draw calls, " << lastTriangles_ << " triangles\n";
    }
    if (!scriptOk) {
        std::cerr << "roboshift: script failed: " << firstError << "\n";
        return runner::kExitFailed;
    }
    return code;
}

} // namespace

int runDesktop(const DesktopOptions& options) {
    Desktop d(options);
    return d.run();
}
