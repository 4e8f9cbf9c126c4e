// A plug-in for the tests only: it calls the host functions as a plug-in does, through the
// program's exports, and checks what they answer. The test program drives it through the extra
// entry plgTestRun, one step per program state the test has set up.
#include <limits.h>
#include <unistd.h>

#include <QWidget>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "host_text.h"
#include "quirvane_api.h"

namespace {

int32_t g_id = 0;
QWidget* g_window = nullptr;
int g_shows = 0;
// What qvCreatePluginTab answered on the first show, called twice.
int32_t g_firstTab = 1;
int32_t g_secondTab = 1;

struct Checks {
  int run = 0;
  int failed = 0;
  std::string report;

  void expect(bool ok, const std::string& what, int line) {
    ++run;
    if (ok) return;
    ++failed;
    report += "line " + std::to_string(line) + ": " + what + "\n";
  }
};

std::string Show(const std::string& s) { return "\"" + s + "\""; }
std::string Show(long long v) { return std::to_string(v); }
std::string Show(const void* p) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", p);
  return text;
}

template <typename A, typename B>
void ExpectEq(Checks& c, const A& actual, const B& expected, const char* expression, int line) {
  c.expect(actual == expected, std::string(expression) + " is " + Show(actual) + ", expected " + Show(expected), line);
}

#define EXPECT(cond) c.expect((cond), #cond, __LINE__)
#define EXPECT_INT(actual, expected) \
  ExpectEq(c, static_cast<long long>(actual), static_cast<long long>(expected), #actual, __LINE__)
#define EXPECT_STR(actual, expected) ExpectEq(c, std::string(actual), std::string(expected), #actual, __LINE__)
#define EXPECT_PTR(actual, expected) \
  ExpectEq(c, static_cast<const void*>(actual), static_cast<const void*>(expected), #actual, __LINE__)

constexpr char kUntouched = '#';

// A buffer the host must not write to, then its contents read back.
struct Buffer {
  char data[64];
  Buffer() { std::memset(data, kUntouched, sizeof data); }
  bool untouched() const {
    for (char ch : data)
      if (ch != kUntouched) return false;
    return true;
  }
};

std::string ActiveText() { return qvplug::ReadHostText(qvGetActiveEdTextLen, qvGetActiveEdText); }

std::string EdText(int32_t index) {
  const int32_t n = qvGetEdTextLen(index);
  if (n <= 0) return {};
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  text.resize(static_cast<std::size_t>(qvGetEdText(text.data(), n + 1, index)));
  return text;
}

std::string FileContents(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// ---- steps ----

// No document is open: every getter gives its neutral answer, every setter does nothing.
void NoDocument(Checks& c, const std::string&) {
  Buffer b;
  int32_t point[2] = {7, 7};
  EXPECT_INT(qvGetEdCount(), 0);
  EXPECT_INT(qvGetEdIndex(), -1);
  EXPECT_INT(qvGetActiveEdTextLen(), -1);
  EXPECT_INT(qvGetActiveEdText(b.data, 10), 0);
  EXPECT_INT(qvGetActiveEdSelLen(), -1);
  EXPECT_INT(qvGetActiveEdSelText(b.data, 10), 0);
  EXPECT_INT(qvGetActiveEdSelStart(), -1);
  EXPECT_INT(qvGetActiveEdSelEnd(), -1);
  EXPECT_INT(qvSetActiveEdSelStart(0), 0);
  EXPECT_INT(qvSetActiveEdSelEnd(0), 0);
  qvGetActiveEdBlockBegin(point);
  EXPECT(point[0] == -1 && point[1] == -1);
  point[0] = point[1] = 7;
  qvGetActiveEdBlockEnd(point);
  EXPECT(point[0] == -1 && point[1] == -1);
  EXPECT_INT(qvGetActiveEdLine(), -1);
  EXPECT_INT(qvGetActiveEdColumn(), -1);
  EXPECT_INT(qvGetActiveEdWordLen(), -1);
  EXPECT_INT(qvGetActiveEdWord(b.data, 10), 0);
  EXPECT_INT(qvGetActiveEdFileNameLen(), -1);
  EXPECT_INT(qvGetActiveEdFileName(b.data, 10), 0);
  EXPECT_INT(qvActiveEdUnnamed(), 0);
  EXPECT_INT(qvSetActiveEd(0), 0);
  EXPECT_INT(qvGetEdTextLen(0), -1);
  EXPECT_INT(qvGetEdText(b.data, 10, 0), 0);
  EXPECT_INT(qvFilesModified(), 0);
  EXPECT_INT(qvGetActiveEdTmpHtmFileLen(), -1);
  EXPECT_INT(qvGetActiveEdTmpHtmFile(b.data, 10), 0);
  EXPECT(b.untouched());
  // Setters and commands: nothing to act on (the test checks nothing appeared).
  qvSetActiveEdText("x");
  qvSetActiveEdSelText("x");
  qvActiveEdRemoveSel();
  qvSaveActiveEdFile();
  qvSetActiveEdFocus();
  qvSaveAllFiles();
  qvMakeActiveEdTmpHtmFile();
  qvSaveActiveEdTmpHtmFile();
  EXPECT_INT(qvGetEdCount(), 0);
}

// Documents 0 "ab" CR LF "c" (arg: its file name) and 1 "abcdef", the second active.
void TextAndOffsets(Checks& c, const std::string& firstFile) {
  EXPECT_INT(qvGetEdCount(), 2);
  EXPECT_INT(qvGetEdIndex(), 1);

  // The buffer protocol, on "abcdef".
  {
    Buffer b;
    EXPECT_INT(qvGetActiveEdText(b.data, 1), 0);
    EXPECT_INT(qvGetActiveEdText(b.data, 0), 0);
    EXPECT_INT(qvGetActiveEdText(b.data, -5), 0);
    EXPECT_INT(qvGetActiveEdText(b.data, INT32_MIN), 0);
    EXPECT_INT(qvGetActiveEdText(nullptr, 10), 0);
    EXPECT(b.untouched());
    EXPECT_INT(qvGetActiveEdText(b.data, 4), 3);
    EXPECT_STR(b.data, "abc");
    EXPECT(b.data[4] == kUntouched);
    Buffer whole;
    EXPECT_INT(qvGetActiveEdText(whole.data, 7), 6);
    EXPECT_STR(whole.data, "abcdef");
    EXPECT_INT(qvGetActiveEdTextLen(), 6);
  }

  // Offsets count a line break as two.
  EXPECT_INT(qvGetEdTextLen(0), 5);
  EXPECT_STR(EdText(0), "ab\r\nc");

  // Indexes outside the documents, the first of them index = count.
  for (const int32_t bad : {2, -1, INT32_MAX, INT32_MIN}) {
    Buffer b;
    EXPECT_INT(qvGetEdTextLen(bad), -1);
    EXPECT_INT(qvGetEdText(b.data, 10, bad), 0);
    EXPECT_INT(qvGetEdSelStart(bad), -1);
    EXPECT_INT(qvGetEdSelEnd(bad), -1);
    EXPECT_INT(qvGetEdSelLen(bad), -1);
    EXPECT_INT(qvSetEdSelStart(bad, 0), 0);
    EXPECT_INT(qvSetEdSelEnd(bad, 0), 0);
    EXPECT_INT(qvSetEdSelLen(bad, 1), 0);
    EXPECT_INT(qvSetEdText(bad, "lost"), 0);
    EXPECT_INT(qvSetEdSelText(bad, "lost"), 0);
    qvEdRemoveSel(bad);
    EXPECT_INT(qvGetEdFileNameLen(bad), -1);
    EXPECT_INT(qvGetEdFileName(bad, b.data, 10), 0);
    EXPECT_INT(qvFileModified(bad), 0);
    EXPECT_INT(qvSetActiveEd(bad), 0);
    EXPECT(b.untouched());
  }
  EXPECT_INT(qvGetEdIndex(), 1);

  EXPECT_INT(qvSetActiveEd(0), -1);
  EXPECT_INT(qvGetEdIndex(), 0);
  EXPECT_INT(qvGetActiveEdTextLen(), 5);

  // Selecting "c": it starts at 4.
  EXPECT_INT(qvSetEdSelStart(0, 4), -1);
  EXPECT_INT(qvGetEdSelStart(0), 4);
  EXPECT_INT(qvGetActiveEdLine(), 1);
  EXPECT_INT(qvGetActiveEdColumn(), 0);
  EXPECT_INT(qvSetEdSelLen(0, 1), -1);
  EXPECT_INT(qvGetEdSelEnd(0), 5);
  EXPECT_INT(qvGetEdSelLen(0), 1);
  EXPECT_INT(qvGetActiveEdSelLen(), 1);
  EXPECT_INT(qvGetActiveEdSelStart(), 4);
  EXPECT_INT(qvGetActiveEdSelEnd(), 5);
  EXPECT_STR(qvplug::ReadHostText(qvGetActiveEdSelLen, qvGetActiveEdSelText), "c");
  int32_t point[2] = {0, 0};
  qvGetActiveEdBlockBegin(point);
  EXPECT(point[0] == 1 && point[1] == 2);
  qvGetActiveEdBlockEnd(point);
  EXPECT(point[0] == 2 && point[1] == 2);

  // Selecting "ab".
  EXPECT_INT(qvSetActiveEdSelStart(0), -1);
  EXPECT_INT(qvSetActiveEdSelEnd(2), -1);
  EXPECT_STR(qvplug::ReadHostText(qvGetActiveEdSelLen, qvGetActiveEdSelText), "ab");
  EXPECT_INT(qvGetActiveEdSelStart(), 0);
  EXPECT_INT(qvGetActiveEdSelEnd(), 2);
  qvGetActiveEdBlockBegin(point);
  EXPECT(point[0] == 1 && point[1] == 1);
  qvGetActiveEdBlockEnd(point);
  EXPECT(point[0] == 3 && point[1] == 1);
  qvActiveEdRemoveSel();
  EXPECT_INT(qvGetActiveEdSelLen(), 0);
  EXPECT_INT(qvGetActiveEdSelStart(), 0);
  EXPECT_INT(ActiveText().size(), 5);

  // A negative length selects backwards from the start.
  EXPECT_INT(qvSetEdSelStart(0, 2), -1);
  EXPECT_INT(qvSetEdSelLen(0, -2), -1);
  EXPECT_INT(qvGetEdSelStart(0), 0);
  EXPECT_INT(qvGetEdSelEnd(0), 2);
  qvEdRemoveSel(0);
  EXPECT_INT(qvGetEdSelLen(0), 0);

  // Offsets outside the text stay inside it.
  qvSetActiveEdSelStart(-7);
  EXPECT(qvGetActiveEdSelStart() >= 0 && qvGetActiveEdSelStart() <= 5);
  qvSetActiveEdSelStart(1000);
  EXPECT(qvGetActiveEdSelStart() >= 0 && qvGetActiveEdSelStart() <= 5);
  qvSetEdSelLen(0, INT32_MAX);
  EXPECT(qvGetEdSelEnd(0) <= 5);
  qvSetEdSelLen(0, INT32_MIN);
  EXPECT(qvGetEdSelStart(0) >= 0);
  qvEdRemoveSel(0);

  // Null pointers change nothing.
  qvSetActiveEdText(nullptr);
  qvSetActiveEdSelText(nullptr);
  EXPECT_INT(qvSetEdText(0, nullptr), 0);
  EXPECT_INT(qvSetEdSelText(0, nullptr), 0);
  qvGetActiveEdBlockBegin(nullptr);
  qvGetActiveEdBlockEnd(nullptr);
  EXPECT_STR(EdText(0), "ab\r\nc");
  EXPECT_INT(qvFileModified(0), 0);
  EXPECT_INT(qvFilesModified(), 0);

  // Files.
  EXPECT_INT(qvActiveEdUnnamed(), 0);
  EXPECT_INT(qvGetActiveEdFileNameLen(), firstFile.size());
  EXPECT_STR(qvplug::ReadHostText(qvGetActiveEdFileNameLen, qvGetActiveEdFileName), firstFile);
  {
    Buffer b;
    EXPECT_INT(qvGetEdFileName(0, b.data, 4), 3);
    EXPECT_STR(b.data, firstFile.substr(0, 3));
  }
  EXPECT_INT(qvGetEdFileNameLen(1), qvGetEdFileNameLen(0));

  // The word at the caret in x=foo;
  EXPECT_INT(qvSetEdText(1, "x=foo;"), -1);
  EXPECT_INT(qvSetActiveEd(1), -1);
  for (const int32_t caret : {5, 2}) {
    qvSetActiveEdSelStart(caret);
    EXPECT_INT(qvGetActiveEdWordLen(), 3);
    EXPECT_STR(qvplug::ReadHostText(qvGetActiveEdWordLen, qvGetActiveEdWord), "foo");
  }
  qvSetActiveEdSelStart(6);
  EXPECT_INT(qvGetActiveEdWordLen(), 0);
  {
    Buffer b;
    EXPECT_INT(qvGetActiveEdWord(b.data, 10), 0);
    EXPECT(b.untouched());
  }

  // Whole texts: a break at the end makes no empty line.
  EXPECT_INT(qvSetEdText(0, "one\ntwo\n"), -1);
  EXPECT_INT(qvGetEdTextLen(0), 8);
  EXPECT_STR(EdText(0), "one\r\ntwo");
  EXPECT_INT(qvFileModified(0), -1);
  EXPECT_INT(qvFilesModified(), -1);

  // An insertion at the caret (no selection), by index.
  EXPECT_INT(qvSetEdSelStart(0, 3), -1);
  EXPECT_INT(qvSetEdSelText(0, "!"), -1);
  EXPECT_STR(EdText(0), "one!\r\ntwo");

  // Saving: the active one, then all (the test reads the files).
  EXPECT_INT(qvSetActiveEd(0), -1);
  qvSaveActiveEdFile();
  EXPECT_INT(qvFileModified(0), 0);
  EXPECT_INT(qvFileModified(1), -1);
  qvSaveAllFiles();
  EXPECT_INT(qvFilesModified(), 0);

  // A new untitled document, active.
  qvNewEd();
  EXPECT_INT(qvGetEdCount(), 3);
  EXPECT_INT(qvActiveEdUnnamed(), -1);
  EXPECT_INT(qvFileModified(qvGetEdIndex()), 0);
  EXPECT_INT(qvGetEdTextLen(qvGetEdIndex()), 0);
  qvSetActiveEdFocus();
}

// arg: a document's index; its selection is replaced (the test undoes it).
void ReplaceSelection(Checks& c, const std::string& index) {
  EXPECT_INT(qvSetActiveEd(std::stoi(index)), -1);
  qvSetActiveEdText("one\ntwo");
  EXPECT_INT(qvSetActiveEdSelStart(5), -1);
  EXPECT_INT(qvSetActiveEdSelEnd(8), -1);
  qvSetActiveEdSelText("2\n3");
  EXPECT_STR(ActiveText(), "one\r\n2\r\n3");
}

// The active document is untitled and empty; arg: the name of a named document's index.
void TmpHtmFiles(Checks& c, const std::string& namedIndex) {
  EXPECT_INT(qvActiveEdUnnamed(), -1);
  EXPECT_INT(qvGetActiveEdTmpHtmFileLen(), 0);
  Buffer b;
  EXPECT_INT(qvGetActiveEdTmpHtmFile(b.data, 10), 0);
  EXPECT(b.untouched());

  qvSetActiveEdText("<p>one</p>");
  qvMakeActiveEdTmpHtmFile();
  const std::string first = qvplug::ReadHostText(qvGetActiveEdTmpHtmFileLen, qvGetActiveEdTmpHtmFile);
  EXPECT(first.find("/qvtmp") != std::string::npos);
  EXPECT(first.size() > 4 && first.substr(first.size() - 4) == ".htm");
  EXPECT_STR(FileContents(first), "<p>one</p>\r\n");

  qvSetActiveEdText("<p>two</p>");
  qvSaveActiveEdTmpHtmFile();
  EXPECT_STR(FileContents(first), "<p>two</p>\r\n");

  // A second file: the first is forgotten, not deleted.
  qvMakeActiveEdTmpHtmFile();
  const std::string second = qvplug::ReadHostText(qvGetActiveEdTmpHtmFileLen, qvGetActiveEdTmpHtmFile);
  EXPECT(!second.empty() && second != first);
  EXPECT_STR(FileContents(first), "<p>two</p>\r\n");

  // A named document: a file is made for it, but not rewritten from its text.
  EXPECT_INT(qvSetActiveEd(std::stoi(namedIndex)), -1);
  EXPECT_INT(qvActiveEdUnnamed(), 0);
  EXPECT_INT(qvGetActiveEdTmpHtmFileLen(), 0);
  const std::string before = ActiveText();
  qvMakeActiveEdTmpHtmFile();
  const std::string named = qvplug::ReadHostText(qvGetActiveEdTmpHtmFileLen, qvGetActiveEdTmpHtmFile);
  EXPECT(!named.empty() && named != first && named != second);
  EXPECT_STR(FileContents(named), before + "\r\n");
  qvSetActiveEdText("changed");
  qvSaveActiveEdTmpHtmFile();
  EXPECT_STR(FileContents(named), before + "\r\n");
}

// Lines for the console and hits for the results page; arg: a folder to run a command in.
void ConsoleAndResults(Checks& c, const std::string& folder) {
  qvClearOutputConsole(-1);
  qvAddOutputConsoleMsg("plug\tin", -1);
  qvAddOutputConsoleMsg(nullptr, 0);
  qvConsoleJumpToLastLine();
  qvConsoleExecCmd(nullptr, nullptr, nullptr, 0);
  qvConsoleExecCmd("echo from-the-plugin", folder.c_str(), nullptr, -1);

  qvClearSearchResults();
  qvSearchResultsBeginUpdate();
  qvAddSearchResult((folder + "/a.txt").c_str(), "a hit here", 3, 4, 3);
  qvAddSearchResult(nullptr, "ignored", 1, 0, 1);
  qvAddSearchResult((folder + "/b.txt").c_str(), nullptr, 1, 0, 1);
  qvSearchResultsEndUpdate();
}

// arg: "<main window pointer> <top> <left> <width> <height>".
void MainWindow(Checks& c, const std::string& arg) {
  std::istringstream in(arg);
  unsigned long long pointer = 0;
  int32_t want[4] = {0, 0, 0, 0};
  in >> pointer >> want[0] >> want[1] >> want[2] >> want[3];
  EXPECT(!in.fail());
  void* main = qvGetMainWinHandle();
  EXPECT_PTR(main, reinterpret_cast<void*>(pointer));
  int32_t pos[4] = {-9, -9, -9, -9};
  qvGetMainWinPos(pos);
  for (int i = 0; i < 4; ++i) EXPECT_INT(pos[i], want[i]);
  qvGetMainWinPos(nullptr);
  qvSetMainWinFocus();
  qvAppProcessMessages();

  char exe[PATH_MAX] = {};
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  EXPECT(n > 0);
  EXPECT_INT(qvGetAppExePathLen(), n);
  EXPECT_STR(qvplug::ReadHostText(qvGetAppExePathLen, qvGetAppExePath), exe);
  Buffer b;
  EXPECT_INT(qvGetAppExePath(b.data, 1), 0);
  EXPECT(b.untouched());

  auto* widget = new QWidget;
  EXPECT_PTR(qvSetParentToMainWin(widget), nullptr);
  EXPECT_PTR(widget->parentWidget(), main);
  EXPECT_PTR(qvSetParentToMainWin(widget), main);
  delete widget;
  EXPECT_PTR(qvSetParentToMainWin(nullptr), nullptr);
}

// arg: "<folder>|<selected names>".
void FilePanel(Checks& c, const std::string& arg) {
  Buffer b;
  const std::size_t bar = arg.find('|');
  EXPECT_STR(qvplug::ReadHostText(qvGetFilePanDirLen, qvGetFilePanDir), arg.substr(0, bar));
  EXPECT_STR(qvplug::ReadHostText(qvGetFilePanSelFilesLen, qvGetFilePanSelFiles), arg.substr(bar + 1));
  EXPECT_INT(qvGetFilePanDir(b.data, 1), 0);
  EXPECT(b.untouched());
}

// The tab functions and loading by name; arg: an Id no loaded plug-in has.
void Tabs(Checks& c, const std::string& unknownId) {
  // On the first show the plug-in asked for its tab twice.
  EXPECT_INT(g_firstTab, -1);
  EXPECT_INT(g_secondTab, 0);
  EXPECT_INT(qvCreatePluginTab(g_id, g_window), 0);
  EXPECT_INT(qvRemovePluginTab(g_id), -1);
  EXPECT(g_window->parentWidget() == qvGetMainWinHandle());
  EXPECT_INT(qvCreatePluginTab(g_id, g_window), -1);
  EXPECT_INT(qvCreatePluginTabEx(g_id, g_window, 10), 0);
  EXPECT_INT(qvRemovePluginTab(g_id), -1);
  EXPECT_INT(qvCreatePluginTabEx(g_id, g_window, 10), -1);

  const int32_t unknown = std::stoi(unknownId);
  for (const int32_t id : {0, unknown}) {
    EXPECT_INT(qvCreatePluginTab(id, g_window), 0);
    EXPECT_INT(qvCreatePluginTabEx(id, g_window, 5), 0);
    EXPECT_INT(qvRemovePluginTab(id), 0);
  }
  qvNotifyMinimized(g_id);
  qvNotifyMinimized(unknown);  // the test expects the message about it

  const int shows = g_shows;
  EXPECT_INT(qvLoadPlugin("TESTPLUGIN"), -1);  // loaded already: shown again
  EXPECT_INT(g_shows, shows + 1);
  EXPECT_INT(qvLoadPlugin("no such plug-in"), 0);
  EXPECT_INT(qvLoadPlugin(nullptr), 0);
  EXPECT_INT(g_shows, shows + 1);
}

}  // namespace

extern "C" {

QV_EXPORT void plgSetId(int32_t id) { g_id = id; }

QV_EXPORT void plgShow(void) {
  ++g_shows;
  if (g_window) return;
  g_window = new QWidget;
  g_window->setObjectName("testPluginWindow");
  g_firstTab = qvCreatePluginTab(g_id, g_window);
  g_secondTab = qvCreatePluginTab(g_id, g_window);
}

QV_EXPORT void* plgGetWinHandle(void) { return g_window; }

QV_EXPORT void plgWinFree(void) {
  delete g_window;
  g_window = nullptr;
}

// Runs one step's checks; the number that failed (-1 for an unknown step). The report gets the
// number of checks run on its first line, then one line per failure.
QV_EXPORT int32_t plgTestRun(const char* step, const char* arg, char* report, int32_t size) {
  using Step = void (*)(Checks&, const std::string&);
  static const struct {
    const char* name;
    Step run;
  } steps[] = {{"no document", NoDocument},     {"text", TextAndOffsets},
               {"replace", ReplaceSelection},   {"tmp html", TmpHtmFiles},
               {"console", ConsoleAndResults},  {"main window", MainWindow},
               {"file panel", FilePanel},       {"tabs", Tabs}};
  Checks c;
  bool found = false;
  for (const auto& s : steps) {
    if (std::strcmp(s.name, step) != 0) continue;
    found = true;
    s.run(c, arg ? arg : "");
  }
  const std::string text = std::to_string(c.run) + " checks\n" + c.report;
  if (report && size > 0) {
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size) - 1);
    std::memcpy(report, text.data(), n);
    report[n] = '\0';
  }
  return found ? c.failed : -1;
}

}  // extern "C"
