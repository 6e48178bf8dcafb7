#pragma once
// The SDK's face towards the game: the current player, lobby, room and player infos, and the
// delegate that receives every result. GetInstance() is the game's one manager; tests that play
// several clients in one process give each client a manager of its own.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "IPVPDelegate.h"
#include "PVPObjects.h"

namespace PVPSdk {

class PVPManager {
public:
    static PVPManager* GetInstance();
    PVPManager() = default;

    // Passes the app key to PVP::Config::Init.
    void Init(const std::string& appKey);
    // Takes the whole SDK log text and empties the log.
    void getDebugMessage(std::string& out);

    IPVPDelegate* GetDelegate() const { return delegate_; }
    void SetDelegate(IPVPDelegate* d) { delegate_ = d; }

    const std::string version = "0.1.1";
    std::unique_ptr<Player> player;
    bool isMatching = false;
    eng::RefPtr<Lobby> lobby;
    eng::RefPtr<Room> room;
    eng::RefPtr<LocalAppPlayer> localPlayer;
    std::map<uint64_t, eng::RefPtr<AppPlayerInfo>> playerInfos;

    void dropLobby() { lobby.reset(); }
    void dropRoom();
    void setRoom(Room* r);
    // Publishes the player and room ids to the SDK log.
    void publishContext();

private:
    IPVPDelegate* delegate_ = nullptr;
};

}  // namespace PVPSdk
