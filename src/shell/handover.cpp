// Hand-over text, chunking, reassembly and the running program's message handler.
#include "shell/handover.h"

#include <algorithm>
#include <cstdlib>

#include "shell/command_line.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

// Bytes below 0x20 become the escape followed by the byte plus 0x40, e.g. a newline (0x0A) becomes
// the escape then 'J' (0x4A), so an escaped argument carries no byte below 0x20.
void AppendEscaped(std::string& text, std::string_view arg) {
  for (const char c : arg) {
    if (static_cast<unsigned char>(c) < 0x20) {
      text += kHandOverEscape;
      text += static_cast<char>(c + 0x40);
    } else {
      text += c;
    }
  }
}

// Reverses AppendEscaped. The escape followed by a character from 0x40 to 0x5F yields that
// character minus 0x40; an escape followed by anything else, or at the end, is kept as it is.
std::string Unescaped(std::string_view piece) {
  std::string arg;
  arg.reserve(piece.size());
  for (std::size_t i = 0; i < piece.size(); ++i) {
    const char next = i + 1 < piece.size() ? piece[i + 1] : '\0';
    if (piece[i] == kHandOverEscape && next >= 0x40 && next < 0x60) {
      arg += static_cast<char>(next - 0x40);
      ++i;
    } else {
      arg += piece[i];
    }
  }
  return arg;
}

// Always returns at least one piece: empty text gives one empty string, and a separator followed
// directly by another gives an empty piece between them.
std::vector<std::string> SplitAtSeparator(std::string_view text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = text.find(kHandOverSeparator, start);
    pieces.emplace_back(text.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return pieces;
    start = tab + 1;
  }
}

}  // namespace

// No arguments means there is nothing to hand over. The text starts with kHandOverWhole, so the
// receiver reads the pieces as escaped whole arguments.
std::optional<std::string> HandOverText(const std::vector<std::string>& args, const fs::path& currentDir) {
  if (args.empty()) return std::nullopt;
  std::string text(1, kHandOverWhole);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (i > 0) text += kHandOverSeparator;
    // Relative names are joined to the sender's current folder, so the receiver does not resolve
    // them against its own; empty names, ".", ".." and names starting with "/" pass unchanged.
    if (!arg.empty() && arg != "." && arg != ".." && arg[0] != '/')
      AppendEscaped(text, (currentDir / arg).string());
    else
      AppendEscaped(text, arg);
  }
  text += kHandOverEnd;
  return text;
}

std::vector<std::string> HandOverChunks(std::string_view text) {
  std::vector<std::string> chunks;
  // Fixed-size pieces in order: only the last may be shorter, and empty text gives no chunks.
  for (std::size_t at = 0; at < text.size(); at += kHandOverChunkSize)
    chunks.emplace_back(text.substr(at, kHandOverChunkSize));
  return chunks;
}

bool SendHandOver(InstanceClient& client, const std::vector<std::string>& args, const fs::path& currentDir,
                  const ActivationTokens& tokens) {
  // The window comes forward also when there is nothing to hand over.
  if (!client.send({kMsgActivate, 0, 0, ActivationPayload(tokens)})) return false;
  const std::optional<std::string> text = HandOverText(args, currentDir);
  if (!text) return true;
  for (const std::string& chunk : HandOverChunks(*text)) {
    // lParam carries the chunk's length, and the receiver cuts the payload to it.
    InstanceMessage message{kMsgHandOverChunk, 0, static_cast<std::int64_t>(chunk.size()), chunk};
    const std::optional<std::int64_t> answer = client.send(message);
    // A failed send or a refusal stops at once, and the remaining chunks are not sent.
    if (!answer || *answer == kAnswerChunkRefused) return false;
  }
  return true;
}

ActivationTokens ActivationTokensFromEnvironment() {
  ActivationTokens tokens;
  if (const char* id = std::getenv("DESKTOP_STARTUP_ID")) tokens.startupId = id;
  if (const char* token = std::getenv("XDG_ACTIVATION_TOKEN")) tokens.xdgToken = token;
  return tokens;
}

// Tokens are printable: one line each.
std::string ActivationPayload(const ActivationTokens& tokens) {
  // Newlines and NULs are removed so that each token stays on its own line of the payload, with
  // the startup id first.
  auto clean = [](std::string_view token) {
    std::string out;
    for (const char c : token)
      if (c != '\n' && c != '\0') out += c;
    return out;
  };
  return clean(tokens.startupId) + '\n' + clean(tokens.xdgToken);
}

ActivationTokens ParseActivationPayload(std::string_view payload) {
  const std::size_t newline = payload.find('\n');
  // Without a newline, the whole payload is the startup id and the activation token is empty; any
  // text after a second newline is ignored.
  if (newline == std::string_view::npos) return {std::string(payload), {}};
  const std::string_view rest = payload.substr(newline + 1);
  return {std::string(payload.substr(0, newline)), std::string(rest.substr(0, rest.find('\n')))};
}

std::optional<std::uint32_t> StartupIdTime(std::string_view startupId) {
  // Reads the digits after the last "_TIME", e.g. "x_TIME1234" gives 1234.
  const std::size_t at = startupId.rfind("_TIME");
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view digits = startupId.substr(at + 5);
  // At most 10 digits, so the value cannot overflow 64 bits before the range check; zero and
  // values above 32 bits give nullopt.
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value == 0 || value > 0xffffffffu) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

HandOverBuffer::Step HandOverBuffer::add(std::string_view chunk) {
  // The first chunk of a hand-over starts a fresh buffer.
  if (!collecting_) {
    collecting_ = true;
    overflowed_ = false;
    text_.clear();
    text_.reserve(kHandOverInitialBuffer);
  }
  // Once the limit would be passed, the text is dropped and later chunks are swallowed until one
  // ends with the end mark; that chunk returns Refused and resets the buffer.
  if (!overflowed_ && text_.size() + chunk.size() > limit_) {
    overflowed_ = true;
    text_.clear();
    text_.shrink_to_fit();
  }
  Step step;
  const bool ends = !chunk.empty() && chunk.back() == kHandOverEnd;
  if (overflowed_) {
    if (ends) {
      reset();
      step.state = State::Refused;
    }
    return step;
  }
  text_ += chunk;
  // Not finished yet: the step keeps its default state and has no arguments.
  if (text_.empty() || text_.back() != kHandOverEnd) return step;

  // The end mark is removed before splitting.
  text_.pop_back();
  if (!text_.empty() && text_.front() == kHandOverWhole) {
    for (const std::string& piece : SplitAtSeparator(std::string_view(text_).substr(1)))
      step.arguments.push_back(Unescaped(piece));
  } else {
    // A sender that predates whole arguments trimmed each one; its text is read as it always was.
    step.arguments = SplitAtSeparator(TrimBlanks(text_));
  }
  step.state = State::Complete;
  reset();
  return step;
}

void HandOverBuffer::reset() {
  collecting_ = false;
  overflowed_ = false;
  text_.clear();
  text_.shrink_to_fit();
}

std::int64_t RunningInstance::handle(const InstanceMessage& message) {
  switch (message.number) {
    case kMsgInstanceQuery:
      // A start that cannot wait for the end runs beside the closing program instead.
      if (host_.shuttingDown()) return message.wParam == kQueryCanWait ? kAnswerShuttingDown : 1;
      // Otherwise 1 when the host allows another instance, 0 when not.
      return host_.allowsAnotherInstance() ? 1 : 0;
    case kMsgHandOverChunk: {
      // While shutting down, any partly collected hand-over is dropped and each chunk is refused,
      // which makes the sender stop.
      if (host_.shuttingDown()) {
        buffer_.reset();
        return kAnswerChunkRefused;
      }
      host_.handOverChunkArrived();
      // The length comes from lParam, clamped to the payload: zero or a negative value gives an
      // empty chunk, and a length beyond the payload is cut to the payload's size.
      const std::size_t length =
          message.lParam <= 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(message.lParam), message.payload.size());
      HandOverBuffer::Step step = buffer_.add(std::string_view(message.payload).substr(0, length));
      if (step.state == HandOverBuffer::State::Complete) host_.handOverArrived(step.arguments);
      if (step.state == HandOverBuffer::State::Refused) host_.handOverRefused();
      return 0;
    }
    case kMsgActivate:
      // Returns 1 only when the activation was passed on to the host.
      if (host_.shuttingDown()) return 0;
      host_.activate(ParseActivationPayload(message.payload));
      return 1;
    case kMsgPaintLock:
      // A peer releases only the levels it took, so it cannot unbalance the program's own.
      if (message.lParam == 1) {
        host_.beginPaintLock();
        ++peerPaintLocks_;
      } else if (peerPaintLocks_ > 0) {
        host_.endPaintLock();
        --peerPaintLocks_;
      }
      return 0;
    default:
      return 0;
  }
}

void RunningInstance::peerClosed() {
  buffer_.reset();
  // Ends every paint-lock level this peer still holds, after dropping any unfinished hand-over, so
  // a closed peer leaves neither behind.
  for (; peerPaintLocks_ > 0; --peerPaintLocks_) host_.endPaintLock();
}

}  // namespace qv
