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

// The text last counted, by its hash, to count again only after a change.
int32_t g_lastIndex = -2;
std::size_t g_lastHash = 0;
QString g_lastName;

QString Number(std::int64_t n) { return QLocale().toString(static_cast<qlonglong>(n)); }

void Update() {
  if (!g_tab) return;
  const int32_t index = qvGetEdIndex();
  if (index < 0 || qvGetActiveEdTextLen() < 0) {
    if (g_lastIndex == -1) return;
    g_lastIndex = -1;
    g_document->setText("(no document)");
    for (QLabel* label : {g_words, g_lines, g_characters}) label->setText("-");
    return;
  }
  const std::string text = qvplug::ReadHostText(qvGetActiveEdTextLen, qvGetActiveEdText);
  const QString name = QFileInfo(QString::fromStdString(
                                     qvplug::ReadHostText(qvGetActiveEdFileNameLen, qvGetActiveEdFileName)))
                           .fileName();
  const std::size_t hash = std::hash<std::string>{}(text);
  if (index == g_lastIndex && hash == g_lastHash && name == g_lastName) return;
  g_lastIndex = index;
  g_lastHash = hash;
  g_lastName = name;
  const qvplug::WordCounts counts = qvplug::CountWords(text);
  g_document->setText(name);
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
  g_lastIndex = -2;
  Update();
}

QV_EXPORT void* plgGetWinHandle(void) { return g_tab; }

QV_EXPORT void plgWinFree(void) {
  delete g_timer;
  g_timer = nullptr;
  delete g_tab;  // its labels go with it
  g_tab = nullptr;
  g_document = g_words = g_lines = g_characters = nullptr;
  g_lastIndex = -2;
}

}  // extern "C"
