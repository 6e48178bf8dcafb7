// Writes the manual page golf(6) to standard output, its OPTIONS section from kGameOptions, the
// table `golf --help` prints, so the two cannot drift apart. Run at build time.
#include <cstdio>
#include <string>

#include "GameOptions.h"

namespace {
// Text made safe for roff: backslashes and hyphens escaped, no line starting with a dot.
std::string roff(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Working character by character keeps the added backslashes from being escaped again:
        // --data-dir becomes \-\-data\-dir.
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // An apostrophe at the start of a line also marks a roff request. The zero-width \& goes in
    // after the loop, so its own backslash stays single.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}
}  // namespace

// Table texts pass through roff(); the fixed texts are written with their escapes already in
// place. They are also printf formats, so a percent sign added to them must be doubled.
int main() {
    std::printf(".TH GOLF 6 \"\" \"golf %s\" \"Games\"\n", GOLF_VERSION);
    std::printf(".SH NAME\ngolf \\- a golf\\-themed solitaire card game\n");
    std::printf(".SH SYNOPSIS\n.B golf\n");
    // --seed gives [\fB\-\-seed\fR \fIN\fR]; a switch fills the last two places with empty
    // strings.
    for (const auto& o : kGameOptions)
        std::printf("[\\fB%s\\fR%s%s]\n", roff(o.name).c_str(), o.value ? " \\fI" : "",
                    o.value ? (roff(o.value) + "\\fR").c_str() : "");
    std::printf(
        ".SH DESCRIPTION\n"
        "Each hole is a layout of face\\-down and face\\-up cards. Clear cards one rank above or "
        "below the open card (Ace and King are neighbours), draw from the heap when nothing fits, "
        "and finish the hole with as few cards left as you can. Holes make up courses with a par, "
        "stars and trophies.\n"
        ".PP\n"
        "Without options the game opens its window on the start screen. With \\fB\\-\\-headless\\fR "
        "it runs without a window on a virtual clock; the command \\fBhelp\\fR of "
        "\\fB\\-\\-script \\-\\fR lists the driver's commands.\n");
    std::printf(".SH OPTIONS\n");
    // .TP takes the next line as the tag and the text after it as the indented body, so alias,
    // name and value must share one line and the newline before the help ends the tag.
    for (const auto& o : kGameOptions) {
        std::printf(".TP\n");
        if (o.alias) std::printf("\\fB%s\\fR, ", roff(o.alias).c_str());
        std::printf("\\fB%s\\fR", roff(o.name).c_str());
        if (o.value) std::printf(" \\fI%s\\fR", roff(o.value).c_str());
        std::printf("\n%s\n", roff(o.help).c_str());
    }
    std::printf(
        ".SH FILES\n"
        ".TP\n\\fI$XDG_DATA_HOME/golf/store.sqlite\\fR (else \\fI~/.local/share/golf/\\fR)\n"
        "The store: progress, gold and the player's settings. The log \\fIgolf.log\\fR lies "
        "beside it.\n"
        ".TP\n\\fI~/.config/golf/settings.json\\fR\n"
        "Overrides of the build's settings (server addresses and the like); so do environment "
        "variables \\fBGOLF_SETTING_\\fR\\fIKEY\\fR.\n");
    // Written by hand, unlike OPTIONS: 2 is what a failed parseGameOptions leads to and 3 is
    // kDataFolderRefused in main.cpp, so a change there must be repeated here.
    std::printf(
        ".SH EXIT STATUS\n"
        "0 when the game or the script ends; 1 when a script line fails; 2 for a bad option; 3 when "
        "the data folder is in use by another copy of the game.\n");
    return 0;
}
