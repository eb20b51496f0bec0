/*
 * Relays loopback TCP connections to a server port and cuts the line once the server has sent more
 * than a set number of bytes. The constructor opens the listening socket and a wake pipe, then
 * starts a thread that runs Serve, which owns every accepted connection. The byte count is shared
 * by all connections, so several short replies use up the limit together. The destructor stops the
 * thread through the pipe before it closes the descriptors that thread polls.
 */
#include "test_support/cutting_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

int ConnectTo(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

}  // namespace

// The address leaves the port at zero, so the system picks a free one and getsockname reads it
// back into m_port. If a step fails, no thread starts, and the destructor only closes what was
// opened.
CCuttingProxy::CCuttingProxy(int targetPort, std::size_t limit, bool once)
    : m_targetPort(targetPort), m_limit(limit), m_bOnce(once) {
  m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(m_listener, 8) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
      ::pipe(m_wake) != 0)
    return;
  m_port = ntohs(address.sin_port);
  m_thread = std::thread([this] { Serve(); });
}

CCuttingProxy::~CCuttingProxy() {
  if (m_thread.joinable()) {
    [[maybe_unused]] const ssize_t n = ::write(m_wake[1], "x", 1);
    m_thread.join();
  }
  for (int fd : {m_listener, m_wake[0], m_wake[1]})
    if (fd >= 0) ::close(fd);
}

// One thread, one poll over every pair: what comes from the client goes to
// the server as it is; what comes from the server goes to the client until
// the limit, where both ends are closed.
void CCuttingProxy::Serve() {
  struct Pair {
    int client, server;
  };
  std::vector<Pair> pairs;
  std::size_t fromServer = 0;
  char buffer[16384];
  for (;;) {
    // Wake pipe and listener come first, so pair i has its client at 2 + 2i and its server at 3 +
    // 2i: pair 1 is at 4 and 5.
    std::vector<pollfd> fds = {{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
    for (const Pair& p : pairs) {
      fds.push_back({p.client, POLLIN, 0});
      fds.push_back({p.server, POLLIN, 0});
    }
    if (::poll(fds.data(), fds.size(), -1) < 0) continue;
    if (fds[0].revents) break;
    std::vector<Pair> alive;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      Pair p = pairs[i];
      bool open = true;
      for (int side = 0; side < 2 && open; ++side) {
        if (!(fds[2 + 2 * i + side].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const int from = side == 0 ? p.client : p.server, to = side == 0 ? p.server : p.client;
        ssize_t n = ::read(from, buffer, sizeof buffer);
        // End of stream or an error on one side closes both; there is no half-open state.
        if (n <= 0) {
          open = false;
          break;
        }
        if (side == 1 && !(m_bOnce && m_bCut)) {
          const std::size_t limit = m_limit;
          // With a limit of 100 and 80 bytes passed, a read of 50 finds room for 20: those are
          // sent, then the pair closes. Reaching exactly 100 cuts nothing until another byte
          // comes.
          const std::size_t room = limit > fromServer ? limit - fromServer : 0;
          if (static_cast<std::size_t>(n) > room) {
            n = static_cast<ssize_t>(room);
            open = false;
            m_bCut = true;
          }
          fromServer += static_cast<std::size_t>(n);
          m_nFromServer = fromServer;
        }
        // send may take only part of the data; MSG_NOSIGNAL turns a vanished peer into an error
        // instead of a SIGPIPE.
        for (ssize_t done = 0; done < n;) {
          const ssize_t w = ::send(to, buffer + done, static_cast<std::size_t>(n - done), MSG_NOSIGNAL);
          if (w <= 0) {
            open = false;
            break;
          }
          done += w;
        }
      }
      if (open) {
        alive.push_back(p);
      } else {
        ::close(p.client);
        ::close(p.server);
      }
    }
    // A connection accepted now is polled from the next round on.
    if (fds[1].revents & POLLIN) {
      const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
      // After the cut, new clients are closed at once, unless m_bOnce is set: then they are
      // relayed without a limit.
      const int server = client >= 0 && (m_bOnce || !m_bCut) ? ConnectTo(m_targetPort) : -1;
      if (server >= 0) alive.push_back({client, server});
      else if (client >= 0) ::close(client);
    }
    pairs = std::move(alive);
  }
  for (const Pair& p : pairs) {
    ::close(p.client);
    ::close(p.server);
  }
}
