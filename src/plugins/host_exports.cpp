// The host functions exported to plug-ins with C linkage: each checks its arguments, calls the
// current PluginHost once, and turns the answer into the 32-bit conventions. No exception and
// no bad argument gets past them.
#include <exception>
#include <functional>

#include "plugins/buffer_protocol.h"
#include "plugins/plugin_host.h"
#include "plugins/quirvane_api.h"

namespace qv {

namespace {

// The single host every exported function reaches; while it is null, each of them returns its
// neutral result without doing anything.
PluginHost* g_host = nullptr;

// Runs f with the host; the neutral result without one, or when f throws.
template <typename R, typename F>
R WithHost(R neutral, F&& f) {
  // With no host, f never runs, so argument checks inside f are skipped as well.
  if (!g_host) return neutral;
  try {
    // Only exceptions derived from std::exception are turned into the neutral result here.
    return f(*g_host);
  } catch (const std::exception&) {
    return neutral;
  }
}

// The same rules for host calls whose result the plug-in never sees.
template <typename F>
void WithHost(F&& f) {
  if (!g_host) return;
  try {
    f(*g_host);
  } catch (const std::exception&) {
  }
}

// The active document's index, or -1 (which every by-index function treats as invalid).
std::int32_t Active(PluginHost& h) { return h.ActiveEd().value_or(-1); }

}  // namespace

// Returns the plain pointer; the host is not owned here.
PluginHost* CurrentPluginHost() { return g_host; }

PluginHost* SetCurrentPluginHost(PluginHost* host) {
  // Handing back the old pointer lets a caller reinstall whatever was there before.
  PluginHost* previous = g_host;
  g_host = host;
  return previous;
}

}  // namespace qv

using qv::CopyToPluginBuffer;
using qv::PluginBool;
using qv::PluginHost;
using qv::PluginLength;
using qv::PluginText;
using qv::WithHost;
using qv::Active;

// C linkage keeps the names unmangled, and default visibility keeps them exported even in a build
// that hides symbols by default, so plug-ins can resolve them by name.
#define QV_HOST extern "C" __attribute__((visibility("default")))

// ---- the active document: text and selection ----

QV_HOST int32_t qvGetActiveEdTextLen(void) {
  // -1 means no host, no active document or no text; line breaks count as two characters each.
  return WithHost<int32_t>(-1, [](PluginHost& h) { return PluginLength(h.TextLen(Active(h))); });
}
QV_HOST int32_t qvGetActiveEdText(char* buffer, int32_t size) {
  // Returns the characters copied. Empty and missing texts both give 0 here, so a plug-in tells
  // them apart with qvGetActiveEdTextLen (0 against -1).
  return WithHost<int32_t>(0, [&](PluginHost& h) { return CopyToPluginBuffer(h.Text(Active(h)), buffer, size); });
}
QV_HOST void qvSetActiveEdText(const char* text) {
  // A null text is dropped before the host is reached; SetText's success is not reported back.
  if (const auto t = PluginText(text)) WithHost([&](PluginHost& h) { h.SetText(Active(h), *t); });
}
QV_HOST int32_t qvGetActiveEdSelLen(void) {
  // The length of the selected text itself, taken from SelText rather than from the start and end
  // offsets.
  return WithHost<int32_t>(-1, [](PluginHost& h) { return PluginLength(h.SelText(Active(h))); });
}
QV_HOST int32_t qvGetActiveEdSelText(char* buffer, int32_t size) {
  return WithHost<int32_t>(0, [&](PluginHost& h) { return CopyToPluginBuffer(h.SelText(Active(h)), buffer, size); });
}
QV_HOST void qvSetActiveEdSelText(const char* text) {
  if (const auto t = PluginText(text)) WithHost([&](PluginHost& h) { h.SetSelText(Active(h), *t); });
}
QV_HOST int32_t qvGetActiveEdSelStart(void) {
  // With nothing selected, start and end are both the caret's offset.
  return WithHost<int32_t>(-1, [](PluginHost& h) { return PluginLength(h.SelStart(Active(h))); });
}
QV_HOST int32_t qvGetActiveEdSelEnd(void) {
  return WithHost<int32_t>(-1, [](PluginHost& h) { return PluginLength(h.SelEnd(Active(h))); });
}
QV_HOST int32_t qvSetActiveEdSelStart(int32_t offset) {
  // The 32-bit offset widens to TextOffset; the result is -1 on success and 0 on failure or with
  // no host.
  return WithHost<int32_t>(0, [&](PluginHost& h) { return PluginBool(h.SetSelStart(Active(h), offset)); });
}
QV_HOST int32_t qvSetActiveEdSelEnd(int32_t offset) {
  return WithHost<int32_t>(0, [&](PluginHost& h) { return PluginBool(h.SetSelEnd(Active(h), offset)); });
}
QV_HOST void qvActiveEdRemoveSel(void) {
  WithHost([](PluginHost& h) { h.RemoveSel(Active(h)); });
}
QV_HOST void qvGetActiveEdBlockBegin(int32_t* charAndLine) {
  if (!charAndLine) return;
  // Both slots are preset to -1, so they read -1 for no host, no active document, no block, or an
  // exception.
  charAndLine[0] = charAndLine[1] = -1;
  WithHost([&](PluginHost& h) {
    if (const auto p = h.BlockBegin(Active(h))) {
      // EdPoint holds a 1-based character and a 1-based line.
      charAndLine[0] = p->character;
      charAndLine[1] = p->line;
    }
  });
}
QV_HOST void qvGetActiveEdBlockEnd(int32_t* charAndLine) {
  if (!charAndLine) return;
  charAndLine[0] = charAndLine[1] = -1;
  WithHost([&](PluginHost& h) {
    if (const auto p = h.BlockEnd(Active(h))) {
      charAndLine[0] = p->character;
      charAndLine[1] = p->line;
    }
  });
}
QV_HOST int32_t qvGetActiveEdLine(void) {
  // Unlike the length functions, the 0-based line goes through value_or, with no clamping.
  return WithHost<int32_t>(-1, [](PluginHost& h) { return h.CaretLine(Active(h)).value_or(-1); });
}
QV_HOST int32_t qvGetActiveEdColumn(void) {
  return WithHost<int32_t>(-1, [](PluginHost& h) { return h.CaretColumn(Active(h)).value_or(-1); });
}
QV_HOST int32_t qvGetActiveEdWordLen(void) {
  return WithHost<int32_t>(-1, [](PluginHost& h) { return PluginLength(h.Word(Active(h))); });
}
QV_HOST int32_t qvGetActiveEdWord(char* buffer, int32_t size) {
  return WithHost<int32_t>(0, [&](PluginHost& h) { return CopyToPluginBuffer(h.Word(Active(h)), buffer, size); });
}

// ---- the active document: its file ----

QV_HOST int32_t qvGetActiveEdFileNameLen(void) {
  // The name is copied through the same length and buffer pair as the texts above.
  return WithHost<int32_t>(-1, [](PluginHost& h) { return PluginLength(h.FileName(Active(h))); });
}
QV_HOST int32_t qvGetActiveEdFileName(char* buffer, int32_t size) {
  return WithHost<int32_t>(0, [&](PluginHost& h) { return CopyToPluginBuffer(h.FileName(Active(h)), buffer, size); });
}
QV_HOST int32_t qvActiveEdUnnamed(void) {
  // No host and no active document both read as false (0).
  return WithHost<int32_t>(0, [](PluginHost& h) { return PluginBool(h.Unnamed(Active(h))); });
}
QV_HOST void qvSaveActiveEdFile(void) {
  WithHost([](PluginHost& h) { h.Save(Active(h)); });
}
QV_HOST void qvSetActiveEdFocus(void) {
  WithHost([](PluginHost& h) { h.Focus(Active(h)); });
}

// ---- documents by tab index ----

QV_HOST int32_t qvGetEdCount(void) {
  // The count of open documents, which is 0 without a host.
  return WithHost<int32_t>(0, [](PluginHost& h) { return h.EdCount(); });
}
QV_HOST int32_t qvGetEdIndex(void) {
  // The active tab's 0-based index, or -1 when no document is open.
  return WithHost<int32_t>(-1, [](PluginHost& h) { return Active(h); });
}
QV_HOST int32_t qvSetActiveEd(int32_t index) {
  return WithHost<int32_t>(0, [&](PluginHost& h) { return PluginBool(h.SetActiveEd(index)); });
}
QV_HOST void qvNewEd(void) {
  WithHost([](PluginHost& h) { h.NewEd(); });
}
QV_HOST int32_t qvGetEdTextLen(int32_t index) {
  // From here on, the document is chosen by tab index, and an index outside 0 .. count-1 gives the
  // same neutral results as no host.
  return WithHost<int32_t>(-1, [&](PluginHost& h) { return PluginLength(h.TextLen(index)); });
}
QV_HOST int32_t qvGetEdText(char* buffer, int32_t size, int32_t index) {
  return WithHost<int32_t>(0, [&](PluginHost& h) { return CopyToPluginBuffer(h.Text(index), buffer, size); });
}
QV_HOST int32_t qvSetEdText(int32_t index, const char* text) {
  const auto t = PluginText(text);
  // A null text returns 0 without reaching the host, just like a failed set.
  if (!t) return 0;
  return WithHost<int32_t>(0, [&](PluginHost& h) { return PluginBool(h.SetText(index, *t)); });
}
QV_HOST int32_t qvSetEdSelText(int32_t index, const char* text) {
  const auto t = PluginText(text);
  if (!t) return 0;
  return WithHost<int32_t>(0, [&](PluginHost& h) { return PluginBool(h.SetSelText(index, *t)); });
}
QV_HOST int32_t qvGetEdSelStart(int32_t index) {
  return WithHost<int32_t>(-1, [&](PluginHost& h) { return PluginLength(h.SelStart(index)); });
}
QV_HOST int32_t qvGetEdSelEnd(int32_t index) {
  return WithHost<int32_t>(-1, [&](PluginHost& h) { return PluginLength(h.SelEnd(index)); });
}
QV_HOST int32_t qvGetEdSelLen(int32_t index) {
  // Computed from the two offsets. Example: start 4 and end 10 gives 6; if end were before start,
  // the negative difference is clamped to 0.
  return WithHost<int32_t>(-1, [&](PluginHost& h) {
    const auto start = h.SelStart(index), end = h.SelEnd(index);
    // The explicit -1 and PluginLength's result are both int32_t, so the lambda's return type
    // stays consistent.
    if (!start || !end) return -1;
    return PluginLength(std::optional<std::int64_t>(*end - *start));
  });
}
QV_HOST int32_t qvSetEdSelStart(int32_t index, int32_t offset) {
  return WithHost<int32_t>(0, [&](PluginHost& h) { return PluginBool(h.SetSelStart(index, offset)); });
}
QV_HOST int32_t qvSetEdSelEnd(int32_t index, int32_t offset) {
  return WithHost<int32_t>(0, [&](PluginHost& h) { return PluginBool(h.SetSelEnd(index, offset)); });
}
QV_HOST int32_t qvSetEdSelLen(int32_t index, int32_t length) {
  // A negative length selects characters before the selection's start.
  return WithHost<int32_t>(0, [&](PluginHost& h) { return PluginBool(h.SetSelLen(index, length)); });
}
QV_HOST void qvEdRemoveSel(int32_t index) {
  WithHost([&](PluginHost& h) { h.RemoveSel(index); });
}
QV_HOST int32_t qvGetEdFileNameLen(int32_t index) {
  return WithHost<int32_t>(-1, [&](PluginHost& h) { return PluginLength(h.FileName(index)); });
}
QV_HOST int32_t qvGetEdFileName(int32_t index, char* buffer, int32_t size) {
  return WithHost<int32_t>(0, [&](PluginHost& h) { return CopyToPluginBuffer(h.FileName(index), buffer, size); });
}
QV_HOST int32_t qvFileModified(int32_t index) {
  return WithHost<int32_t>(0, [&](PluginHost& h) { return PluginBool(h.Modified(index)); });
}
QV_HOST int32_t qvFilesModified(void) {
  return WithHost<int32_t>(0, [](PluginHost& h) { return PluginBool(h.AnyModified()); });
}
QV_HOST void qvSaveAllFiles(void) {
  WithHost([](PluginHost& h) { h.SaveAll(); });
}

// ---- temporary HTML file of the active document ----

QV_HOST void qvMakeActiveEdTmpHtmFile(void) {
  // MakeTmpHtmFile's success is dropped; a plug-in can check the outcome by reading the remembered
  // name.
  WithHost([](PluginHost& h) { h.MakeTmpHtmFile(Active(h)); });
}
QV_HOST int32_t qvGetActiveEdTmpHtmFileLen(void) {
  // The length is 0 before any file was made, since the name is empty then.
  return WithHost<int32_t>(-1, [](PluginHost& h) { return PluginLength(h.TmpHtmFile(Active(h))); });
}
QV_HOST int32_t qvGetActiveEdTmpHtmFile(char* buffer, int32_t size) {
  return WithHost<int32_t>(0, [&](PluginHost& h) { return CopyToPluginBuffer(h.TmpHtmFile(Active(h)), buffer, size); });
}
QV_HOST void qvSaveActiveEdTmpHtmFile(void) {
  // Rewrites the file only when the document has a remembered file and was never saved.
  WithHost([](PluginHost& h) { h.SaveTmpHtmFile(Active(h)); });
}

// ---- output console ----

QV_HOST void qvClearOutputConsole(int32_t release) {
  // Any nonzero value counts as true, here and for raw and selectLast below.
  WithHost([&](PluginHost& h) { h.ClearOutputConsole(release != 0); });
}
QV_HOST void qvAddOutputConsoleMsg(const char* text, int32_t raw) {
  if (const auto t = PluginText(text)) WithHost([&](PluginHost& h) { h.AddOutputConsoleMsg(*t, raw != 0); });
}
QV_HOST void qvConsoleExecCmd(const char* commandLine, const char* folder, const char* parserRule, int32_t selectLast) {
  // Only the command line is required; a null folder or parser rule becomes an empty text.
  const auto cmd = PluginText(commandLine);
  if (!cmd) return;
  WithHost([&](PluginHost& h) {
    h.ConsoleExecCmd(*cmd, PluginText(folder).value_or(""), PluginText(parserRule).value_or(""), selectLast != 0);
  });
}
QV_HOST void qvConsoleJumpToLastLine(void) {
  WithHost([](PluginHost& h) { h.ConsoleJumpToLastLine(); });
}

// ---- search results ----

QV_HOST void qvClearSearchResults(void) {
  WithHost([](PluginHost& h) { h.ClearSearchResults(); });
}
QV_HOST void qvAddSearchResult(const char* fileName, const char* lineText, int32_t column, int32_t line,
                               int32_t length) {
  const auto file = PluginText(fileName);
  if (!file) return;
  WithHost([&](PluginHost& h) { h.AddSearchResult(*file, PluginText(lineText).value_or(""), column, line, length); });
}
QV_HOST void qvSearchResultsBeginUpdate(void) {
  // Nothing here checks that begin and end calls pair up; the host receives them as they come.
  WithHost([](PluginHost& h) { h.SearchResultsBeginUpdate(); });
}
QV_HOST void qvSearchResultsEndUpdate(void) {
  WithHost([](PluginHost& h) { h.SearchResultsEndUpdate(); });
}

// ---- main window and application ----

QV_HOST void* qvGetMainWinHandle(void) {
  // The main window as a plain pointer, or nullptr when there is no host.
  return WithHost<void*>(nullptr, [](PluginHost& h) { return h.MainWinHandle(); });
}
QV_HOST void qvGetMainWinPos(int32_t* topLeftWidthHeight) {
  if (!topLeftWidthHeight) return;
  WithHost([&](PluginHost& h) {
    // Filled as top, left, width, height; unlike the block functions, the array is left untouched
    // when there is no host.
    const qv::MainWinPos p = h.MainWinPosition();
    topLeftWidthHeight[0] = p.top;
    topLeftWidthHeight[1] = p.left;
    topLeftWidthHeight[2] = p.width;
    topLeftWidthHeight[3] = p.height;
  });
}
QV_HOST void qvSetMainWinFocus(void) {
  WithHost([](PluginHost& h) { h.SetMainWinFocus(); });
}
QV_HOST void* qvSetParentToMainWin(void* window) {
  // Returns the window's previous parent, or nullptr when there is no host or an exception occurs.
  return WithHost<void*>(nullptr, [&](PluginHost& h) { return h.SetParentToMainWin(window); });
}
QV_HOST void qvAppProcessMessages(void) {
  WithHost([](PluginHost& h) { h.AppProcessMessages(); });
}
QV_HOST int32_t qvGetAppExePathLen(void) {
  // AppExePath is a plain string, wrapped so it goes through the same clamping; without a host
  // this returns 0, not -1.
  return WithHost<int32_t>(0, [](PluginHost& h) { return PluginLength(std::optional<std::string>(h.AppExePath())); });
}
QV_HOST int32_t qvGetAppExePath(char* buffer, int32_t size) {
  return WithHost<int32_t>(0, [&](PluginHost& h) { return CopyToPluginBuffer(h.AppExePath(), buffer, size); });
}

// ---- file panel ----

QV_HOST int32_t qvGetFilePanDirLen(void) {
  return WithHost<int32_t>(-1, [](PluginHost& h) { return PluginLength(h.FilePanDir()); });
}
QV_HOST int32_t qvGetFilePanDir(char* buffer, int32_t size) {
  return WithHost<int32_t>(0, [&](PluginHost& h) { return CopyToPluginBuffer(h.FilePanDir(), buffer, size); });
}
QV_HOST int32_t qvGetFilePanSelFilesLen(void) {
  // Each selected name is followed by CR LF, so the length includes two characters per entry.
  return WithHost<int32_t>(-1, [](PluginHost& h) { return PluginLength(h.FilePanSelFiles()); });
}
QV_HOST int32_t qvGetFilePanSelFiles(char* buffer, int32_t size) {
  return WithHost<int32_t>(0, [&](PluginHost& h) { return CopyToPluginBuffer(h.FilePanSelFiles(), buffer, size); });
}

// ---- plug-ins ----

QV_HOST int32_t qvLoadPlugin(const char* name) {
  const auto n = PluginText(name);
  if (!n) return 0;
  // A null name returns 0 without reaching the host; true means a plug-in has that name, even when
  // loading it fails.
  return WithHost<int32_t>(0, [&](PluginHost& h) { return PluginBool(h.LoadPlugin(*n)); });
}
QV_HOST int32_t qvCreatePluginTabEx(int32_t id, void* window, int32_t heightOffset) {
  // The id is the one the host handed to the plug-in's plgSetId.
  return WithHost<int32_t>(0, [&](PluginHost& h) { return PluginBool(h.CreatePluginTab(id, window, heightOffset)); });
}
// The default offset of 30 matches the value that removing a tab or unloading a plug-in restores.
QV_HOST int32_t qvCreatePluginTab(int32_t id, void* window) { return qvCreatePluginTabEx(id, window, 30); }
QV_HOST int32_t qvRemovePluginTab(int32_t id) {
  return WithHost<int32_t>(0, [&](PluginHost& h) { return PluginBool(h.RemovePluginTab(id)); });
}
QV_HOST void qvNotifyMinimized(int32_t id) {
  // Sets the plug-in's Minimized flag; no result goes back to the plug-in.
  WithHost([&](PluginHost& h) { h.NotifyMinimized(id); });
}
