// SPDX-License-Identifier: GPL-3.0-or-later
// A small X session manager for the end-to-end cases: it speaks the X
// session management protocol (libSM over ICE) to the clients that connect
// to it, as a desktop's session manager does, and lets a case start a
// logout and see how each client answered.
//
//   e2e_session_manager STATE_FILE
//
// Listens on a local socket only and writes the value for SESSION_MANAGER
// to STATE_FILE. Then, on
//   SIGUSR1  asks every client to save itself for a logout, with
//            interaction allowed (SaveYourself: both, shutdown, any, not fast)
//   SIGTERM  ends
// Every event is a line on standard output:
//   listening ID | registered N | save-yourself N shutdown=0|1
//   interact-request N | interact N | interact-done N cancel-shutdown=0|1
//   save-yourself-done N success=0|1 | shutdown-cancelled N | die N | closed N
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <vector>

extern "C" int _IceTransNoListen(const char *protocol);

namespace {

struct Client {
    SmsConn conn = nullptr;
    int number = 0;
    bool registered = false;
    bool shutdownAsked = false;
};

std::set<IceConn> connections; // every open ICE connection
std::map<IceConn, Client *> clients; // those that set up session management
int clientCount = 0;
bool shutdownCancelled = false;
int signalPipe[2] = {-1, -1};

void Say(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::putchar('\n');
    std::fflush(stdout);
}

void Close(IceConn ice)
{
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
}

void Forget(Client *client, IceConn ice)
{
    Say("closed %d", client->number);
    clients.erase(ice);
    SmsCleanUp(client->conn);
    delete client;
}

Status RegisterClient(SmsConn conn, SmPointer data, char *previousId)
{
    auto *client = static_cast<Client *>(data);
    char *id = previousId != nullptr ? previousId : SmsGenerateClientID(conn);
    if (id == nullptr)
        return 0;
    SmsRegisterClientReply(conn, id);
    std::free(id);
    client->registered = true;
    Say("registered %d", client->number);
    // A new client saves its state once, at once, without interaction.
    if (previousId == nullptr) {
        Say("save-yourself %d shutdown=0", client->number);
        SmsSaveYourself(conn, SmSaveLocal, False, SmInteractStyleNone, False);
    }
    return 1;
}

void InteractRequest(SmsConn conn, SmPointer data, int)
{
    auto *client = static_cast<Client *>(data);
    Say("interact-request %d", client->number);
    // One client at a time may interact; this manager never has more than
    // one asking.
    SmsInteract(conn);
    Say("interact %d", client->number);
}

void InteractDone(SmsConn, SmPointer data, Bool cancelShutdown)
{
    auto *client = static_cast<Client *>(data);
    Say("interact-done %d cancel-shutdown=%d", client->number, cancelShutdown ? 1 : 0);
    if (cancelShutdown && client->shutdownAsked && !shutdownCancelled) {
        shutdownCancelled = true;
        for (auto &[ice, other] : clients) {
            if (other->shutdownAsked) {
                Say("shutdown-cancelled %d", other->number);
                SmsShutdownCancelled(other->conn);
                other->shutdownAsked = false;
            }
        }
    }
}

void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool)
{
}

void SaveYourselfPhase2Request(SmsConn conn, SmPointer)
{
    SmsSaveYourselfPhase2(conn);
}

void SaveYourselfDone(SmsConn conn, SmPointer data, Bool success)
{
    auto *client = static_cast<Client *>(data);
    Say("save-yourself-done %d success=%d", client->number, success ? 1 : 0);
    if (client->shutdownAsked && !shutdownCancelled) {
        client->shutdownAsked = false;
        Say("die %d", client->number);
        SmsDie(conn);
    } else {
        SmsSaveComplete(conn);
    }
}

void CloseConnection(SmsConn conn, SmPointer data, int count, char **reasons)
{
    auto *client = static_cast<Client *>(data);
    SmFreeReasons(count, reasons);
    IceConn ice = SmsGetIceConnection(conn);
    Forget(client, ice);
    Close(ice);
}

void SetProperties(SmsConn, SmPointer, int count, SmProp **properties)
{
    for (int i = 0; i < count; ++i)
        SmFreeProperty(properties[i]);
    std::free(properties);
}

void DeleteProperties(SmsConn, SmPointer, int count, char **names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void GetProperties(SmsConn conn, SmPointer)
{
    SmsReturnProperties(conn, 0, nullptr);
}

Status NewClient(SmsConn conn, SmPointer, unsigned long *mask, SmsCallbacks *callbacks, char **)
{
    auto *client = new Client;
    client->conn = conn;
    client->number = ++clientCount;
    clients[SmsGetIceConnection(conn)] = client;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask
            | SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask
            | SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask
            | SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    callbacks->register_client = {RegisterClient, client};
    callbacks->interact_request = {InteractRequest, client};
    callbacks->interact_done = {InteractDone, client};
    callbacks->save_yourself_request = {SaveYourselfRequest, client};
    callbacks->save_yourself_phase2_request = {SaveYourselfPhase2Request, client};
    callbacks->save_yourself_done = {SaveYourselfDone, client};
    callbacks->close_connection = {CloseConnection, client};
    callbacks->set_properties = {SetProperties, client};
    callbacks->delete_properties = {DeleteProperties, client};
    callbacks->get_properties = {GetProperties, client};
    return 1;
}

// No authentication data is set up: clients on the local socket are let in.
Bool AcceptLocal(char *)
{
    return True;
}

// The library's default handlers end the process on a client's error.
void QuietIoError(IceConn)
{
}
void QuietError(IceConn, Bool, int, unsigned long, int, int, IcePointer)
{
}

void WatchConnection(IceConn ice, IcePointer, Bool opening, IcePointer *)
{
    if (opening)
        connections.insert(ice);
    else
        connections.erase(ice);
}

void Logout()
{
    shutdownCancelled = false;
    for (auto &[ice, client] : clients) {
        if (!client->registered)
            continue;
        client->shutdownAsked = true;
        Say("save-yourself %d shutdown=1", client->number);
        SmsSaveYourself(client->conn, SmSaveBoth, True, SmInteractStyleAny, False);
    }
}

void OnSignal(int number)
{
    const char c = static_cast<char>(number);
    [[maybe_unused]] const ssize_t n = write(signalPipe[1], &c, 1);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s STATE_FILE\n", argv[0]);
        return 2;
    }
    char error[256] = {};
    IceSetIOErrorHandler(QuietIoError);
    IceAddConnectionWatch(WatchConnection, nullptr);
    IceSetErrorHandler(QuietError);
    if (!SmsInitialize("brindolia-e2e", "1.0", NewClient, nullptr, AcceptLocal, sizeof error, error)) {
        std::fprintf(stderr, "session manager: %s\n", error);
        return 1;
    }
    // Local sockets only: nothing listens on the network.
    _IceTransNoListen("tcp");
    int count = 0;
    IceListenObj *listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error) || count == 0) {
        std::fprintf(stderr, "session manager: cannot listen: %s\n", error);
        return 1;
    }
    std::vector<IceListenObj> local;
    for (int i = 0; i < count; ++i) {
        char *id = IceGetListenConnectionString(listeners[i]);
        if (std::strncmp(id, "local/", 6) == 0 || std::strncmp(id, "unix/", 5) == 0) {
            IceSetHostBasedAuthProc(listeners[i], AcceptLocal);
            local.push_back(listeners[i]);
        } else {
            std::fprintf(stderr, "session manager: not a local socket: %s\n", id);
            std::free(id);
            IceFreeListenObjs(count, listeners);
            return 1;
        }
        std::free(id);
    }
    char *ids = IceComposeNetworkIdList(static_cast<int>(local.size()), local.data());
    if (FILE *state = std::fopen(argv[1], "w")) {
        std::fprintf(state, "%s\n", ids);
        std::fclose(state);
    } else {
        std::fprintf(stderr, "session manager: cannot write %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    Say("listening %s", ids);
    std::free(ids);

    if (pipe(signalPipe) != 0)
        return 1;
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigaction(SIGUSR1, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    for (;;) {
        std::vector<pollfd> fds;
        fds.push_back({signalPipe[0], POLLIN, 0});
        for (IceListenObj listener : local)
            fds.push_back({IceGetListenConnectionNumber(listener), POLLIN, 0});
        const std::vector<IceConn> open(connections.begin(), connections.end());
        for (IceConn ice : open)
            fds.push_back({IceConnectionNumber(ice), POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents & POLLIN) {
            char c = 0;
            if (read(signalPipe[0], &c, 1) == 1) {
                if (c == SIGUSR1)
                    Logout();
                else
                    break;
            }
        }
        for (size_t i = 0; i < local.size(); ++i) {
            if (!(fds[1 + i].revents & POLLIN))
                continue;
            IceAcceptStatus status;
            // Its set-up messages are read as they come, like any other.
            IceAcceptConnection(local[i], &status);
        }
        for (size_t i = 0; i < open.size(); ++i) {
            if (!(fds[1 + local.size() + i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            IceConn ice = open[i];
            if (connections.count(ice) == 0)
                continue; // closed while reading another
            const IceProcessMessagesStatus status = IceProcessMessages(ice, nullptr, nullptr);
            if (status == IceProcessMessagesIOError) {
                if (clients.count(ice) != 0)
                    Forget(clients[ice], ice);
                Close(ice);
            }
        }
    }
    for (auto &[ice, client] : clients) {
        SmsCleanUp(client->conn);
        delete client;
    }
    clients.clear();
    for (IceConn ice : std::vector<IceConn>(connections.begin(), connections.end()))
        Close(ice);
    IceFreeListenObjs(count, listeners);
    return 0;
}
