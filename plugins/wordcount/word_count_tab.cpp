// The word-count tab: words, lines and characters of the active document in a Plug Panel tab,
// kept up to date while the tab is visible.
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "host_text.h"
#include "quirvane_api.h"
#include "word_counts.h"

namespace {

int32_t g_id = 0;
QWidget* g_tab = nullptr;  // lives in its tab; deleted in plgWinFree
QTimer* g_timer = nullptr;
QLabel* g_document = nullptr;
QLabel* g_words = nullptr;
QLabel* g_lines = nullptr;
QLabel* g_characters = nullptr;

// What the counts were made from. A big text is not read again while its length, the caret and
// its modified state stay the same; a small one is compared by its hash.
constexpr int32_t kBigText = 1 << 20;
struct Seen {
  int32_t index = -2;
  int32_t length = -1;
  int32_t selStart = -1;
  int32_t selEnd = -1;
  int32_t modified = 0;
  std::size_t hash = 0;
  QString name;
  bool operator==(const Seen&) const = default;
};
Seen g_seen;

QString Number(std::int64_t n) { return QLocale().toString(static_cast<qlonglong>(n)); }

void Update() {
  if (!g_tab) return;
  const int32_t index = qvGetEdIndex();
  if (index < 0 || qvGetActiveEdTextLen() < 0) {
    if (g_seen.index == -1) return;
    g_seen = Seen{};
    g_seen.index = -1;
    g_document->setText("(no document)");
    for (QLabel* label : {g_words, g_lines, g_characters}) label->setText("-");
    return;
  }
  Seen now;
  now.index = index;
  now.length = qvGetActiveEdTextLen();
  now.selStart = qvGetActiveEdSelStart();
  now.selEnd = qvGetActiveEdSelEnd();
  now.modified = qvFileModified(index);
  const QString path = QString::fromStdString(qvplug::ReadHostText(qvGetActiveEdFileNameLen, qvGetActiveEdFileName));
  now.name = QFileInfo(path).fileName();
  std::string text;
  if (now.length <= kBigText) {
    text = qvplug::ReadHostText(qvGetActiveEdTextLen, qvGetActiveEdText);
    now.hash = std::hash<std::string>{}(text);
  }
  if (now == g_seen) return;
  if (now.length > kBigText) text = qvplug::ReadHostText(qvGetActiveEdTextLen, qvGetActiveEdText);
  g_seen = now;
  const qvplug::WordCounts counts = qvplug::CountWords(text);
  g_document->setText(now.name);
  g_document->setToolTip(path);
  g_words->setText(Number(counts.words));
  g_lines->setText(Number(counts.lines));
  g_characters->setText(Number(counts.characters));
}

void MakeTab() {
  g_tab = new QWidget;
  auto* form = new QFormLayout(g_tab);
  g_document = new QLabel;
  g_words = new QLabel;
  g_lines = new QLabel;
  g_characters = new QLabel;
  for (QLabel* label : {g_document, g_words, g_lines, g_characters})
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  g_words->setObjectName("words");
  g_lines->setObjectName("lines");
  g_characters->setObjectName("characters");
  form->addRow("Document:", g_document);
  form->addRow("Words:", g_words);
  form->addRow("Lines:", g_lines);
  form->addRow("Characters:", g_characters);
  g_timer = new QTimer;
  g_timer->setInterval(500);
  QObject::connect(g_timer, &QTimer::timeout, [] {
    if (g_tab && g_tab->isVisible()) Update();
  });
  g_timer->start();
}

}  // namespace

extern "C" {

QV_EXPORT void plgSetId(int32_t id) { g_id = id; }

QV_EXPORT void plgShow(void) {
  if (!g_tab) MakeTab();
  // A second call finds the tab there already; that is fine.
  qvCreatePluginTab(g_id, g_tab);
  g_seen = Seen{};
  Update();
}

QV_EXPORT void* plgGetWinHandle(void) { return g_tab; }

QV_EXPORT void plgWinFree(void) {
  delete g_timer;
  g_timer = nullptr;
  delete g_tab;  // its labels go with it
  g_tab = nullptr;
  g_document = g_words = g_lines = g_characters = nullptr;
  g_seen = Seen{};
}

}  // extern "C"
