// The saved hole's text form: what encode writes decode reads back whole; every other text is
// refused with its reason and nothing half read. The tables' mark follows every cell the hole is
// dealt from, and nothing else.
#include <gtest/gtest.h>

#include "common/DataSourceCSV.h"
#include "common/DataTableCSV.h"
#include "manager/SavedHole.h"

namespace {

// A hole with something in every part, and parts that agree as decode demands: three level ids and
// three pars, one finished hole in cardsLeft and so holeIndex 1, which is level 402. The deal
// number is the largest 32-bit int and the table's mark needs all 64 bits, so a narrower type on
// the way would show.
SavedHole sample() {
    SavedHole h;
    h.levelId = 402;
    h.dealNumber = 2147483647;
    h.tablesMark = 0x0123456789abcdefull;
    h.run.course = 3;
    h.run.courseId = 4;
    h.run.holeCount = 3;
    h.run.levelIds = {401, 402, 403};
    h.run.pars = {3, 4, 2};
    h.run.cardsLeft = {5};
    h.run.holeIndex = 1;
    h.run.star2 = -3;
    h.run.star3 = -6;
    // The lowest and the highest iron, written as "irons":[2,9].
    h.startBag.iron[2] = h.startBag.iron[9] = true;
    h.startBag.golden = 3;
    // Every kind of move at least once. In the text a move is a pair of kind and value: the tap on
    // card 17 is [1,17], the draw [2,0], the club [3,9].
    h.moves = {{rules::MoveKind::Draw, 0}, {rules::MoveKind::Tap, 17}, {rules::MoveKind::Club, 9},
               {rules::MoveKind::Club, 0}, {rules::MoveKind::Undo, 0}, {rules::MoveKind::AddCards, 0}};
    // The bag as it is before the move at place 3, now with iron 5 too. With six moves the last
    // place allowed is 5, which is why a case below is refused for a 6.
    h.bagChanges = {{3, h.startBag}};
    h.bagChanges[0].bag.iron[5] = true;
    h.bag = h.startBag;
    h.bag.golden = 2;
    // The two shoot counters, the stage and rewardNum differ enough to be told apart in the text,
    // where they stand together as "shot":[1,2,1,1].
    h.check = {.undoSteps = 4,
               .shootCount = 1,
               .shootStage = 2,
               .shootTotal = 1,
               .rewardNum = 1,
               .addCardTimes = 1,
               .hasFreeUndo = false,
               .remaining = 20,
               .table = 0xfedcba9876543210ull};
    return h;
}

// The sample's text with one piece replaced.
std::string edited(const std::string& from, const std::string& to) {
    // Only the first occurrence is replaced. A piece that is not in the text fails the test and
    // leaves the text as it was, so a case cannot go stale unnoticed when the format changes.
    std::string text = encodeSavedHole(sample());
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(SavedHole, WhatIsWrittenReadsBackWhole) {
    const SavedHole h = sample();
    // Filled with the reason when decode refuses, so that a failure here says what it did not
    // like.
    std::string why;
    const std::optional<SavedHole> back = decodeSavedHole(encodeSavedHole(h), &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(*back, h);
    EXPECT_EQ(h.label(), "Course 4, Hole 2");
    // The same hole in a daily run is named by the daily level, not the course. In both labels the
    // hole number is holeIndex + 1, so 1 reads as Hole 2.
    SavedHole daily = h;
    daily.run.daily = true;
    daily.run.dailyLevel = 2;
    EXPECT_EQ(daily.label(), "Daily 2, Hole 2");
}

TEST(SavedHole, AnyOtherTextIsRefusedWithItsReason) {
    // Each case spoils one thing, and the reason is only a part of the expected message. Among the
    // edges are a number too big for 64 bits, a card id of 0, a rank of 1 where irons begin at 2,
    // and an empty cardsLeft, which makes the next hole the first while holeIndex says 1.
    const struct {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"empty", "", "not JSON"},
        {"cut short", encodeSavedHole(sample()).substr(0, 80), "not JSON"},
        {"a list", "[1,2]", "not a JSON object"},
        {"another version", edited("\"version\":1", "\"version\":2"), "version 2"},
        {"no deal", edited("\"deal\":", "\"dael\":"), "\"deal\" is missing"},
        {"a level of 0", edited("\"level\":402", "\"level\":0"), "\"level\" is out of range"},
        {"a mark not hex", edited("0123456789abcdef", "0123456789abcdeg"), "\"tables\""},
        {"an unknown move", edited("[1,17]", "[6,17]"), "a move is not known"},
        {"a tap on no card", edited("[1,17]", "[1,0]"), "a move is not known"},
        {"a club of rank 1", edited("[3,9]", "[3,1]"), "a move is not known"},
        {"a draw with a value", edited("[2,0]", "[2,5]"), "a move is not known"},
        {"a move of three", edited("[1,17]", "[1,17,1]"), "[kind, value]"},
        {"a huge number", edited("[1,17]", "[1,99999999999999999999]"), "a move is not"},
        {"an iron twice", edited("\"irons\":[2,9]", "\"irons\":[2,2]"), "an iron is listed twice"},
        {"an iron 10", edited("\"irons\":[2,9]", "\"irons\":[10]"), "\"irons\""},
        {"a hole not the run's next", edited("\"cardsLeft\":[5]", "\"cardsLeft\":[]"),
         "not the run's next hole"},
        {"pars and holes apart", edited("\"pars\":[3,4,2]", "\"pars\":[3,4]"), "differ in number"},
        {"a flag that is a number", edited("\"freeUndo\":false", "\"freeUndo\":0"), "\"freeUndo\""},
        {"a bag change after the moves", edited("\"bagChanges\":[[3,", "\"bagChanges\":[[6,"),
         "not before a later move"},
        {"three shot counters", edited("\"shot\":[1,2,1,1]", "\"shot\":[1,2,1]"), "four counters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // New for every case, so that the reason of the case before cannot satisfy this one.
        std::string why;
        EXPECT_FALSE(decodeSavedHole(c.text, &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

TEST(SavedHole, TheTablesMarkFollowsEveryCellTheHoleIsDealtFrom) {
    // Each table opens with three heading lines, the column names, their types and their short
    // names; the data rows come after them.
    const std::string levelHead =
        "id,course,par,guide,tutorial,name\nint,int,int,int,int,string\nk,c,p,g,t,n\n";
    const std::string cardHead =
        "key,level,n,id,faceup,covers,rank,x,y,depth,rotation,type,glares\n"
        "int,int,int,int,int,string,int,float,float,float,float,string,string\n"
        "k,l,n,i,u,c,r,x,y,z,o,t,g\n";
    const std::string chapterHead =
        "key,id,name,present,base,s2,s3,x,holes\n"
        "int,int,string,int,int,int,int,int,string\n"
        "k,i,n,p,b,s2,s3,x,h\n";
    const std::string levels = levelHead + "501,5,3,0,0,a\n502,5,4,0,0,b\n";
    // Two cards of hole 501 and one of hole 502, so that a change can be made on either side of
    // what the mark covers.
    const std::string cards = cardHead +
                              "50101,501,1,1,1,-1,0,100,100,0,0,N,0\n"
                              "50102,501,2,2,0,1,0,200,100,0,0,N,0\n"
                              "50201,502,1,1,1,-1,0,100,100,0,0,N,0\n";
    const std::string chapters = chapterHead + "10005,5,five,1,0,-1,-3,0,501~502\n";
    // Loads new tables for every call and marks hole 501. The course counts from 0, as in
    // sample(), so 4 stands for the row with id 5.
    auto mark = [](const std::string& l, const std::string& c, const std::string& ch, int course = 4) {
        DataTableCSV lt, ct, cht;
        lt.loadFromMemory(l, nullptr);
        ct.loadFromMemory(c, nullptr);
        cht.loadFromMemory(ch, nullptr);
        return tablesMarkOf(lt, ct, cht, 501, course);
    };
    // Works on its own copy of the text. A piece that is not found makes replace throw
    // std::out_of_range, so a mistyped one cannot pass as an unchanged table.
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    const uint64_t base = mark(levels, cards, chapters);
    // The same texts loaded a second time must give the same mark, or a saved hole would never fit
    // its own tables after a restart.
    EXPECT_EQ(mark(levels, cards, chapters), base);
    // What the hole is dealt from.
    EXPECT_NE(mark(replaced(levels, "501,5,3", "501,5,2"), cards, chapters), base) << "its par";
    // One cell changes: the x of the second card goes from 200 to 210.
    EXPECT_NE(mark(levels, replaced(cards, "50102,501,2,2,0,1,0,200", "50102,501,2,2,0,1,0,210"), chapters),
              base)
        << "a card's place";
    EXPECT_NE(mark(levels, cards + "50103,501,3,3,1,-1,0,300,100,0,0,N,0\n", chapters), base)
        << "a card more";
    // The same two holes in the other order, so the order counts and not just which holes the
    // course has.
    EXPECT_NE(mark(levels, cards, replaced(chapters, "501~502", "502~501")), base) << "the course's holes";
    EXPECT_NE(mark(levels, cards, chapters, 3), base) << "another course";
    // What it is not.
    EXPECT_EQ(mark(replaced(levels, "502,5,4", "502,5,5"), cards, chapters), base) << "another hole's row";
    // Card 50201 lies on hole 502, so moving it must leave a saved hole 501 valid.
    EXPECT_EQ(mark(levels, replaced(cards, "50201,502,1,1,1,-1,0,100", "50201,502,1,1,1,-1,0,120"), chapters),
              base)
        << "another hole's card";
}

}  // namespace
