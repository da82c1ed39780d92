/*
 * Runs a real chronyd child process and a threaded in-process UDP responder on loopback, so tests
 * can drive an NTP client against either. Starting chronyd writes its configuration into a fresh
 * temporary directory, spawns it and probes it until it replies; stopping ends the process before
 * deleting the directory. The fake server builds a correct reply to each request it can decode,
 * lets the test's callback alter it, then sends what the callback left. Its sockets are opened
 * before the worker thread starts and closed after that thread is joined.
 */
#include "NetTestSupport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <sstream>

#include "engine/net/ServiceTime.h"

extern char** environ;

namespace shelf::test {
namespace {

// Takes the port in host order. Binding to port 0 lets the kernel pick a free one, which
// getsockname then reads back.
sockaddr_in loopback(uint16_t port, const char* address = "127.0.0.1") {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  inet_pton(AF_INET, address, &a.sin_addr);
  return a;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One blocking client exchange, used only to learn that chronyd is up.
bool answers(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return false;
  timeval tv{0, 100000};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  NtpPacket request;
  request.transmitTime = serviceSecondsToNtp(deviceServiceSeconds());
  const auto bytes = request.encode();
  const sockaddr_in to = loopback(port);
  sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  uint8_t reply[128];
  const ssize_t n = recv(fd, reply, sizeof reply, 0);
  close(fd);
  // The cast keeps the comparison signed: recv returns -1 on a time-out, which as an unsigned size
  // would look like a long reply.
  return n >= ssize_t(NtpPacket::kSize);
}

}  // namespace

uint16_t freeUdpPort(const char* address) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a = loopback(0, address);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

bool pollUntil(const std::function<void()>& step, const std::function<bool()>& done, double limitSeconds) {
  const double end = monotonicSeconds() + limitSeconds;
  // A condition that already holds returns true without a step, and it is tested once more after
  // the last step before the time limit is.
  while (!done()) {
    if (monotonicSeconds() > end) return false;
    step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::string ChronyServer::executable() {
  for (const char* path : {"/usr/sbin/chronyd", "/sbin/chronyd", "/usr/local/sbin/chronyd"}) {
    if (access(path, X_OK) == 0) return path;
  }
  return {};
}

bool ChronyServer::start(uint16_t port, std::string& why) {
  // Ends an earlier child and deletes its directory before m_pid and m_dir are overwritten.
  stop();
  const std::string exe = executable();
  if (exe.empty()) {
    why = "chronyd is not installed (scripts/setup installs chrony)";
    return false;
  }
  std::error_code tmpError;
  std::string pattern = (std::filesystem::temp_directory_path(tmpError) / "shelf-chrony-XXXXXX").string();
  if (tmpError || !mkdtemp(pattern.data())) {
    why = "cannot create a temporary directory for chronyd";
    return false;
  }
  // Once m_dir is set, the failure returns below may leave the directory behind: stop() removes
  // it, from the destructor or the next start.
  m_dir = pattern;
  m_port = port;
  // chronyd drops to its own user after start-up; that user must still write its files here.
  if (geteuid() == 0) {
    if (const passwd* pw = getpwnam("_chrony")) {
      if (chown(m_dir.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
        why = "cannot hand the chronyd directory to _chrony";
        return false;
      }
    }
    chmod(m_dir.c_str(), 0770);
  }
  const std::string conf = m_dir + "/chrony.conf";
  {
    // The inner block closes the stream, and so flushes it, before chronyd is spawned to read the
    // file.
    std::ofstream out(conf);
    // No time source is configured, so "local stratum 8" is what lets chronyd serve its own clock.
    // The command port and socket are off, so it cannot collide with a system chronyd.
    out << fmt::format(
        "port {}\nbindaddress 127.0.0.1\nbindaddress ::1\nallow 127.0.0.1\nallow ::1\nlocal stratum 8\n"
        "cmdport 0\nbindcmdaddress /\npidfile {}/chronyd.pid\ndriftfile {}/drift\n",
        port, m_dir, m_dir);
  }
  const std::string log = m_dir + "/chronyd.log";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Must follow the open of descriptor 1, so that both output streams go to the log.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // -x leaves the system clock alone; -d keeps chronyd in the foreground, so m_pid stays the
  // daemon's own PID.
  std::vector<std::string> args = {exe, "-x", "-d", "-f", conf};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int rc = posix_spawn(&m_pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    m_pid = -1;
    why = fmt::format("cannot start chronyd: error {}", rc);
    return false;
  }
  const double end = monotonicSeconds() + 10.0;
  while (monotonicSeconds() < end) {
    int status = 0;
    // A match means the child has exited and been reaped. m_pid is then cleared so that stop()
    // cannot signal a PID the system has reused.
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_pid = -1;
      why = "chronyd exited at start: " + readFile(log);
      return false;
    }
    if (answers(port)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Read the log before stop() deletes it.
  why = "chronyd did not answer within 10 s: " + readFile(log);
  stop();
  return false;
}

void ChronyServer::stop() {
  // The guard matters: kill with -1 would signal every process the caller may signal.
  if (m_pid > 0) {
    kill(m_pid, SIGTERM);
    const double end = monotonicSeconds() + 5.0;
    int status = 0;
    while (waitpid(m_pid, &status, WNOHANG) != m_pid) {
      if (monotonicSeconds() > end) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_pid = -1;
  }
  if (!m_dir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
    m_dir.clear();
  }
}

NtpPacket goodReply(const NtpPacket& request, double offsetSeconds) {
  NtpPacket p;
  p.leap = 0;
  p.version = request.version;
  p.mode = 4;
  p.stratum = 2;
  p.precision = -20;
  p.referenceId = 0x7f000001;
  // One clock reading serves all three timestamps, so the transmit time never falls before the
  // receive time.
  const uint64_t now = serviceSecondsToNtp(deviceServiceSeconds() + offsetSeconds);
  p.referenceTime = now;
  p.originateTime = request.transmitTime;
  p.receiveTime = now;
  p.transmitTime = now;
  return p;
}

FakeNtpServer::FakeNtpServer(std::function<void(FakeReply&)> shape, double offsetSeconds)
    : m_offset(offsetSeconds), m_shape(std::move(shape)) {
  m_fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a = loopback(0);
  bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
  m_port = ntohs(a.sin_port);
  m_otherFd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in b = loopback(0);
  bind(m_otherFd, reinterpret_cast<sockaddr*>(&b), sizeof b);
  // Started last, because run() uses the sockets, the offset and the callback at once.
  m_thread = std::thread([this] { run(); });
}

FakeNtpServer::~FakeNtpServer() {
  // run() sees the flag after at most one 20 ms poll when idle; joining first keeps it from using
  // closed descriptors.
  m_stop = true;
  m_thread.join();
  close(m_fd);
  close(m_otherFd);
}

void FakeNtpServer::run() {
  while (!m_stop) {
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    uint8_t buffer[256];
    sockaddr_in from{};
    socklen_t fromLen = sizeof from;
    const ssize_t n = recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
    const auto request = NtpPacket::decode(buffer, n > 0 ? size_t(n) : 0);
    if (!request) continue;
    // Counted before shaping, so a request left unanswered by a silent reply counts too.
    ++m_requests;
    FakeReply reply;
    reply.packet = goodReply(*request, m_offset);
    if (m_shape) m_shape(reply);
    const auto* to = reinterpret_cast<const sockaddr*>(&from);
    for (const NtpPacket& extra : reply.before) {
      const auto bytes = extra.encode();
      sendto(m_fd, bytes.data(), bytes.size(), 0, to, fromLen);
    }
    if (reply.silent) continue;
    const auto header = reply.packet.encode();
    // A length of 47 sends 47 header bytes and drops the trailer, which would otherwise fill the
    // packet up again.
    std::vector<uint8_t> bytes(header.begin(), header.begin() + std::min(reply.length, header.size()));
    if (reply.length >= header.size()) bytes.insert(bytes.end(), reply.trailer.begin(), reply.trailer.end());
    sendto(reply.fromOtherPort ? m_otherFd : m_fd, bytes.data(), bytes.size(), 0, to, fromLen);
  }
}

}  // namespace shelf::test
