// Hand-over text, chunks and their reassembly in the running program.
#include "shell/handover.h"

#include <gtest/gtest.h>

namespace qv {
namespace {
using Args = std::vector<std::string>;

TEST(HandOver, TextMakesRelativeNamesFullAndKeepsTheRest) {
  // Relative names are joined to the given folder, so "a.txt" becomes "/work/dir/a.txt"; empty,
  // ".", ".." and anything starting with "/", including "/G3", pass unchanged, and "*.c" is joined
  // but not expanded. The arguments are joined by tabs between the leading mark and the final ESC.
  const auto text = HandOverText({"a.txt", ".", "..", "", "/G3", "sub/../b.txt", "/abs/x", "*.c"}, "/work/dir");
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "\x01/work/dir/a.txt\t.\t..\t\t/G3\t/work/dir/sub/../b.txt\t/abs/x\t/work/dir/*.c\x1b")
      << "names are not normalised: a linked folder before \"..\" is the file system's to resolve";
  EXPECT_FALSE(HandOverText({}, "/w")) << "no arguments: nothing is sent";
  // Two empty arguments still make a text: the mark, one tab and ESC.
  EXPECT_EQ(HandOverText({"", ""}, "/w"), "\x01\t\x1b");
}

// Any byte but NUL may stand in a file name; each argument arrives exactly as it was given.
TEST(HandOver, EveryArgumentArrivesWhole) {
  // The cases hold tabs, blanks at either end, ESC and other control bytes, bytes that are not
  // valid UTF-8 and empty arguments, all of which must survive without being taken for separators.
  const Args cases[] = {
      {"x\ty.txt"},
      {" lead.txt", "trail.txt ", "  "},
      {"esc\x1bin\x1b", "\x10\x01\x10P", "\x01first"},
      {"", "", "/G3:7", "", ".", ".."},
      {"caf\xc3\xa9 \xff\x7f.txt", "\n\r\x1f"},
      {"/abs/\t/x", "/E"},
  };
  for (const Args& args : cases) {
    const std::string text = *HandOverText(args, "/w");
    // So any ESC or tab inside an argument must be carried in some other form within the text.
    EXPECT_EQ(text.find('\x1b'), text.size() - 1) << "ESC only ends the text";
    HandOverBuffer buffer;
    HandOverBuffer::Step step;
    for (const std::string& chunk : HandOverChunks(text)) step = buffer.add(chunk);
    ASSERT_EQ(step.state, HandOverBuffer::State::Complete);
    Args expected;
    for (const std::string& a : args)
      expected.push_back(a.empty() || a == "." || a == ".." || a[0] == '/' ? a : "/w/" + a);
    EXPECT_EQ(step.arguments, expected);
  }
}

// A running program that predates whole arguments trims the leading mark away with the blanks
// and reads ordinary names as it always did; a text from such a sender is read the old way.
TEST(HandOver, OlderPeersStillUnderstandOrdinaryNames) {
  const Args args{"a.txt", "/G3:7", "dir with blanks/b.txt"};
  const std::string text = *HandOverText(args, "/w");
  HandOverBuffer buffer;
  // Dropping the first character gives the text an older receiver is left with; ordinary names
  // still split on tabs and come out the same.
  const auto asOld = buffer.add(text.substr(1));
  ASSERT_EQ(asOld.state, HandOverBuffer::State::Complete);
  EXPECT_EQ(asOld.arguments, (Args{"/w/a.txt", "/G3:7", "/w/dir with blanks/b.txt"}));

  // A text without the mark is read the old way: the blank and tabs at its ends are trimmed, the
  // inner blank in "a b.txt" stays.
  const auto fromOld = buffer.add("\t /w/a b.txt\t\x10x\t\x1b");
  ASSERT_EQ(fromOld.state, HandOverBuffer::State::Complete);
  EXPECT_EQ(fromOld.arguments, (Args{"/w/a b.txt", "\x10x"}));
}

TEST(HandOver, FourHundredFiftyCharactersGoAsThreeChunksAndActOnceAtTheEnd) {
  // The text is the mark, 450 characters and ESC, 452 in all, so it is cut into 200, 200 and 52.
  const std::string name = "/d/" + std::string(447, 'n');  // 450 characters of arguments, 1 of mark
  const std::string text = *HandOverText({name}, "/w");
  const auto chunks = HandOverChunks(text);
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].size(), 200u);
  EXPECT_EQ(chunks[1].size(), 200u);
  EXPECT_EQ(chunks[2].size(), 52u);
  EXPECT_EQ(chunks[2].back(), '\x1b');

  HandOverBuffer buffer;
  // Only the chunk ending in ESC completes; the earlier ones report MoreToCome and leave the
  // buffer collecting.
  EXPECT_EQ(buffer.add(chunks[0]).state, HandOverBuffer::State::MoreToCome);
  EXPECT_EQ(buffer.add(chunks[1]).state, HandOverBuffer::State::MoreToCome);
  EXPECT_TRUE(buffer.collecting());
  const auto last = buffer.add(chunks[2]);
  EXPECT_EQ(last.state, HandOverBuffer::State::Complete);
  EXPECT_EQ(last.arguments, Args{name});
  EXPECT_FALSE(buffer.collecting());
}

TEST(HandOver, ReassemblyTrimsTheTextAndKeepsInnerEmptyArguments) {
  struct Case {
    std::string text;
    Args arguments;
  };
  // Tabs at the ends are trimmed but inner empty arguments stay; a bare ESC yields one empty
  // argument; an ESC before the end of the text stays in the argument.
  const Case cases[] = {
      {"a\t\tb\x1b", {"a", "", "b"}},
      {"\ta\tb\t\t\x1b", {"a", "b"}},
      {"\x1b", {""}},
      {"one\x1b", {"one"}},
      {"x\x1by\x1b", {"x\x1by"}},
  };
  for (const Case& c : cases) {
    HandOverBuffer buffer;
    HandOverBuffer::Step step;
    for (const std::string& chunk : HandOverChunks(c.text)) step = buffer.add(chunk);
    EXPECT_EQ(step.state, HandOverBuffer::State::Complete);
    EXPECT_EQ(step.arguments, c.arguments);
  }
}

TEST(HandOver, TwentyThousandCharactersOutgrowTheFirstBuffer) {
  Args args;
  // Four hundred absolute names of about fifty characters, each made distinct by its letter and
  // index, add up to more than 20000 characters.
  for (int i = 0; args.size() < 400; ++i) args.push_back("/folder/" + std::string(41, 'a' + i % 26) + std::to_string(i));
  const std::string text = *HandOverText(args, "/w");
  ASSERT_GT(text.size(), 20000u);
  HandOverBuffer buffer;
  HandOverBuffer::Step step;
  for (const std::string& chunk : HandOverChunks(text)) step = buffer.add(chunk);
  EXPECT_EQ(step.state, HandOverBuffer::State::Complete);
  EXPECT_EQ(step.arguments, args);
}

TEST(HandOver, TooLongIsRefusedWholeAndTheNextOneStillArrives) {
  // Capacity of 1000 characters, which the 1200-character name goes over.
  HandOverBuffer buffer(1000);
  const std::string tooLong = *HandOverText({std::string(1200, 'x')}, "/");
  HandOverBuffer::Step step;
  int refused = 0;
  for (const std::string& chunk : HandOverChunks(tooLong)) {
    step = buffer.add(chunk);
    // Refused is reported only once, on one chunk; no chunk of the too-long text ever completes.
    refused += step.state == HandOverBuffer::State::Refused;
    EXPECT_NE(step.state, HandOverBuffer::State::Complete);
  }
  EXPECT_EQ(refused, 1);
  // Once the refused text has ended, the buffer starts afresh and takes the next text whole.
  for (const std::string& chunk : HandOverChunks(*HandOverText({"/ok.txt"}, "/"))) step = buffer.add(chunk);
  EXPECT_EQ(step.state, HandOverBuffer::State::Complete);
  EXPECT_EQ(step.arguments, Args{"/ok.txt"});
}

// Host that records each call RunningInstance makes and answers its two questions from `several`
// and `closing`.
struct RecordingInstanceHost : RunningInstanceHost {
  bool several = false;
  bool closing = false;
  int chunks = 0, refused = 0, paintLevel = 0;
  std::vector<Args> arrived;
  bool allowsAnotherInstance() override { return several; }
  bool shuttingDown() override { return closing; }
  void handOverChunkArrived() override { ++chunks; }
  std::vector<ActivationTokens> activations;
  void activate(const ActivationTokens& tokens) override { activations.push_back(tokens); }
  void handOverArrived(const Args& args) override { arrived.push_back(args); }
  void handOverRefused() override { ++refused; }
  void beginPaintLock() override { ++paintLevel; }
  void endPaintLock() override { --paintLevel; }
};

TEST(HandOver, RunningInstanceAnswersWithTheMessagesNumbersAndResults) {
  RecordingInstanceHost host;
  RunningInstance running(host);
  // The instance query answers 1 when another instance is allowed and 0 otherwise.
  EXPECT_EQ(running.handle({kMsgInstanceQuery, 0, 0, {}}), 0);
  host.several = true;
  EXPECT_EQ(running.handle({kMsgInstanceQuery, 0, 0, {}}), 1);

  // The chunk is lParam characters of the payload.
  EXPECT_EQ(running.handle({kMsgHandOverChunk, 0, 3, "a.txyz"}), 0);
  // This chunk ends the text, so "a.t" arrives as one hand-over; both chunks were counted.
  running.handle({kMsgHandOverChunk, 0, 1, "\x1b"});
  EXPECT_EQ(host.chunks, 2);
  EXPECT_EQ(host.arrived, (std::vector<Args>{{"a.t"}}));

  // A sender that goes away half-way leaves nothing behind for the next one.
  running.handle({kMsgHandOverChunk, 0, 4, "half"});
  // peerClosed drops the half-collected "half", so "b.txt" arrives alone.
  running.peerClosed();
  running.handle({kMsgHandOverChunk, 0, 6, "b.txt\x1b"});
  EXPECT_EQ(host.arrived.back(), Args{"b.txt"});

  // Painting lock: 1 locks, anything else releases one level the peer took.
  running.handle({kMsgPaintLock, 0, 1, {}});
  running.handle({kMsgPaintLock, 0, 1, {}});
  running.handle({kMsgPaintLock, 0, 0, {}});
  // Two locks then one release leave one level.
  EXPECT_EQ(host.paintLevel, 1);
  running.handle({kMsgPaintLock, 0, 7, {}});
  // The first 7 releases the remaining level; the second finds none the peer took and changes
  // nothing.
  running.handle({kMsgPaintLock, 0, 7, {}});
  EXPECT_EQ(host.paintLevel, 0) << "a peer cannot release more than it took";
  running.handle({kMsgPaintLock, 0, 1, {}});
  running.peerClosed();
  EXPECT_EQ(host.paintLevel, 0) << "levels left by a peer are released when it goes";
  // A message number it does not know is answered with 0.
  EXPECT_EQ(running.handle({9999, 1, 1, "x"}), 0);
}

// While the program is closing, a hand-over would open documents that nobody asks about and
// that vanish (or leave their placeholder file) with it: the query says so, chunks are refused.
TEST(HandOver, ClosingProgramTakesNoHandOver) {
  RecordingInstanceHost host;
  RunningInstance running(host);
  // A half text collected before closing begins.
  running.handle({kMsgHandOverChunk, 0, 4, "half"});
  host.closing = true;
  for (const bool several : {false, true}) {
    host.several = several;
    // Asked with kQueryCanWait while closing, the answer is kAnswerShuttingDown whether or not
    // several instances are allowed.
    EXPECT_EQ(running.handle({kMsgInstanceQuery, kQueryCanWait, 0, {}}), kAnswerShuttingDown);
    EXPECT_EQ(running.handle({kMsgInstanceQuery, 0, 0, {}}), 1) << "a start that cannot wait runs beside it";
  }
  // The chunk is refused and not counted: `chunks` stays at the 1 from "half".
  EXPECT_EQ(running.handle({kMsgHandOverChunk, 0, 6, "b.txt\x1b"}), kAnswerChunkRefused);
  EXPECT_EQ(host.chunks, 1);
  EXPECT_TRUE(host.arrived.empty());

  // Closing refused (Cancel): hand-overs are taken again, with nothing left of the dropped one.
  host.closing = false;
  host.several = false;
  // With closing cancelled the query answers as usual, and "c.txt" arrives alone, so "half" was
  // dropped too.
  EXPECT_EQ(running.handle({kMsgInstanceQuery, kQueryCanWait, 0, {}}), 0);
  EXPECT_EQ(running.handle({kMsgHandOverChunk, 0, 6, "c.txt\x1b"}), 0);
  EXPECT_EQ(host.arrived, (std::vector<Args>{{"c.txt"}}));
}

TEST(HandOver, ActivationCarriesTheDesktopsTokens) {
  // Token pairs, either side possibly empty, with quotes and blanks that must pass through
  // ActivationPayload and back unchanged.
  const ActivationTokens cases[] = {
      {"", ""},
      {"kwin-12-host-quirvane_TIME48211", ""},
      {"", "wl:token/42"},
      {"with \"quotes\" and blanks_TIME7", "t"},
  };
  for (const ActivationTokens& tokens : cases) {
    RecordingInstanceHost host;
    RunningInstance running(host);
    // A taken activation is answered with 1 and passed to the host once.
    EXPECT_EQ(running.handle({kMsgActivate, 0, 0, ActivationPayload(tokens)}), 1);
    EXPECT_EQ(host.activations, std::vector<ActivationTokens>{tokens});
  }
  // The payload splits its two tokens at a line break; without one, the whole text is the first
  // token.
  EXPECT_EQ(ParseActivationPayload("id_TIME5"), (ActivationTokens{"id_TIME5", ""})) << "payload without a line break";

  RecordingInstanceHost host;
  RunningInstance running(host);
  host.closing = true;
  // A closing program answers 0 and does not call activate.
  EXPECT_EQ(running.handle({kMsgActivate, 0, 0, "x\ny"}), 0);
  EXPECT_TRUE(host.activations.empty()) << "a closing program does not come forward";
}

TEST(HandOver, StartupIdTime) {
  struct Case {
    const char* id;
    std::optional<std::uint32_t> time;
  };
  // The time is the digits after the last "_TIME", read as an unsigned 32-bit value; a value above
  // 4294967295, no digits, a trailing non-digit, zero or no "_TIME" at all gives nullopt.
  const Case cases[] = {
      {"host-1234-quirvane_TIME48211", 48211u},
      {"a_TIME1_TIME4294967295", 4294967295u},
      {"a_TIME4294967296", std::nullopt},
      {"a_TIME", std::nullopt},
      {"a_TIME12x", std::nullopt},
      {"a_TIME0", std::nullopt},
      {"no time", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(StartupIdTime(c.id), c.time) << c.id;
}

}  // namespace
}  // namespace qv
