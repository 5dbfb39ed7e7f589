/*
 * Tests sound from recipe to mixed output. The clip tests call AudioClips directly and look at the
 * samples it synthesizes from JSON. The source tests share a fixture that puts one AudioSource in
 * a World, start voices through it, and read the result back from the source or from the shared
 * AudioMixer. Time moves in one of two ways: stepping the world at 60 frames a second, or, once
 * setDeviceDriven(true) is called, asking mix() for samples.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using namespace eng;

namespace {

// The largest absolute sample, and 0 for a clip without samples, so an empty clip also fails the
// audibility check.
float peak(const AudioClip& c) {
    float p = 0;
    for (float s : c.samples) p = std::max(p, std::fabs(s));
    return p;
}

TEST(AudioClipsTest, EveryContentRecipeMakesAnAudibleClipOfItsLength) {
    const auto names = AudioClips::names();
    // These names are the least that must exist. Further names are allowed, and the loop below
    // holds them to the same limits.
    for (const char* wanted : {"blip", "coin", "explosion", "engine_hum", "whoosh", "jump", "hit", "countdown_beep", "music_menu", "music_level"})
        EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
    for (const auto& n : names) {
        const AudioClip* c = AudioClips::find(n);
        ASSERT_NE(c, nullptr) << n;
        EXPECT_GT(c->length(), 0.05) << n;
        EXPECT_GT(peak(*c), 0.05f) << n << " is silent";
        EXPECT_LE(peak(*c), 1.0f) << n;
    }
}

// The clips made ahead on the worker are the very clips find() would make on first use, and
// asking for some while it works (as the first frames of a level do) answers them whole.
TEST(AudioClipsTest, ClipsMadeAheadAreTheOnesMadeOnFirstUse) {
    // Begins from a reset so that clips asked for by an earlier test do not stand in for those
    // made ahead.
    AudioClips::reset();
    AudioClips::prepareInBackground();
    // Asked for before waitPrepared(), so the worker may not have reached this clip, may be busy
    // with it or may have finished it. The pointer must be the same in each case.
    const AudioClip* early = AudioClips::find("explosion");
    ASSERT_NE(early, nullptr);
    AudioClips::waitPrepared();
    EXPECT_EQ(AudioClips::find("explosion"), early) << "one clip per name, whoever made it";
    std::map<std::string, std::vector<float>> ahead;
    for (const auto& n : AudioClips::names()) {
        const AudioClip* c = AudioClips::find(n);
        ASSERT_NE(c, nullptr) << n;
        // Copies the samples instead of keeping the pointer, because the comparison comes after
        // the next reset().
        ahead[n] = c->samples;
    }
    AudioClips::reset();
    for (const auto& [n, samples] : ahead) {
        const AudioClip* c = AudioClips::find(n);
        ASSERT_NE(c, nullptr) << n;
        // Exact equality of floats: synthesis has to be repeatable, noise included, whichever
        // thread runs it.
        EXPECT_EQ(c->samples, samples) << n;
    }
}

TEST(AudioClipsTest, SweepsAndNotesChangePitch) {
    // Count zero crossings in the first and last tenth: a rising sweep crosses more at the end.
    const json rising = json::parse(R"({"length": 1, "voices": [{"wave": "sine", "freq": 100, "freqEnd": 800}]})");
    // At 8000 samples a second, the one-second clip has 8000 samples and a tenth of it is 800.
    const AudioClip c = AudioClips::synthesize("rise", rising, 8000, nullptr);
    auto crossings = [&](size_t from, size_t to) {
        int n = 0;
        // Counts sign changes between neighbours, with zero taken as positive. A steady 100 Hz
        // sine changes sign about 20 times in 800 samples and an 800 Hz one about 160 times, so
        // the factor of 4 leaves room for the frequency moving within each tenth.
        for (size_t i = from + 1; i < to; ++i) n += (c.samples[i - 1] < 0) != (c.samples[i] < 0);
        return n;
    };
    EXPECT_GT(crossings(7200, 8000), 4 * crossings(0, 800));
    ASSERT_EQ(c.samples.size(), 8000u);
}

// A voice that starts after the clip's end adds nothing (and no index beyond the clip).
TEST(AudioClipsTest, AVoiceStartingAfterTheEndIsSilent) {
    // One start is far too large for any sample index, the other only just past the 0.5 s end.
    const json late = json::parse(R"({"length": 0.5, "voices": [{"wave": "square", "start": 1e300}, {"wave": "square", "start": 0.6}]})");
    std::string error;
    const AudioClip c = AudioClips::synthesize("late", late, 8000, &error);
    // A late start is a valid recipe, so no error is reported and the clip keeps its full 0.5 *
    // 8000 = 4000 samples.
    EXPECT_EQ(error, "");
    ASSERT_EQ(c.samples.size(), 4000u);
    EXPECT_TRUE(std::all_of(c.samples.begin(), c.samples.end(), [](float s) { return s == 0.0f; }));
}

TEST(AudioClipsTest, BrokenRecipesSayWhatIsWrong) {
    // Pairs a faulty recipe with a piece of text its error must contain, so the rest of the
    // wording can change freely.
    struct Case {
        const char* recipe;
        const char* fragment;
    } cases[] = {
        {R"({"voices": [{"wave": "sine"}]})", "\"length\""},
        {R"({"length": 1, "voices": []})", "\"voices\""},
        {R"({"length": 1, "voices": [{"wave": "kazoo"}]})", "unknown wave 'kazoo'"},
        {R"({"length": 1, "voices": [{"wave": "sine", "freq": -3}]})", "positive"},
        {R"({"length": 1, "voices": [{"wave": "sine", "notes": "C4"}]})", "\"notes\""},
        // Numbers that would overflow a sample index, a note step or the noise seed, or make
        // the samples infinite.
        {R"({"length": 1, "voices": [{"wave": "sine", "notes": [60], "noteLength": 1e-300}]})", "\"noteLength\""},
        {R"({"length": 1, "voices": [{"wave": "noise", "seed": -5}]})", "\"seed\""},
        {R"({"length": 1, "voices": [{"wave": "noise", "seed": 1e20}]})", "\"seed\""},
        {R"({"length": 1, "voices": [{"wave": "sine", "notes": [1e300]}]})", "up to 127"},
        {R"({"length": 1, "voices": [{"wave": "sine", "freq": 1e300}]})", "at most 100000 Hz"},
    };
    for (const Case& c : cases) {
        std::string error;
        const AudioClip clip = AudioClips::synthesize("bad", json::parse(c.recipe), 8000, &error);
        // A refused recipe gives back an empty clip, not a partly filled one.
        EXPECT_TRUE(clip.samples.empty()) << c.recipe;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.recipe << " -> " << error;
    }
    LogCapture cap;
    EXPECT_EQ(AudioClips::find("no_such_clip"), nullptr);
    // The second lookup of a missing name also returns null but logs nothing, so a sound requested
    // every frame does not flood the log.
    EXPECT_EQ(AudioClips::find("no_such_clip"), nullptr);
    EXPECT_EQ(cap.count(LogLevel::Error), 1);
}

// The world is a member, so it exists before SetUp() creates the object in it, and each test gets
// a new one. The source pointer is only borrowed from that object.
class AudioSourceTest : public ::testing::Test {
protected:
    World world;
    AudioSource* source = nullptr;
    void SetUp() override {
        source = GameObject::create("Speaker")->addComponent<AudioSource>();
        source->clip = "coin"; // 0.4 s
    }
    void run(double seconds) {
        // Rounds to whole frames, so run(0.06) is 3.6 frames, stepped as 4, or about 0.067 s.
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) world.step(1.0f / 60);
    }
};

TEST_F(AudioSourceTest, PlaysForTheClipsLengthThenStops) {
    source->play();
    EXPECT_TRUE(source->isPlaying());
    run(0.2);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.2, 0.02);
    // The total is now 0.45 s, past the end of the 0.4 s clip.
    run(0.25);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, LoopKeepsPlayingAndWrapsItsPosition) {
    source->loop = true;
    source->play();
    run(1.0);
    EXPECT_TRUE(source->isPlaying());
    // After 1.0 s the position should be near 0.2, two full rounds of 0.4 s having been taken off.
    EXPECT_LT(source->time(), 0.4);
}

// The pitch is the playback speed: a clip played at twice the speed runs through in half the
// time, one at half the speed takes twice as long, and a pitch out of reach is held in range.
TEST_F(AudioSourceTest, ThePitchIsThePlaybackSpeed) {
    struct Case {
        float pitch;
        float runsAt; // clip seconds per second
    };
    // The last three pitches are not used as given: 100 and 0 are held to the mixer's limits, and
    // NaN, which no comparison can clamp, falls back to normal speed.
    const Case cases[] = {{2.0f, 2.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {100.0f, AudioMixer::kMaxPitch}, {0.0f, AudioMixer::kMinPitch},
                          {std::nanf(""), 1.0f}};
    for (const Case& c : cases) {
        source->pitch = c.pitch;
        source->play();
        run(0.05);
        EXPECT_NEAR(source->time(), 0.05 * c.runsAt, 0.01) << "pitch " << c.pitch;
        source->stop();
    }
    // Changed while it sounds, the voice follows within the frame.
    source->pitch = 1.0f;
    source->play();
    run(0.1);
    source->pitch = 2.0f;
    run(0.1);
    // The position counts clip seconds: 0.1 s at speed 1 plus 0.1 s at speed 2 gives 0.3.
    EXPECT_NEAR(source->time(), 0.3, 0.02);
    run(0.06);
    EXPECT_FALSE(source->isPlaying()) << "the 0.4 s clip is over after 0.1 s at 1 and 0.15 s at 2";
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndTheListenerPausesEverything) {
    source->play();
    run(0.1);
    source->pause();
    EXPECT_FALSE(source->isPlaying());
    run(1.0);
    source->unPause();
    EXPECT_NEAR(source->time(), 0.1, 0.02);
    // Unlike the source's own pause, the listener's leaves isPlaying() true while the position
    // stands still.
    AudioListener::setPause(true);
    run(1.0);
    EXPECT_TRUE(source->isPlaying()); // still sounding once the game resumes
    AudioListener::setPause(false);
    EXPECT_NEAR(source->time(), 0.1, 0.02);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndStopSilencesThemAll) {
    source->play();
    source->playOneShot("explosion");
    source->playOneShot("explosion");
    // Voices are counted by the id of the owning game object: one from play() and two from the
    // one-shots, which do not replace each other.
    EXPECT_EQ(AudioMixer::get().activeVoicesOwnedBy(source->gameObject().id()), 3u);
    run(0.5); // the coin is over, the booms are not
    // isPlaying() speaks only for the voice started by play(), so it is false while the one-shots
    // still sound.
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(AudioMixer::get().activeVoicesOwnedBy(source->gameObject().id()), 2u);
    source->stop();
    EXPECT_EQ(AudioMixer::get().activeVoices(), 0u);
}

TEST_F(AudioSourceTest, DisablingOrDestroyingTheSourceSilencesIt) {
    // A looping voice cannot run out by itself, so silence must come from the disabling or the
    // destruction.
    source->loop = true;
    source->play();
    source->setEnabled(false);
    EXPECT_EQ(AudioMixer::get().activeVoices(), 0u);
    source->setEnabled(true);
    source->play();
    destroy(&source->gameObject());
    world.step(1.0f / 60);
    EXPECT_EQ(AudioMixer::get().activeVoices(), 0u);
}

TEST_F(AudioSourceTest, TheDeviceMixesAtItsOwnRateAndDrivesTime) {
    AudioMixer& mixer = AudioMixer::get();
    mixer.setDeviceDriven(true);
    source->clip = "countdown_beep";
    source->play();
    // The buffer holds two floats for each frame, hence 8820 for 4410 frames.
    std::vector<float> out(2 * 4410);
    mixer.mix(out.data(), 4410, 44100); // 0.1 s
    EXPECT_NEAR(source->time(), 0.1, 1e-6);
    float loud = 0;
    for (float s : out) loud = std::max(loud, std::fabs(s));
    EXPECT_GT(loud, 0.1f);
    run(1.0); // frames no longer move a device-driven mixer
    EXPECT_NEAR(source->time(), 0.1, 1e-6);
    AudioListener::setVolume(0.0f);
    // Filled with ones so that a mix() that left the buffer unwritten would be noticed.
    std::vector<float> quiet(2 * 441, 1.0f);
    mixer.mix(quiet.data(), 441, 44100);
    EXPECT_EQ(*std::max_element(quiet.begin(), quiet.end()), 0.0f);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, VolumeSetDuringPlayReachesTheVoice) {
    AudioMixer& mixer = AudioMixer::get();
    mixer.setDeviceDriven(true);
    source->clip = "engine_hum";
    source->loop = true;
    source->play();
    std::vector<float> out(2 * 2205);
    auto level = [&] {
        mixer.mix(out.data(), 2205, 22050);
        return std::accumulate(out.begin(), out.end(), 0.0f, [](float a, float s) { return a + std::fabs(s); });
    };
    const float full = level();
    source->volume = 0.25f;
    // The new volume is handed to the voice by a world step, even when the device drives the time.
    world.step(1.0f / 60);
    // The tolerance is wide because the two calls mix different stretches of the hum.
    EXPECT_NEAR(level() / full, 0.25f, 0.08f);
}

// The player's two volumes: music clips follow the music volume, every other sound the effects
// volume, both on top of the listener's.
TEST_F(AudioSourceTest, MusicAndEffectsFollowTheirOwnVolume) {
    AudioMixer& mixer = AudioMixer::get();
    mixer.setDeviceDriven(true);
    std::vector<float> out(2 * 2205);
    auto level = [&](const char* clip) {
        // Clearing the voices and starting afresh makes each measurement cover the same 0.1 s of
        // the clip alone, which permits the tight tolerance below.
        mixer.stopAll();
        source->clip = clip;
        source->loop = true;
        source->play();
        mixer.mix(out.data(), 2205, 22050);
        return std::accumulate(out.begin(), out.end(), 0.0f, [](float a, float s) { return a + std::fabs(s); });
    };
    const float music = level("music_menu"), hum = level("engine_hum");
    ASSERT_GT(music, 0.0f);
    ASSERT_GT(hum, 0.0f);
    struct Case {
        float master, musicVolume, effects;
    } cases[] = {{1, 0.5f, 1}, {1, 1, 0.3f}, {0.5f, 0.4f, 0.8f}, {1, 0, 1}};
    for (const Case& c : cases) {
        AudioListener::setVolume(c.master);
        mixer.setMusicVolume(c.musicVolume);
        mixer.setEffectsVolume(c.effects);
        EXPECT_NEAR(level("music_menu") / music, c.master * c.musicVolume, 1e-3) << c.musicVolume;
        EXPECT_NEAR(level("engine_hum") / hum, c.master * c.effects, 1e-3) << c.effects;
    }
    mixer.setMusicVolume(7.0f);
    EXPECT_EQ(mixer.musicVolume(), 1.0f);
    // NaN ends as silence here, whereas a NaN pitch becomes 1.
    mixer.setEffectsVolume(std::nanf(""));
    EXPECT_EQ(mixer.effectsVolume(), 0.0f);
}

} // namespace
