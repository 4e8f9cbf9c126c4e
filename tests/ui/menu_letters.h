// Accelerator letters of menu captions, for tests that look for two items sharing one.
#pragma once
#include <QAction>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace qv::test {

// The accelerator letter of a caption ("Ö&ffnen..." gives "f"), empty when it has none.
inline QString Accelerator(const QString& caption) {
  for (int i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] != '&') return caption.mid(i + 1, 1).toLower();
    ++i;
  }
  return {};
}

// "menu: letter (first, second)" for every letter two items of one menu share.
inline QStringList SharedAccelerators(const QString& where, const QList<QAction*>& actions) {
  QStringList clashes;
  QMap<QString, QString> seen;
  for (const QAction* a : actions) {
    const QString letter = Accelerator(a->text());
    if (letter.isEmpty()) continue;
    if (seen.contains(letter)) clashes << QString("%1: %2 (%3, %4)").arg(where, letter, seen[letter], a->text());
    else seen[letter] = a->text();
  }
  return clashes;
}

}  // namespace qv::test
