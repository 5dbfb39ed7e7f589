#pragma once
// Sound clips. The game ships no sound files: every clip is synthesised from a recipe in
// content/audio/clips.json, so sounds are data that anyone can tune; the desktop game makes
// them all on a worker thread at start-up, anything else when first asked for.
//
// A recipe is a length and a list of voices mixed together:
//   "coin": {"length": 0.35, "gain": 0.6, "voices": [
//      {"wave": "square", "freq": 988, "duration": 0.08, "decay": 0.08, "sustain": 0},
//      {"wave": "square", "freq": 1319, "start": 0.08, "decay": 0.25, "sustain": 0}]}
// Voice members (all optional but the wave):
//   wave      "sine" | "square" | "triangle" | "saw" | "noise"
//   freq      Hz at the start; freqEnd: Hz at the end (an exponential sweep)
//   notes     MIDI note numbers played one after another (0 is a rest), noteLength seconds
//             each, the envelope applied to every note; the voice repeats them to its end
//   start, duration   seconds (the duration defaults to the rest of the clip)
//   gain      loudness 0..1
//   attack, decay, sustain, release   the envelope: rise, fall to the sustain level, hold,
//             and a fade over the last `release` seconds
//   lowpass   Hz, a one-pole smoothing filter (noise becomes rumble)
//   seed      for noise, so a clip sounds the same on every run
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

struct AudioClip {
    std::string name;
    int sampleRate = 22050;
    std::vector<float> samples; // mono, -1..1
    double length() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

class AudioClips {
public:
    // A clip by name, synthesised from content/audio/clips.json on first use; null (with one
    // error per name) when there is no such recipe.
    static const AudioClip* find(std::string_view name);
    static std::vector<std::string> names();

    // Makes every clip of the recipes on a worker thread, so that the first explosion or coin
    // of a level does not stop its frame to synthesise the sound (a few milliseconds each).
    // find() answers as before meanwhile; a clip not yet made is made by find() as ever.
    static void prepareInBackground();
    // Waits for the worker started above, if any (tests, before looking at what it made).
    static void waitPrepared();

    // Synthesises one recipe (the tests and the content check use it directly). Problems in
    // the recipe are reported in `error` and give an empty clip.
    static AudioClip synthesize(const std::string& name, const nlohmann::ordered_json& recipe, int sampleRate, std::string* error);

    // Forgets every clip (a changed content folder in tests).
    static void reset();
};

} // namespace eng
