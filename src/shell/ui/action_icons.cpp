/*
 * Supplies an icon for each named command, preferring the desktop theme's icon and otherwise
 * painting a small vector picture. Pictures() holds one entry per command: its name, the theme
 * name to look up (empty when none is looked up) and a drawing function. ActionIcon finds the
 * entry by name and tries the theme name, then its "-symbolic" form, before falling back to
 * Painted. Painted runs the drawing at four pixel sizes on a 16-unit grid. The helpers Page, Disk,
 * Lens and Arrow are shared drawing steps that several entries combine.
 */
#include "shell/ui/action_icons.h"

#include <QAction>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

#include "shell/ui/command_host.h"

namespace qv {

namespace {

using Draw = std::function<void(QPainter&)>;

// Pictures are drawn on a 16 x 16 grid and scaled to each size.
QIcon Painted(const Draw& draw) {
  // One pixmap per size goes into the icon, and QIcon chooses the closest one for the size it is
  // asked to show.
  QIcon icon;
  for (int size : {16, 24, 32, 48}) {
    QPixmap pm(size, size);
    // Starts from a transparent pixmap so only the drawn strokes and fills show over the toolbar
    // background.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 16-unit grid onto the pixmap. At 24 pixels the factor is 1.5, so grid point 10
    // lands on pixel 15. The pen width below is in grid units too.
    p.scale(size / 16.0, size / 16.0);
    p.setPen(QPen(QColor("#33475b"), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    draw(p);
    // The painter must be finished before the pixmap is handed to the icon.
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

// Draws a page with a folded top-right corner. With the defaults it spans x 3 to 13 and y 1.5 to
// 14.5, centred on the grid.
void Page(QPainter& p, qreal x = 3, qreal y = 1.5) {
  QPainterPath path;
  path.moveTo(x, y);
  path.lineTo(x + 6.5, y);
  path.lineTo(x + 10, y + 3.5);
  path.lineTo(x + 10, y + 13);
  path.lineTo(x, y + 13);
  path.closeSubpath();
  p.setBrush(QColor("#fbfbf8"));
  p.drawPath(path);
  // Puts the brush back to none so that later shapes in the same picture are outlines only.
  p.setBrush(Qt::NoBrush);
  p.drawLine(QPointF(x + 6.5, y), QPointF(x + 6.5, y + 3.5));
  p.drawLine(QPointF(x + 6.5, y + 3.5), QPointF(x + 10, y + 3.5));
}

// Draws a filled rounded square of side s with a label strip near its top, sized as fractions of
// s. With s = 12 at (2, 2), the strip sits at (4.4, 2.96) and is 7.2 by 4.2.
void Disk(QPainter& p, qreal x, qreal y, qreal s) {
  p.setBrush(QColor("#4f79b0"));
  p.drawRoundedRect(QRectF(x, y, s, s), 1, 1);
  p.setBrush(QColor("#fbfbf8"));
  p.drawRect(QRectF(x + s * 0.2, y + s * 0.08, s * 0.6, s * 0.35));
  p.setBrush(Qt::NoBrush);
}

// Circle of radius r with a handle running diagonally from 0.7 r to 1.8 r. It leaves its own pen
// on the painter, so anything drawn after it in the same picture uses that pen unless the pen is
// set again, as acEditFndNex does.
void Lens(QPainter& p, qreal x, qreal y, qreal r) {
  p.setPen(QPen(QColor("#d9822b"), 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawEllipse(QPointF(x, y), r, r);
  p.drawLine(QPointF(x + r * 0.7, y + r * 0.7), QPointF(x + r * 1.8, y + r * 1.8));
}

void Arrow(QPainter& p, bool redo) {
  if (redo) {
    p.translate(16, 0);
    p.scale(-1, 1);
  }
  p.setPen(QPen(QColor("#33475b"), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPainterPath path;
  path.moveTo(4, 6);
  path.cubicTo(8, 2.5, 14, 4, 13, 10);
  path.cubicTo(12.5, 12.5, 10, 13.5, 8, 13);
  p.drawPath(path);
  p.setBrush(QColor("#33475b"));
  p.drawPolygon(QPolygonF({QPointF(2.5, 3), QPointF(7, 6.5), QPointF(2.5, 9)}));
}

struct Picture {
  const char* command;
  const char* themeName;
  Draw draw;
};

// Built once, on the first call, and then shared. Its order is the order in which SetActionIcons
// visits the commands.
const std::vector<Picture>& Pictures() {
  static const std::vector<Picture> pictures = {
      {"acNew", "document-new", [](QPainter& p) { Page(p); }},
      {"acOpen", "document-open",
       [](QPainter& p) {
         p.setBrush(QColor("#e8c56d"));
         p.drawPolygon(QPolygonF({QPointF(1.5, 3), QPointF(6, 3), QPointF(7.5, 4.5), QPointF(14, 4.5),
                                  QPointF(14, 13.5), QPointF(1.5, 13.5)}));
         p.setBrush(QColor("#f3d98e"));
         p.drawPolygon(QPolygonF({QPointF(3.5, 7), QPointF(15, 7), QPointF(13.5, 13.5), QPointF(1.5, 13.5)}));
       }},
      {"acSave", "document-save", [](QPainter& p) { Disk(p, 2, 2, 12); }},
      {"acSaveAs", "document-save-as", [](QPainter& p) { Disk(p, 1.5, 1.5, 10); Lens(p, 11.5, 11.5, 2); }},
      {"acSaveAllFiles", "", [](QPainter& p) { Disk(p, 1.5, 1.5, 9); Disk(p, 5.5, 5.5, 9); }},
      {"acClose", "window-close",
       [](QPainter& p) {
         p.setPen(QPen(QColor("#b5403a"), 2, Qt::SolidLine, Qt::RoundCap));
         p.drawLine(QPointF(4, 4), QPointF(12, 12));
         p.drawLine(QPointF(12, 4), QPointF(4, 12));
       }},
      {"acPrint", "document-print",
       [](QPainter& p) {
         p.setBrush(QColor("#fbfbf8"));
         p.drawRect(QRectF(4.5, 1.5, 7, 5));
         p.setBrush(QColor("#9aa9bb"));
         p.drawRoundedRect(QRectF(1.5, 6, 13, 6), 1, 1);
         p.setBrush(QColor("#fbfbf8"));
         p.drawRect(QRectF(4.5, 10, 7, 4.5));
       }},
      {"acPrintPreview", "document-print-preview", [](QPainter& p) { Page(p, 1.5, 1.5); Lens(p, 10, 10, 3); }},
      {"acEditCut", "edit-cut",
       [](QPainter& p) {
         p.drawEllipse(QPointF(4.5, 12), 2.2, 2.2);
         p.drawEllipse(QPointF(11.5, 12), 2.2, 2.2);
         p.drawLine(QPointF(6, 10.5), QPointF(11.5, 2));
         p.drawLine(QPointF(10, 10.5), QPointF(4.5, 2));
       }},
      {"acEditCopy", "edit-copy", [](QPainter& p) { Page(p, 1.5, 1); Page(p, 5, 2.5); }},
      {"acEditPaste", "edit-paste",
       [](QPainter& p) {
         p.setBrush(QColor("#c9a66b"));
         p.drawRoundedRect(QRectF(2.5, 2.5, 11, 12.5), 1, 1);
         p.setBrush(QColor("#fbfbf8"));
         p.drawRect(QRectF(4.5, 5, 7, 8.5));
         p.setBrush(QColor("#9aa9bb"));
         p.drawRoundedRect(QRectF(5.5, 1, 5, 3), 1, 1);
       }},
      {"acEditUndo", "edit-undo", [](QPainter& p) { Arrow(p, false); }},
      {"acEditRedo", "edit-redo", [](QPainter& p) { Arrow(p, true); }},
      {"acEditFnd", "edit-find", [](QPainter& p) { Lens(p, 6.5, 6.5, 4); }},
      {"acEditFndNex", "",
       [](QPainter& p) {
         Lens(p, 5.5, 5.5, 3.5);
         p.setPen(QPen(QColor("#33475b"), 1.4, Qt::SolidLine, Qt::RoundCap));
         p.drawLine(QPointF(13, 6), QPointF(13, 14));
         p.drawLine(QPointF(10.5, 11.5), QPointF(13, 14));
         p.drawLine(QPointF(15.5, 11.5), QPointF(13, 14));
       }},
      {"acEditRepl", "edit-find-replace",
       [](QPainter& p) {
         Page(p, 1.5, 1.5);
         p.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
         p.drawLine(QPointF(3.5, 9), QPointF(7.5, 9));
         Lens(p, 10.5, 10.5, 2.7);
       }},
      {"acWordwrap", "",
       [](QPainter& p) {
         p.drawLine(QPointF(2, 3.5), QPointF(14, 3.5));
         p.drawLine(QPointF(2, 12.5), QPointF(7, 12.5));
         QPainterPath path;
         path.moveTo(2, 8);
         path.lineTo(12, 8);
         path.cubicTo(15, 8, 15, 12.5, 12, 12.5);
         path.lineTo(10, 12.5);
         p.drawPath(path);
         p.drawLine(QPointF(10, 12.5), QPointF(11.5, 11));
         p.drawLine(QPointF(10, 12.5), QPointF(11.5, 14));
       }},
      {"acStayOnTop", "",
       [](QPainter& p) {
         p.setBrush(QColor("#e3e8ef"));
         p.drawRect(QRectF(1.5, 6.5, 9, 8));
         p.setBrush(QColor("#4f79b0"));
         p.drawRect(QRectF(5.5, 2.5, 9, 8));
       }},
      {"acExit", "application-exit",
       [](QPainter& p) {
         p.drawRect(QRectF(2.5, 2.5, 7, 11));
         p.drawLine(QPointF(7, 8), QPointF(14, 8));
         p.drawLine(QPointF(11.5, 5.5), QPointF(14, 8));
         p.drawLine(QPointF(11.5, 10.5), QPointF(14, 8));
       }},
      {"acHelpTopics", "help-contents",
       [](QPainter& p) {
         p.setBrush(QColor("#4f79b0"));
         p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
         p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
         QPainterPath q;
         q.moveTo(6, 6.5);
         q.cubicTo(6, 3.5, 10.5, 3.5, 10.3, 6.3);
         q.cubicTo(10.2, 8, 8, 8, 8, 10);
         p.setBrush(Qt::NoBrush);
         p.drawPath(q);
         p.drawPoint(QPointF(8, 12.3));
       }},
  };
  return pictures;
}

}  // namespace

// A linear search that stops at the first entry with the same name. Each call paints a fresh icon
// whenever no theme icon is found.
QIcon ActionIcon(const QString& commandName) {
  for (const Picture& pic : Pictures()) {
    if (commandName != pic.command) continue;
    const QString theme = pic.themeName;
    if (!theme.isEmpty()) {
      if (QIcon themed = QIcon::fromTheme(theme); !themed.isNull()) return themed;
      if (QIcon symbolic = QIcon::fromTheme(theme + "-symbolic"); !symbolic.isNull()) return symbolic;
    }
    return Painted(pic.draw);
  }
  // The command has no entry, so a null icon is returned.
  return {};
}

// Commands that the host never added give a null action and are skipped.
void SetActionIcons(CommandHost& host) {
  for (const Picture& pic : Pictures())
    if (QAction* a = host.action(pic.command)) a->setIcon(ActionIcon(pic.command));
}

}  // namespace qv
