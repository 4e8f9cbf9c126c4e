// The HTML preview: the active document rendered in a Plug Panel tab. It follows the document
// the user switches to and each save of it; an untitled document is shown through the host's
// temporary HTML file, rewritten as its text changes.
#include <QDateTime>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include "host_text.h"
#include "quirvane_api.h"

namespace {

int32_t g_id = 0;
QTextBrowser* g_view = nullptr;  // lives in its tab; deleted in plgWinFree
QTimer* g_timer = nullptr;

// What the view shows, to tell when it must be read again.
struct Shown {
  int32_t index = -2;
  QString file;
  QDateTime stamp;
  qint64 size = -1;
  std::string untitledText;
  bool makeFailed = false;  // not tried again (and not reported again) until the text changes
};
Shown g_shown;

void ShowNothing() {
  if (g_shown.index == -1) return;
  g_shown = Shown{};
  g_shown.index = -1;
  g_view->setSource(QUrl());
  g_view->setHtml("<p style='color:gray'>No document is open.</p>");
}

void ShowFile(const QString& file, bool sameDocument) {
  const int scroll = sameDocument ? g_view->verticalScrollBar()->value() : 0;
  const QUrl url = QUrl::fromLocalFile(file);
  if (g_view->source() == url)
    g_view->reload();
  else
    g_view->setSource(url, QTextDocument::HtmlResource);
  g_view->verticalScrollBar()->setValue(scroll);
}

// Shows the active document when it, its file or its untitled text changed since last time.
void Follow() {
  if (!g_view) return;
  const int32_t index = qvGetEdIndex();
  if (index < 0 || qvGetActiveEdTextLen() < 0) return ShowNothing();
  const bool sameDocument = index == g_shown.index;
  if (qvActiveEdUnnamed()) {
    std::string text = qvplug::ReadHostText(qvGetActiveEdTextLen, qvGetActiveEdText);
    std::string tmp = qvplug::ReadHostText(qvGetActiveEdTmpHtmFileLen, qvGetActiveEdTmpHtmFile);
    const bool sameFile = sameDocument && !tmp.empty() && QString::fromStdString(tmp) == g_shown.file;
    if ((sameFile || (sameDocument && g_shown.makeFailed)) && text == g_shown.untitledText) return;
    if (tmp.empty()) {
      qvMakeActiveEdTmpHtmFile();
      tmp = qvplug::ReadHostText(qvGetActiveEdTmpHtmFileLen, qvGetActiveEdTmpHtmFile);
      if (tmp.empty()) {  // the host told the user why
        g_shown = Shown{};
        g_shown.index = index;
        g_shown.untitledText = std::move(text);
        g_shown.makeFailed = true;
        return;
      }
    } else {
      qvSaveActiveEdTmpHtmFile();
    }
    g_shown.index = index;
    g_shown.file = QString::fromStdString(tmp);
    g_shown.stamp = {};
    g_shown.size = -1;
    g_shown.untitledText = std::move(text);
    g_shown.makeFailed = false;
    ShowFile(g_shown.file, sameFile);
    return;
  }
  const QString file =
      QString::fromStdString(qvplug::ReadHostText(qvGetActiveEdFileNameLen, qvGetActiveEdFileName));
  const QFileInfo info(file);
  const QDateTime stamp = info.lastModified();
  const qint64 size = info.size();
  const bool sameFile = sameDocument && file == g_shown.file;
  if (sameFile && stamp == g_shown.stamp && size == g_shown.size) return;
  g_shown.index = index;
  g_shown.file = file;
  g_shown.stamp = stamp;
  g_shown.size = size;
  g_shown.untitledText.clear();
  ShowFile(file, sameFile);
}

}  // namespace

extern "C" {

QV_EXPORT void plgSetId(int32_t id) { g_id = id; }

QV_EXPORT void plgShow(void) {
  if (!g_view) {
    g_view = new QTextBrowser;
    g_view->setOpenExternalLinks(true);
    g_timer = new QTimer;
    g_timer->setInterval(500);
    QObject::connect(g_timer, &QTimer::timeout, [] {
      if (g_view && g_view->isVisible()) Follow();
    });
    g_timer->start();
  }
  // A second call finds the tab there already; that is fine.
  qvCreatePluginTab(g_id, g_view);
  g_shown = Shown{};
  Follow();
}

QV_EXPORT void* plgGetWinHandle(void) { return g_view; }

QV_EXPORT void plgWinFree(void) {
  delete g_timer;
  g_timer = nullptr;
  delete g_view;
  g_view = nullptr;
  g_shown = Shown{};
}

}  // extern "C"
