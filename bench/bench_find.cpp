// The find dialog's operations on big data: Find Next from the top of big.txt to its one hit on
// the last line beside grep -c in the same run, find-all of a frequent word over ten open
// documents of 10 MB into the results page's list, and Replace All of 1,000,000 hits (one undo
// step). Data: bench/gen.py (big.txt); QV_BENCH_DATA names its folder.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <unistd.h>

#include "config/editor_cfg.h"
#include "documents/document.h"
#include "platform/prompter.h"
#include "search/find_replace.h"
#include "search/ui/search_results_page.h"

namespace {

// On the last line of big.txt and nowhere else.
constexpr const char* kLastLineNeedle = "xazudu913 vabeglineend struct";

std::string DataFile(const char* name) {
  const char* dir = std::getenv("QV_BENCH_DATA");
  return std::string(dir ? dir : "/tmp/qv-bench") + "/" + name;
}

const std::string& BigBytes() {
  static const std::string bytes = [] {
    std::ifstream in(DataFile("big.txt"), std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
  }();
  return bytes;
}

double CurrentRssMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Open documents and a results list the way the program keeps them.
class BenchHost final : public qv::FindHost {
 public:
  BenchHost() { services.prompter = &prompter_; }
  qv::Document& Add(std::string_view bytes, const std::string& name) {
    docs.push_back(std::make_unique<qv::Document>(services));
    docs.back()->SetFileName(name);
    docs.back()->editor().loadBytes(bytes);
    return *docs.back();
  }
  std::vector<qv::Document*> Documents() override {
    std::vector<qv::Document*> out;
    for (auto& d : docs) out.push_back(d.get());
    return out;
  }
  void BringToFront(qv::Document&) override {}
  void CenterCaretLine(qv::Document&) override {}
  void EnsureCaretVisible(qv::Document&) override {}
  void ClearResults() override { results.Clear(); }
  void AddResult(qv::TFindTextResult hit) override { results.Add(std::move(hit)); }
  void ResultsLineDone() override { results.catchUp(); }
  void SelectFirstResult() override {}
  qv::Prompter& prompter() override { return prompter_; }

  qv::DocumentServices services;
  std::vector<std::unique_ptr<qv::Document>> docs;
  qv::SearchResultsModel results;

 private:
  qv::HeadlessPrompter prompter_;
};

void BM_GrepCountLastLine(benchmark::State& state) {
  if (BigBytes().empty()) return state.SkipWithError("no big.txt: run bench/gen.py --only big");
  const std::string cmd = std::string("grep -cF '") + kLastLineNeedle + "' " + DataFile("big.txt");
  long lines = 0;
  for (auto _ : state) {
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return state.SkipWithError("grep did not start");
    if (std::fscanf(p, "%ld", &lines) != 1) lines = -1;
    pclose(p);
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(BigBytes().size()));
}
BENCHMARK(BM_GrepCountLastLine)->Unit(benchmark::kMillisecond)->UseRealTime();

// Find Next (F3) with the caret at the top: one search through the whole document.
void BM_FindNextToTheLastLine(benchmark::State& state) {
  if (BigBytes().empty()) return state.SkipWithError("no big.txt: run bench/gen.py --only big");
  qv::EditorCfg().ShowFindReplaceInfoDlg = false;
  BenchHost host;
  qv::Document& doc = host.Add(BigBytes(), "big.txt");
  qv::FindReplace finder(host);
  finder.findText = finder.lastSearchText = kLastLineNeedle;
  int line = 0;
  for (auto _ : state) {
    doc.editor().setCaretXY({1, 1});
    finder.FindAgain(doc, 0);
    line = doc.editor().caretXY().Line;
  }
  state.counters["hit_line"] = line;
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(BigBytes().size()));
}
BENCHMARK(BM_FindNextToTheLastLine)->Unit(benchmark::kMillisecond)->UseRealTime();

// All files in find mode: every hit of ten 10 MB documents into the results list.
void BM_FindAllTenDocuments(benchmark::State& state, const char* word) {
  if (BigBytes().size() < 100'000'000) return state.SkipWithError("no big.txt: run bench/gen.py --only big");
  qv::EditorCfg().ShowFindReplaceInfoDlg = false;
  BenchHost host;
  for (int i = 0; i < 10; ++i) {
    // Ten slices of big.txt, each ending at a line end.
    std::size_t from = static_cast<std::size_t>(i) * 10'000'000, to = from + 10'000'000;
    if (i > 0) from = BigBytes().find('\n', from) + 1;
    to = BigBytes().find('\n', to) + 1;
    host.Add(std::string_view(BigBytes()).substr(from, to - from), "doc" + std::to_string(i) + ".txt");
  }
  qv::FindReplace finder(host);
  double rss = 0;
  for (auto _ : state) {
    finder.Shown(*host.docs[0], false);
    finder.findText = word;
    finder.currentOptions.Scope = 2;
    const double before = CurrentRssMiB();
    finder.FindButton();
    rss = std::max(rss, CurrentRssMiB() - before);
  }
  state.counters["rows"] = host.results.rowCount();
  state.counters["rss_added_MiB"] = rss;
}
BENCHMARK_CAPTURE(BM_FindAllTenDocuments, return_67k, "return")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FindAllTenDocuments, ptr_280k, "ptr")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Replace All of 1,000,000 hits in one 12 MB document, then one undo.
void BM_ReplaceAllMillion(benchmark::State& state) {
  qv::EditorCfg().ShowFindReplaceInfoDlg = false;
  std::string text;
  for (int i = 0; i < 500'000; ++i) text += "a needle and a needle\n";
  BenchHost host;
  qv::Document& doc = host.Add(text, "million.txt");
  qv::FindReplace finder(host);
  finder.SetTarget(&doc);
  finder.findText = "needle";
  finder.replaceText = "thread";
  finder.currentOptions.Origin = 1;
  int count = 0;
  bool oneUndo = true;
  for (auto _ : state) {
    doc.editor().setCaretXY({1, 1});
    count = finder.ReplaceAll();
    state.PauseTiming();
    doc.editor().undo();
    oneUndo = oneUndo && doc.editor().line(1) == "a needle and a needle" && !doc.editor().canUndo();
    state.ResumeTiming();
  }
  state.counters["replaced"] = count;
  state.counters["one_undo_step"] = oneUndo;
}
BENCHMARK(BM_ReplaceAllMillion)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // the results list is a Qt model
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
