// The instance check and the start action.
#include "shell/startup.h"

#include <chrono>
#include <system_error>
#include <thread>

#include "shell/handover.h"

namespace qv {
namespace fs = std::filesystem;

StartupDecision DecideStartup(const InstanceChannelOptions& options, const std::vector<std::string>& args,
                              const fs::path& currentDir, const ActivationTokens& tokens) {
  StartupDecision decision;
  // A program that is shutting down takes no hand-over: wait until it has ended (this start
  // then runs as the first) or has changed its mind (it takes the arguments after all).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.shutDownWaitMs);
  int brokenHandOvers = 0;
  for (bool waiting = false;; waiting = true) {
    if (waiting) {
      if (std::chrono::steady_clock::now() >= deadline) {
        decision.error = "the running program is still shutting down";
        return decision;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(options.retryPauseMs));
    }
    InstanceChannel channel = OpenInstanceChannel(options);
    if (channel.server) {
      decision.role = StartupRole::First;
      decision.server = std::move(channel.server);
      return decision;
    }
    if (!channel.client) {
      decision.error = channel.error;
      return decision;
    }
    const std::optional<std::int64_t> answer = channel.client->send({kMsgInstanceQuery, kQueryCanWait, 0, {}});
    if (!answer) {
      if (waiting) continue;  // the program went away while ending
      decision.error = "the running program did not answer";
      return decision;
    }
    if (*answer == kAnswerShuttingDown) continue;
    if (*answer == 1) {
      decision.role = StartupRole::Additional;
      return decision;
    }
    if (!SendHandOver(*channel.client, args, currentDir, tokens)) {
      // The running side drops what it got of a broken or refused hand-over; try once more, so
      // arguments refused by a program that began to close reach the one that runs next.
      if (++brokenHandOvers < 2) continue;
      decision.error = "the hand-over to the running program broke off";
      return decision;
    }
    decision.role = StartupRole::HandedOver;
    return decision;
  }
}

std::optional<DocumentHandle> InitialBlank::fileOpened() {
  if (replaced_ || !doc_) return std::nullopt;
  replaced_ = true;
  return std::exchange(doc_, std::nullopt);
}

void PerformStartAction(int startAction, const LastOpenFiles& last, StartActionHost& host, InitialBlank& blank) {
  switch (static_cast<StartAction>(startAction)) {
    case StartAction::CreateBlankFile:
      blank.created(host.createBlankDocument());
      break;
    case StartAction::OpenLastFileOrProject: {
      std::error_code ec;
      if (!last.project.empty() && fs::exists(last.project, ec)) host.openProjectFile(last.project);
      host.openFileList(last.files, true);
      if (!last.activeFile.empty())
        if (auto doc = host.findDocument(last.activeFile)) host.activateDocument(*doc);
      break;
    }
    case StartAction::DoNothing:
    default:
      break;
  }
}

}  // namespace qv
