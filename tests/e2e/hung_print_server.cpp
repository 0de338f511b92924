// SPDX-License-Identifier: GPL-3.0-or-later
// A print server that has hung: it accepts every connection on a local
// socket, reads whatever the client sends and never answers, as a cupsd
// that is stuck or one on a machine gone to sleep does.
//
//   e2e_hung_print_server SOCKET
//
// Prints "listening" once the socket takes connections, then
// "accepted N" for each connection it takes. Ends on SIGTERM.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SOCKET\n", argv[0]);
        return 2;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::strlen(argv[1]) >= sizeof address.sun_path) {
        std::fprintf(stderr, "socket path too long: %s\n", argv[1]);
        return 2;
    }
    std::strcpy(address.sun_path, argv[1]);
    unlink(argv[1]);
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || listen(listener, 64) != 0) {
        std::perror("listen");
        return 1;
    }
    std::printf("listening\n");
    std::fflush(stdout);

    std::vector<pollfd> fds{{listener, POLLIN, 0}};
    int accepted = 0;
    char sink[4096];
    for (;;) {
        if (poll(fds.data(), fds.size(), -1) < 0)
            continue;
        for (size_t i = 1; i < fds.size(); ++i) {
            if (fds[i].revents == 0)
                continue;
            // Read and drop; a client that hangs up is let go.
            if (read(fds[i].fd, sink, sizeof sink) <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
            }
        }
        if (fds[0].revents & POLLIN) {
            const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                fds.push_back({client, POLLIN, 0});
                std::printf("accepted %d\n", ++accepted);
                std::fflush(stdout);
            }
        }
        std::erase_if(fds, [](const pollfd &p) { return p.fd < 0; });
        for (pollfd &p : fds)
            p.revents = 0;
    }
}
