#pragma once
// The pictures, sounds and particle files of the game, as jobs that each write one file.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Canvas.h"

namespace artgen {

// One unit of work: a label (the path or pattern of what it writes, relative to the resource
// root) and the work itself, given the root folder (ending with '/').
struct Job {
    std::string label;
    std::function<void(const std::string& root)> run;
};

constexpr int kCardW = 100;
constexpr int kCardH = 140;
constexpr int kFaceSets = 5;
constexpr int kBacks = 12;
constexpr int kTables = 9;
constexpr int kTableW = 1280;
constexpr int kTableH = 720;

// Pictures that other pictures are built from.
std::unique_ptr<Canvas> renderCardFace(int set, int code);  // code 1..52
std::unique_ptr<Canvas> renderIronCard(int set, int iron, bool open);
std::unique_ptr<Canvas> renderGoldenClubCard(bool open);
std::unique_ptr<Canvas> renderWedgeCard();
std::unique_ptr<Canvas> renderBack(int id);  // 1..12
std::unique_ptr<Canvas> renderGoldenBack();
std::unique_ptr<Canvas> renderTable(int id);  // 1..9, 1280 x 720
// Pastes a picture scaled to fit w x h at (x, y), with a soft drop shadow when asked.
void paste(cairo_t* cr, const Canvas& pic, double x, double y, double w, double h, bool shadow = false);

void addCardJobs(std::vector<Job>& jobs);
void addBackJobs(std::vector<Job>& jobs);
void addTableJobs(std::vector<Job>& jobs);
void addUiJobs(std::vector<Job>& jobs);
void addScreenJobs(std::vector<Job>& jobs);
void addSoundJobs(std::vector<Job>& jobs);
void addParticleJobs(std::vector<Job>& jobs);
void addIconJobs(
    std::vector<Job>& jobs);  // the desktop icon (icon/golf.png, 256 x 256; icon/hicolor/NxN/golf.png)
// The review sheet, drawn from the files already written under root.
void writeContactSheet(const std::string& root, const std::string& fullPath);

}  // namespace artgen
