/*
 * Drives a headless browser for tests. WebSocket speaks the client side over a loopback TCP socket
 * and buffers received bytes in pending_, so frames can span reads or share them. Firefox starts
 * the browser, retries connecting until it listens, opens a session and keeps one tab's context.
 * Every command goes through Call, which numbers it, sends it and reads messages until the answer
 * with that number. Calls must therefore run one at a time.
 */
#pragma once

// Headless Firefox driven over WebDriver BiDi, in real time: the protocol's
// JSON messages in WebSocket frames on 127.0.0.1.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "host/sdl/png.h"
#include "testing/devtools.h"
#include "testing/x_session.h"

namespace bidi {

using Json = nlohmann::json;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A WebSocket client's connection: text frames out, masked as a client's
// must be; text frames in, however the server splits them.
class WebSocket {
 public:
  WebSocket(int port, const std::string& path) {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A refused connection throws, which the browser's constructor takes as not listening yet and
    // retries.
    if (connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      close(socket_);
      throw std::runtime_error("no WebSocket server on port " + std::to_string(port));
    }
    Send("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
         "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
         "Sec-WebSocket-Version: 13\r\n\r\n");
    std::string answer;
    while (answer.find("\r\n\r\n") == std::string::npos) answer += Receive(1);
    // Bytes after the headers already belong to frames, so they seed pending_.
    pending_ = answer.substr(answer.find("\r\n\r\n") + 4);
    if (answer.find(" 101 ") == std::string::npos) throw std::runtime_error("no WebSocket: " + answer);
  }
  ~WebSocket() { close(socket_); }
  WebSocket(const WebSocket&) = delete;
  WebSocket& operator=(const WebSocket&) = delete;

  void SendText(const std::string& text) {
    std::string frame{static_cast<char>(0x81)};
    const uint64_t size = text.size();
    // Lengths under 126 fit the second byte. 300 becomes 126, then 0x01 0x2C, and 70000 becomes
    // 127 followed by eight bytes. The 0x80 bit marks the payload as masked.
    if (size < 126) {
      frame += static_cast<char>(0x80 | size);
    } else if (size < 65536) {
      frame += static_cast<char>(0x80 | 126);
      for (int shift : {8, 0}) frame += static_cast<char>((size >> shift) & 0xff);
    } else {
      frame += static_cast<char>(0x80 | 127);
      for (int shift = 56; shift >= 0; shift -= 8) frame += static_cast<char>((size >> shift) & 0xff);
    }
    // Each frame gets a fresh masking key, sent after the length and XORed over the payload in
    // turn.
    const uint32_t mask = random_();
    const char key[4] = {static_cast<char>(mask), static_cast<char>(mask >> 8), static_cast<char>(mask >> 16),
                         static_cast<char>(mask >> 24)};
    frame.append(key, 4);
    for (size_t i = 0; i < text.size(); ++i) frame += static_cast<char>(text[i] ^ key[i % 4]);
    Send(frame);
  }

  // The next whole text message, or none by the deadline.
  std::optional<std::string> ReceiveText(std::chrono::steady_clock::time_point deadline) {
    std::string message;
    for (;;) {
      const auto header = Take(2, deadline);
      if (!header) return std::nullopt;
      const bool final = ((*header)[0] & 0x80) != 0;
      const int opcode = (*header)[0] & 0x0f;
      uint64_t size = (*header)[1] & 0x7f;
      // 126 means a 16-bit length follows, and 127 a 64-bit one, both big-endian.
      if (size >= 126) {
        const auto extended = Take(size == 126 ? 2 : 8, deadline);
        if (!extended) return std::nullopt;
        size = 0;
        for (const char byte : *extended) size = size << 8 | static_cast<uint8_t>(byte);
      }
      // The payload is read before the opcode is checked, which keeps pending_ aligned on frame
      // boundaries even for frames that are skipped.
      const auto payload = Take(size, deadline);
      if (!payload) return std::nullopt;
      if (opcode == 0x8) throw std::runtime_error("the browser closed the connection");
      if (opcode == 0x9 || opcode == 0xa) continue;  // pings are answered by no one here
      message += *payload;
      if (final) return message;
    }
  }

 private:
  void Send(const std::string& bytes) {
    // MSG_NOSIGNAL turns a closed peer into an error result in place of SIGPIPE. A short send also
    // counts as broken.
    if (::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) {
      throw std::runtime_error("the browser's connection broke");
    }
  }

  std::string Receive(int timeoutMs) {
    pollfd ready{socket_, POLLIN, 0};
    // A timeout or poll error yields an empty string, while a closed or failed socket throws.
    if (poll(&ready, 1, timeoutMs) <= 0) return "";
    char buffer[65536];
    const ssize_t got = recv(socket_, buffer, sizeof buffer, 0);
    if (got <= 0) throw std::runtime_error("the browser's connection closed");
    return std::string(buffer, static_cast<size_t>(got));
  }

  std::optional<std::string> Take(uint64_t size, std::chrono::steady_clock::time_point deadline) {
    while (pending_.size() < size) {
      // Rounded up, so a deadline under a millisecond away still polls for 1 ms, not 0.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      pending_ += Receive(static_cast<int>(left.count()));
    }
    std::string taken = pending_.substr(0, size);
    pending_.erase(0, size);
    return taken;
  }

  int socket_ = -1;
  std::string pending_;
  std::mt19937 random_{std::random_device{}()};
};

// Firefox, headless, with a profile of its own that reaches no network but
// the test's, and its one tab.
class Firefox {
 public:
  // Readers who asked for less motion, where asked.
  explicit Firefox(const fs::path& profile, bool lessMotion = false) {
    fs::create_directories(profile);
    {
      // user.js holds user_pref lines the browser reads at start. These turn off the
      // default-browser check, data submission, telemetry and updates, and keep loopback traffic
      // off any proxy.
      std::ofstream prefs(profile / "user.js");
      for (const char* pref :
           {"\"browser.shell.checkDefaultBrowser\", false", "\"datareporting.policy.dataSubmissionEnabled\", false",
            "\"toolkit.telemetry.enabled\", false", "\"app.update.enabled\", false",
            "\"network.proxy.allow_hijacking_localhost\", false",
            "\"browser.startup.homepage_override.mstone\", \"ignore\""}) {
        prefs << "user_pref(" << pref << ");\n";
      }
      if (lessMotion) prefs << "user_pref(\"ui.prefersReducedMotion\", 1);\n";
    }  // written before Firefox reads it
    const int port = devtools::Server::FreePort();
    // What Firefox prints of its own work (its console) is not kept.
    process_.emplace(std::vector<std::string>{"sh", "-c", "exec \"$0\" \"$@\" >/dev/null", "firefox-esr", "--headless",
                                              "--no-remote", "--profile", profile.string(), "--remote-debugging-port",
                                              std::to_string(port), "about:blank"},
                     std::nullopt, std::vector<std::string>{"MOZ_CRASHREPORTER_DISABLE=1"});
    // Up to 200 tries 50 ms apart, about ten seconds, for the browser to start listening on
    // /session.
    for (int i = 0; i < 200 && !socket_; ++i) {
      try {
        socket_ = std::make_unique<WebSocket>(port, "/session");
      } catch (const std::runtime_error&) {
        std::this_thread::sleep_for(50ms);
      }
    }
    if (!socket_) throw std::runtime_error("Firefox did not listen: " + process_->Errors());
    // A session must exist before any browsingContext command; no capabilities are requested.
    Call("session.new", {{"capabilities", Json::object()}});
    // The first context in the tree becomes the tab that every later command targets.
    context_ = Call("browsingContext.getTree", Json::object())["contexts"][0]["context"];
  }

  // Sends a command, and returns its result once it comes.
  Json Call(const std::string& method, const Json& params) {
    const int id = ++lastId_;
    socket_->SendText(Json{{"id", id}, {"method", method}, {"params", params}}.dump());
    // One 30-second deadline covers the whole wait, including events read meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    for (;;) {
      const auto text = socket_->ReceiveText(deadline);
      if (!text) throw std::runtime_error("Firefox did not answer " + method);
      const Json message = Json::parse(*text);
      // Answers to other ids are discarded along with events.
      if (!message.contains("id") || message["id"] != id) continue;  // an event
      if (message["type"] == "error") throw std::runtime_error(method + ": " + message.dump());
      return message["result"];
    }
  }

  // Runs the script given before every page's own, then opens the page in a
  // viewport of the size given in CSS pixels and the device pixel ratio given.
  void Open(const std::string& url, int width, int height, double ratio, const std::string& script) {
    // The script is wrapped as the body of an arrow function, so it runs as statements. An empty
    // script adds nothing.
    if (!script.empty()) Call("script.addPreloadScript", {{"functionDeclaration", "() => {" + script + "}"}});
    Call("browsingContext.setViewport",
         {{"context", context_}, {"viewport", {{"width", width}, {"height", height}}}, {"devicePixelRatio", ratio}});
    Call("browsingContext.navigate", {{"context", context_}, {"url", url}, {"wait", "complete"}});
  }

  // The value of an expression, a promise's once settled, as JSON: numbers,
  // strings, booleans and arrays of them.
  Json Evaluate(const std::string& expression) {
    // awaitPromise makes a promise's result its settled value. A thrown exception comes back as a
    // non-success type.
    const Json told = Call("script.evaluate",
                           {{"expression", expression}, {"target", {{"context", context_}}}, {"awaitPromise", true}});
    if (told["type"] != "success") throw std::runtime_error(expression + ": " + told.dump());
    return Plain(told["result"]);
  }

  // Polls every 50 ms until the expression yields true or the limit passes. An expression that
  // throws ends the wait with an exception, not false.
  bool WaitFor(const std::string& expression, std::chrono::milliseconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      // Only a result equal to JSON true counts, so a truthy string or array does not.
      if (Evaluate(expression) == true) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  // The viewport as the screen shows it, in device pixels.
  std::unique_ptr<host::SoftwareSurface> Screenshot(const fs::path& file) {
    const Json shot = Call("browsingContext.captureScreenshot", {{"context", context_}});
    std::ofstream(file, std::ios::binary) << devtools::DecodeBase64(shot["data"].get<std::string>());
    return host::sdl::LoadPng(file.string());
  }

  // A click of the left button at the place given, in CSS pixels; a key.
  void Click(int x, int y) {
    // One pointer source moves to the point, then presses and releases button 0, all in a single
    // action sequence.
    Call("input.performActions",
         {{"context", context_},
          {"actions", Json::array({{{"type", "pointer"},
                                    {"id", "mouse"},
                                    {"actions", Json::array({{{"type", "pointerMove"}, {"x", x}, {"y", y}},
                                                             {{"type", "pointerDown"}, {"button", 0}},
                                                             {{"type", "pointerUp"}, {"button", 0}}})}}})}});
  }
  void Press(const std::string& key) {
    Call("input.performActions",
         {{"context", context_},
          {"actions", Json::array({{{"type", "key"},
                                    {"id", "keyboard"},
                                    {"actions", Json::array({{{"type", "keyDown"}, {"value", key}},
                                                             {{"type", "keyUp"}, {"value", key}}})}}})}});
  }

 private:
  // Turns the protocol's typed remote values into plain JSON: arrays recursively, undefined and
  // null as null, and others by their value.
  static Json Plain(const Json& remote) {
    const std::string type = remote["type"];
    if (type == "array") {
      Json all = Json::array();
      for (const Json& item : remote["value"]) all.push_back(Plain(item));
      return all;
    }
    if (type == "undefined" || type == "null") return nullptr;
    // A type with no serialised value comes back as just its type name, as a string.
    return remote.contains("value") ? remote["value"] : Json(type);
  }

  std::optional<xsession::Process> process_;
  std::unique_ptr<WebSocket> socket_;
  std::string context_;
  int lastId_ = 0;
};

}  // namespace bidi
