// File associations on the desktop: the program's desktop entry and, per file extension, the
// program as the default application of the extension's MIME type in the user's XDG folders
// (the same files `xdg-mime default` writes).
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings_tree.h"

namespace qv {

struct DesktopFolders {
  std::filesystem::path dataHome;    // $XDG_DATA_HOME, else ~/.local/share
  std::filesystem::path configHome;  // $XDG_CONFIG_HOME, else ~/.config
  std::vector<std::filesystem::path> dataDirs;  // $XDG_DATA_DIRS, else /usr/local/share, /usr/share
  static DesktopFolders FromEnvironment();
};

// The document type's name, as the association settings give it.
inline constexpr std::string_view kDocumentTypeName = "quirvane document";
inline constexpr std::string_view kDesktopEntryId = "quirvane.desktop";

class DesktopAssociations {
 public:
  DesktopAssociations(DesktopFolders folders, std::string executable,
                      std::string desktopId = std::string(kDesktopEntryId));

  // Writes the program's desktop entry (applications/<id> in the data folder).
  Status RegisterDocumentType();
  // Makes the program the default application of the extension's MIME type; an extension no
  // MIME type knows gets a type of its own. "txt", ".txt" and "name.txt" name the same one.
  Status AssociateExtension(std::string_view extension);
  // Takes the program away as the default of the extension's MIME type.
  Status RemoveAssociation(std::string_view extension);
  // ".ext" of every extension whose MIME type opens with the program, sorted, each once.
  std::vector<std::string> ListAssociations() const;

  // The MIME type files of this extension have ("" when none is known).
  std::string MimeTypeOf(std::string_view extension) const;
  std::filesystem::path desktopEntryFile() const;
  std::filesystem::path mimeAppsFile() const;

 private:
  struct Glob {
    int weight;
    std::string type;
    std::string extension;  // lower case, without the dot
  };
  std::vector<Glob> readGlobs() const;
  Status setDefault(const std::string& type, bool on);

  DesktopFolders folders_;
  std::string executable_;
  std::string desktopId_;
};

// ".ext" (lower case) of "txt", ".TXT" or "name.txt".
std::string NormalizeExtension(std::string_view extension);

}  // namespace qv
