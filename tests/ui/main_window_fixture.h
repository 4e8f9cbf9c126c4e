// The real main window on the offscreen platform for one test case: a folder of the case's own,
// a scripted prompter, and the window closed afterwards without any question. A test class
// derives from QObject and from this, and calls these from its own init and cleanup slots.
#pragma once
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "config/env_options.h"
#include "documents/ui/editor_window.h"
#include "platform/scripted_prompter.h"
#include "plugins/plugin_host.h"
#include "shell/ui/main_window.h"
#include "ui_test_env.h"

namespace qv::test {

// Writes the bytes to dir/name; the file's path.
inline std::string WriteCaseFile(const std::filesystem::path& dir, const std::string& name, const std::string& text) {
  std::ofstream(dir / name, std::ios::binary) << text;
  return (dir / name).string();
}

// The host the main window installed for plug-ins; ends the test program when there is none.
inline PluginHost& InstalledPluginHost() {
  PluginHost* host = CurrentPluginHost();
  if (!host) qFatal("the main window installed no plug-in host");
  return *host;
}

class MainWindowFixture {
 protected:
  std::filesystem::path dir_;
  ScriptedPrompter* prompter_ = nullptr;
  std::unique_ptr<TfmMain> window_;

  std::string makeFile(const std::string& name, const std::string& text) { return WriteCaseFile(dir_, name, text); }

  TfmMain& start() {
    window_ = std::make_unique<TfmMain>();
    window_->show();
    return *window_;
  }

  // An empty folder below the private home ("<prefix>1", "<prefix>2", ...) in dir_.
  void makeCaseDir(const char* prefix) {
    static int n = 0;
    dir_ = std::filesystem::path(UsePrivateDirs().path().toStdString()) / (prefix + std::to_string(++n));
    std::filesystem::create_directories(dir_);
  }

  // A prompter that fails the running test on any question it was not told to answer.
  void installStrictPrompter() {
    auto p = std::make_unique<ScriptedPrompter>(
        [](const std::string& what) { QFAIL(("unexpected prompt: " + what).c_str()); });
    prompter_ = p.get();
    InstallPrompter(std::move(p));
  }

  // Documents are marked unchanged first, so closing asks nothing.
  void closeWindow() {
    if (!window_) return;
    for (TfmEditor* d : window_->Documents()) d->document().SetModified(false);
    window_->close();
    window_.reset();
  }

  void endCase() {
    closeWindow();
    InstallPrompter(nullptr);
    prompter_ = nullptr;
  }
};

}  // namespace qv::test
