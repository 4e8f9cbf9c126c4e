// The editing commands as entries of the command table.
#include "documents/ui/editing_actions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>

#include <memory>

#include "documents/bookmarks.h"
#include "documents/toggle_comment.h"
#include "documents/ui/editor_window.h"
#include "editor/ui/editor_view.h"
#include "editor/ui/qt_clipboard.h"
#include "shell/program.h"
#include "shell/ui/command_host.h"

namespace qv {

void InstallEditingCommands(Editor& editor, std::function<EditingContext()> context,
                            std::function<void(EditorCommand, CommandData&)> other) {
  // Copy Filename goes to the desktop clipboard unless the caller names another.
  auto desktop = std::make_shared<QtClipboard>();
  // The lambda is copied into the editor's command machinery. Each copy holds the shared
  // QtClipboard, which therefore lives as long as any copy does.
  auto withClipboard = [context = std::move(context), desktop] {
    // An empty context function gives a default EditingContext rather than a call on an empty
    // std::function.
    EditingContext ctx = context ? context() : EditingContext{};
    if (!ctx.clipboard) ctx.clipboard = desktop.get();
    return ctx;
  };
  AttachEditingCommands(editor, std::move(withClipboard), std::move(other));
}

namespace {

// The active document's editor and its editing context, when there is one.
struct Target {
  // Never null in a Target that target() returns, so editor() and unlocked() may dereference it.
  TfmEditor* window = nullptr;
  EditingContext context;
  Editor& editor() const { return window->editor(); }
  // A document is editable only when its context is not locked and its editor is not read-only;
  // both tests must pass.
  bool unlocked() const { return !context.locked && !window->editor().readOnly(); }
};

}  // namespace

void RegisterEditingCommands(CommandHost& host) {
  DocumentHost& docs = host.documents();
  Program& program = host.program();
  // Captures docs and program by reference, so every enabled rule and run action below depends on
  // host outliving the commands.
  auto target = [&docs, &program]() -> std::optional<Target> {
    TfmEditor* d = docs.activeEditor();
    if (!d) return std::nullopt;
    return Target{d, program.EditingContextOf(d->document())};
  };
  auto doc = [&docs] { return docs.activeEditor() != nullptr; };
  auto unlocked = [target] {
    const auto t = target();
    return t && t->unlocked();
  };
  auto sel = [&docs] { return docs.activeEditor() && docs.activeEditor()->editor().selAvail(); };
  // A key text that ShortcutFromText cannot read gives an empty Shortcut rather than failing. An
  // empty key therefore means a command with no key.
  auto make = [](const char* name, const char* caption, std::string_view key, int hintId = 0,
                 const char* hint = nullptr) {
    Command c;
    c.name = name;
    c.caption = caption;
    c.key = ShortcutFromText(key).value_or(Shortcut{});
    c.hintId = hintId;
    if (hint) c.hint = hint;
    return c;
  };
  // Runs in the active document, where its command hook (and a macro recorder) sees it.
  auto editorCommand = [&](const char* name, const char* caption, std::string_view key, EditorCommand command,
                           std::function<bool()> enabled, int hintId = 0, const char* hint = nullptr) {
    // Setting editorCommand makes the command run through the active editor, where its command
    // hook sees it.
    Command c = make(name, caption, key, hintId, hint);
    c.editorCommand = command;
    c.enabled = std::move(enabled);
    return c;
  };
  auto onBracket = [&docs](EditorCommand command) {
    return [&docs, command] {
      // Does nothing unless the character at the caret is a bracket. The view is scrolled to the
      // caret only when the command runs.
      if (TfmEditor* d = docs.activeEditor(); d && IsBracket(d->editor().charAtCaret())) {
        d->editor().executeCommand(command);
        d->view().ensureCaretVisible();
      }
    };
  };

  // Edit
  auto clipboardText = [] {
    const QMimeData* m = QApplication::clipboard()->mimeData();
    return m && m->hasText();
  };
  host.add(Menu::Edit, editorCommand("acEditUndo", "&Undo", "Ctrl+Z", ecUndo,
                                     [target] {
                                       const auto t = target();
                                       // Undo needs an editable document as well as something to
                                       // undo.
                                       return t && t->unlocked() && t->editor().canUndo();
                                     },
                                     1310, "Undo"));
  host.add(Menu::Edit, editorCommand("acEditRedo", "&Redo", "Shift+Ctrl+Z", ecRedo,
                                     [target] {
                                       const auto t = target();
                                       return t && t->unlocked() && t->editor().canRedo();
                                     },
                                     1311, "Redo"));
  QMenu* edit = host.menu(Menu::Edit);
  edit->addSeparator();
  host.add(Menu::Edit, editorCommand("acEditCut", "Cu&t", {}, ecCut, [sel, unlocked] { return sel() && unlocked(); },
                                     1307, "Cut selected text to clipboard"));
  // Copy needs only a selection, so it stays available in locked and read-only documents, unlike
  // Cut and Paste.
  host.add(Menu::Edit, editorCommand("acEditCopy", "&Copy", {}, ecCopy, sel, 1308, "Copy selected text to clipboard"));
  host.add(Menu::Edit, editorCommand("acEditPaste", "&Paste", {}, ecPaste,
                                     [unlocked, clipboardText] { return unlocked() && clipboardText(); }, 1309,
                                     "Paste text from clipboard"));
  // Delete has no editor command: its run action clears the selection directly, and it repeats the
  // selection test because the enabled state may be stale when it runs.
  Command del = make("acEditDelete", "&Delete", {});
  del.enabled = [sel, unlocked] { return sel() && unlocked(); };
  del.run = [&docs] {
    if (TfmEditor* d = docs.activeEditor(); d && d->editor().selAvail()) d->editor().setSelText("");
  };
  host.add(Menu::Edit, del);
  edit->addSeparator();
  host.add(Menu::Edit, editorCommand("acEditSelectAll", "Select &All", "Ctrl+A", ecSelectAll, doc));
  host.add(Menu::Edit, editorCommand("acEditCopyFilename", "Cop&y Filename", {}, ecCopyFilenameToClipboard, [target] {
    const auto t = target();
    // A new file has no file name to copy, so the command stays disabled until the document has
    // one.
    return t && !t->context.newFile;
  }));
  host.add(Menu::Edit, editorCommand("acEditToggleSelMode", "T&oggle Selection Mode", "Ctrl+L",
                                     ecToggleSelectionMode, doc));
  host.add(Menu::Edit, editorCommand("acEditSortText", "&Sort Text", "Shift+F2", ecSortBlock,
                                     [sel, unlocked] { return sel() && unlocked(); }));
  Command match = make("acEditMatchBraces", "&Match Braces", "Ctrl+M");
  match.enabled = doc;
  match.run = onBracket(ecMatchBracket);
  host.add(Menu::Edit, match);
  Command between = make("acEditSelMatchBraces", "Se&lect Text Between Braces", "Shift+Ctrl+M");
  between.enabled = doc;
  between.run = onBracket(ecSelTextInBraces);
  host.add(Menu::Edit, between);

  // Format
  auto column = [&docs] {
    TfmEditor* d = docs.activeEditor();
    // Fill Block below needs a column selection in addition to a selection and an editable
    // document.
    return d && d->editor().selectionMode() == SelectionMode::Column;
  };
  auto markers = [target] {
    const auto t = target();
    // Comment and Remove Comments are offered only when CanToggleComment accepts the context.
    return t && CanToggleComment(t->context);
  };
  struct FormatItem {
    const char* name;
    const char* caption;
    const char* key;
    EditorCommand command;
    std::function<bool()> enabled;
  };
  const FormatItem format[] = {
      {"acFormatIndentBlock", "&Indent Block", "Shift+Ctrl+I", ecBlockIndent, [=] { return unlocked() && sel(); }},
      // U is To Upper Case's letter.
      {"acFormatUnindentBlock", "Unin&dent Block", "Shift+Ctrl+U", ecBlockUnindent, [=] { return unlocked() && sel(); }},
      {"acFormatToLowerCase", "To &Lower Case", "Ctrl+F5", ecLowerCaseBlock, unlocked},
      {"acFormatToUpperCase", "To &Upper Case", "Alt+F5", ecUpperCaseBlock, unlocked},
      {"acFormatInvertCase", "I&nvert Case", "F5", ecToggleCaseBlock, unlocked},
      {"acFormatReformatParagraph", "&Reformat Paragraph", "", ecReformatParagraph, unlocked},
      {"acFormatFillBlock", "&Fill Block", "Ctrl+I", ecFillBlock, [=] { return unlocked() && sel() && column(); }},
      {"acFormatCommentUncommentCode", "&Comment/Uncomment Code", "Shift+Ctrl+C", ecToggleCommentBlock,
       [=] { return unlocked() && markers(); }},
      {"acFormatInsertTimeStamp", "Insert Ti&me Stamp", "Shift+Ctrl+T", ecInsertTimeStamp, unlocked},
      {"acFormatConvertTabsToSpaces", "Convert T&abs To Spaces...", "", ecConvertTabsToSpaces, unlocked},
      {"acFormatConvertSpacesToTabs", "Convert S&paces To Tabs...", "", ecConvertSpacesToTabs, unlocked},
      {"acFormatRemoveComments", "Remove Comm&ents", "", ecRemoveComments, [=] { return unlocked() && markers(); }},
      {"acFormatRemoveTrailingSpaces", "Remove &Trailing Spaces", "", ecRemoveTrailingSpaces, unlocked},
  };
  // The format entries are added in table order and carry no hint.
  for (const FormatItem& f : format)
    host.add(Menu::Format, editorCommand(f.name, f.caption, f.key, f.command, f.enabled));

  // View: the bookmarks and Go To Line.
  QMenu* view = host.menu(Menu::View);
  QMenu* setMenu = host.addSubmenu(view, "acSetBookmark", "&Set Bookmark");
  QMenu* jumpMenu = host.addSubmenu(view, "acJumpToBookmark", "&Jump To Bookmark");
  setMenu->setObjectName("pmSetBookmark");
  jumpMenu->setObjectName("pmJumpToBookmark");
  // Ten bookmarks, 0 to 9: Shift+Ctrl+digit toggles bookmark n and Ctrl+digit jumps to it.
  for (int n = 0; n <= 9; ++n) {
    const std::string digit = std::to_string(n);
    // make takes C strings for name and caption, so the digit-built names are assigned after it
    // returns.
    Command set = make("", "", "Shift+Ctrl+" + digit);
    set.name = "acSetBookmark" + digit;
    set.caption = "&" + digit;
    set.enabled = doc;
    set.run = [&docs, n] {
      if (TfmEditor* d = docs.activeEditor()) ToggleBookmark(d->editor(), n);
    };
    // Menu::None registers the action in the command table without putting it in a menu bar menu;
    // it appears only in the submenu.
    setMenu->addAction(host.add(Menu::None, set));
    Command jump = make("", "", "Ctrl+" + digit);
    jump.name = "acJumpToBookmark" + digit;
    jump.caption = "&" + digit;
    jump.enabled = doc;
    jump.run = [&docs, n] {
      if (TfmEditor* d = docs.activeEditor()) JumpToBookmark(d->editor(), n);
    };
    jumpMenu->addAction(host.add(Menu::None, jump));
  }
  // Each time the menu opens, the jump items are re-captioned from the active editor's bookmarks.
  // Items past the caption list, or all items when there is no document, fall back to "&n".
  QObject::connect(jumpMenu, &QMenu::aboutToShow, jumpMenu, [&host, &docs] {
    TfmEditor* d = docs.activeEditor();
    std::vector<std::string> captions;
    if (d) captions = JumpToBookmarkCaptions(d->editor());
    for (int n = 0; n <= 9; ++n)
      if (QAction* a = host.action("acJumpToBookmark" + QString::number(n)))
        a->setText(d && static_cast<std::size_t>(n) < captions.size() ? QString::fromStdString(captions[static_cast<std::size_t>(n)]) : "&" + QString::number(n));
  });
  // The submenu actions get the same names that were passed to addSubmenu.
  setMenu->menuAction()->setObjectName("acSetBookmark");
  jumpMenu->menuAction()->setObjectName("acJumpToBookmark");
  host.setMenuRules(setMenu, doc);
  host.setMenuRules(jumpMenu, doc);
  Command goTo = editorCommand("acGoToLine", "&Go To Line", "Ctrl+G", ecGoToLine, doc);
  goTo.visible = doc;
  host.add(Menu::View, goTo);
  // The Edit menu shows only while a document is active; the Format menu shows only while that
  // document is editable.
  host.setMenuVisible(Menu::Edit, doc);
  host.setMenuVisible(Menu::Format, unlocked);
  // Must follow the registrations above, because the pop-up looks its commands up by name and
  // silently skips any name it cannot find.
  AddDocumentPopupMenu(host);
}

void AddDocumentPopupMenu(CommandHost& host) {
  QMenu* popup = host.addPopupMenu("pmEditor");
  const auto add = [&](const char* name) {
    // Names with no registered action are skipped, so the menu holds only the commands that exist.
    if (QAction* a = host.action(name)) popup->addAction(a);
  };
  add("acEditUndo");
  add("acEditRedo");
  popup->addSeparator();
  // Close has its own item here: its letter C is Copy's in this menu.
  if (QAction* close = host.action("acClose")) {
    auto* item = popup->addAction("Clos&e");
    item->setObjectName("miEditorClose");
    item->setShortcut(close->shortcut());
    // The shortcut is shown in the menu, but its context limits it to the item itself, so it never
    // competes with acClose for the key.
    item->setShortcutContext(Qt::WidgetShortcut);  // shown only; acClose owns the key
    item->setEnabled(close->isEnabled());
    // The item mirrors acClose's enabled state on every change, and triggering it triggers
    // acClose.
    QObject::connect(close, &QAction::changed, item, [close, item] { item->setEnabled(close->isEnabled()); });
    QObject::connect(item, &QAction::triggered, close, &QAction::trigger);
  }
  popup->addSeparator();
  for (const char* name : {"acEditCut", "acEditCopy", "acEditPaste", "acEditDelete"}) add(name);
  popup->addSeparator();
  add("acEditCopyFilename");
  add("acEditSelectAll");
}

}  // namespace qv
