// The command seam: table entries become named actions in named menus.
#include "shell/ui/command_host.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "config/settings_steps.h"
#include "config/translation.h"
#include "shell/program.h"
#include "shell/ui/command_keys.h"

namespace qv {

namespace {

struct MenuInfo {
  Menu menu;
  const char* name;
  const char* caption;
};

// menus_ is ordered by the Menu values, so the menu bar order follows the enum, not this table.
constexpr MenuInfo kMenus[] = {
    {Menu::File, "acFile", "&File"},          {Menu::Edit, "acEdit", "&Edit"},
    {Menu::Search, "acSearch", "&Search"},    {Menu::View, "acView", "&View"},
    {Menu::Format, "acFormat", "For&mat"},    {Menu::Project, "acProject", "&Project"},
    {Menu::Tools, "acTools", "&Tools"},       {Menu::Options, "acOptions", "&Options"},
    {Menu::Plugins, "acPlugins", "Pl&ugins"}, {Menu::Window, "acWin", "&Window"},
    {Menu::Help, "acHelp", "&Help"},
};

// nullptr for a Menu that is not listed, such as Menu::None.
const MenuInfo* InfoOf(Menu m) {
  for (const MenuInfo& i : kMenus)
    if (i.menu == m) return &i;
  return nullptr;
}

}  // namespace

CommandHost::CommandHost(QMainWindow& window, Program& program, DocumentHost& documents)
    : QObject(&window), window_(window), program_(program), documents_(documents) {}

CommandTable& CommandHost::table() { return program_.commands(); }
SettingsSteps& CommandHost::settingsSteps() { return program_.settingsSteps(); }

const char* CommandHost::menuName(Menu which) {
  const MenuInfo* info = InfoOf(which);
  return info ? info->name : "";
}

// Each top-level menu is created on first request and afterwards returned from menus_.
QMenu* CommandHost::menu(Menu which) {
  if (const auto it = menus_.find(which); it != menus_.end()) return it->second;
  const MenuInfo* info = InfoOf(which);
  if (!info) return nullptr;
  auto* m = new QMenu(QString::fromLatin1(info->caption), &window_);
  m->setObjectName(QString::fromLatin1(info->name) + "Menu");
  m->menuAction()->setObjectName(QString::fromLatin1(info->name));
  // In menu bar order: before the first menu that comes after it.
  const auto next = menus_.upper_bound(which);
  // For example, when File and Search exist and Edit is created, upper_bound finds Search and Edit
  // goes in before it. When nothing follows, before is nullptr and the menu is appended at the
  // end.
  QAction* before = next == menus_.end() ? nullptr : next->second->menuAction();
  window_.menuBar()->insertMenu(before, m);
  menus_[which] = m;
  namedMenus_[QString::fromLatin1(info->name)] = m;
  // Menu states are refreshed before the menu opens.
  connect(m, &QMenu::aboutToShow, this, &CommandHost::refresh);
  return m;
}

// Submenus go only into namedMenus_: they get no refresh of their own and are not part of the menu
// bar order.
QMenu* CommandHost::addSubmenu(QMenu* parent, const char* name, const QString& caption) {
  QMenu* sub = parent->addMenu(caption);
  sub->setObjectName(QString::fromLatin1(name) + "Menu");
  sub->menuAction()->setObjectName(QString::fromLatin1(name));
  namedMenus_[QString::fromLatin1(name)] = sub;
  return sub;
}

QMenu* CommandHost::addPopupMenu(const char* name) {
  auto* popup = new QMenu(&window_);
  popup->setObjectName(QString::fromLatin1(name));
  namedMenus_[QString::fromLatin1(name)] = popup;
  connect(popup, &QMenu::aboutToShow, this, &CommandHost::refresh);
  return popup;
}

QMenu* CommandHost::namedMenu(const QString& name) const {
  const auto it = namedMenus_.find(name);
  return it == namedMenus_.end() ? nullptr : it->second;
}

QAction* CommandHost::add(Menu where, Command command) {
  CommandId id{};
  // The table gets a copy because command is read again below to build the action.
  Command copy = command;
  // Returns nullptr, with no action made, whenever the table reports anything other than Added.
  if (table().add(std::move(copy), &id) != AddResult::Added) return nullptr;
  auto* a = new QAction(QString::fromStdString(command.caption), &window_);
  a->setObjectName(QString::fromStdString(command.name));
  if (!command.key.empty()) {
    a->setShortcut(KeySequenceOf(command.key));
    a->setShortcutContext(Qt::WindowShortcut);
  }
  if (!command.hint.empty()) {
    // A nonzero hintId selects the translated text; otherwise the hint is used as written.
    const QString text = QString::fromStdString(command.hintId ? TranslatedText(command.hintId, command.hint)
                                                               : command.hint);
    a->setToolTip(text);
    a->setStatusTip(text);
  }
  // Checkable exactly when the command has a checked callback.
  a->setCheckable(static_cast<bool>(command.checked));
  // Added to the window as well, so its shortcut works even when it sits in no menu (Menu::None).
  window_.addAction(a);
  connect(a, &QAction::triggered, this, [this, id] {
    table().execute(id);
    // Refreshes after every command, since running one can change other commands' states.
    refresh();
  });
  if (where != Menu::None) menu(where)->addAction(a);
  bound_.push_back({id, a});
  // A later action with the same object name replaces the earlier one in this lookup.
  byName_[a->objectName()] = a;
  return a;
}

QAction* CommandHost::action(const QString& name) const {
  const auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

// A second rule for the same menu replaces the first.
void CommandHost::setMenuVisible(Menu which, std::function<bool()> rule) { menuRules_[which] = std::move(rule); }

void CommandHost::setMenuRules(QMenu* m, std::function<bool()> visible, std::function<bool()> enabled) {
  submenuRules_.push_back({m, std::move(visible), std::move(enabled)});
}

void CommandHost::refresh() {
  CommandTable& t = table();
  for (const Bound& b : bound_) {
    const Command* c = t.find(b.id);
    if (!c) continue;
    // A command without an enabled callback is always enabled. Visibility and the check mark are
    // only set when their callbacks exist.
    b.action->setEnabled(!c->enabled || c->enabled());
    if (c->visible) b.action->setVisible(c->visible());
    if (c->checked) b.action->setChecked(c->checked());
  }
  for (const auto& [which, rule] : menuRules_)
    if (QMenu* m = menu(which); m && rule) m->menuAction()->setVisible(rule());
  for (const MenuRules& r : submenuRules_) {
    if (r.visible) r.menu->menuAction()->setVisible(r.visible());
    if (r.enabled) r.menu->menuAction()->setEnabled(r.enabled());
  }
}

}  // namespace qv
