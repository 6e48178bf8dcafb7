#pragma once
// The short horizontal shake of a card: a refused tap, or a hint at a card that can be played.
#include "action/Action.h"

class STShock : public eng::ActionInterval {
public:
    // A shake lasting `duration` seconds, in ten moves of a tenth each.
    static STShock* create(float duration);
    bool init(float duration);
    void startWithTarget(eng::Node* target) override;
    // The first step reads where the node stands and runs the moves on it; later steps do nothing.
    void update(float t) override;
    STShock* clone() const override;
    // The tag of the moves a shake runs on its node.
    static constexpr int kMovesTag = 0x53484B;
    std::string getTypeName() const override { return "STShock"; }

private:
    int updateCount_ = 0;
};
