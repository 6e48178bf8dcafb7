// The generated resources: complete, readable by the engine's loaders, legible, and the same
// from run to run.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "render/Texture.h"

namespace fs = std::filesystem;

namespace {

// The build's resource folder: from the test environment, else the folder the build was set up with.
std::string generated() {
    // The environment variable and the build macro share one name; the variable wins when set. The
    // slash at the end lets callers append a relative name directly.
    const char* g = std::getenv("GOLF_GENERATED_RESOURCES");
    return std::string(g ? g : GOLF_GENERATED_RESOURCES) + "/";
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so the header checks below test the size before they index.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Converts every picture to RGBA32, whose bytes lie in the order r, g, b, a on any machine; inks()
// depends on that. The conversion makes a new surface, so the raw one is freed here. Null means
// the load or the conversion failed.
Surface load(const std::string& rel) {
    SDL_Surface* raw = IMG_Load((generated() + rel).c_str());
    if (!raw) return nullptr;
    Surface rgba(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(raw);
    return rgba;
}

// The set number changes only the folder: set 2, code 7 gives "Pic/Card/Card2/set01_card0007.png".
std::string cardName(int set, int code) {
    char n[64];
    std::snprintf(n, sizeof n, "Pic/Card/Card%d/set01_card%04d.png", set, code);
    return n;
}

// Counts opaque, strongly coloured pixels by their dominant channel.
struct Inks {
    int red = 0, green = 0, blue = 0;
};

// A pixel counts by how far one channel stands above both others, so black, white and grey, with a
// gap of 0, count for nothing. For example (200, 30, 40) has a red gap of 160 and counts, while
// the orange (230, 150, 20) has 80 and does not. At most one counter grows per pixel. The surface
// must have four bytes per pixel, as load() returns it.
Inks inks(const SDL_Surface* s) {
    Inks k;
    for (int y = 0; y < s->h; ++y) {
        // Rows are stepped by pitch, not by w * 4, because SDL may pad the end of a row.
        const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const uint8_t* px = row + static_cast<ptrdiff_t>(x) * 4;
            int r = px[0], g = px[1], b = px[2], a = px[3];
            // Leaves out transparent and half-transparent pixels, such as soft edges, whose colour
            // says little about the ink.
            if (a < 200) continue;
            if (r - std::max(g, b) > 90) ++k.red;
            if (g - std::max(r, b) > 50) ++k.green;
            if (b - std::max(r, g) > 70) ++k.blue;
        }
    }
    return k;
}

// Pictures are drawn at twice their design size (tables at their size) and say so in their
// files: the engine loads each at its design size.
TEST(GeneratedArt, PicturesLoadAtTheirSizes) {
    struct Group {
        std::vector<std::string> names;
        int w, h;   // design size
        int scale;  // pixels per design unit in the file
    };
    std::vector<Group> groups;
    // Design size 100 x 140 at scale 2, so each of these files must be 200 x 280 pixels.
    Group cards{{}, 100, 140, 2};
    for (int set = 1; set <= 5; ++set) {
        for (int code = 1; code <= 52; ++code) cards.names.push_back(cardName(set, code));
        // 10 and 20 are left out because only the Card1 folder is expected to have them; they are
        // added by name further down.
        for (int n : {2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14, 15, 16, 17, 18, 19}) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "Pic/Card/Card%d/set01_clbcrd%02d-ipad.png", set, n);
            cards.names.push_back(buf);
        }
        cards.names.push_back("Pic/Card/Front/Front" + std::to_string(set) + "/Card-BG-Default.png");
    }
    for (int id = 1; id <= 12; ++id) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "Pic/Card/card_bg/card_bg_%02d.png", id);
        cards.names.push_back(buf);
        std::snprintf(buf, sizeof buf, "Pic/Card/Back/Card-Back-BG-%02d.png", id);
        cards.names.push_back(buf);
    }
    for (const char* n : {"Pic/Card/card_bg/card_bg_golden.png", "Pic/Card/Shared/WedgeCard.png",
                          "Pic/Card/Card1/set01_clbcrd10-ipad.png", "Pic/Card/Card1/set01_clbcrd20-ipad.png",
                          "Pic/UI/Common/hazard_water.png", "Pic/UI/Common/hazard_sun_lock.png"})
        cards.names.push_back(n);
    groups.push_back(cards);
    Group tables{{}, 1280, 720, 1};
    for (int id = 1; id <= 9; ++id) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "Pic/UI/Temp/bg/bg_%02d.jpg", id);
        tables.names.push_back(buf);
    }
    groups.push_back(tables);
    // Even the single-unit picture follows the double scale: its file is 2 x 2 pixels.
    groups.push_back({{"Pic/UI/Common/pixel_dark.png"}, 1, 1, 2});
    for (const auto& g : groups) {
        for (const auto& n : g.names) {
            Surface s = load(n);
            // Fatal, because the lines below dereference the surface.
            ASSERT_TRUE(s) << n << ": " << IMG_GetError();
            EXPECT_EQ(s->w, g.w * g.scale) << n;
            EXPECT_EQ(s->h, g.h * g.scale) << n;
            const std::string bytes = readFile(generated() + n);
            // The scale is read from the file's own bytes. The JPEG tables go through the same
            // call and must give 1.
            EXPECT_EQ(eng::TextureCache::pngDesignScale(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                        bytes.size()),
                      static_cast<float>(g.scale))
                << n;
        }
    }
    for (int id = 1; id <= 9; ++id) {  // real JPEG data, not PNG under a .jpg name
        char buf[64];
        std::snprintf(buf, sizeof buf, "Pic/UI/Temp/bg/bg_%02d.jpg", id);
        std::string data = readFile(generated() + buf);
        ASSERT_GE(data.size(), 3u) << buf;
        // FF D8 is the marker that opens a JPEG stream. The cast is needed because char may be
        // signed, which would make 0xFF compare as -1.
        EXPECT_EQ(static_cast<uint8_t>(data[0]), 0xFF) << buf;
        EXPECT_EQ(static_cast<uint8_t>(data[1]), 0xD8) << buf;
    }
}

TEST(GeneratedArt, SuitsAreInkedInTheirColours) {
    // Number cards only: the court figures wear colours of their own.
    for (int set = 1; set <= 5; ++set) {
        // A code is suit * 13 + rank, with suits from 0 and ranks from 1: suit 2, rank 7 is code
        // 33. Starting at rank 2 leaves the aces out too.
        for (int rank = 2; rank <= 10; ++rank) {
            const bool fourColour = set == 2;
            for (int suit = 0; suit < 4; ++suit) {
                std::string n = cardName(set, suit * 13 + rank);
                Surface s = load(n);
                ASSERT_TRUE(s) << n;
                Inks k = inks(s.get());
                // Suit 1 is red in every set. Suit 3 is red as well, except in set 2, where it is
                // blue and suit 2 is green. The remaining cases fall through to the last branch,
                // which allows no coloured ink.
                if (suit == 1 || (suit == 3 && !fourColour)) {
                    EXPECT_GT(k.red, 150) << n;
                } else if (fourColour && suit == 2) {
                    EXPECT_GT(k.green, 150) << n;
                    EXPECT_EQ(k.red, 0) << n;
                } else if (fourColour && suit == 3) {
                    EXPECT_GT(k.blue, 150) << n;
                    EXPECT_EQ(k.red, 0) << n;
                } else {
                    // The limit is zero, so a single strongly coloured pixel on a black card fails
                    // the test.
                    EXPECT_EQ(k.red, 0) << n;
                    EXPECT_EQ(k.green, 0) << n;
                    EXPECT_EQ(k.blue, 0) << n;
                }
            }
        }
    }
}

TEST(GeneratedArt, EveryCardOfADeckIsItsOwnPicture) {
    for (int set = 1; set <= 5; ++set) {
        std::vector<std::string> seen;
        for (int code = 1; code <= 52; ++code) seen.push_back(readFile(generated() + cardName(set, code)));
        // Sorting puts equal files side by side, where adjacent_find sees them. Missing files read
        // as empty, so two of them count as equal and fail here too.
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "set " << set;
    }
    // Compares each pair of sets once, by code 1 alone: a different first card is enough to show
    // that the set is not a copy.
    for (int a = 1; a <= 5; ++a)
        for (int b = a + 1; b <= 5; ++b)
            EXPECT_NE(readFile(generated() + cardName(a, 1)), readFile(generated() + cardName(b, 1)))
                << "sets " << a << " and " << b;
}

TEST(GeneratedArt, SoundsArePcmWavThatTheMixerLoads) {
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    // The device must be open before Mix_LoadWAV, which converts each sound to the device's
    // format.
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    for (const char* n : {"sound/place_card-wav.mp3", "sound/card_error-wav.mp3", "sound/draw_card1-wav.mp3",
                          "sound/victory-wav.mp3", "sound/main_menu_slide_in-wav.wav"}) {
        std::string d = readFile(generated() + n);
        // 44 bytes is the length of the plain WAV header. The check also makes the fixed offsets
        // below valid to read.
        ASSERT_GT(d.size(), 44u) << n;
        // WAV numbers are little-endian: the bytes 44 AC give 0xAC44, or 44100. The casts stop
        // bytes of 0x80 and above from being sign-extended.
        auto u16 = [&](size_t o) {
            return static_cast<int>(static_cast<uint8_t>(d[o]) | static_cast<uint8_t>(d[o + 1]) << 8);
        };
        auto u32 = [&](size_t o) {
            return static_cast<uint32_t>(u16(o)) | static_cast<uint32_t>(u16(o + 2)) << 16;
        };
        EXPECT_EQ(d.substr(0, 4), "RIFF") << n;
        // The format chunk must come directly after "WAVE", since the offsets below (20 format, 22
        // channels, 24 rate, 34 bits, 40 data length) hold only for that layout. Names ending in
        // .mp3 must pass this as well.
        EXPECT_EQ(d.substr(8, 8), "WAVEfmt ") << n;
        EXPECT_EQ(u16(20), 1) << n << ": not PCM";
        EXPECT_EQ(u16(34), 16) << n << ": not 16-bit";
        uint32_t rate = u32(24), bytes = u32(40);
        // The samples must run to the end of the file, with no chunk after them.
        EXPECT_EQ(bytes, d.size() - 44) << n;
        // Bytes / 2 per sample / rate / channels: 44100 bytes of mono at 44100 Hz last 0.5 s.
        double seconds = bytes / 2.0 / rate / u16(22);
        EXPECT_GT(seconds, 0.05) << n;
        EXPECT_LT(seconds, 2.0) << n;
        int peak = 0;
        // Takes every 16-bit sample of every channel. The cast to int16_t brings the sign back:
        // 0xFF38 is -200 and counts as 200. A sample of -32768 gives 32768 and so fails the
        // clipping check too.
        for (size_t o = 44; o + 1 < d.size(); o += 2)
            peak = std::max(peak, std::abs(static_cast<int16_t>(u16(o))));
        EXPECT_GT(peak, 8000) << n << ": too quiet";
        EXPECT_LT(peak, 32767) << n << ": clipped";
        Mix_Chunk* chunk = Mix_LoadWAV((generated() + n).c_str());
        EXPECT_NE(chunk, nullptr) << n << ": " << Mix_GetError();
        if (chunk) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    SDL_Quit();
}

// Runs the generator through the shell with its output dropped. The result is a wait status, not
// an exit code: 0 means success, and other values have to be unpacked with WEXITSTATUS.
int run(const std::string& args) {
    return std::system((std::string(ARTGEN_EXE) + " " + args + " >/dev/null 2>&1").c_str());
}

TEST(GeneratedArt, ARunWritesTheSameBytes) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    fs::path again = fs::temp_directory_path() / ("artgen_again_" + std::to_string(::getpid()));
    // Left-over files from an earlier process with the same id would be counted as written by this
    // run.
    fs::remove_all(again);
    ASSERT_EQ(run(again.string()), 0);
    size_t compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(generated())) {
        if (!e.is_regular_file() || e.path().filename() == ".artgen.stamp") continue;
        fs::path rel = fs::relative(e.path(), generated());
        ASSERT_TRUE(fs::exists(again / rel)) << rel;
        // EXPECT_TRUE on the comparison, since EXPECT_EQ would print the contents of both files on
        // a difference.
        EXPECT_TRUE(readFile(e.path()) == readFile(again / rel)) << rel << " differs between runs";
        ++compared;
    }
    // The loop above finds files that the second run lacks or changed. This count covers the other
    // direction: every compared file exists in both folders, so equal counts leave no room for
    // extra ones.
    size_t written = 0;
    for (const auto& e : fs::recursive_directory_iterator(again))
        if (e.is_regular_file()) ++written;
    EXPECT_EQ(written, compared) << "the second run wrote files the build's folder lacks";
    fs::remove_all(again);
}

TEST(GeneratedArt, BadArgumentsAreRefusedWithUsage) {
    // In order: no folder, a job count of zero, one that is not a number, an unknown option, two
    // folders, a label that matches nothing, and an option without its value.
    for (const char* args : {"", "--jobs 0 /tmp/x", "--jobs many /tmp/x", "--frobnicate /tmp/x",
                             "/tmp/a /tmp/b", "/tmp/x --only nothing-has-this-label", "/tmp/x --stamp"}) {
        int rc = run(args);
        // The exit code can be read only if the shell ended normally. Asking for exactly 2 also
        // means that a missing program, which the shell reports as 127, does not pass as a
        // refusal.
        ASSERT_TRUE(WIFEXITED(rc)) << args;
        EXPECT_EQ(WEXITSTATUS(rc), 2) << "artgen " << args;
    }
}

}  // namespace
