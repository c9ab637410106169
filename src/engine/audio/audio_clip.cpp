/*
 * Stores sounds as 16-bit samples and synthesises the game's built-in set in code. The first use
 * of the shared library runs all the generators, each of which layers decaying noise and sine
 * tones into a float buffer, scales it to a chosen peak and wraps it as a clip. Lookups, additions
 * and name lists then work on that one map, so an added clip is found like a built-in one.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int frequency, int channels)
    : name_(std::move(name)), frequency_(std::max(1, frequency)), channels_(std::clamp(channels, 1, 2)) {
    // Cuts an incomplete last frame: 7 samples in stereo become 6, so that each frame has a value
    // for both channels.
    samples.resize(samples.size() / size_t(channels_) * size_t(channels_));
    samples_.resize(samples.size());
    // 0.5 is stored as 16384 and reads back as 0.5. 1.0 would be 32768, one more than int16_t
    // holds, so it is clamped to 32767; louder input is clipped the same way.
    for (size_t i = 0; i < samples.size(); i++)
        samples_[i] = int16_t(std::clamp(std::lround(samples[i] * 32768.f), -32768l, 32767l));
}

float AudioClip::at(int frame, int channel) const {
    // Frames outside the clip are silence, so a reader may run past either end. `channel` must not
    // be negative; one beyond the last reads the last, which lets a mono clip serve both sides.
    if (frame < 0 || frame >= frames()) return 0.f;
    return float(samples_[size_t(frame * channels_ + std::min(channel, channels_ - 1))]) / 32768.f;
}

std::vector<float> AudioClip::samples() const {
    // A new vector, with the channels interleaved as in storage.
    std::vector<float> out(samples_.size());
    for (size_t i = 0; i < out.size(); i++) out[i] = float(samples_[i]) / 32768.f;
    return out;
}

namespace {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265f;

// A small deterministic noise source: the clips sound the same on every run and do not
// consume the game's seeded random numbers.
struct Noise {
    unsigned state;
    explicit Noise(unsigned seed) : state(seed * 2654435761u + 1u) {}
    float next() {
        // Relies on unsigned arithmetic wrapping around, which is well defined.
        state = state * 1664525u + 1013904223u;
        // Drops the lowest eight bits, the least random ones in a generator of this kind, and maps
        // the next 24 to about -1 to 1.
        return float((state >> 8) & 0xFFFFFF) / float(0x7FFFFF) - 1.f;
    }
};

// One-pole low-pass with a cut-off in Hz.
struct LowPass {
    // `y` carries over from call to call, so each signal needs its own filter and must be fed in
    // order. A cut-off of 2000 Hz gives `a` of about 0.25: each output moves a quarter of the way
    // to the input.
    float a, y = 0.f;
    explicit LowPass(float hz) : a(1.f - std::exp(-2.f * kPi * hz / kRate)) {}
    float operator()(float x) { return y += a * (x - y); }
};

std::vector<float> buffer(float seconds) {
    // The count is rounded down: 0.25 seconds gives 11025 samples, all silent, for the layers to
    // be added to.
    return std::vector<float>(size_t(seconds * kRate), 0.f);
}

void normalise(std::vector<float>& s, float peak) {
    float m = 0.f;
    for (float v : s) m = std::max(m, std::abs(v));
    // A silent buffer is left alone, as scaling it would divide by zero. A loudest sample of 2.0
    // with a peak of 0.9 scales everything by 0.45.
    if (m > 0.f)
        for (float& v : s) v *= peak / m;
}

// A sharp metallic click at `at` seconds: a bright noise tick and a short ring.
void click(std::vector<float>& s, float at, float ringHz, float gain, unsigned seed) {
    Noise n(seed);
    LowPass lp(2000.f);
    size_t start = size_t(at * kRate);
    // Adds to what is there, so sounds can overlap, and stops at the end of the buffer. By 60 ms
    // the ring has fallen to e^-4, about 2% of its start, so the cut is not heard as a step.
    for (size_t i = start; i < s.size() && i < start + size_t(0.06f * kRate); i++) {
        float t = float(i - start) / kRate;
        float x = n.next();
        // Taking the low-passed part away from the noise leaves the high part, which makes the
        // tick bright.
        float bright = x - lp(x);
        s[i] += gain * (bright * std::exp(-t / 0.004f) +
                        0.5f * std::sin(2 * kPi * ringHz * t) * std::exp(-t / 0.015f));
    }
}

// A dull knock: low sine thump with a little noise.
void knock(std::vector<float>& s, float at, float hz, float gain, unsigned seed) {
    Noise n(seed);
    LowPass lp(900.f);
    size_t start = size_t(at * kRate);
    // Runs longer than a click because the thump fades more slowly; at 120 ms it is below 1%.
    for (size_t i = start; i < s.size() && i < start + size_t(0.12f * kRate); i++) {
        float t = float(i - start) / kRate;
        s[i] += gain * (std::sin(2 * kPi * hz * t) * std::exp(-t / 0.025f) +
                        0.6f * lp(n.next()) * std::exp(-t / 0.02f));
    }
}

AudioClipRef make(const char* name, std::vector<float> s, float peak = 0.9f) {
    // Generators may sum layers well beyond 1, since the level is set here, before the clip clamps
    // its samples. The result is always mono.
    normalise(s, peak);
    return std::make_shared<AudioClip>(name, std::move(s), kRate, 1);
}

AudioClipRef rifleShot() {
    auto s = buffer(1.2f);
    Noise n(1);
    LowPass body(3500.f), tail1(900.f), tail2(900.f);
    float phase = 0.f;
    for (size_t i = 0; i < s.size(); i++) {
        float t = float(i) / kRate;
        float x = n.next();
        float crack = x * std::exp(-t / 0.018f);                          // the muzzle blast
        float b = body(x) * std::exp(-t / 0.07f);                         // the body of the report
        // The pitch falls from 100 Hz towards 45 Hz. The phase is summed step by step because
        // multiplying time by a changing frequency would bend the pitch wrongly.
        phase += 2 * kPi * (45.f + 55.f * std::exp(-t / 0.05f)) / kRate;  // a falling low thump
        float thump = std::sin(phase) * std::exp(-t / 0.12f);
        // Two filters in a row cut the highs more steeply but also lower the level, hence the
        // factor 4. The 50 ms rise keeps the tail from blurring the blast.
        float echo = tail2(tail1(x)) * 4.f * std::exp(-t / 0.45f) * std::min(1.f, t / 0.05f);  // rolling tail
        s[i] = 0.9f * crack + 1.2f * b + 1.1f * thump + 0.5f * echo;
    }
    return make("RifleShot", std::move(s));
}

AudioClipRef boltStart() {
    auto s = buffer(0.3f);
    click(s, 0.f, 2600.f, 1.f, 2);
    Noise n(3);
    LowPass lp(1500.f);
    // This loop does not test the buffer's size, so its end, 0.16 s, must stay within the 0.3 s
    // made above. The slide ends just before the second click at 0.17 s.
    for (size_t i = size_t(0.03f * kRate); i < size_t(0.16f * kRate); i++)
        s[i] += 0.15f * lp(n.next());  // the bolt sliding back
    click(s, 0.17f, 3100.f, 0.8f, 4);
    return make("BoltStart", std::move(s), 0.7f);
}

AudioClipRef boltEnd() {
    auto s = buffer(0.25f);
    Noise n(5);
    LowPass lp(1500.f);
    for (size_t i = 0; i < size_t(0.09f * kRate); i++) s[i] += 0.15f * lp(n.next());  // forward stroke
    click(s, 0.09f, 2300.f, 1.f, 6);
    knock(s, 0.1f, 180.f, 0.6f, 7);
    return make("BoltEnd", std::move(s), 0.7f);
}

AudioClipRef reloadStart() {
    auto s = buffer(0.45f);
    click(s, 0.f, 1900.f, 0.8f, 8);
    Noise n(9);
    LowPass lp(1100.f);
    for (size_t i = size_t(0.04f * kRate); i < size_t(0.3f * kRate); i++) {
        float t = float(i) / kRate - 0.04f;
        // Half a sine wave over 0.26 s, the length of the loop: silent at 0.04 s, full at 0.17 s
        // and silent again at 0.3 s, so the slide has no hard edges.
        s[i] += 0.25f * lp(n.next()) * std::sin(kPi * t / 0.26f);  // the magazine sliding out
    }
    knock(s, 0.32f, 140.f, 0.7f, 10);
    return make("ReloadStart", std::move(s), 0.7f);
}

AudioClipRef reloadEnd() {
    auto s = buffer(0.35f);
    knock(s, 0.f, 160.f, 1.f, 11);  // the magazine seated
    // Starts 20 ms into the knock, so the two are heard as one contact; the click at 0.2 s stands
    // apart.
    click(s, 0.02f, 2800.f, 0.9f, 12);
    click(s, 0.2f, 3300.f, 0.5f, 13);
    return make("ReloadEnd", std::move(s), 0.7f);
}

AudioClipRef keyClick() {
    auto s = buffer(0.05f);
    click(s, 0.f, 3200.f, 1.f, 14);
    return make("KeyClick", std::move(s), 0.5f);
}

AudioClipRef buttonClick() {
    auto s = buffer(0.09f);
    for (size_t i = 0; i < s.size(); i++) {
        float t = float(i) / kRate;
        s[i] = std::sin(2 * kPi * 1250.f * t) * std::exp(-t / 0.018f);
    }
    // Must follow the loop, which assigns samples instead of adding and would wipe out an earlier
    // click.
    click(s, 0.f, 2500.f, 0.3f, 15);
    return make("ButtonClick", std::move(s), 0.6f);
}

AudioClipRef empty() {
    // The dry fire: the striker falling on an empty chamber, a dull short click.
    auto s = buffer(0.15f);
    knock(s, 0.f, 750.f, 0.8f, 16);
    click(s, 0.f, 1800.f, 0.4f, 17);
    return make("Empty", std::move(s), 0.6f);
}

AudioClipRef coin() {
    auto s = buffer(0.55f);
    auto tone = [&](float at, float hz, float len) {
        for (size_t i = size_t(at * kRate); i < s.size() && i < size_t((at + len) * kRate); i++) {
            float t = float(i) / kRate - at;
            float v = std::sin(2 * kPi * hz * t) + 0.3f * std::sin(2 * kPi * 2 * hz * t);
            // The 3 ms rise avoids a pop where a tone begins in the middle of the sound.
            s[i] += v * std::exp(-t / 0.12f) * std::min(1.f, t / 0.003f);
        }
    };
    tone(0.f, 988.f, 0.1f);
    // Begins at 0.08 s while the first tone lasts until 0.1 s, so they overlap for 20 ms. It ends
    // at 0.55 s, with the buffer.
    tone(0.08f, 1319.f, 0.47f);
    return make("Coin", std::move(s), 0.6f);
}

AudioClipRef thunder(const char* name, unsigned seed, float seconds, float crackAt) {
    auto s = buffer(seconds);
    Noise n(seed);
    LowPass r1(160.f), r2(160.f), r3(90.f), bright(2500.f);
    LowPass env(3.f);
    // A second seed gives the loudness its own noise, so it does not follow the rumble's samples.
    Noise wobble(seed + 100);
    size_t crack = size_t(crackAt * kRate);
    for (size_t i = 0; i < s.size(); i++) {
        float t = float(i) / kRate;
        float x = n.next();
        // Rumble: heavily filtered noise under a slowly wandering loudness, rising then dying.
        float e = 0.4f + std::abs(env(wobble.next() * 6.f));
        // Rises over a quarter of a second, then decays in proportion to the length: a 4 second
        // clip has a time constant of 1.4 s and ends near 6%.
        float shape = std::min(1.f, t / 0.25f) * std::exp(-t / (seconds * 0.35f));
        // Three low cut-offs in a row leave very little of the noise; the factor 40 brings it back
        // to a level that can be mixed with the crack.
        float rumble = r3(r2(r1(x))) * 40.f * e * shape;
        float c = 0.f;
        // With `crackAt` 0 the crack opens the clip; with 0.3 it breaks in at sample 13230, over a
        // rumble already under way.
        if (i >= crack) {
            float tc = float(i - crack) / kRate;
            float b = bright(x);
            c = (x - 0.5f * b) * std::exp(-tc / 0.08f) + 0.4f * b * std::exp(-tc / 0.15f);
        }
        s[i] = rumble + 0.8f * c;
    }
    return make(name, std::move(s), 0.95f);
}

AudioClipRef rainLoop() {
    // Stereo hiss of rain with sparse drops; the last half second is cross-faded into the start
    // so the loop has no seam.
    const float seconds = 4.f, fade = 0.5f;
    size_t frames = size_t(seconds * kRate), fadeFrames = size_t(fade * kRate);
    // Half a second more than the loop needs: 198450 stereo frames for a loop of 176400. The extra
    // frames feed the cross-fade.
    std::vector<float> raw((frames + fadeFrames) * 2);
    for (int ch = 0; ch < 2; ch++) {
        // Different seeds for left and right make the channels differ, which gives the rain its
        // width.
        Noise n(40 + ch), drops(60 + ch);
        LowPass hi(5000.f), lo(500.f), drop(1200.f);
        for (size_t i = 0; i < frames + fadeFrames; i++) {
            float x = n.next();
            float band = hi(x) - lo(x);
            // The noise spans -1 to 1, so about 0.035% of samples pass the threshold, some 15
            // drops a second in each channel.
            float d = drops.next() > 0.9993f ? 1.f : 0.f;
            raw[i * 2 + ch] = 0.5f * band + 0.8f * drop(d * 2.f);
        }
    }
    std::vector<float> s(frames * 2);
    for (size_t i = 0; i < frames; i++)
        for (int ch = 0; ch < 2; ch++) {
            float v = raw[i * 2 + ch];
            if (i < fadeFrames) {
                float w = float(i) / float(fadeFrames);
                // At frame 0 the weight is 0 and the output is raw frame 176400, the one that
                // naturally follows the loop's last frame. By frame 22050 the plain signal has
                // taken over.
                v = v * w + raw[(frames + i) * 2 + ch] * (1.f - w);
            }
            s[i * 2 + ch] = v;
        }
    normalise(s, 0.5f);
    // Built directly because make produces mono clips.
    return std::make_shared<AudioClip>("RainLoop", std::move(s), kRate, 2);
}

std::map<std::string, AudioClipRef, std::less<>>& library() {
    // Built once, on the first call, which therefore takes the time of generating the whole set.
    // std::less<> lets find search with a string_view without making a string.
    static std::map<std::string, AudioClipRef, std::less<>> clips = [] {
        std::map<std::string, AudioClipRef, std::less<>> m;
        for (auto c : {rifleShot(), boltStart(), boltEnd(), reloadStart(), reloadEnd(), keyClick(),
                       thunder("Thunder1", 71, 4.f, 0.05f), thunder("Thunder2", 72, 5.f, 0.3f),
                       thunder("Thunder3", 73, 3.5f, 0.f), rainLoop(), coin(), buttonClick(), empty()})
            m[c->name()] = c;
        return m;
    }();
    return clips;
}

}  // namespace

AudioClipRef AudioClip::find(std::string_view name) {
    auto& lib = library();
    auto it = lib.find(name);
    // An unknown name gives null, which callers must check.
    return it != lib.end() ? it->second : nullptr;
}

void AudioClip::add(AudioClipRef clip) {
    // Replaces a clip of the same name, built-in ones included; null is ignored. The name is still
    // readable here because std::move is just a cast and the clip is moved in the assignment
    // itself.
    if (clip) library()[clip->name()] = std::move(clip);
}

std::vector<std::string> AudioClip::names() {
    std::vector<std::string> out;
    // The map keeps its keys sorted, so the names come out in alphabetical order, not in order of
    // adding.
    for (auto& [n, c] : library()) out.push_back(n);
    return out;
}

}  // namespace engine
