/*
 * Mixes sound into memory and inspects the samples, so playback can be checked without hearing it.
 * Sources and direct calls put voices into one shared mixer, and each render moves those voices on
 * by the frames asked for. Other checks let the world's steps move playback, or read gains and
 * clip samples directly. The fixture clears both the world and the mixer, since voices left over
 * from one test would be added to the next one's output.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

AudioClipRef tone(const char* name, float hz, float seconds, int rate = 44100) {
    // One channel, with seconds × rate samples. The rate is handed to the clip as well, so a clip
    // with fewer samples per second still lasts as long.
    std::vector<float> s(size_t(seconds * rate));
    for (size_t i = 0; i < s.size(); i++) s[i] = std::sin(2.f * 3.14159265f * hz * float(i) / float(rate));
    return std::make_shared<AudioClip>(name, std::move(s), rate, 1);
}

// Counts sign changes in the left channel; the samples are interleaved, so the step is 2. A sine
// crosses zero twice per period, which makes the count twice the frequency times the seconds
// rendered.
int zeroCrossings(const std::vector<float>& stereo) {
    int n = 0;
    for (size_t i = 2; i < stereo.size(); i += 2)
        if ((stereo[i - 2] < 0.f) != (stereo[i] < 0.f)) n++;
    return n;
}

// Two floats per frame, left then right. Rendering is also what makes time pass for the voices, so
// a call whose result is ignored still matters.
std::vector<float> render(int frames) {
    std::vector<float> out(size_t(frames) * 2, 0.f);
    Mixer::get().mix(out.data(), frames);
    return out;
}

class Audio : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        World::get().reset();
        Mixer::get().stopAll();
    }
};

TEST_F(Audio, PitchResamplesTheClip) {
    // One second of a 440 Hz tone: 880 crossings at pitch 1, half of that at pitch 0.5.
    auto clip = tone("Tone440", 440.f, 2.f);
    for (float pitch : {1.f, 0.5f, 2.f}) {
        Mixer::get().stopAll();
        Mixer::get().play(clip, 1.f, pitch, false);
        // Half a second at pitch 1 holds 220 periods, so 440 crossings.
        int crossings = zeroCrossings(render(Mixer::kRate / 2));
        EXPECT_NEAR(crossings, 440.f * pitch, 3) << "pitch " << pitch;
    }
}

TEST_F(Audio, ClipsAtOtherRatesPlayAtTheirOwnSpeed) {
    auto clip = tone("Tone22k", 100.f, 1.f, 22050);
    Mixer::get().play(clip);
    // 100 Hz over half a second gives 100 crossings. Ignoring the clip's lower rate would play it
    // about twice as fast and double the count.
    EXPECT_NEAR(zeroCrossings(render(Mixer::kRate / 2)), 100, 3);
}

TEST_F(Audio, OneShotsOverlapAndEnd) {
    auto* go = GameObject::create("Rifle");
    auto* src = go->addComponent<AudioSource>();
    // A constant level instead of a tone, so the sum of two overlapping shots can be read from a
    // single sample.
    auto click = std::make_shared<AudioClip>("Dc", std::vector<float>(4410, 0.25f), 44100, 1);  // 0.1 s
    src->playOneShot(click);
    render(2205);
    // The first shot is halfway through its 4410 frames. The second plays at volume 2 and so adds
    // 0.5.
    src->playOneShot(click, 2.f);
    auto out = render(1);
    EXPECT_NEAR(out[0], 0.25f + 0.5f, 1e-4) << "the second shot adds to the first";
    EXPECT_FALSE(src->isPlaying()) << "one-shots are not the main clip";
    // The second shot has one frame behind it and 4409 to go, so this outlasts both, and finished
    // voices leave the mixer.
    render(4410);
    EXPECT_EQ(Mixer::get().voiceCount(), 0);
}

TEST_F(Audio, LoopWrapsAndAClipEnds) {
    auto* go = GameObject::create("Rain");
    auto* src = go->addComponent<AudioSource>();
    // Keeps the source silent until play() is called below, so the first rendered frame is the
    // clip's first.
    src->playOnAwake = false;
    src->clip = std::make_shared<AudioClip>("Ramp", std::vector<float>{0.f, 0.25f, 0.5f, 0.75f}, 44100, 1);
    src->loop = true;
    src->play();
    // The clip is 4 frames long, so 10 frames are two full rounds and a half.
    auto out = render(10);
    EXPECT_FLOAT_EQ(out[8 * 2], 0.f);  // frame 8 is the start again
    EXPECT_FLOAT_EQ(out[9 * 2], 0.25f);
    EXPECT_TRUE(src->isPlaying());

    src->loop = false;
    // The voice already playing learns of the changed loop flag through this call. It stands at
    // frame 2 of 4, so 4 more frames carry it past the end.
    src->sync();
    render(4);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(Audio, SilentMixerEndsSoundsOnTime) {
    // No display in this test, so no device: frames still move playback on.
    auto* go = GameObject::create("Gun");
    auto* src = go->addComponent<AudioSource>();
    src->playOnAwake = false;
    src->clip = AudioClip::find("RifleShot");
    ASSERT_TRUE(src->clip);
    src->play();
    float length = src->clip->length();
    int frames = int(std::ceil(length * 60.f));
    // Two frames short of the rounded-up length the clip must still sound; the three steps below
    // go one frame beyond it.
    World::get().step(frames - 2);
    EXPECT_TRUE(src->isPlaying());
    World::get().step(3);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(Audio, InactiveObjectsStopTheirSounds) {
    auto* go = GameObject::create("Thunder");
    auto* src = go->addComponent<AudioSource>();
    src->clip = AudioClip::find("Thunder1");
    // The clip was assigned after the component was added, so switching the source off and on
    // gives playOnAwake a clip to start.
    src->setEnabled(false);
    src->setEnabled(true);  // playOnAwake starts it when enabled
    src->playOneShot(AudioClip::find("Thunder2"));
    EXPECT_TRUE(src->isPlaying());
    go->setActive(false);
    EXPECT_FALSE(src->isPlaying());
    // Neither the main clip nor the one-shot may outlive the object's deactivation.
    EXPECT_EQ(Mixer::get().voiceCount(), 0);
    src->play();
    EXPECT_EQ(Mixer::get().voiceCount(), 0) << "an inactive source stays quiet";
}

TEST_F(Audio, PauseHoldsThePosition) {
    auto* src = GameObject::create("S")->addComponent<AudioSource>();
    src->playOnAwake = false;
    src->clip = tone("T", 200.f, 1.f);
    src->play();
    render(4410);
    src->pause();
    render(4410);
    EXPECT_FALSE(src->isPlaying());
    // 4410 frames are 0.1 s. The second render happens while paused and must not move the position
    // to 0.2.
    EXPECT_NEAR(src->time(), 0.1f, 1e-3);
    src->unPause();
    EXPECT_TRUE(src->isPlaying());
}

TEST_F(Audio, SynthesisedClipsSoundLikeTheirNames) {
    for (const char* n : {"RifleShot", "BoltStart", "BoltEnd", "ReloadStart", "ReloadEnd", "KeyClick",
                          "Thunder1", "Thunder2", "Thunder3", "RainLoop", "Coin", "ButtonClick", "Empty"}) {
        auto c = AudioClip::find(n);
        ASSERT_TRUE(c) << n;
        float peak = 0.f;
        for (float s : c->samples()) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.3f) << n;
        EXPECT_LE(peak, 1.f) << n;
    }
    // The shot is loud at once and dies away; thunder is mostly low rumble.
    auto shot = AudioClip::find("RifleShot");
    // Mean square of the first channel between two times in seconds. The end is cut to the clip's
    // length, and the divisor is at least 1 in case the window lies beyond the clip.
    auto energy = [](const AudioClip& c, float from, float to) {
        double e = 0;
        int a = int(from * c.frequency()), b = std::min(c.frames(), int(to * c.frequency()));
        for (int i = a; i < b; i++) e += c.at(i, 0) * c.at(i, 0);
        return e / std::max(1, b - a);
    };
    EXPECT_GT(energy(*shot, 0.f, 0.05f), 20 * energy(*shot, 0.8f, 1.2f));
    auto thunder = AudioClip::find("Thunder3");
    int crossings = 0;
    // Looks at one second of sound, where crossings are twice the frequency, so the limit of 800
    // stands for 400 Hz.
    for (int i = int(1.0f * 44100); i < int(2.0f * 44100); i++)
        if ((thunder->at(i - 1, 0) < 0) != (thunder->at(i, 0) < 0)) crossings++;
    EXPECT_LT(crossings, 2 * 400) << "a rumble below a few hundred hertz";
    // The rain loop joins without a click: the step over the seam is no bigger than the
    // steps inside the clip.
    auto rain = AudioClip::find("RainLoop");
    EXPECT_EQ(rain->channels(), 2);
    float biggest = 0.f;
    // The largest step between neighbouring samples within the clip is the measure for the step
    // from its last sample back to its first.
    for (int i = 1; i < rain->frames(); i++)
        biggest = std::max(biggest, std::abs(rain->at(i, 0) - rain->at(i - 1, 0)));
    EXPECT_LE(std::abs(rain->at(0, 0) - rain->at(rain->frames() - 1, 0)), biggest);
}

TEST_F(Audio, ClipsAreNamedInSceneFiles) {
    auto* src = GameObject::create("S")->addComponent<AudioSource>();
    auto ctx = liveContext("scene.json");
    Registry::get().setField(*src, "clip", "Coin", ctx);
    // Compares the shared pointers, so the field must hold the very clip that find() returns.
    // Reading the field back gives its name.
    EXPECT_EQ(src->clip, AudioClip::find("Coin"));
    EXPECT_EQ(Registry::get().getField(*src, "clip"), "Coin");
    try {
        Registry::get().setField(*src, "clip", "Trumpet", ctx);
        FAIL() << "an unknown clip must be refused";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("no audio clip named \"Trumpet\""), std::string::npos)
            << e.what();
    }
}

TEST_F(Audio, SpatialSourcesPanTowardsTheirSide) {
    auto* ears = GameObject::create("Camera")->addComponent<AudioListener>();
    (void)ears;
    auto* go = GameObject::create("Soldier");
    // The listener stays at the origin, which puts the source 10 units away on its right.
    go->transform().setPosition({10.f, 0.f, 0.f});
    auto* src = go->addComponent<AudioSource>();
    src->spatialBlend = 1.f;
    float l, r;
    // Writes both channel gains through its arguments, so nothing has to be rendered to judge the
    // panning.
    src->gains(l, r);
    EXPECT_GT(r, 5 * l) << "a source to the right is heard on the right";
    EXPECT_LT(r, 0.2f) << "and quieter with distance";
}

}  // namespace
