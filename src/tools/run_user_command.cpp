/*
 * Turns a user-command request into a started process. RunUserCommand looks up the command for the
 * file's extension and key index, and warns when there is none. Otherwise it saves documents as
 * the key's SaveMode asks, then expands the start folder, program and parameters through one
 * shared PlaceholderContext. A captured run goes to the host's output console with the runvex
 * launcher in front. Any other run opens the terminal that FindTerminal picks, followed by -e,
 * runvex and the split command. The returned UserCommandStart records what was built even when
 * starting fails.
 */
#include "tools/run_user_command.h"

#include <unistd.h>

#include <filesystem>

#include "config/text_helpers.h"
#include "config/translation.h"
#include "platform/prompter.h"
#include "tools/command_words.h"
#include "tools/output_console.h"
#include "tools/user_commands.h"

namespace qv {

namespace {

// Every byte at or below space, control characters included, counts as blank at either end, so an
// all-blank command becomes empty.
std::string Trimmed(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return std::string(s);
}

bool UsableFolder(const std::string& folder) {
  // The error_code overload keeps is_directory from throwing; the folder must also be searchable
  // (X_OK) to start in it.
  std::error_code ec;
  return !folder.empty() && std::filesystem::is_directory(folder, ec) && access(folder.c_str(), X_OK) == 0;
}

std::string WithSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

std::optional<std::vector<std::string>> FindTerminal(const char* terminalVariable, const char* pathVariable) {
  if (pathVariable) {
    std::string_view path(pathVariable);
    // Each colon-separated entry is tried in order and the first executable x-terminal-emulator
    // wins; an empty entry, as between the colons of "/bin::/usr/bin", means the current folder.
    while (!path.empty()) {
      const std::size_t colon = path.find(':');
      const std::string dir(path.substr(0, colon));
      path.remove_prefix(colon == std::string_view::npos ? path.size() : colon + 1);
      const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/x-terminal-emulator";
      if (access(candidate.c_str(), X_OK) == 0) return std::vector<std::string>{candidate};
    }
  }
  // $TERMINAL is used only when PATH gave nothing, and only if it splits into at least one word.
  if (terminalVariable) {
    std::vector<std::string> words = SplitCommandLine(terminalVariable);
    if (!words.empty()) return words;
  }
  return std::nullopt;
}

UserCommandStart RunUserCommand(UserCommandHost& host, const UserExecTable& table, const UserCommandRequest& request) {
  UserCommandStart result;
  const TUserExecKey* key = table.FindUserCommand(request.keyIndex, request.fileName);
  // A missing key and a key whose command is blank get the same warning, naming the extension such
  // as ".py"; nothing is saved or started and started stays false.
  if (!key || Trimmed(key->ExecCommand).empty()) {
    const std::string text = FormatText(
        TranslatedText(10012, "No user command associated with extension '%s'.\nUse 'Environment Options / User "
                              "Tools dialog' to assign commands."),
        {FileExtension(request.fileName)});
    host.prompter().message("Warning", text, MsgIcon::Warning, MsgButtons::Ok);
    return result;
  }
  // Values other than 0 and 1, not just 2, save nothing.
  if (key->SaveMode == 0) host.saveDocumentIfModified();
  else if (key->SaveMode == 1) host.saveAllDocuments();

  PlaceholderContext ctx;
  ctx.fileName = request.fileName;
  ctx.useShortName = key->UseShortName;
  ctx.document = request.document;
  ctx.firstLine = request.firstLine;
  Prompter& prompter = host.prompter();
  // The expansion may call this to ask for the optional parameter, offering the last one given.
  ctx.askParameter = [&prompter] { return AskOptionalParameter(prompter, LastOptionalParameter()); };

  // ctx.value is the raw StartDir while StartDir itself is expanded, and the chosen folder while
  // the command and parameters are expanded below.
  ctx.value = key->StartDir;
  std::string folder = RemoveQuotes(ExpandPlaceholders(key->StartDir, ctx));
  // An empty, missing or unsearchable folder falls back to the file's own folder: StartDir
  // expanding to "" for /src/a.c gives /src, then /src/ after WithSeparator.
  if (!UsableFolder(folder)) folder = std::filesystem::path(request.fileName).parent_path().string();
  folder = WithSeparator(folder);
  result.folder = folder;

  ctx.value = folder;
  std::string program = ExpandPlaceholders(key->ExecCommand, ctx);
  // A program already wrapped in double quotes is kept; anything else, even a lone '"', goes
  // through AddQuotes.
  if (!(program.size() >= 2 && program.front() == '"' && program.back() == '"')) program = AddQuotes(program);
  const std::string params = ExpandPlaceholders(key->Params, ctx);
  result.program = program;
  result.parameters = params;

  std::vector<std::string> options;
  // -p is left out for captured runs, and optionText gets a space after each option, e.g. "-p -i
  // ".
  if (key->PauseAfterExecution && !key->CaptureOutput) options.push_back("-p");
  if (key->IdlePriority) options.push_back("-i");
  std::string optionText;
  for (const std::string& o : options) optionText += o + " ";

  if (key->CaptureOutput) {
    OutputConsole& console = host.showOutputConsole();
    console.ConsoleClear();
    console.SetParserRule(key->ParserRule);
    // E.g. options "-i ", program "\"make\"" and params "all" give the quoted launcher, a space,
    // then -i "make" all.
    result.commandLine = QuoteWord(host.runvexPath()) + " " + optionText + program + " " + params;
    result.captured = true;
    result.started = console.ConsoleRun(result.commandLine, folder);
    console.SetSelectLast(key->ScrollConsole);
  } else {
    const auto terminal = host.terminal();
    // Without a terminal the run stops with an error box and started stays false.
    if (!terminal) {
      host.prompter().message(TranslatedText(3012, "Error"),
                              "No terminal emulator was found to run '" + program +
                                  "'. Install one as x-terminal-emulator or name it in $TERMINAL.",
                              MsgIcon::Error, MsgButtons::Ok);
      return result;
    }
    // argv is the terminal's words, -e, the launcher, its options, then the command and parameters
    // split as one line.
    std::vector<std::string> argv = *terminal;
    argv.push_back("-e");
    argv.push_back(host.runvexPath());
    argv.insert(argv.end(), options.begin(), options.end());
    for (std::string& w : SplitCommandLine(program + " " + params)) argv.push_back(std::move(w));
    result.terminalArgv = argv;
    result.started = host.startDetached(argv, folder);
  }
  // The box follows the start attempt for captured and terminal runs alike, whether or not
  // starting succeeded.
  if (host.showExecInfo()) {
    host.prompter().message("Information",
                            FormatText(TranslatedText(10020, "Finished executing '%s'."), {program + " " + params}),
                            MsgIcon::Information, MsgButtons::Ok);
  }
  return result;
}

}  // namespace qv
