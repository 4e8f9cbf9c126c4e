// Settings written as one transaction: a tree that reads through to the real one and collects
// every write until commit() hands them all to the real tree at once (all or nothing).
#pragma once
#include <vector>

#include "platform/settings_tree.h"

namespace qv {

class SettingsBatch final : public SettingsTree {
 public:
  explicit SettingsBatch(SettingsTree& target) : target_(target) {}

  // Writes every collected change in one transaction; on failure the target is unchanged.
  // The batch is empty afterwards either way.
  Status commit();
  std::size_t pendingChanges() const { return changes_.size(); }

  bool keyExists(std::string_view key) const override;
  Status createKey(std::string_view key) override;
  Status deleteKey(std::string_view key) override;
  std::vector<std::string> subkeyNames(std::string_view key) const override;
  std::optional<SettingsValue> readValue(std::string_view key, std::string_view name) const override;
  Status writeValue(std::string_view key, std::string_view name, const SettingsValue& value) override;
  Status deleteValue(std::string_view key, std::string_view name) override;
  std::vector<std::string> valueNames(std::string_view key) const override;
  Status apply(std::span<const SettingsChange> changes) override;

 private:
  SettingsTree& target_;
  MemorySettingsTree written_;  // what the batch wrote, for reading it back before the commit
  std::vector<SettingsChange> changes_;
};

}  // namespace qv
