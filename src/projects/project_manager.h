// The open project workspace: its entries, opening and closing it with the documents it names,
// and keeping each entry's editing state as documents open, close and are renamed.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "projects/project_file.h"
#include "projects/project_host.h"

namespace qv {

class TProjectManager {
 public:
  explicit TProjectManager(ProjectHost& host);
  TProjectManager(const TProjectManager&) = delete;
  TProjectManager& operator=(const TProjectManager&) = delete;

  bool RelativePath = false;
  bool IsLoading = false;
  std::function<void(TProjectManager&, const std::string&)> OnFileNameChange;

  const std::string& FileName() const { return fileName_; }
  const std::string& Root() const { return root_; }
  bool IsOpen() const { return isOpen_; }
  const std::vector<std::unique_ptr<TPrjFileData>>& Files() const { return files_; }

  bool NewProject(const std::string& fileName);
  bool OpenProject(const std::string& fileName);
  // False when the user cancelled or the file could not be written.
  bool CloseProject(bool ask);
  bool SaveProject(const std::string& fileName);
  bool OpenEntry(TPrjFileData& entry, bool maximize);
  void OpenAllFiles();
  void CloseAllFiles();
  // A document window is closing; its window state is read before it goes.
  void EditorClosed(Document& doc, const DocumentWindowState& window);
  void CaptureAllOpen();
  void FileRenamed(const std::string& oldName, const std::string& newName);
  // Any file loaded into a document.
  void FileLoaded(Document& doc);
  int FindEntry(const std::string& fileName) const;
  // Takes the entry; one with the same name is replaced in its place.
  TPrjFileData& AddOrReplace(std::unique_ptr<TPrjFileData> entry);
  void RemoveEntry(const TPrjFileData* entry);
  void SetMakeFile(const TPrjFileData* entry);
  TPrjFileData* MakeFileEntry() const;
  // The file a user command runs on in place of the active document: the make file, while the
  // project has one and there is no active document or it belongs to the project; else empty.
  std::string MakeFileForUserCommand() const;
  std::vector<DocumentHandle> OpenEditors() const;
  // The open document of an entry, if any.
  std::optional<DocumentHandle> DocumentOf(const TPrjFileData& entry) const;

  // The main window's open-project operation: canonical name, existence check when asked,
  // then the recent projects follow the result.
  bool OpenProjectFile(const std::string& fileName, bool mustExist);
  // The main window's view of a project's entries: the Project Files submenu captions.
  std::vector<std::string> ProjectFilesCaptions() const;

  // While the Project page exists it supplies its row order, which the file takes when written.
  std::function<std::vector<const TPrjFileData*>()> pageOrder;

 private:
  void setFileName(const std::string& name);
  void capture(TPrjFileData& entry, Document& doc, const DocumentWindowState& window);
  void applyState(TPrjFileData& entry, DocumentHandle doc, bool maximize);
  bool anyMaximized() const;
  bool readAndOpen(const std::string& fileName);

  ProjectHost& host_;
  std::string fileName_;
  std::string root_;
  bool isOpen_ = false;
  std::vector<std::unique_ptr<TPrjFileData>> files_;
};

}  // namespace qv
