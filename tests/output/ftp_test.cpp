// FTP upload: password scrambling, the connection files, the order of client calls, and real
// uploads to a pyftpdlib server on 127.0.0.1.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "output/ftp_connections.h"
#include "output/ftp_password.h"
#include "output/ftp_upload.h"
#include "platform/ini_file.h"
#include "support/test_env.h"

namespace qv {
namespace {

// For a password of n bytes the scrambled text is n/3*4 characters, plus n%3+1 when bytes are left
// over. For example, "s3cr3t!" has 7 bytes and gives 2*4 + 1 + 1 = 10. Only letters, digits, '+'
// and '_' are used. Any password longer than two bytes must not appear in its own scrambled text.
TEST(FtpPassword, RoundTripsAndIsNotThePlainText) {
  const std::string cases[] = {"", "a", "ab", "abc", "abcd", "s3cr3t!", "p\xC3\xA4ss w=rd;[x]", std::string(50, 'z')};
  for (const std::string& pw : cases) {
    const std::string text = ScramblePassword(pw);
    EXPECT_EQ(text.size(), pw.size() / 3 * 4 + (pw.size() % 3 ? pw.size() % 3 + 1 : 0)) << pw;
    for (char c : text) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '_') << pw;
    if (pw.size() > 2) {
      EXPECT_EQ(text.find(pw), std::string::npos) << pw;
    }
    EXPECT_EQ(UnscramblePassword(text), pw) << pw;
  }
  EXPECT_EQ(ScramblePassword(""), "");
  // Changing only the last byte changes the output.
  EXPECT_NE(ScramblePassword("aaaa"), ScramblePassword("aaab"));
}

TEST(FtpRemotePath, Table) {
  // Joins the folder and the name with exactly one slash. An empty folder gives the bare name, and
  // a leading slash is kept.
  EXPECT_EQ(FtpRemotePath("pub", "a.txt"), "pub/a.txt");
  EXPECT_EQ(FtpRemotePath("pub/", "a.txt"), "pub/a.txt");
  EXPECT_EQ(FtpRemotePath("", "a.txt"), "a.txt");
  EXPECT_EQ(FtpRemotePath("/srv/x", "b"), "/srv/x/b");
}

// Descriptions keep the order they were first saved in. Saving under an existing description
// replaces that entry in place. Removing an entry leaves the others in order.
TEST(FtpConnections, SaveLoadOverwriteRemoveAndPrivateFiles) {
  const auto dir = test::FreshDir("ftp_conn") / "Quirvane";
  FtpConnections store(dir);
  EXPECT_TRUE(store.descriptions().empty());
  FtpConnection a{"work", "ftp.example.org", "2121", "me", "pw1", 2, "fw", "1080", "fwuser", "fwpw"};
  FtpConnection b{"home", "h", "21", "u", "", 0, "", "", "", ""};
  ASSERT_TRUE(store.save(a));
  ASSERT_TRUE(store.save(b));
  EXPECT_EQ(store.descriptions(), (std::vector<std::string>{"work", "home"}));
  EXPECT_EQ(store.load("work"), a);
  EXPECT_EQ(store.load("home").password, "");

  // The password is not stored readable; the file and the last-used file are the user's alone.
  const std::string text = test::ReadFileBytes(store.connectionsFile());
  EXPECT_EQ(text.find("pw1"), std::string::npos);
  // An empty password is written as a key with nothing after it, and the line ends in CRLF.
  EXPECT_NE(text.find("pw=\r\n"), std::string::npos) << text;
  ASSERT_TRUE(store.saveLast({"work", "pub/"}));
  // Both the connections file and the last-used file are checked for owner-only access (0600).
  for (const auto& f : {store.connectionsFile(), store.lastFile()}) {
    struct stat st {};
    ASSERT_EQ(::stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << f;
  }
  EXPECT_EQ(store.last().description, "work");
  EXPECT_EQ(store.last().subdir, "pub/");
  EXPECT_NE(test::ReadFileBytes(store.lastFile()).find("[Last Ftp]"), std::string::npos);

  a.host = "other";  // saving under an existing description overwrites it
  ASSERT_TRUE(store.save(a));
  EXPECT_EQ(store.descriptions().size(), 2u);
  EXPECT_EQ(store.load("work").host, "other");
  ASSERT_TRUE(store.remove("work"));
  EXPECT_EQ(store.descriptions(), (std::vector<std::string>{"home"}));
}

// In this hand-written ftp.ini, a non-numeric FWMode loads as 0. The firewall password is stored
// scrambled and comes back plain. Keys that are not present load as empty strings.
TEST(FtpConnections, ModeNotANumberLoadsAsZeroAndMissingKeysAreEmpty) {
  const auto dir = test::FreshDir("ftp_bad");
  test::WriteFileBytes(dir / "ftp.ini", "[x]\r\nhost=h\r\nFWMode=abc\r\nFWPassword=" + ScramblePassword("fp") +
                                            "\r\nFWUsername=fu\r\n");
  const FtpConnection c = FtpConnections(dir).load("x");
  EXPECT_EQ(c.fwMode, 0);
  EXPECT_EQ(c.fwPassword, "fp");
  EXPECT_EQ(c.fwUsername, "fu");
  EXPECT_EQ(c.port, "");
  EXPECT_EQ(c.user, "");
}

// Records the calls a client gets.
class RecordingClient final : public FtpClient {
 public:
  std::vector<std::string> calls;
  // These choose what login and storeFile return, so each failure path can be driven.
  bool loginOk = true, storeOk = true;
  void setTarget(const std::string& h, const std::string& p, const std::string& u, const std::string& pw) override {
    calls.push_back("target " + h + ":" + p + " " + u + "/" + pw);
  }
  void setTimeoutMs(int ms) override { calls.push_back("timeout " + std::to_string(ms)); }
  void setPassive(bool on) override { calls.push_back(on ? "passive" : "active"); }
  void setBinary(bool on) override { calls.push_back(on ? "binary" : "ascii"); }
  void setFirewall(int mode, const std::string& h, const std::string& p, const std::string& u,
                   const std::string& pw) override {
    calls.push_back("firewall " + std::to_string(mode) + " " + h + ":" + p + " " + u + "/" + pw);
  }
  bool login() override {
    calls.push_back("login");
    return loginOk;
  }
  bool storeFile(const std::string& local, const std::string& remote,
                 const std::function<bool(long long, long long)>& progress) override {
    calls.push_back("store " + local + " -> " + remote);
    // Reports one halfway point so the test can see how RunFtpUpload turns bytes into percent.
    progress(50, 100);
    return storeOk;
  }
  void logout() override { calls.push_back("logout"); }
  std::string lastError() const override { return "reason"; }
};

// The client gets its settings (target, a 10000 ms timeout, passive, binary, firewall) before
// login, and logout comes last. The progress callback sees 10, then 54 for the client's 50 of 100,
// then 100.
TEST(RunFtpUpload, CallsTheClientInOrderAndReportsEachFailure) {
  FtpUploadRequest r;
  r.connection = {"d", "h", "21", "u", "p", 1, "fh", "8080", "fu", "fp"};
  r.localFile = "/tmp/a.txt";
  r.remoteName = "a.txt";
  r.subdir = "pub";
  r.binary = true;
  RecordingClient ok;
  std::vector<int> seen;
  EXPECT_EQ(RunFtpUpload(ok, r, [&](int p) { seen.push_back(p); return true; }), FtpUploadResult::Done);
  EXPECT_EQ(ok.calls, (std::vector<std::string>{"target h:21 u/p", "timeout 10000", "passive", "binary",
                                                "firewall 1 fh:8080 fu/fp", "login",
                                                "store /tmp/a.txt -> pub/a.txt", "logout"}));
  EXPECT_EQ(seen, (std::vector<int>{10, 54, 100}));

  RecordingClient refused;
  refused.loginOk = false;
  std::string why;
  EXPECT_EQ(RunFtpUpload(refused, r, {}, &why), FtpUploadResult::LoginFailed);
  // Logout is called even when login fails, and lastError fills the reason.
  EXPECT_EQ(refused.calls.back(), "logout");
  EXPECT_EQ(why, "reason");
  EXPECT_STREQ(FtpUploadMessage(FtpUploadResult::LoginFailed), "could not log in with login details provided");

  RecordingClient failing;
  failing.storeOk = false;
  EXPECT_EQ(RunFtpUpload(failing, r, {}), FtpUploadResult::StoreFailed);
  EXPECT_EQ(failing.calls.back(), "logout");
  EXPECT_STREQ(FtpUploadMessage(FtpUploadResult::StoreFailed), "problem uploading, check file path");

  RecordingClient cancelled;
  // The callback returns false once progress reaches 50 or more, which happens at 54, so the
  // upload reports Cancelled.
  EXPECT_EQ(RunFtpUpload(cancelled, r, [](int p) { return p < 50; }), FtpUploadResult::Cancelled);

  // Blanks host, port and user one at a time through a member pointer. Any one of them blank gives
  // MissingField before the client is called at all.
  for (auto blank : {&FtpConnection::host, &FtpConnection::port, &FtpConnection::user}) {
    FtpUploadRequest missing = r;
    missing.connection.*blank = "";
    RecordingClient none;
    EXPECT_EQ(RunFtpUpload(none, missing, {}), FtpUploadResult::MissingField);
    EXPECT_TRUE(none.calls.empty());
  }
  FtpUploadRequest noFile = r;
  noFile.localFile = "";
  RecordingClient none;
  EXPECT_EQ(RunFtpUpload(none, noFile, {}), FtpUploadResult::MissingField);
  EXPECT_STREQ(FtpUploadMessage(FtpUploadResult::MissingField), "A required field was left blank. Cannot upload.");
}

// ---- a real server -------------------------------------------------------------------------

int FreePort() {
  // Binds port 0 on loopback so the system picks a free port, reads that port back, and closes the
  // socket.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

// The connect only succeeds when something is accepting connections on that port.
bool Listening(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

// Each test gets a freshly forked pyftpdlib server. It serves the root folder with write access to
// user "tester" with password "secret", and its output goes to a log. SetUp waits until the port
// accepts connections, and TearDown ends the server with SIGTERM and waits for it.
class FtpServer : public ::testing::Test {
 protected:
  void SetUp() override {
    // When the test is skipped here, pid_ stays -1, so TearDown signals nothing.
    if (::access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "/usr/bin/python3 is missing";
    root_ = test::FreshDir("ftp_root");
    std::filesystem::create_directories(root_ / "pub");
    port_ = FreePort();
    pid_ = ::fork();
    // Only the child process runs this branch; it never returns from execl, or exits with 127.
    if (pid_ == 0) {
      const std::string port = std::to_string(port_);
      const std::string dir = root_.string();
      // The server's debug log lists every command it got.
      const int log = ::open(logFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(log, 1);
      ::dup2(log, 2);
      ::execl("/usr/bin/python3", "python3", "-m", "pyftpdlib", "-D", "-i", "127.0.0.1", "-p", port.c_str(), "-w", "-d",
              dir.c_str(), "-u", "tester", "-P", "secret", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Polls up to 100 times, 50 ms apart, so the server has about five seconds to start.
    for (int i = 0; i < 100 && !Listening(port_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(Listening(port_)) << "pyftpdlib did not start on port " << port_;
  }
  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  FtpUploadRequest request(const std::string& local, const std::string& subdir, bool binary) {
    FtpUploadRequest r;
    r.connection.host = "127.0.0.1";
    r.connection.port = std::to_string(port_);
    r.connection.user = "tester";
    r.connection.password = "secret";
    r.localFile = local;
    r.remoteName = std::filesystem::path(local).filename().string();
    r.subdir = subdir;
    r.binary = binary;
    return r;
  }
  // The log sits in the parent of the served root, so it is outside the folders the uploads write
  // to.
  std::filesystem::path logFile() const { return root_.parent_path() / "ftpd.log"; }
  std::filesystem::path root_;
  int port_ = 0;
  pid_t pid_ = -1;
};

// The pattern (i*7)&0xFF steps by an odd number, so it covers all 256 byte values, CR and LF
// included. A binary upload must keep every byte, and progress must end at 100.
TEST_F(FtpServer, UploadsBinaryAndAsciiIntoASubfolder) {
  const auto local = test::FreshDir("ftp_local");
  std::string bytes;
  for (int i = 0; i < 70000; ++i) bytes += static_cast<char>((i * 7) & 0xFF);
  test::WriteFileBytes(local / "data.bin", bytes);
  auto client = MakeCurlFtpClient();
  int last = 0;
  ASSERT_EQ(RunFtpUpload(*client, request((local / "data.bin").string(), "pub/", true), [&](int p) {
              last = p;
              return true;
            }),
            FtpUploadResult::Done)
      << client->lastError();
  EXPECT_EQ(last, 100);
  EXPECT_EQ(test::ReadFileBytes(root_ / "pub" / "data.bin"), bytes);

  test::WriteFileBytes(local / "lines.txt", "one\r\ntwo\r\n");
  // Each upload gets its own client.
  client = MakeCurlFtpClient();
  ASSERT_EQ(RunFtpUpload(*client, request((local / "lines.txt").string(), "", false), {}), FtpUploadResult::Done)
      << client->lastError();
  EXPECT_EQ(test::ReadFileBytes(root_ / "lines.txt"), "one\r\ntwo\r\n");
  // The first upload asked for binary transfer, the second for ASCII.
  const std::string log = test::ReadFileBytes(logFile());
  const std::size_t binary = log.find("<- TYPE I");
  const std::size_t ascii = log.find("<- TYPE A");
  ASSERT_NE(binary, std::string::npos) << log;
  ASSERT_NE(ascii, std::string::npos) << log;
  EXPECT_LT(binary, ascii);
}

// A wrong password stores nothing and reports LoginFailed. A missing remote folder and a missing
// local file both report StoreFailed.
TEST_F(FtpServer, RefusedLoginAndFailedStore) {
  const auto local = test::FreshDir("ftp_local2");
  test::WriteFileBytes(local / "a.txt", "x");
  FtpUploadRequest wrong = request((local / "a.txt").string(), "", true);
  wrong.connection.password = "wrong";
  auto client = MakeCurlFtpClient();
  EXPECT_EQ(RunFtpUpload(*client, wrong, {}), FtpUploadResult::LoginFailed);
  EXPECT_FALSE(std::filesystem::exists(root_ / "a.txt"));

  client = MakeCurlFtpClient();
  EXPECT_EQ(RunFtpUpload(*client, request((local / "a.txt").string(), "no/such/folder", true), {}),
            FtpUploadResult::StoreFailed);
  client = MakeCurlFtpClient();
  EXPECT_EQ(RunFtpUpload(*client, request((local / "missing.txt").string(), "", true), {}),
            FtpUploadResult::StoreFailed);
}

// No server listens on the port FreePort returned. The refused connection counts as a login
// failure and comes with a reason. A blank password is not treated as a missing field.
TEST(FtpNoServer, ConnectionRefusedIsALoginFailure) {
  FtpUploadRequest r;
  r.connection.host = "127.0.0.1";
  r.connection.port = std::to_string(FreePort());
  r.connection.user = "u";
  r.localFile = "/etc/hostname";
  r.remoteName = "x";
  auto client = MakeCurlFtpClient();
  std::string why;
  EXPECT_EQ(RunFtpUpload(*client, r, {}, &why), FtpUploadResult::LoginFailed);
  EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace qv
