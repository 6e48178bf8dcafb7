// The script driver's command reader: any text, read as a script of the interactive mode, gets
// one answer ("ok" or "error: ...") per command line, with the commands running on a small scene
// (`help` prints its lists before its answer).
// Screenshots and dumps go to the scratch folder whatever file the script names, and the clock
// is stopped so that a long wait costs nothing.
#include <sstream>

#include "../FuzzSupport.h"
#include "driver/ScriptDriver.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace {
eng::ScriptDriver* driver = nullptr;
eng::ScriptDriver* inner = nullptr;  // the real screenshot and dump, on scratch files

// The command re-aimed at a scratch file of the same extension.
eng::ScriptDriver::Command toScratch(const std::string& name) {
    return [name](const std::vector<std::string>& args, const std::string&) -> std::string {
        if (args.size() != 1) return inner->runLine(name);
        const std::string ext = std::filesystem::path(args[0]).extension().string();
        return inner->runLine(name + " " + (fuzz::scratch() / ("out" + ext)).string());
    };
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    auto* d = eng::Director::getInstance();
    d->setFrameSize(64, 36);
    d->setDesignResolutionSize(64, 36, eng::ResolutionPolicy::ShowAll);
    auto* scene = eng::Scene::create();
    for (const char* name : {"a", "b", "a b"}) {
        auto* n = eng::Node::create();
        n->setName(name);
        n->setContentSize(eng::Size(10, 10));
        n->setPosition(20, 10);
        scene->addChild(n);
    }
    scene->getChildByName("b")->setVisible(false);
    d->runWithScene(scene);
    d->stopAnimation();
    driver = new eng::ScriptDriver();
    inner = new eng::ScriptDriver();
    driver->registerCommand("screenshot", toScratch("screenshot"));
    driver->registerCommand("dump", toScratch("dump"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(fuzz::bytes(data, size));
    size_t commands = 0;
    {
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            const size_t a = line.find_first_not_of(" \t\r\n");
            if (a != std::string::npos && line[a] != '#') ++commands;
        }
    }
    std::istringstream in(text);
    std::ostringstream out;
    fuzz::require(driver->runInteractive(in, out) == 0);
    size_t answers = 0;
    std::istringstream said(out.str());
    std::string answer;
    while (std::getline(said, answer)) {
        // `help` prints its two lines before its answer.
        if (answer.rfind("commands: ", 0) == 0 || answer.rfind("dump sections: ", 0) == 0) continue;
        fuzz::require(answer == "ok" || answer.rfind("error: ", 0) == 0);
        ++answers;
    }
    fuzz::require(answers == commands);
    return 0;
}
