/*
 * Turns the store's write-health reports into a log line and a board on the running scene. install
 * registers show as the listener; show takes its wording from textFor and adds a TipBoard under a
 * fixed name, by which the next report finds and replaces it.
 */
#include "ui/SaveNotice.h"

#include "base/Log.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "ui/TipBoard.h"

namespace SaveNotice {
namespace {
const char* const kTag = "save";

void show(eng::WriteProblem problem) {
    const std::string text = textFor(problem);
    ENG_LOGW(kTag, "%s", text.c_str());
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // Without a running scene the report ends with the log line; no board is queued for later.
    if (!scene) return;
    // One board at a time: a newer report replaces the one still open.
    while (eng::Node* old = scene->getChildByName(kBoardName)) old->removeFromParent();
    if (TipBoard* board = TipBoard::createNotice(text)) {
        board->setName(kBoardName);
        scene->addChild(board, kBoardZ);
    }
}
}  // namespace

std::string textFor(eng::WriteProblem problem) {
    const char* why = nullptr;
    switch (problem) {
        // Recovery has no reason to append, so it returns its whole sentence here; the other cases
        // set `why` and share the ending below.
        case eng::WriteProblem::None:
            return "Your progress is being saved again.";
        case eng::WriteProblem::DiskFull:
            why = "the disk is full";
            break;
        case eng::WriteProblem::ReadOnly:
            why = "the save file is read-only";
            break;
        case eng::WriteProblem::IoError:
            why = "the disk reported an error";
            break;
    }
    return std::string("Your progress could not be saved: ") + why +
           ". Keep playing: the game will try again.";
}

void install() {
    eng::UserDefault::getInstance()->setWriteHealthListener(show);
}

}  // namespace SaveNotice
