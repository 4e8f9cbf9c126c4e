// The plug-ins in the main window.
#include "plugins/ui/plugin_commands.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>

#include "platform/prompter.h"
#include "plugins/plugin_config.h"
#include "plugins/ui/manage_plugins.h"
#include "shell/program.h"
#include "shell/ui/command_host.h"
#include "shell/ui/command_keys.h"

namespace qv {

namespace {

// Plug-in items of the Plugins menu are told from the others by this start of their caption.
constexpr const char* kItemPrefix = ": ";

}  // namespace

// As a QObject child of the host, the object lives as long as the host. The constructor wires the
// manager's callbacks, adds the two fixed commands and a separator, discovers the plug-ins, builds
// their menu items, and only then fills the program's PluginCalls.
PluginUi::PluginUi(CommandHost& host)
    : QObject(&host),
      host_(host),
      program_(host.program()),
      panel_(host.window()),
      manager_(PluginManager::DefaultFolder(), host.program().prompter(), panel_) {
  setObjectName("PluginUi");
  manager_.managerVisible = [this] { return manage_ && manage_->isVisible(); };
  // After each change in the manager, the window's rows (when the window exists) and the menu
  // items are brought up to date.
  manager_.changed = [this] {
    if (manage_) manage_->syncList();
    rebuildMenu();
  };

  Command manage;
  manage.name = "miManagePlugs";
  manage.caption = "Manage Plugins";
  manage.run = [this] {
    TfmManagePlugs* w = manageWindow(true);
    w->show();
    w->raise();
    w->activateWindow();
  };
  host.add(Menu::Plugins, std::move(manage));
  Command view;
  view.name = "miViewPlugTabs";
  view.caption = "View Plug Tabs";
  view.run = [this] { panel_.ShowPanel(); };
  host.add(Menu::Plugins, std::move(view));
  // Plug-in items are appended below this separator. rebuildMenu removes only items whose caption
  // starts with ':', so the two commands and the separator stay.
  host.menu(Menu::Plugins)->addSeparator();

  manager_.DiscoverPlugins();
  rebuildMenu();

  PluginCalls& calls = host.program().pluginCalls();
  calls.unloadAll = [this] { manager_.UnloadAllPlugins(); };
  calls.names = [this] { return manager_.names(); };
  // Loading runs once the document that got the highlighter is the active one.
  calls.highlighterSet = [this](const std::string& highlighter) {
    // Posting with a zero delay runs the load from the event loop after the current work ends. The
    // highlighter name is copied into the lambda.
    QTimer::singleShot(0, this, [this, highlighter] { highlighterSet(highlighter); });
  };
}

PluginUi::~PluginUi() {
  // The plug-ins free their windows while the panel and the main window still exist.
  manager_.UnloadAllPlugins();
  // The callbacks are cleared so the program and the manager no longer call into this object.
  // Deleting through data() does nothing for a window that is already gone.
  PluginCalls& calls = program_.pluginCalls();
  calls.unloadAll = nullptr;
  calls.names = nullptr;
  calls.highlighterSet = nullptr;
  manager_.changed = nullptr;
  manager_.managerVisible = nullptr;
  delete shortcut_.data();
  delete manage_.data();
}

// The window is made on first request. Its Edit Shortcut opens the shortcut window, which is also
// made on demand.
TfmManagePlugs* PluginUi::manageWindow(bool create) {
  if (!manage_ && create) {
    manage_ = new TfmManagePlugs(manager_, panel_, host_.window());
    manage_->editShortcut = [this](int row) { shortcutWindow(true)->edit(row); };
  }
  return manage_;
}

TfmQuirvaneShortcut* PluginUi::shortcutWindow(bool create) {
  if (!shortcut_ && create)
    shortcut_ = new TfmQuirvaneShortcut(manager_, *host_.menu(Menu::Plugins), host_.table(),
                                        host_.program().prompter(), &host_.window());
  return shortcut_;
}

// Each item is a pair of folder name and shortcut text. When the list equals the last one built,
// the menu is left alone. A plug-in "md" with "ctrl+m" becomes the item ": md" with that key.
void PluginUi::rebuildMenu() {
  std::vector<std::pair<std::string, std::string>> items;
  for (const TPlug& p : manager_.plugs()) items.emplace_back(p.FolderName, p.ShortcutText);
  if (items == menuItems_) return;
  menuItems_ = items;
  QMenu* menu = host_.menu(Menu::Plugins);
  for (QAction* a : menu->actions())
    if (a->text().startsWith(':')) {
      menu->removeAction(a);
      a->deleteLater();  // it may be the item being chosen right now
    }
  for (const auto& [name, shortcut] : items) {
    auto* item = new QAction(QString::fromStdString(kItemPrefix + name), menu);
    // A shortcut is set only when the text parses; empty or unknown text leaves the item without a
    // key.
    if (const auto key = ShortcutFromText(shortcut)) {
      item->setShortcut(KeySequenceOf(*key));
      item->setShortcutContext(Qt::WindowShortcut);
    }
    // mid(2) drops the two characters of ": " to get the folder name back from the caption when
    // the item is chosen.
    connect(item, &QAction::triggered, this, [this, item] { pluginItemChosen(item->text().mid(2).toStdString()); });
    menu->addAction(item);
  }
}

void PluginUi::pluginItemChosen(const std::string& name) { LoadPlugin(name); }

// The configuration is read again on each call. When no entry for the highlighter is enabled,
// nothing is loaded and the selection is kept.
void PluginUi::highlighterSet(const std::string& highlighter) {
  const PluginConfig config = PluginConfig::Load(PluginConfig::DefaultFileName());
  bool any = false;
  for (const TPlugCfg& entry : config.ListFor(highlighter, manager_.names())) any = any || entry.enabled;
  if (!any) return;
  manager_.LoadPluginsForHighlighter(highlighter, config);
  if (manage_) manage_->clearSelection();
}

// The window's selection is cleared whether or not a plug-in of that name was found.
bool PluginUi::LoadPlugin(std::string_view name) {
  const bool found = manager_.LoadPlugin(name);
  if (manage_) manage_->clearSelection();
  return found;
}

bool PluginUi::CreatePluginTab(PluginId id, PluginWindow window, std::int32_t heightOffset) {
  return manager_.CreatePluginTab(id, window, heightOffset);
}

bool PluginUi::RemovePluginTab(PluginId id) { return manager_.RemovePluginTab(id); }

void PluginUi::NotifyMinimized(PluginId id) { manager_.NotifyMinimized(id); }

// The object is owned by the host through its QObject parent; the reference stays valid while the
// host lives.
PluginWindows& RegisterPluginCommands(CommandHost& host) { return *new PluginUi(host); }

}  // namespace qv
