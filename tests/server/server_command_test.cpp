#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/support/test_support.hpp"
#include "tools/audkit-server/store/database.hpp"

namespace audkit {
namespace {

// audkit-server run as a person runs it.
test::CommandRun server(const std::string& arguments, const std::string& environment = "") {
    const test::TempDir scratch;
    const auto out = scratch.path() / "out", err = scratch.path() / "err";
    const int status = std::system((environment + " " + AUDKIT_SERVER_PATH + " " + arguments + " >" + out.string() +
                                    " 2>" + err.string() + " </dev/null")
                                       .c_str());
    return {WEXITSTATUS(status), test::readFile(out), test::readFile(err)};
}

std::string readSome(int descriptor, const std::string& until, int seconds = 20) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    char buffer[4096];
    while (text.find(until) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{descriptor, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) continue;
        const auto count = ::read(descriptor, buffer, sizeof buffer);
        if (count <= 0) break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    return text;
}

TEST(ServerCommand, SetsUpAccountsServesAndFinishesARequestInFlightWhenStopped) {
    const test::TempDir folder;
    const auto database = "--database " + (folder.path() / "results.sqlite3").string();
    EXPECT_EQ(server(database + " init").status, 0);
    // A database that cannot be reached: one line, and no password in it.
    auto unreachable = server("--database postgresql://bob:hunter2@127.0.0.1:1/results init");
    EXPECT_EQ(unreachable.status, 1);
    EXPECT_EQ(unreachable.err.find('\n'), unreachable.err.size() - 1) << unreachable.err;
    EXPECT_EQ(unreachable.err.find("hunter2"), std::string::npos) << unreachable.err;
    const auto run = server(database + " user add ann@example.com --organisation Shop", "AUDKIT_SERVER_PASSWORD=short");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "audkit-server: a password has at least 8 characters\n");
    EXPECT_EQ(
        server(database + " user add ann@example.com --organisation Shop", "AUDKIT_SERVER_PASSWORD=secret123").status,
        0);
    EXPECT_EQ(
        server(database + " user add ann@example.com --organisation Bank", "AUDKIT_SERVER_PASSWORD=secret123").err,
        "audkit-server: there is a user ann@example.com already\n");
    const auto revoked = server(database + " key create ann@example.com").out;
    EXPECT_EQ(server(database + " key revoke " + revoked.substr(0, revoked.size() - 1)).status, 0);
    auto key = server(database + " key create ann@example.com").out;
    key.pop_back();
    EXPECT_EQ(server(database + " key create nobody@example.com").err,
              "audkit-server: there is no user nobody@example.com\n");

    // A result document to post: a scan of an example, saved.
    const auto saved = folder.path() / "result.json";
    ASSERT_EQ(std::system((std::string("DO_NOT_TRACK=1 ") + AUDKIT_CLI_PATH + " scan " +
                           (test::sourceDir() / "examples" / "settings").string() + " --output " + saved.string() +
                           " >/dev/null 2>&1")
                              .c_str()) >>
                  8,
              1);
    const auto document = test::readFile(saved);

    int out[2], err[2];
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(err), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        const auto file = (folder.path() / "results.sqlite3").string();
        ::execl(AUDKIT_SERVER_PATH, AUDKIT_SERVER_PATH, "--database", file.c_str(), "serve", "--listen", "127.0.0.1:0",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    const auto listening = readSome(out[0], "\n");
    const auto portAt = listening.rfind(':');
    ASSERT_NE(portAt, std::string::npos) << listening;
    const int port = std::stoi(listening.substr(portAt + 1));

    // Half a post is on its way when the server is told to stop: it is still
    // answered, and only then does the server end.
    const int connection = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<std::uint16_t>(port));
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(connection, reinterpret_cast<sockaddr*>(&where), sizeof where), 0);
    const std::string head =
        "POST /attest/result/aud HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Api-Key: " + key +
        "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(document.size()) + "\r\n\r\n";
    const auto half = document.size() / 2;
    ASSERT_EQ(::write(connection, head.data(), head.size()), static_cast<ssize_t>(head.size()));
    ASSERT_EQ(::write(connection, document.data(), half), static_cast<ssize_t>(half));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(child, SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(::write(connection, document.data() + half, document.size() - half),
              static_cast<ssize_t>(document.size() - half));
    const auto reply = readSome(connection, "\"resultId\"");
    ::close(connection);
    EXPECT_TRUE(reply.starts_with("HTTP/1.1 200")) << reply;
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const auto log = readSome(err[0], "\"stopped\"");
    EXPECT_LT(log.find("\"event\":\"stopping\""), log.find("\"event\":\"result posted\"")) << log;
    EXPECT_NE(log.find("\"event\":\"stopped\""), std::string::npos) << log;
    ::close(out[0]);
    ::close(err[0]);

    // What was posted is in a backup of the database.
    const auto copy = folder.path() / "copy.sqlite3";
    EXPECT_EQ(server(database + " backup " + copy.string()).status, 0);
    EXPECT_EQ(server(database + " backup " + copy.string()).err,
              "audkit-server: the backup " + copy.string() + " exists already\n");
    EXPECT_EQ(server::openDatabase(copy.string())->run("SELECT COUNT(*) FROM results")[0][0], "1");
}

}  // namespace
}  // namespace audkit
