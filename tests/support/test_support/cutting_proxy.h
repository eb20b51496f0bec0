// A TCP relay on the loopback that forwards to a server and cuts the
// connection once the server has sent a given number of bytes through it:
// a link that drops at a chosen point of a conversation.
#pragma once
#include <atomic>
#include <cstddef>
#include <thread>

class CCuttingProxy {
 public:
  // Relays to 127.0.0.1:targetPort; cuts the connection that carries the
  // server's byte number `limit`. Then, unless the cut is only once, every
  // connection is refused: the server is out of reach for the rest of the
  // test.
  CCuttingProxy(int targetPort, std::size_t limit, bool once = false);
  ~CCuttingProxy();
  CCuttingProxy(const CCuttingProxy&) = delete;
  CCuttingProxy& operator=(const CCuttingProxy&) = delete;

  // Moves the cut to `more` bytes of the server past what it relayed so
  // far: a cut at a command chosen while the link is quiet.
  void CutAfter(std::size_t more) { m_limit = m_nFromServer + more; }

  int Port() const { return m_port; }
  bool Cut() const { return m_bCut; }
  // The server's bytes relayed so far.
  std::size_t FromServer() const { return m_nFromServer; }

 private:
  void Serve();

  int m_targetPort;
  std::atomic<std::size_t> m_limit;
  bool m_bOnce;
  int m_listener = -1;
  int m_port = 0;
  int m_wake[2] = {-1, -1};
  std::atomic<bool> m_bCut{false};
  std::atomic<std::size_t> m_nFromServer{0};
  std::thread m_thread;
};
