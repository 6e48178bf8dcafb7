#pragma once
// The game's door to the multiplayer SDK: start at launch, sign-in, and the room-state functions
// of the four-seat card game (shared through the current room's custom data).
//
// Seats are numbered 0-3 in the order of the room's random sequence; a relative seat r of the
// local player is seat (r + own index) mod 4. Writers do nothing without a room, ignore seats
// outside 0-3, and the relative ones do nothing when the local player is not in the sequence.
#include <map>
#include <string>

class PVPUtils {
public:
    // Once at launch: the app key (setting "sdk_app_key"), the server address, the game's delegate
    // and the bridge to the platform side. Makes no connection: nothing blocks when no server is
    // configured or reachable.
    static void pvpInit();
    static void pvpLoginWithGuest();
    // The start screen's Facebook sign-in: the platform side logs in to Facebook, the SDK signs
    // in to the game server with it and "msgGuestConnectGameServerSuc" follows once connected.
    // 0 when the SDK has no app key (not started): nothing was asked of the platform side.
    static int pvpLoginWithFacebook();
    static void pvpAutoLogin();
    static void pvpCancelMatchOpnnent();
    static void pvpUpdateRoomCustomData(int commandId, int range,
                                        const std::map<std::string, std::string>& pairs);
    static void pvpLeaveRoom();
    static bool pvpIsInRoom();
    static void pvpMatchOpponent() {}
    static void pvpTryToinitCard() {}
    static void pvpOtherPlayerLeaveRoom() {}

    // Relative seat to absolute and back (0 without a room or outside the sequence).
    static int pvpGetRoomRandomSequenceIndex(int relativeSeat);
    static int pvpGetGameTurnOffByRoomSequenceIndex(int absoluteSeat);

    static void pvpRoomUpdatePlayerBidNum(int relativeSeat, int bid);
    static int pvpGetRoomPlayerBidNum(int relativeSeat);
    static void pvpRoomUpdatePlayerCardInfo(int relativeSeat, const std::string& cards, bool flag);
    static std::string pvpGetRoomPlayerCardInfo(int relativeSeat);
    static void pvpRoomUpdateCollectNum(int relativeSeat, int collect);
    static int pvpGetRoomPlayerCollectNum(int relativeSeat);
    static void pvpRoomSetPlayerModeToComputer(int absoluteSeat);
    static bool pvpRoomPlayerIsComputer(int relativeSeat);
    static void pvpRoomClearDeskCard();
    static void pvpRoomUpdatePlayerTurn(int absoluteSeat);
    static int pvpGetRoomPlayerTurn();
    static void pvpRoomCreateBeginPlayer(int sequenceIndex);
    static void pvpRoomNextPlayerPlayCard();
    static void pvpRoomNextPlayerBid();
    static void pvpRoomUpdateBetInGame(long bet);
    static long pvpGetBetInGame();
    static void pvpRoomUpdateRoundNum(int round);
    static int pvpGetRoundNum();
    static void pvpRoomUpdateLastRedScore(int score);
    static void pvpRoomUpdateLastBlueScore(int score);
    static void pvpRoomUpdateLastRedBag(int bag);
    static void pvpRoomUpdateLastBlueBag(int bag);
    static int pvpGetLastRedScore();
    static int pvpGetLastBlueScore();
    static int pvpGetLastRedBag();
    static int pvpGetLastBlueBag();
};
