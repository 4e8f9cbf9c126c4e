// The "Plugin Config" page of the options dialog.
#include "config/ui/plugin_config_page.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>

namespace qv {

bool& PluginConfigPage::ConfigChanged() {
  static bool changed = false;
  return changed;
}

PluginConfigPage::PluginConfigPage(QWidget* parent) : QWidget(parent) {
  auto* layout = new QFormLayout(this);
  cbFtype_ = new QComboBox(this);
  cbFtype_->setObjectName("cbFtype");
  clbPlugs_ = new QListWidget(this);
  clbPlugs_->setObjectName("clbPlugs");
  auto* typeLabel = new QLabel("Load plugins based on the type of file being opened: ", this);
  typeLabel->setObjectName("lblFtype");
  auto* plugsLabel = new QLabel("Plugin(s) to load: ", this);
  plugsLabel->setObjectName("lblPlugs");
  layout->addRow(typeLabel, cbFtype_);
  layout->addRow(plugsLabel, clbPlugs_);
  // Switching the highlighter rebuilds the check list from lists_. load blocks this signal while
  // it refills the combo and then calls showList itself once.
  connect(cbFtype_, &QComboBox::currentIndexChanged, this, [this](int index) { showList(index); });
  // A toggled check is stored into the entry at the same row of the current highlighter's list.
  // Rows match list entries one to one because showList adds items in list order. A type or row
  // out of range, such as index -1 when no highlighter is selected, is ignored.
  connect(clbPlugs_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    const int type = cbFtype_->currentIndex();
    const int row = clbPlugs_->row(item);
    if (type < 0 || type >= static_cast<int>(lists_.size())) return;
    auto& list = lists_[static_cast<std::size_t>(type)].second;
    if (row < 0 || row >= static_cast<int>(list.size())) return;
    list[static_cast<std::size_t>(row)].enabled = item->checkState() == Qt::Checked;
    ConfigChanged() = true;
  });
}

void PluginConfigPage::load(const std::vector<std::string>& highlighters, const std::vector<std::string>& plugins,
                            int selected, std::filesystem::path file) {
  file_ = std::move(file);
  const PluginConfig config = PluginConfig::Load(file_);
  lists_ = config.ListsFor(highlighters, plugins);
  // Blocks currentIndexChanged while the combo is cleared and refilled, so showList does not run
  // on each intermediate index and runs only once at the end.
  const QSignalBlocker block(cbFtype_);
  cbFtype_->clear();
  for (const std::string& h : highlighters) cbFtype_->addItem(QString::fromStdString(h));
  // With three highlighters, a selected value of 7 becomes index 2 and -1 becomes 0. With no
  // highlighters the index is -1, and showList leaves the list empty.
  cbFtype_->setCurrentIndex(highlighters.empty() ? -1 : std::clamp(selected, 0, static_cast<int>(highlighters.size()) - 1));
  showList(cbFtype_->currentIndex());
}

void PluginConfigPage::showList(int index) {
  // Without the blocker, setCheckState on each new item would fire itemChanged and mark the config
  // changed when the user has edited nothing.
  const QSignalBlocker block(clbPlugs_);
  clbPlugs_->clear();
  if (index < 0 || index >= static_cast<int>(lists_.size())) return;
  for (const TPlugCfg& entry : lists_[static_cast<std::size_t>(index)].second) {
    auto* item = new QListWidgetItem(QString::fromStdString(entry.name), clbPlugs_);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(entry.enabled ? Qt::Checked : Qt::Unchecked);
  }
}

Status PluginConfigPage::apply() {
  if (!ConfigChanged()) return {};
  const Status written = PluginConfig::Write(file_, lists_);
  // The flag is cleared only after a successful write, so a failed write is tried again on the
  // next apply.
  if (written) ConfigChanged() = false;
  return written;
}

}  // namespace qv
