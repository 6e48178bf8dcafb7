#pragma once
// The kinds of the one message board (ui/TipBoard.h), each with its text and buttons. Screens and
// the hole ask for a board by kind: the hole through ui/SceneFlow.h.
enum class TipType : int {
    RestartHole = 0,     // yes: "msgRestart" (the board goes with the hole scene)
    NotEnoughGold = 1,   // yes: "msgOpenShop"
    BuyClub = 2,         // yes: "msgBuyClub"
    NeedNetwork = 3,     // OK only
    VideoNotReady = 4,   // OK only
    FeatureLocked = 5,   // OK only
    BuyUndo = 6,         // yes: "msgBuyUndo"
    ExitGame = 7,        // yes: leave the course for the home screen
    PurchaseFailed = 8,  // yes: buy the failed product again; grey no
    NotEnoughClub = 9,   // yes: "msgOpenShopClub"
    SyncFailed = 10,     // OK only
    Notice = 100,        // OK only, its text given by the caller (createNotice); not a numbered kind
};
