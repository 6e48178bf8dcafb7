// One frame of the action manager with many actions running: a full table of cards in flight
// is far fewer, so this bounds what actions can cost a frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "action/ActionManager.h"
#include "action/Actions.h"
#include "action/Ease.h"
#include "base/Ref.h"
#include "scene/Director.h"
#include "scene/Node.h"

using namespace eng;

namespace {

// Long enough that nothing ends while the benchmark runs.
constexpr float kLong = 1e6f;

FiniteTimeAction* makeAction(int i) {
    switch (i % 3) {
        case 0:
            return MoveBy::create(kLong, {100, 50});
        case 1:
            return ScaleTo::create(kLong, 2.f);
        default:
            return Sequence::create(EaseSineOut::create(MoveBy::create(kLong, {10, 0})),
                                    ScaleTo::create(kLong, 0.5f), CallFunc::create([] {}));
    }
}

void BM_ActionFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ActionManager* manager = Director::getInstance()->getActionManager();
    std::vector<Node*> nodes;
    nodes.reserve(count);
    for (int i = 0; i < count; ++i) {
        Node* n = Node::create();
        n->retain();
        nodes.push_back(n);
        manager->addAction(makeAction(i), n, false);
    }
    AutoreleasePool::instance().drain();
    for (auto _ : state) {
        manager->update(1.0f / 60);
    }
    state.counters["actions"] = static_cast<double>(manager->getNumberOfRunningActions());
    manager->removeAll();
    for (Node* n : nodes) n->release();
    AutoreleasePool::instance().drain();
}
BENCHMARK(BM_ActionFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
