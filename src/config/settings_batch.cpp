/*
 * Stages settings writes. Every write method records a SettingsChange in changes_ and also
 * performs it on the in-memory tree written_, so reads made before commit() see the batch's own
 * values ahead of those in target_. Reads ask written_ first and fall back to the target, and name
 * listings merge both trees. Nothing reaches the target until commit(), which hands the recorded
 * changes to target_.apply in one call, in the order they were made.
 */
#include "config/settings_batch.h"

#include <algorithm>

namespace qv {

Status SettingsBatch::commit() {
  std::vector<SettingsChange> changes;
  // Swapping first leaves changes_ empty, so the batch starts afresh whatever target_.apply
  // returns.
  changes.swap(changes_);
  written_.deleteKey("");
  // With nothing recorded, the target is not called and a default Status is returned.
  if (changes.empty()) return {};
  return target_.apply(changes);
}

bool SettingsBatch::keyExists(std::string_view key) const {
  return written_.keyExists(key) || target_.keyExists(key);
}

Status SettingsBatch::createKey(std::string_view key) {
  changes_.push_back({SettingsChange::Kind::CreateKey, std::string(key), {}, {}});
  return written_.createKey(key);
}

Status SettingsBatch::deleteKey(std::string_view key) {
  changes_.push_back({SettingsChange::Kind::DeleteKey, std::string(key), {}, {}});
  return written_.deleteKey(key);
}

std::vector<std::string> SettingsBatch::subkeyNames(std::string_view key) const {
  std::vector<std::string> names = target_.subkeyNames(key);
  // The target's names come first; a name from written_ is added only when SameName matches none
  // of them.
  for (std::string& n : written_.subkeyNames(key))
    if (std::none_of(names.begin(), names.end(), [&](const std::string& m) { return SameName(m, n); }))
      names.push_back(std::move(n));
  return names;
}

std::optional<SettingsValue> SettingsBatch::readValue(std::string_view key, std::string_view name) const {
  if (auto v = written_.readValue(key, name)) return v;
  return target_.readValue(key, name);
}

Status SettingsBatch::writeValue(std::string_view key, std::string_view name, const SettingsValue& value) {
  changes_.push_back({SettingsChange::Kind::SetValue, std::string(key), std::string(name), value});
  return written_.writeValue(key, name, value);
}

Status SettingsBatch::deleteValue(std::string_view key, std::string_view name) {
  changes_.push_back({SettingsChange::Kind::DeleteValue, std::string(key), std::string(name), {}});
  written_.deleteValue(key, name);
  return {};
}

std::vector<std::string> SettingsBatch::valueNames(std::string_view key) const {
  std::vector<std::string> names = target_.valueNames(key);
  for (std::string& n : written_.valueNames(key))
    if (std::none_of(names.begin(), names.end(), [&](const std::string& m) { return SameName(m, n); }))
      names.push_back(std::move(n));
  return names;
}

Status SettingsBatch::apply(std::span<const SettingsChange> changes) {
  for (const SettingsChange& c : changes) {
    changes_.push_back(c);
    written_.apply(std::span<const SettingsChange>(&c, 1));
  }
  return {};
}

}  // namespace qv
