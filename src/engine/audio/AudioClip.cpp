/*
 * Turns JSON recipes into mono sample buffers and keeps each finished clip in one process-wide
 * library under a mutex. find() answers from the stored clips first, then loads the recipe file
 * once and calls synthesize() for the missing clip. prepareInBackground() runs the same synthesis
 * on a worker from copied recipes, so the two meet only when a clip is stored. synthesize()
 * touches no library state, which lets both threads run it at once. Clip pointers handed out stay
 * good until reset().
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <mutex>
#include <set>
#include <thread>

#include "engine/core/Document.h"
#include "engine/core/Log.h"
#include "engine/core/Project.h"

namespace eng {
namespace {

using ojson = nlohmann::ordered_json;

// Shared by the game thread and the worker. Everything but `worker` is read and written under
// `lock`, except in reset(), which joins the worker first.
struct Library {
    std::mutex lock; // the worker that makes the clips ahead of play adds to `clips`
    bool loaded = false;
    int sampleRate = 22050;
    ojson recipes = ojson::object();
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips;
    // Names whose failure has been logged already, so a sound asked for every frame logs one
    // error.
    std::set<std::string, std::less<>> reported;
    // Last, so that it is stopped and joined before the rest goes.
    std::jthread worker;
};

// Built on the first call; C++ makes that initialisation safe when several threads arrive
// together.
Library& library() {
    static Library lib;
    return lib;
}

// The caller holds `lib.lock`.
void load(Library& lib) {
    if (lib.loaded) return;
    // Set before reading, so a missing or malformed file is tried and logged once rather than on
    // every lookup. The recipes then stay empty until reset().
    lib.loaded = true;
    const auto file = Project::contentPath("audio/clips.json");
    try {
        json doc = Document::readFile(file);
        if (doc.contains("sampleRate") && doc["sampleRate"].is_number_integer())
            lib.sampleRate = std::clamp(doc["sampleRate"].get<int>(), 8000, 48000);
        if (doc.contains("clips") && doc["clips"].is_object()) lib.recipes = doc["clips"];
        else Log::error("Audio clips: " + file.string() + " has no \"clips\" object");
    } catch (const std::exception& e) {
        Log::error(std::string("Audio clips: ") + e.what());
    }
}

// Cheap deterministic noise: a linear congruential generator is plenty for hiss and booms.
struct Noise {
    // The whole state, advanced once per sample; equal seeds give equal sequences.
    uint32_t state;
    float next() {
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly. The quotient runs from 0
        // to just under 2, so the result lies in -1 up to just under 1: a state of 2147483648
        // gives 8388608 / 8388608 - 1 = 0.
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

float wave(const std::string& kind, double phase, Noise& noise) {
    // Only the fraction of the phase counts: 3.25 cycles reads the wave at 0.25.
    const double p = phase - std::floor(phase);
    if (kind == "sine") return static_cast<float>(std::sin(2.0 * std::numbers::pi * p));
    if (kind == "square") return p < 0.5 ? 1.0f : -1.0f;
    // Runs from -1 at p = 0 through 0 at 0.25 to 1 at 0.5, and back down to -1.
    if (kind == "triangle") return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
    if (kind == "saw") return static_cast<float>(2.0 * p - 1.0);
    // Noise ignores the phase, so a voice's frequency does not change it. Any unknown kind would
    // also end here, which is why synthesize() checks the name beforehand.
    return noise.next();
}

double num(const ojson& j, const char* key, double fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : fallback;
}

// Rise, fall to the sustain level, hold, and fade out over the last `release` seconds.
float envelope(double t, double length, double attack, double decay, double sustain, double release) {
    // With attack 0.1, decay 0.2 and sustain 0.5, t = 0.2 is halfway down the decay: 1 - 0.5 * 0.1
    // / 0.2 = 0.75. From 0.3 on the level is 0.5. Without attack and decay the sustain level is
    // not used and the level is 1.
    double e;
    if (attack > 0 && t < attack) e = t / attack;
    else if (decay > 0 && t < attack + decay) e = 1.0 - (1.0 - sustain) * (t - attack) / decay;
    else e = decay > 0 || attack > 0 ? sustain : 1.0;
    // The fade multiplies whatever level the earlier stages gave, so it may overlap them. A
    // release longer than the sound starts it already below full level.
    if (release > 0 && t > length - release) e *= std::max(0.0, (length - t) / release);
    return static_cast<float>(std::clamp(e, 0.0, 1.0));
}

constexpr double kMaxHz = 100000.0;

// Note 69 is 440 Hz and twelve notes double it, so 81 gives 880 Hz.
double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

} // namespace

AudioClip AudioClips::synthesize(const std::string& name, const ojson& recipe, int sampleRate, std::string* error) {
    AudioClip clip;
    clip.name = name;
    clip.sampleRate = sampleRate;
    // Failure returns a clip that keeps its name and rate but has no samples, even when earlier
    // voices were already mixed in.
    auto fail = [&](const std::string& why) {
        if (error) *error = "clip '" + name + "': " + why;
        clip.samples.clear();
        return clip;
    };
    if (!recipe.is_object()) return fail("the recipe is not an object");
    // A missing or non-numeric length becomes 0 and is refused by the next check.
    const double length = num(recipe, "length", 0.0);
    if (!(length > 0.0) || length > 60.0) return fail("\"length\" must be between 0 and 60 seconds");
    auto voices = recipe.find("voices");
    if (voices == recipe.end() || !voices->is_array() || voices->empty()) return fail("\"voices\" must be a non-empty array");
    // Plain constants, nothing to destroy: the worker making clips ahead may still run while the
    // process ends, until the library it fills joins it.
    static constexpr std::string_view waves[] = {"sine", "square", "triangle", "saw", "noise"};
    // The fraction is cut off: 0.35 s at 22050 Hz is 7717 samples.
    clip.samples.assign(static_cast<size_t>(length * sampleRate), 0.0f);
    const double dt = 1.0 / sampleRate;
    for (size_t vi = 0; vi < voices->size(); ++vi) {
        const ojson& v = (*voices)[vi];
        const std::string where = "voice " + std::to_string(vi) + ": ";
        if (!v.is_object() || !v.contains("wave") || !v["wave"].is_string()) return fail(where + "needs a \"wave\"");
        const std::string kind = v["wave"].get<std::string>();
        if (std::find(std::begin(waves), std::end(waves), kind) == std::end(waves)) return fail(where + "unknown wave '" + kind + "'");
        // Every number that becomes a sample index, a note step or the noise seed is bounded
        // first: a recipe from a content folder must not overflow a conversion.
        const double start = std::clamp(num(v, "start", 0.0), 0.0, length);
        // The voice cannot outlast the clip. A negative duration passes here and becomes zero
        // samples at `count`.
        const double duration = std::min(num(v, "duration", length - start), length - start);
        const double gain = num(v, "gain", 1.0);
        const double attack = num(v, "attack", 0.0), decay = num(v, "decay", 0.0), sustain = num(v, "sustain", 1.0);
        const double release = num(v, "release", 0.0), lowpass = num(v, "lowpass", 0.0);
        const double f0 = num(v, "freq", 440.0), f1 = num(v, "freqEnd", f0);
        // The sweep divides by f0 and raises the ratio to a power, so neither end may be zero or
        // negative.
        if (f0 <= 0 || f1 <= 0 || f0 > kMaxHz || f1 > kMaxHz) return fail(where + "frequencies must be positive and at most 100000 Hz");
        std::vector<double> notes;
        if (v.contains("notes")) {
            if (!v["notes"].is_array() || v["notes"].empty()) return fail(where + "\"notes\" must be a non-empty array");
            for (const auto& n : v["notes"]) {
                if (!n.is_number() || n.get<double>() > 127) return fail(where + "notes must be MIDI note numbers up to 127");
                notes.push_back(n.get<double>());
            }
        }
        const double noteLength = num(v, "noteLength", 0.25);
        // This bounds the step number below: a 60 s clip has at most about 60000 steps.
        if (!notes.empty() && noteLength < 0.001) return fail(where + "\"noteLength\" must be at least 0.001 seconds");
        const double seed = num(v, "seed", 12345.0);
        if (!(seed >= 0 && seed <= 4294967295.0)) return fail(where + "\"seed\" must be from 0 to 4294967295");
        Noise noise{static_cast<uint32_t>(seed)};
        // Share of the gap to the new input that the filter closes per sample. A 1000 Hz lowpass
        // at 22050 Hz gives about 0.25; without a lowpass it is 1 and the wave passes unchanged.
        const double alpha = lowpass > 0 ? 1.0 - std::exp(-2.0 * std::numbers::pi * lowpass * dt) : 1.0;
        double phase = 0.0, filtered = 0.0;
        const size_t first = static_cast<size_t>(start * sampleRate);
        const size_t count = static_cast<size_t>(std::max(0.0, duration) * sampleRate);
        for (size_t i = 0; i < count && first + i < clip.samples.size(); ++i) {
            const double t = static_cast<double>(i) * dt;
            double freq, env;
            if (!notes.empty()) {
                // With notes of 0.25 s, t = 0.6 falls in step 2, 0.1 s into it; a list of two
                // notes is then back at its first.
                const size_t step = static_cast<size_t>(t / noteLength);
                const double note = notes[step % notes.size()];
                const double tn = t - static_cast<double>(step) * noteLength;
                if (note <= 0) {
                    filtered *= 0.99; // a rest lets the filter ring out instead of clicking
                    clip.samples[first + i] += static_cast<float>(filtered * gain);
                    continue;
                }
                freq = midiToHz(note);
                env = envelope(tn, noteLength, attack, decay, sustain, release);
            } else {
                const double u = duration > 0 ? t / duration : 0.0;
                // Equal times give equal ratios: from 440 to 880 Hz the midpoint is about 622 Hz,
                // not 660.
                freq = f0 * std::pow(f1 / f0, u);
                env = envelope(t, duration, attack, decay, sustain, release);
            }
            // Summing the phase sample by sample keeps the wave continuous when the frequency
            // changes; computing it as freq * t would jump at every new note.
            phase += freq * dt;
            filtered += alpha * (wave(kind, phase, noise) - filtered);
            // Voices add up and may pass 1 here; the limit is applied once, after all of them.
            clip.samples[first + i] += static_cast<float>(filtered * env * gain);
        }
    }
    const double clipGain = num(recipe, "gain", 1.0);
    for (float& s : clip.samples) s = std::clamp(static_cast<float>(s * clipGain), -1.0f, 1.0f);
    return clip;
}

const AudioClip* AudioClips::find(std::string_view name) {
    Library& lib = library();
    // A clip the worker is making meanwhile is waited for only if it is the one asked for next.
    std::lock_guard guard(lib.lock);
    // The set-up cost is paid once per name; the transparent comparator finds a string_view
    // without building a string.
    auto it = lib.clips.find(name);
    if (it != lib.clips.end()) return it->second.get();
    load(lib);
    const std::string key(name);
    if (!lib.recipes.contains(key)) {
        if (lib.reported.insert(key).second) Log::error("Audio: no clip named '" + key + "'");
        return nullptr;
    }
    std::string error;
    // Made with the lock held, so a worker with a finished clip waits to store it until this
    // returns.
    auto clip = std::make_unique<AudioClip>(synthesize(key, lib.recipes[key], lib.sampleRate, &error));
    if (!error.empty()) {
        if (lib.reported.insert(key).second) Log::error("Audio: " + error);
        return nullptr;
    }
    const AudioClip* out = clip.get();
    lib.clips.emplace(key, std::move(clip));
    return out;
}

void AudioClips::prepareInBackground() {
    Library& lib = library();
    // Copies of the recipes, so the worker never reads `lib.recipes`.
    std::vector<std::pair<std::string, ojson>> todo;
    int sampleRate = 0;
    {
        std::lock_guard guard(lib.lock);
        // A worker that has finished stays joinable until joined, so repeated calls do nothing
        // until waitPrepared() or reset().
        if (lib.worker.joinable()) return;
        load(lib);
        sampleRate = lib.sampleRate;
        for (auto it = lib.recipes.begin(); it != lib.recipes.end(); ++it)
            if (!lib.clips.count(it.key())) todo.emplace_back(it.key(), it.value());
    }
    lib.worker = std::jthread([&lib, todo = std::move(todo), sampleRate](std::stop_token stop) {
        for (const auto& [name, recipe] : todo) {
            if (stop.stop_requested()) return;
            std::string error;
            auto clip = std::make_unique<AudioClip>(AudioClips::synthesize(name, recipe, sampleRate, &error));
            // A broken recipe is left for find() to report on its first use, as without the worker.
            if (!error.empty()) continue;
            // Taken only to store the result, so find() is not held up during the worker's
            // synthesis.
            std::lock_guard guard(lib.lock);
            // If find() made this clip meanwhile, its entry stays: callers may already hold that
            // pointer, and replacing it would leave them dangling.
            lib.clips.try_emplace(name, std::move(clip));
        }
    });
}

void AudioClips::waitPrepared() {
    Library& lib = library();
    // Joins without taking the lock, since the worker needs it to store its clips and would
    // otherwise never end.
    if (lib.worker.joinable()) lib.worker.join();
}

std::vector<std::string> AudioClips::names() {
    Library& lib = library();
    std::lock_guard guard(lib.lock);
    load(lib);
    std::vector<std::string> out;
    // Names come in file order, as the ordered JSON keeps it, and include recipes that fail to
    // synthesise.
    for (auto it = lib.recipes.begin(); it != lib.recipes.end(); ++it) out.push_back(it.key());
    return out;
}

void AudioClips::reset() {
    Library& lib = library();
    // Must come first and without the lock: the worker may be waiting for it, and afterwards
    // nothing else adds to `clips`. Voices still holding a clip pointer must be gone before this
    // call, as the clips are destroyed below.
    lib.worker = {}; // stops and joins a worker still making clips
    lib.loaded = false;
    lib.sampleRate = 22050;
    lib.recipes = ojson::object();
    lib.clips.clear();
    lib.reported.clear();
}

} // namespace eng
