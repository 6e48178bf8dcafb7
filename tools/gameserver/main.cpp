// gameserver [--http-port N] [--tcp-port N] [--secret TEXT]: see README.md.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "GameServer.h"

int main(int argc, char** argv) {
    int httpPort = 0;
    int tcpPort = 0;
    std::string secret = "reference-server";
    // Options are read as name and value pairs; a port left out stays 0 and goes to start() as
    // such.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        if (opt == "--http-port")
            httpPort = std::atoi(argv[i + 1]);
        else if (opt == "--tcp-port")
            tcpPort = std::atoi(argv[i + 1]);
        else if (opt == "--secret")
            secret = argv[i + 1];
        else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    // Blocked before the server starts, so threads created later inherit the mask and sigwait()
    // below takes the signal instead of it killing the process.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // Writing to a closed connection then fails with an error rather than ending the process.
    signal(SIGPIPE, SIG_IGN);
    gameserver::GameServer server(secret);
    if (!server.start(httpPort, tcpPort)) {
        std::fprintf(stderr, "gameserver: cannot listen on the asked ports\n");
        return 1;
    }
    std::printf("ready http=%d tcp=%d\n", server.httpPort(), server.tcpPort());
    // A piped stdout is buffered, so a waiting reader would not see the line yet.
    std::fflush(stdout);
    int sig = 0;
    sigwait(&set, &sig);
    server.stop();
    return 0;
}
