// Sound effects, synthesised: 16-bit mono PCM WAV at 44.1 kHz (the engine's audio reads files by
// their content, so the names keep the extensions the game uses).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>

#include "Art.h"

namespace artgen {
namespace {

constexpr int kRate = 44100;

std::vector<double> silence(double seconds) {
    return std::vector<double>(static_cast<size_t>(seconds * kRate), 0.0);
}

// One-pole low-pass filter state.
struct LowPass {
    double y = 0;
    double step(double x, double cutoff) {
        double a = 1.0 - std::exp(-2.0 * M_PI * cutoff / kRate);
        y += a * (x - y);
        return y;
    }
};

// A soft card slap: a short burst of filtered noise over a low thump.
std::vector<double> placeCard() {
    auto s = silence(0.16);
    Rng rng(1);
    LowPass lp, lp2;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double noise = rng.uniform() * 2 - 1;
        double slap = lp.step(noise, 3200) * std::exp(-t * 55);
        double thump = std::sin(2 * M_PI * (140 - 300 * t) * t) * std::exp(-t * 40);
        s[i] = lp2.step(slap * 1.6 + thump * 0.5, 6000);
    }
    return s;
}

// A low, short buzz for a card that may not be played.
std::vector<double> cardError() {
    auto s = silence(0.32);
    LowPass lp;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double env = std::min(1.0, t * 200) * std::exp(-t * 6) * (t < 0.14 || t > 0.17 ? 1.0 : 0.2);
        double saw = 0;
        for (double f : {110.0, 113.5}) saw += std::fmod(t * f, 1.0) * 2 - 1;
        s[i] = lp.step(saw * 0.5, 900) * env;
    }
    return s;
}

// A swish: noise swept through a rising band.
std::vector<double> drawCard() {
    auto s = silence(0.22);
    Rng rng(3);
    LowPass lo, hi;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double u = t / 0.22;
        double env = std::sin(M_PI * std::pow(u, 0.7));
        double noise = rng.uniform() * 2 - 1;
        double cut = 800 + 5000 * u;
        double band = lo.step(noise, cut) - hi.step(noise, cut * 0.35);
        s[i] = band * env * 2.2;
    }
    return s;
}

// A bell-like note with a few partials.
void bell(std::vector<double>& s, double start, double freq, double len, double gain) {
    size_t a = static_cast<size_t>(start * kRate), n = static_cast<size_t>(len * kRate);
    for (size_t i = 0; i < n && a + i < s.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double env = std::min(1.0, t * 300) * std::exp(-t * 4.5);
        double v = std::sin(2 * M_PI * freq * t) +
                   0.35 * std::sin(2 * M_PI * freq * 2 * t) * std::exp(-t * 6) +
                   0.15 * std::sin(2 * M_PI * freq * 3.01 * t) * std::exp(-t * 9);
        s[a + i] += v * env * gain;
    }
}

// A small fanfare: a rising major arpeggio and a held chord.
std::vector<double> victory() {
    auto s = silence(1.5);
    const double c5 = 523.25, e5 = 659.25, g5 = 783.99, c6 = 1046.5;
    bell(s, 0.00, c5, 0.5, 0.30);
    bell(s, 0.12, e5, 0.5, 0.30);
    bell(s, 0.24, g5, 0.5, 0.30);
    bell(s, 0.40, c6, 1.1, 0.32);
    bell(s, 0.40, g5, 1.1, 0.18);
    bell(s, 0.40, e5, 1.1, 0.16);
    return s;
}

// A slide for boards coming in: a soft swish under a rising glide.
std::vector<double> slideIn() {
    auto s = silence(0.3);
    Rng rng(5);
    LowPass lp;
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double u = t / 0.3;
        double env = std::sin(M_PI * u) * (1 - 0.5 * u);
        phase += 2 * M_PI * (300 + 500 * u * u) / kRate;
        double noise = lp.step(rng.uniform() * 2 - 1, 2500);
        s[i] = (0.25 * std::sin(phase) + 0.9 * noise) * env;
    }
    return s;
}

void put16(std::ofstream& f, uint16_t v) {
    char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    f.write(b, 2);
}

void put32(std::ofstream& f, uint32_t v) {
    for (int i = 0; i < 4; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Normalises to a peak of -3 dB, fades the edges, and writes a PCM WAV file.
void writeWav(const std::string& path, std::vector<double> s) {
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::fabs(v));
    if (peak <= 0) throw std::runtime_error("silent sound");
    const double gain = 0.707 / peak;
    const size_t fade = std::min<size_t>(s.size() / 4, kRate / 200);
    for (size_t i = 0; i < fade; ++i) {
        double k = static_cast<double>(i) / fade;
        s[i] *= k;
        s[s.size() - 1 - i] *= k;
    }
    ensureParent(path);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) throw std::runtime_error("cannot open " + path);
    const uint32_t dataBytes = static_cast<uint32_t>(s.size() * 2);
    f.write("RIFF", 4);
    put32(f, 36 + dataBytes);
    f.write("WAVEfmt ", 8);
    put32(f, 16);
    put16(f, 1);  // PCM
    put16(f, 1);  // mono
    put32(f, kRate);
    put32(f, kRate * 2);
    put16(f, 2);
    put16(f, 16);
    f.write("data", 4);
    put32(f, dataBytes);
    for (double v : s) {
        long q = std::lround(std::clamp(v * gain, -1.0, 1.0) * 32767.0);
        put16(f, static_cast<uint16_t>(static_cast<int16_t>(q)));
    }
    if (!f) throw std::runtime_error("cannot write " + path);
}

}  // namespace

void addSoundJobs(std::vector<Job>& jobs) {
    const std::pair<const char*, std::vector<double> (*)()> sounds[] = {
        {"sound/place_card-wav.mp3", placeCard},       {"sound/card_error-wav.mp3", cardError},
        {"sound/draw_card1-wav.mp3", drawCard},        {"sound/victory-wav.mp3", victory},
        {"sound/main_menu_slide_in-wav.wav", slideIn},
    };
    for (const auto& [rel, make] : sounds) {
        std::string r = rel;
        auto fn = make;
        jobs.push_back({r, [r, fn](const std::string& root) { writeWav(root + r, fn()); }});
    }
}

}  // namespace artgen
