// The file panel's Files page on big folders, in the real main window (offscreen Qt): how long
// showing a folder blocks the window, the longest pause of the event loop while the folder tree
// and the file list fill in, and the time until every row is there.
// Data, written under QV_BENCH_DATA (default /tmp/qv-bench) on first use: folder_tree/home with
// 100 folders of 1,000 empty files each (100,000 entries below it) and folder_tree/flat with
// 100,000 empty files in one folder.
#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "config/env_options.h"
#include "projects/ui/file_panel.h"
#include "projects/ui/files_page.h"
#include "projects/ui/project_ui.h"
#include "shell/ui/main_window.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 1000;
constexpr int kFlatFiles = 100000;

std::string dataPath(const std::string& name) {
  const char* dir = std::getenv("QV_BENCH_DATA");
  return std::string(dir ? dir : "/tmp/qv-bench") + "/folder_tree/" + name;
}

// Writes `count` empty files into folder unless a marker says it was done before.
bool fill(const fs::path& folder, int count) {
  const fs::path done = folder / ".complete";
  std::error_code ec;
  if (fs::exists(done, ec)) return true;
  fs::create_directories(folder, ec);
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "file%06d.txt", i);
    std::ofstream(folder / name);
  }
  std::ofstream(done) << count;
  return fs::exists(done, ec);
}

bool makeData() {
  for (int d = 0; d < kFolders; ++d) {
    char name[16];
    std::snprintf(name, sizeof name, "d%03d", d);
    if (!fill(fs::path(dataPath("home")) / name, kFilesPerFolder)) return false;
  }
  return fill(dataPath("flat"), kFlatFiles);
}

// The event loop's longest pause: a zero-time timer fires whenever the loop is free.
class StallMeter {
 public:
  StallMeter() {
    QObject::connect(&tick_, &QTimer::timeout, [this] {
      longest_ = std::max(longest_, since_.nsecsElapsed());
      since_.restart();
    });
  }
  void start() {
    longest_ = 0;
    since_.start();
    tick_.start(0);
  }
  double stop() {
    tick_.stop();
    return static_cast<double>(longest_) / 1e6;
  }

 private:
  QTimer tick_;
  QElapsedTimer since_;
  qint64 longest_ = 0;
};

int rowsBelow(QAbstractItemModel* model, const QModelIndex& parent) {
  if (model->canFetchMore(parent)) model->fetchMore(parent);
  return model->rowCount(parent);
}

// Shows the folder on the Files page; waits until the tree lists its sub-folders and the list its
// files, or 60 s.
void showFolder(benchmark::State& state, const std::string& folder, int subFolders, int files) {
  qv::TfmMain window;
  window.show();
  qv::ProjectUi::Instance()->setPanelVisible(true);
  qv::TfmFilePan* panel = qv::ProjectUi::Instance()->panel(true);
  panel->ShowPage(qv::kPageFiles);
  qv::TfmFiles* page = panel->filesPage();
  QTreeView* tree = page->folderTree();
  QListView* list = page->fileList();
  QCoreApplication::processEvents();
  const QString path = QString::fromStdString(folder);
  std::vector<double> blocked, stalls, loaded;
  StallMeter meter;
  for (auto _ : state) {
    page->ShowFolder(QDir::homePath());  // somewhere else first, so each round lists afresh
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    meter.start();
    page->ShowFolder(path);
    blocked.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    QAbstractItemModel* folders = tree->model();
    QAbstractItemModel* names = list->model();
    bool done = false;
    while (!done && clock.elapsed() < 60000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      const QModelIndex node = tree->currentIndex();
      done = node.isValid() && rowsBelow(folders, node) >= subFolders && rowsBelow(names, list->rootIndex()) >= files;
    }
    loaded.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    stalls.push_back(meter.stop());
    state.SetIterationTime(loaded.back() / 1000);
    if (!done) return state.SkipWithError("the folder was not listed within 60 s");
  }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  state.counters["show_call_ms"] = median(blocked);
  state.counters["longest_stall_ms"] = median(stalls);
  state.counters["all_rows_ms"] = median(loaded);
}

void BM_FilesPageHomeWith100kBelow(benchmark::State& state) {
  if (!makeData()) return state.SkipWithError("could not write the folders");
  showFolder(state, dataPath("home"), kFolders, 0);
}
BENCHMARK(BM_FilesPageHomeWith100kBelow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FilesPageFolderOf100kFiles(benchmark::State& state) {
  if (!makeData()) return state.SkipWithError("could not write the folders");
  showFolder(state, dataPath("flat"), 0, kFlatFiles);
}
BENCHMARK(BM_FilesPageFolderOf100kFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Settings, history and the single-instance channel in a folder of their own.
  QTemporaryDir root;
  for (const char* sub : {"home", "config", "data", "cache", "runtime"}) QDir(root.path()).mkpath(sub);
  qputenv("QUIRVANE_HOME", (root.path() + "/home").toUtf8());
  qputenv("XDG_CONFIG_HOME", (root.path() + "/config").toUtf8());
  qputenv("XDG_DATA_HOME", (root.path() + "/data").toUtf8());
  qputenv("XDG_CACHE_HOME", (root.path() + "/cache").toUtf8());
  qputenv("XDG_RUNTIME_DIR", (root.path() + "/runtime").toUtf8());
  QFile::setPermissions(root.path() + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QApplication app(argc, argv);
  qv::EnvOptions().StartAction = 0;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  qv::ReleaseEnvOptions();
  return 0;
}
