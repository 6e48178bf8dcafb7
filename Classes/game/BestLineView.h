#pragma once
// A line of moves played again on a hole's cards as they were dealt: the hole's layout, its card
// sprites and its card flights (a played card's arc to the open card, a drawn card's slide, the
// turn of a card that comes free), one move every kStepTime seconds, with a caption that counts
// the moves and a Skip button. It plays on a copy of the model alone: no hole scene, no counter,
// no gold, no store write. The back key skips it too. `finished` runs once, when the line has
// ended (after a short pause on the last table) or was skipped; the view then removes itself.
#include <functional>
#include <string>
#include <vector>

#include "rules/HoleModel.h"
#include "rules/HoleMove.h"
#include "scene/Node.h"

class CardSprite;

class BestLineView : public eng::Node {
public:
    static constexpr const char* kName = "BestLineView";
    static constexpr float kFirstDelay = 0.8f;
    static constexpr float kStepTime = 0.9f;
    static constexpr float kEndPause = 2.0f;

    static eng::Node* create(const rules::HoleModel& start, std::vector<rules::HoleMove> line,
                             std::function<void()> finished);
    bool init(const rules::HoleModel& start, std::vector<rules::HoleMove> line,
              std::function<void()> finished);
    ~BestLineView() override;
    std::string getTypeName() const override { return "BestLineView"; }

    // Ends the line at once.
    void skip();
    size_t movesPlayed() const { return next_; }
    size_t moveCount() const { return line_.size(); }
    bool isOver() const { return over_; }
    // The model as the line has left it so far.
    const rules::HoleModel& model() const { return model_; }
    // The sprite of the card with that handle (model order).
    CardSprite* sprite(int handle) const;

private:
    struct Shown {
        CardArea area = CardArea::GameArea;
        bool faceUp = false;
        CardType type = CardType::NormalCard;
        bool sunLight = false;
        bool shown = true;
    };
    void buildCards();
    void playNext();
    void showChanges();
    void flyToOpen(CardSprite* card);
    void refreshTexts();
    void end();
    void finish();

    rules::HoleModel model_;
    std::vector<rules::HoleMove> line_;
    std::function<void()> finished_;
    eng::Node* root_ = nullptr;
    std::vector<CardSprite*> sprites_;
    std::vector<Shown> shown_;
    size_t next_ = 0;
    int openDepth_ = 400;
    bool over_ = false;
    bool done_ = false;
};
