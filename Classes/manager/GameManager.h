#pragma once
// The course run being played: its hole ids and pars in play order, the current hole, the cards
// left at the end of each finished hole, the running course score, the star thresholds and the
// guide and restart flags. Lives for the process; nothing here is stored.
//
// Main thread only.
#include <string>
#include <vector>

class GameManager {
public:
    static GameManager* share();
    virtual ~GameManager() = default;

    virtual int getLevelWinNum() const { return levelWinNum_; }
    virtual void setLevelWinNum(int v) { levelWinNum_ = v; }
    virtual int getLevelTotalCard() const { return levelTotalCard_; }
    virtual void setLevelTotalCard(int v) { levelTotalCard_ = v; }
    virtual int getLevelTotalScore() const { return levelTotalScore_; }
    virtual void setLevelTotalScore(int v) { levelTotalScore_ = v; }
    virtual int getLevelChooseTag() const { return levelChooseTag_; }
    virtual void setLevelChooseTag(int v) { levelChooseTag_ = v; }
    virtual int getStar2Par() const { return star2Par_; }
    virtual void setStar2Par(int v) { star2Par_ = v; }
    virtual int getStar3Par() const { return star3Par_; }
    virtual void setStar3Par(int v) { star3Par_ = v; }
    virtual bool getIsGuideMode() const { return isGuideMode_; }
    virtual void setIsGuideMode(bool v) { isGuideMode_ = v; }
    virtual bool getIsRestart() const { return isRestart_; }
    virtual void setIsRestart(bool v) { isRestart_ = v; }

    // Hole counter, card count and score back to 0, flags off, the gold rewards filled.
    void init();
    void initGetGoldCardReward();
    // Empties the paths, pars, ids and remain cards; hole counter, card count and score to 0.
    // The temporary remain card, flags, thresholds and choose tag stay.
    void clearAllData();

    // Ids of 0 or below are ignored.
    void pushLevelId(int id);
    void pushLevelPar(int par);
    void pushLevelRemainCard(int n);
    void clearLevelRemainCard();
    void pushLevelTempRemainCard(int n);
    void clearLevelTempRemainCard();
    // The first temporary value, or -1 when there is none.
    int getCurLevelTempRemainCard() const;
    // Empty texts are ignored.
    void pushLevelPath(const std::string& path);

    // The id of the current hole, or 0 when the counter is past the run.
    int getCurLevelId() const;
    // Moves to the next hole and returns its id; 0 past the last hole (the counter stays advanced).
    int getNextLevelId();
    // The path of the current hole, or "" when there is none.
    std::string getCurLevelPath() const;
    std::string getNextLevelPath();
    // Par / cards left of the current hole; -1 when there is no entry for it.
    int getCurLevelPar() const;
    int getCurLevelRemainCard() const;

    std::vector<int> getLevelIdVector() const { return levelIds_; }
    std::vector<int> getLevelParVector() const { return levelPars_; }
    std::vector<int> getLevelRemainCardVector() const { return levelRemainCards_; }

    // The gift amounts 800, 1000, 1500, 2000, 2500 for i = 0..4; 0 (with a log line) otherwise.
    int getGoldReward(int i) const;

    // The deal number the next hole scene deals (once), instead of a new one; 0 or a number that is
    // not a deal number: none.
    void setNextDealNumber(long dealNumber) { nextDealNumber_ = dealNumber; }
    // The number set for the next hole, or 0; either way none is set afterwards.
    long takeNextDealNumber() {
        const long n = nextDealNumber_;
        nextDealNumber_ = 0;
        return n;
    }
    // Everything back to how a new process starts (tests).
    void reset();

protected:
    GameManager() = default;

private:
    int levelWinNum_ = 0;
    int levelTotalCard_ = 0;
    int levelTotalScore_ = 0;
    int levelChooseTag_ = 0;
    int star2Par_ = 0;
    int star3Par_ = 0;
    bool isGuideMode_ = false;
    bool isRestart_ = false;
    long nextDealNumber_ = 0;
    std::vector<std::string> levelPaths_;
    std::vector<int> levelPars_;
    std::vector<int> levelRemainCards_;
    std::vector<int> levelTempRemainCards_;
    std::vector<int> goldRewards_;
    std::vector<int> levelIds_;
};
