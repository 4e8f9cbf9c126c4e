// The options dialog: seven pages over copies of the settings; Apply (and OK) writes every page
// at once, Cancel keeps what an earlier Apply wrote.
#pragma once
#include <QDialog>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/translation.h"
#include "editor/color.h"

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv {

class DesktopAssociations;
class HighlighterTable;
class PluginConfigPage;
class Prompter;
class SettingsTree;
class TEnvOptions;
class UserExecTable;
struct GlobalSwitches;
struct TEditorCfg;
struct THighLighter;
struct TUserExecKey;
struct TUserExecSet;

// What the dialog edits and how its changes reach the rest of the program.
struct OptionsContext {
  TEnvOptions* env = nullptr;
  TEditorCfg* editorCfg = nullptr;
  GlobalSwitches* switches = nullptr;
  HighlighterTable* highlighters = nullptr;
  UserExecTable* userCommands = nullptr;
  SettingsTree* settings = nullptr;               // where the environment options are written
  DesktopAssociations* associations = nullptr;    // none: the page says associations are unavailable
  Prompter* prompter = nullptr;
  const THighLighter* preselected = nullptr;      // the active document's highlighter
  std::string userCommandFile;                    // the active document's file: its set is selected
  // After every Apply: every open document, the window's switches and captions follow at once.
  std::function<void()> applied;
  std::function<void(const std::string& topic)> showHelp;
  std::vector<std::string> plugins;               // every plug-in's name, in list order
  std::filesystem::path pluginConfigFile;         // "plugcfg.ini"; empty: the user's own
};

class TfmOptions : public QDialog {
  Q_OBJECT
 public:
  explicit TfmOptions(OptionsContext context, QWidget* parent = nullptr);
  ~TfmOptions() override;

  // Writes every page; false (after telling the user) when the settings could not be written.
  bool Apply();
  QTabWidget* pages() const { return pages_; }

 protected:
  void changeEvent(QEvent* e) override;

 private:
  struct WorkingAttribute {
    std::string name;
    Color foreground, background;
    int style;
  };
  struct WorkingEntry {
    bool colorCurrentLine = false, overrideTxtFgColor = false, blockAutoindent = false;
    std::string blockBegStr, blockEndStr, helpFile;
    std::vector<WorkingAttribute> attributes;
    bool touched = false;
  };

  QWidget* buildGeneral();
  QWidget* buildEditor();
  QWidget* buildColors();
  QWidget* buildUserTools();
  QWidget* buildAssociations();
  QWidget* buildMisc();
  QWidget* buildPluginConfig();
  void load();
  void updateEditorStates();
  void updateFontSamples();
  void showHighlighter(int index);
  void showAttribute(int row);
  void refreshSample();
  void touchColors();
  void chooseColor(bool foreground);
  void listAssociations(bool withWaitPanel);
  void addAssociation();
  void removeAssociation();
  // User tools
  void fillUserTree();
  void showUserKey(QTreeWidgetItem* item);
  void storeUserKey();
  void addUserSet();
  void editUserSet();
  void deleteUserSet();
  QTreeWidgetItem* setItemOf(QTreeWidgetItem* item) const;
  void applyUserCommands();
  void applyAssociations();

  OptionsContext ctx_;
  QTabWidget* pages_ = nullptr;
  PluginConfigPage* pluginPage_ = nullptr;
  // General
  QComboBox* cbLanguage_ = nullptr;
  QComboBox* cbWhenStarted_ = nullptr;
  QCheckBox* cbBackupFile_ = nullptr;
  QRadioButton* rbBackupDirCurrent_ = nullptr;
  QRadioButton* rbBackupDirSelect_ = nullptr;
  QLineEdit* eBackupDir_ = nullptr;
  std::vector<std::pair<QCheckBox*, bool*>> generalBoxes_;
  QCheckBox* cbSaveFilePositions_ = nullptr;
  QCheckBox* cbVsblFileTabsIcons_ = nullptr;
  QCheckBox* cbMultiLineTabs_ = nullptr;
  QCheckBox* cbShowFindReplaceInfoDlg_ = nullptr;
  QCheckBox* cbShowExecInfoDlg_ = nullptr;
  std::vector<LanguageEntry> languages_;
  int languagePreselected_ = 0;
  // Editor
  struct OptionBox {
    QCheckBox* box;
    int option;  // EditorOption, or -1 for a plain field of the record
    bool TEditorCfg::*field;
  };
  std::vector<OptionBox> editorBoxes_;
  QCheckBox* cbTabIndent_ = nullptr;
  QComboBox* cbTabsMode_ = nullptr;
  QSpinBox* eTabWidth_ = nullptr;
  QSpinBox* eBlockIndent_ = nullptr;
  QSpinBox* eCJavaBlockIndent_ = nullptr;
  QLabel* lBlockIndent_ = nullptr;
  QLabel* lCJavaBlockIndent_ = nullptr;
  QSpinBox* eExtraLineSpacing_ = nullptr;
  QSpinBox* eRightEdge_ = nullptr;
  QComboBox* cbInsertCaretShape_ = nullptr;
  QComboBox* cbOverwriteCaretShape_ = nullptr;
  QComboBox* cbEditorFont_ = nullptr;
  QSpinBox* eFontSize_ = nullptr;
  QLabel* pnFontSample_ = nullptr;
  QLabel* gutterFontLabel_ = nullptr;
  QLabel* gutterSizeLabel_ = nullptr;
  QSpinBox* eGutterWidth_ = nullptr;
  QCheckBox* cbGutterVsbl_ = nullptr;
  QComboBox* cbGutterFont_ = nullptr;
  QSpinBox* eGutterFontSize_ = nullptr;
  QComboBox* cbNewDocHighlighter_ = nullptr;
  QComboBox* cbNewDocFormat_ = nullptr;
  // Colors
  QComboBox* cbHL_ = nullptr;
  QPlainTextEdit* memoDescription_ = nullptr;
  QListWidget* lbHLItems_ = nullptr;
  QPushButton* fgColor_ = nullptr;
  QPushButton* bgColor_ = nullptr;
  QCheckBox* cbBold_ = nullptr;
  QCheckBox* cbItalic_ = nullptr;
  QCheckBox* cbUnderline_ = nullptr;
  QLabel* pnSampleColor_ = nullptr;
  QCheckBox* cbHighlightCurrentLine_ = nullptr;
  QCheckBox* cbOverrideTxtFgColor_ = nullptr;
  QLineEdit* eHLBlockBegin_ = nullptr;
  QLineEdit* eHLBlockEnd_ = nullptr;
  QCheckBox* cbHLBlockAutoindent_ = nullptr;
  Color shownForeground_ = kClNone, shownBackground_ = kClNone;
  std::vector<WorkingEntry> working_;
  bool showing_ = false;  // filling controls: their handlers leave the working values alone
  bool activatedOnce_ = false;
  // User tools
  QTreeWidget* treeExec_ = nullptr;
  QLineEdit* eExecCommand_ = nullptr;
  QLineEdit* eExecStartDir_ = nullptr;
  QLineEdit* eExecParams_ = nullptr;
  QComboBox* cbExecWin_ = nullptr;
  QLineEdit* eExecHint_ = nullptr;
  QComboBox* cbExecSaveMode_ = nullptr;
  QCheckBox* cbExecUseShortNames_ = nullptr;
  QCheckBox* cbExecCaptureOutput_ = nullptr;
  QLineEdit* eCompilerParserRule_ = nullptr;
  QCheckBox* cbExecScrollConsole_ = nullptr;
  QCheckBox* cbExecPauseAfter_ = nullptr;
  QCheckBox* cbExecIdlePriority_ = nullptr;
  QWidget* execEditors_ = nullptr;
  std::vector<std::unique_ptr<TUserExecKey>> keyCopies_;
  // Associations
  QListWidget* lbAssoc_ = nullptr;
  QLabel* pnAssocWait_ = nullptr;
  bool assocChanged_ = false;
  bool assocScanned_ = false;
  // Misc
  QComboBox* cbSQLDialect_ = nullptr;
  QTreeWidget* lvHelpFiles_ = nullptr;
};

}  // namespace qv
