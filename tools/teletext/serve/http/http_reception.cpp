// The reception's loop: one wait on the listener, the wake-up and every
// connection waiting for a head, then an accept of whatever waits, a receive
// from each connection that has bytes, and the end of each whose time is up.
// Nothing it does waits on one client: its sends are the short refusals,
// which take what the system takes at once.
#include "tools/teletext/serve/http/http_reception.h"

#include <algorithm>
#include <utility>

#include "tools/teletext/serve/http/http_request.h"

namespace ttx::tool {
namespace {

// The longest wait with no connection to time out. A wake-up ends it
// sooner; the bound keeps a stop prompt should a wake-up be lost, which a
// run under Wine, that once did not stop on Ctrl-C, suggests can happen.
constexpr std::uint32_t longestWaitMs = 250;

// Connections accepted between two receives, far below the bound on one
// address: a connection beyond the bound closes the oldest waiting, and a
// flood of them accepted at once could otherwise close one accepted a moment
// before, whose head had come but was not read yet. The listener stays
// ready, so the rest are accepted after the next wait, which ends at once.
constexpr std::size_t acceptsPerTurn = 16;

std::uint32_t MillisecondsUntil(HttpClock::time_point at, HttpClock::time_point now) {
    if (at <= now) return 0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(at - now).count();
    // Rounded up: a wait that ends just before the time would find nothing due.
    return static_cast<std::uint32_t>(std::min<long long>(left + 1, longestWaitMs));
}

}  // namespace

std::size_t OpenCounts::Total() const {
    std::lock_guard lock(mutex);
    return total;
}

std::size_t OpenCounts::From(std::uint32_t address) const {
    std::lock_guard lock(mutex);
    const auto found = byAddress.find(address);
    return found == byAddress.end() ? 0 : found->second;
}

void OpenCounts::Add(std::uint32_t address) {
    std::lock_guard lock(mutex);
    ++byAddress[address];
    ++total;
}

void OpenCounts::Remove(std::uint32_t address) {
    std::lock_guard lock(mutex);
    const auto found = byAddress.find(address);
    if (found == byAddress.end()) return;
    if (--found->second == 0) byAddress.erase(found);
    --total;
}

OpenConnection::OpenConnection(std::unique_ptr<SocketConnection> accepted, OpenCounts& openCounts)
    : since(HttpClock::now()), socket(std::move(accepted)), counts(&openCounts) {
    counts->Add(socket->Peer());
}

OpenConnection::~OpenConnection() {
    if (socket) counts->Remove(socket->Peer());
}

OpenConnection::OpenConnection(OpenConnection&& other) noexcept
    : received(std::move(other.received)),
      since(other.since),
      served(other.served),
      socket(std::move(other.socket)),
      counts(other.counts) {}

OpenConnection& OpenConnection::operator=(OpenConnection&& other) noexcept {
    if (this == &other) return *this;
    if (socket) counts->Remove(socket->Peer());
    received = std::move(other.received);
    since = other.since;
    served = other.served;
    socket = std::move(other.socket);
    counts = other.counts;
    return *this;
}

Reception::Reception(SocketListener& socketListener, const HttpLimits& serverLimits,
                     OpenCounts& openCounts, Handoff requestHandoff)
    : listener(socketListener),
      limits(serverLimits),
      counts(openCounts),
      handoff(std::move(requestHandoff)) {}

Reception::~Reception() { Stop(); }

void Reception::Start() {
    thread = std::thread([this] { Run(); });
}

void Reception::Stop() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    listener.Close();
    if (thread.joinable()) thread.join();
    waiting.clear();
    // Closed outside the lock: each counts itself out under the counts' own.
    std::vector<OpenConnection> left;
    {
        std::lock_guard lock(mutex);
        left.swap(returned);
    }
}

void Reception::Return(OpenConnection connection) {
    {
        std::lock_guard lock(mutex);
        // After the stop it closes as the argument ends, outside the lock.
        if (stopping) return;
        connection.since = HttpClock::now();
        returned.push_back(std::move(connection));
    }
    listener.Wake();
}

std::uint64_t Reception::Refused() const {
    std::lock_guard lock(mutex);
    return refused;
}

void Reception::Run() {
    std::vector<SocketConnection*> sockets;
    std::vector<bool> ready;
    for (;;) {
        {
            std::lock_guard lock(mutex);
            if (stopping) return;
        }
        sockets.clear();
        for (const OpenConnection& connection : waiting) sockets.push_back(&connection.Socket());
        listener.Wait(sockets, TimeToFirstExpiry(HttpClock::now()), ready);
        const HttpClock::time_point now = HttpClock::now();
        // Those that stay, in the order they came: the first is the oldest.
        std::vector<OpenConnection> kept;
        kept.reserve(waiting.size());
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            if (ready[i] && !ReceiveFrom(waiting[i], now)) continue;
            // Whatever came: a client that sends a byte before each wait
            // ends is timed out all the same.
            if (Expired(waiting[i], now)) continue;
            kept.push_back(std::move(waiting[i]));
        }
        waiting = std::move(kept);
        TakeReturned();
        AcceptWaiting(now);
    }
}

// A returned connection may hold the start of its next head already.
void Reception::TakeReturned() {
    std::vector<OpenConnection> taken;
    {
        std::lock_guard lock(mutex);
        taken.swap(returned);
    }
    for (OpenConnection& connection : taken) {
        if (connection.received.empty() || TakeHead(connection)) {
            waiting.push_back(std::move(connection));
        }
    }
}

void Reception::AcceptWaiting(HttpClock::time_point now) {
    for (std::size_t turn = 0; turn < acceptsPerTurn; ++turn) {
        std::unique_ptr<SocketConnection> socket = listener.Accept();
        if (!socket) return;
        const std::uint32_t address = socket->Peer();
        OpenConnection connection(std::move(socket), counts);
        connection.since = now;
        // Itself counted already: room is for one more than the bound.
        if (AboveBound(address) || counts.Total() > limits.connections) {
            if (!MakeRoomFor(address)) {
                Refuse(connection, 503, "too many connections");
                continue;
            }
        }
        waiting.push_back(std::move(connection));
    }
}

// Closes the connection that has waited longest for its head, of those
// from the address when that address is at its bound, else of all. False
// when none waits: every connection open is being served.
bool Reception::MakeRoomFor(std::uint32_t address) {
    const bool byAddress = AboveBound(address);
    const auto oldest =
        std::find_if(waiting.begin(), waiting.end(), [&](const OpenConnection& connection) {
            return !byAddress || connection.Socket().Peer() == address;
        });
    if (oldest == waiting.end()) return false;
    waiting.erase(oldest);
    return true;
}

bool Reception::AboveBound(std::uint32_t address) const {
    const std::size_t bound =
        IsLoopbackPeer(address) ? limits.perLoopbackAddress : limits.perAddress;
    return counts.From(address) > bound;
}

bool Reception::ReceiveFrom(OpenConnection& connection, HttpClock::time_point now) {
    char buffer[4096];
    const std::size_t room =
        maxRequestHeadBytes + 1 - std::min(connection.received.size(), maxRequestHeadBytes);
    const std::ptrdiff_t got = connection.Socket().Receive(buffer, std::min(room, sizeof buffer));
    if (got == SocketConnection::nothingYet) return true;
    if (got <= 0) return false;
    // A kept-alive connection's head is timed from its first byte.
    if (connection.received.empty() && connection.served > 0) connection.since = now;
    connection.received.append(buffer, static_cast<std::size_t>(got));
    return TakeHead(connection);
}

bool Reception::TakeHead(OpenConnection& connection) {
    // Only the head's bytes: what follows it is the next request's.
    const std::size_t length = RequestHeadLength(connection.received);
    const std::string_view head = std::string_view(connection.received).substr(0, length);
    if (HasBareLineFeed(length == 0 ? connection.received : head)) {
        Refuse(connection, 400, "request refused");
        return false;
    }
    if (length == 0) {
        if (connection.received.size() <= maxRequestHeadBytes) return true;
        Refuse(connection, 431, "request refused");
        return false;
    }
    if (length > maxRequestHeadBytes) {
        Refuse(connection, 431, "request refused");
        return false;
    }
    ReceivedRequest request{std::move(connection), std::string(head)};
    request.connection.received.erase(0, length);
    if (!handoff(request)) Refuse(request.connection, 503, "too many requests");
    return false;
}

// A head not whole in its time is answered 408; a connection that sent
// nothing, or a kept-alive one that has waited its time, is just closed.
bool Reception::Expired(const OpenConnection& connection, HttpClock::time_point now) const {
    const bool idle = connection.received.empty() && connection.served > 0;
    const auto due =
        connection.since + std::chrono::milliseconds(idle ? limits.idleMs : limits.headMs);
    if (now < due) return false;
    if (!connection.received.empty()) {
        connection.Socket().Send(ResponseBytes(ErrorResponse(408, "request refused")), 0);
    }
    return true;
}

std::uint32_t Reception::TimeToFirstExpiry(HttpClock::time_point now) const {
    std::uint32_t wait = longestWaitMs;
    for (const OpenConnection& connection : waiting) {
        const bool idle = connection.received.empty() && connection.served > 0;
        const auto due =
            connection.since + std::chrono::milliseconds(idle ? limits.idleMs : limits.headMs);
        wait = std::min(wait, MillisecondsUntil(due, now));
    }
    return wait;
}

void Reception::Refuse(const OpenConnection& connection, int status, const std::string& why) {
    if (status == 503) {
        std::lock_guard lock(mutex);
        ++refused;
    }
    // A short answer fits the socket's buffer: it is sent at once or not at all.
    connection.Socket().Send(ResponseBytes(ErrorResponse(status, why)), 0);
}

}  // namespace ttx::tool
