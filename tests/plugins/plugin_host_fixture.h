// Real documents in tab order behind the plug-in host, with a window side that records calls.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "documents/document.h"
#include "platform/scripted_prompter.h"
#include "plugins/program_plugin_host.h"
#include "support/test_env.h"

namespace qv::test {

// Holds real Document objects in tab order. A parallel vector holds one key per document. Keys
// come from a counter that is never reset, so a document added after a close never reuses an
// earlier key, even when it lands at the same index.
class FakeDocuments final : public PluginDocuments {
 public:
  explicit FakeDocuments(DocumentServices& services) : services_(services) {}

  // Appends a document, gives it the text and file name, and clears the modified flag last so each
  // new document starts unmodified. The new document becomes the active one, at the last index.
  Document& add(const std::string& text, const std::string& name = "/tmp/doc.txt") {
    docs_.push_back(std::make_unique<Document>(services_));
    keys_.push_back(nextKey_++);
    Document& d = *docs_.back();
    d.editor().setText(text);
    d.SetFileName(name);
    d.SetModified(false);
    active_ = static_cast<std::int32_t>(docs_.size()) - 1;
    return d;
  }
  // Erases the same index from both vectors so documents and keys stay aligned. The active index
  // falls back to the first document, or to -1 when none are left.
  void close(std::int32_t index) {
    docs_.erase(docs_.begin() + index);
    keys_.erase(keys_.begin() + index);
    active_ = docs_.empty() ? -1 : 0;
  }

  std::int32_t count() const override { return static_cast<std::int32_t>(docs_.size()); }
  Document* at(std::int32_t index) const override {
    // An index outside 0..count-1 gives nullptr. keyOf, by contrast, goes through at() and throws
    // on such an index.
    return index >= 0 && index < count() ? docs_[static_cast<std::size_t>(index)].get() : nullptr;
  }
  std::uint64_t keyOf(std::int32_t index) const override { return keys_.at(static_cast<std::size_t>(index)); }
  // The value -1 in active_ stands for no active document and is reported as nullopt.
  std::optional<std::int32_t> activeIndex() const override {
    if (active_ < 0) return std::nullopt;
    return active_;
  }
  // Records the index as given and reports success every time.
  bool activate(std::int32_t index) override {
    active_ = index;
    return true;
  }
  // Adds an empty document named "Edit1", marks it as a new file and makes it active through add.
  void newDocument() override { add("", "Edit1").SetNewFile(true); }
  // Save calls are recorded by index. saveAll records -1, so the order of both kinds of call can
  // be checked in one list.
  void save(std::int32_t index) override { saved.push_back(index); }
  void saveAll() override { saved.push_back(-1); }
  void focus(std::int32_t index) override { focused.push_back(index); }

  std::vector<std::int32_t> saved;
  std::vector<std::int32_t> focused;

 private:
  DocumentServices& services_;
  std::vector<std::unique_ptr<Document>> docs_;
  std::vector<std::uint64_t> keys_;
  // The counter starts at 1, so no document ever has key 0.
  std::uint64_t nextKey_ = 1;
  std::int32_t active_ = -1;
};

// Records the window side's calls as text, one line each.
class RecordingWindowSide final : public HostWindowSide {
 public:
  std::vector<std::string> calls;

  // std::to_string renders a bool as 1 or 0, so the expected lines read "clear console 1" and so
  // on.
  void ClearOutputConsole(bool release) override { calls.push_back("clear console " + std::to_string(release)); }
  void AddOutputConsoleMsg(std::string_view text, bool raw) override {
    calls.push_back("console " + std::string(text) + " " + std::to_string(raw));
  }
  // The four arguments are joined with "|" so that empty values still show up in the recorded
  // line.
  void ConsoleExecCmd(std::string_view cmd, std::string_view dir, std::string_view rule, bool last) override {
    calls.push_back("exec " + std::string(cmd) + "|" + std::string(dir) + "|" + std::string(rule) + "|" +
                    std::to_string(last));
  }
  void ConsoleJumpToLastLine() override { calls.push_back("last line"); }
  void ClearSearchResults() override { calls.push_back("clear results"); }
  void AddSearchResult(std::string_view file, std::string_view text, std::int32_t col, std::int32_t line,
                       std::int32_t len) override {
    calls.push_back("result " + std::string(file) + "|" + std::string(text) + "|" + std::to_string(col) + "|" +
                    std::to_string(line) + "|" + std::to_string(len));
  }
  void SearchResultsBeginUpdate() override { calls.push_back("begin update"); }
  void SearchResultsEndUpdate() override { calls.push_back("end update"); }
  // Hands back the recorder itself as a handle that is never null.
  PluginWindow MainWinHandle() override { return this; }
  // A fixed position lets a test compare the value it gets back.
  MainWinPos MainWinPosition() override { return {1, 2, 3, 4}; }
  void SetMainWinFocus() override { calls.push_back("main focus"); }
  PluginWindow SetParentToMainWin(PluginWindow) override { return nullptr; }
  void AppProcessMessages() override { calls.push_back("process messages"); }
  std::string AppExePath() override { return "/opt/quirvane/quirvane"; }
  // The file panel is reported as absent: no folder and no selection.
  std::optional<std::string> FilePanDir() override { return std::nullopt; }
  std::optional<std::string> FilePanSelFiles() override { return std::nullopt; }
};

// Records the plug-in manager's calls in the same list.
class RecordingPluginWindows final : public PluginWindows {
 public:
  // Stores a reference to the window side's list, so plug-in manager calls and window calls
  // interleave in one sequence. The list must outlive this object.
  explicit RecordingPluginWindows(std::vector<std::string>& calls) : calls(calls) {}
  std::vector<std::string>& calls;
  bool LoadPlugin(std::string_view name) override {
    calls.push_back("load " + std::string(name));
    return true;
  }
  bool CreatePluginTab(PluginId id, PluginWindow, std::int32_t offset) override {
    calls.push_back("tab " + std::to_string(id) + " " + std::to_string(offset));
    return true;
  }
  bool RemovePluginTab(PluginId id) override {
    calls.push_back("untab " + std::to_string(id));
    return true;
  }
  void NotifyMinimized(PluginId id) override { calls.push_back("minimized " + std::to_string(id)); }
};

// Each test gets a fresh document list, recording window and plug-in sides, and a temp path. All
// of them share the single calls list.
class PluginHostTest : public ::testing::Test {
 protected:
  PluginHostTest() {
    // The documents were already built holding a reference to services, so setting the prompter
    // here still reaches them.
    services.prompter = &prompter;
    // Only the path is computed here; the Temp folder itself is not created.
    temp = FreshDir("plugin_host") / "Temp";
  }

  ProgramPluginHost& host() {
    // The host is built on first use, so a test can add documents or prepare the temp folder
    // before the host exists.
    if (!host_) host_ = std::make_unique<ProgramPluginHost>(docs, window, plugins, prompter, temp.string());
    return *host_;
  }

  // Any prompt reported through this callback fails the test unless it was scripted.
  ScriptedPrompter prompter{[](const std::string& what) { ADD_FAILURE() << what; }};
  DocumentServices services;
  FakeDocuments docs{services};
  RecordingWindowSide window;
  RecordingPluginWindows plugins{window.calls};
  std::filesystem::path temp;

 private:
  std::unique_ptr<ProgramPluginHost> host_;
};

}  // namespace qv::test
