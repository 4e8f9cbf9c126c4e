// Insert Code From Template, the pick list of templates, and Options > Code Templates...
#include "templates/ui/template_commands.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>

#include <memory>

#include "documents/ui/editor_window.h"
#include "editor/ui/editor_view.h"
#include "highlight/highlighter_table.h"
#include "platform/folders.h"
#include "shell/program.h"
#include "shell/ui/command_host.h"
#include "templates/code_templates.h"
#include "templates/ui/code_template_dialog.h"

namespace qv {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Draws a row as the shortcut in bold and the description in a column after the widest shortcut.
class PickRowDelegate final : public QStyledItemDelegate {
 public:
  // descriptionX is the description column's left edge in pixels from the row's left edge; it is
  // the same for every row, so descriptions line up.
  PickRowDelegate(int descriptionX, QObject* parent) : QStyledItemDelegate(parent), descriptionX_(descriptionX) {}
  // Paints background and text itself. It takes the shortcut and description from UserRole and
  // UserRole + 1, not from the display text, which joins them with a tab.
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    const bool selected = o.state & QStyle::State_Selected;
    p->save();
    p->fillRect(o.rect, selected ? o.palette.highlight() : o.palette.base());
    p->setPen(selected ? o.palette.highlightedText().color() : o.palette.text().color());
    QFont bold = o.font;
    bold.setBold(true);
    p->setFont(bold);
    const QRect r = o.rect;
    p->drawText(r.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, index.data(Qt::UserRole).toString());
    p->setFont(o.font);
    p->drawText(r.adjusted(descriptionX_, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                index.data(Qt::UserRole + 1).toString());
    p->restore();
  }

 private:
  int descriptionX_;
};

// Replaces the selected word by the shortcut and has the document expand it without a list.
void Choose(TfmEditor& doc, const std::string& shortcut) {
  // Replacing the selected word with the full shortcut gives expansion an exact match. The nonzero
  // '\x01' makes beforeAutoCompletion return true at once, so the command reaches autoCompletion
  // without reopening the list.
  doc.editor().setSelText(shortcut);
  doc.editor().executeCommand(ecAutoCompletion, '\x01');
  doc.view().ensureCaretVisible();
}

// The pick list: a pop-up below (or above) the caret line that frees itself when closed.
class TfmCTInsert final : public QListWidget {
 public:
  // Keeps the caret from before the word was selected, so closing without a choice can restore it.
  // For a 60-pixel shortcut and a 200-pixel description, the width is 304, capped at 400, and
  // descriptions start at 84. The height fits at most 10 rows.
  TfmCTInsert(TfmEditor& doc, const std::vector<const ExpansionTemplate*>& rows, BufferCoord caret)
      : QListWidget(&doc), doc_(&doc), caret_(caret) {
    setObjectName("fmCTInsert");
    setWindowFlags(Qt::Popup);
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold), normal(font());
    int shortcutWidth = 0, descriptionWidth = 0;
    for (const ExpansionTemplate* t : rows) {
      auto* item = new QListWidgetItem(Q(t->name + "\t" + t->description), this);
      item->setData(Qt::UserRole, Q(t->name));
      item->setData(Qt::UserRole + 1, Q(t->description));
      shortcutWidth = std::max(shortcutWidth, boldMetrics.horizontalAdvance(Q(t->name)));
      descriptionWidth = std::max(descriptionWidth, normal.horizontalAdvance(Q(t->description)));
    }
    setItemDelegate(new PickRowDelegate(4 + shortcutWidth + 20, this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    const int width = std::min(400, shortcutWidth + descriptionWidth + 44);
    const int rowHeight = std::max(boldMetrics.height(), normal.height()) + 4;
    for (int i = 0; i < count(); ++i) item(i)->setSizeHint(QSize(width, rowHeight));
    setCurrentRow(0);
    const int height = std::min(static_cast<int>(rows.size()), 10) * rowHeight + 2 * frameWidth();
    resize(width, height);
    EditorView& view = doc.view();
    // Placed one line below the start of the selected word, or below the caret when nothing is
    // selected. It goes above the line when it would pass the view's bottom but fits above, and it
    // is shifted to stay within the view's left and right edges.
    const BufferCoord start = doc.editor().selAvail() ? doc.editor().blockBegin() : doc.editor().caretXY();
    QPoint at = view.viewport()->mapToGlobal(view.pointOf({start.Char, start.Line}));
    const QRect area = view.viewport()->rect().translated(view.viewport()->mapToGlobal(QPoint(0, 0)));
    QPoint below(at.x(), at.y() + view.lineHeight());
    if (below.y() + height > area.bottom() && at.y() - height >= area.top()) below.setY(at.y() - height);
    if (below.x() + width > area.right()) below.setX(area.right() - width);
    below.setX(std::max(below.x(), area.left()));
    move(below);
    connect(this, &QListWidget::itemActivated, this, [this] { choose(); });
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return choose();
    if (e->key() == Qt::Key_Escape) return hide();
    QListWidget::keyPressEvent(e);
  }
  void hideEvent(QHideEvent* e) override {
    // Leaving the list without a choice drops the selection and puts the caret back.
    if (!chosen_ && doc_) doc_->editor().setCaretXY(caret_);
    QListWidget::hideEvent(e);
    // Every hide, including a click outside the pop-up, frees the list, so each use builds a new
    // one.
    deleteLater();
  }

 private:
  // chosen_ is set before hide so hideEvent leaves the selection in place. doc_ is a QPointer and
  // is checked again after hide.
  void choose() {
    QListWidgetItem* item = currentItem();
    if (!item || !doc_) return hide();
    chosen_ = true;
    const std::string shortcut = item->data(Qt::UserRole).toString().toStdString();
    hide();
    if (doc_) Choose(*doc_, shortcut);
  }

  QPointer<TfmEditor> doc_;
  BufferCoord caret_;
  bool chosen_ = false;
};

TfmEditor* WindowOf(DocumentHost& docs, Document& d) {
  for (TfmEditor* w : docs.documentWindows())
    if (&w->document() == &d) return w;
  return nullptr;
}

}  // namespace

// One store is shared by the completion hooks and the dialog command, so templates saved in the
// dialog reach expansion through ReloadTemplates.
void RegisterTemplateCommands(CommandHost& host) {
  auto store = std::make_shared<CodeTemplateStore>(std::filesystem::path(ApplicationDirectory()) / "Template");
  DocumentHost& docs = host.documents();
  Program& program = host.program();
  DocumentServices& services = program.services();
  // Null for a document with no highlighter entry or an empty set; beforeAutoCompletion then lets
  // the command proceed, and autoCompletion expands nothing.
  auto templatesOf = [store, &program](Document& d) -> const std::vector<ExpansionTemplate>* {
    const THighLighter* entry = program.HighlighterEntryOf(d);
    if (!entry) return nullptr;
    const auto& set = store->Templates(entry->name);
    return set.empty() ? nullptr : &set;
  };
  // Returns whether the command goes on to autoCompletion. A nonzero ch (from Choose) passes
  // straight through, and so does a word that needs no list. Otherwise the word is selected: a
  // single row is chosen at once and several open the list. Rows are never empty, because a
  // non-empty set lists every template when none match.
  services.beforeAutoCompletion = [templatesOf, &docs](Document& d, char ch) {
    if (ch != 0) return true;
    const auto* set = templatesOf(d);
    if (!set || !TemplatePickListNeeded(d.editor(), *set)) return true;
    TfmEditor* window = WindowOf(docs, d);
    if (!window) return false;
    // Read before SelectPickListWord selects the word, so a dismissed list can put the caret back.
    const BufferCoord caret = d.editor().caretXY();
    const auto rows = SelectPickListWord(d.editor(), *set);
    if (rows.size() == 1) {
      Choose(*window, rows.front()->name);
      return false;
    }
    auto* list = new TfmCTInsert(*window, rows, caret);
    list->show();
    list->setFocus();
    return false;
  };
  services.autoCompletion = [templatesOf](Document& d) {
    if (const auto* set = templatesOf(d)) ExpandTemplate(d.editor(), *set);
  };

  Command c;
  c.name = "acFormatInsertCodeFromTemplate";
  c.caption = "In&sert Code From Template";
  c.key = ShortcutFromText("Ctrl+J").value_or(Shortcut{});
  c.editorCommand = ecAutoCompletion;
  c.enabled = [&docs] {
    TfmEditor* d = docs.activeEditor();
    return d && !d->document().Locked();
  };
  QAction* insert = host.add(Menu::Format, c);
  // After Fill Block, as the Format menu lists it.
  QMenu* format = host.menu(Menu::Format);
  const QList<QAction*> items = format->actions();
  // When Fill Block is missing or last, the action stays where add put it.
  for (qsizetype i = 0; insert && i + 1 < items.size(); ++i)
    if (items[i]->objectName() == "acFormatFillBlock") {
      format->removeAction(insert);
      format->insertAction(items[i + 1], insert);
      break;
    }

  Command t;
  t.name = "acCodeTemplate";
  t.caption = "&Code Templates...";
  QMainWindow* window = &host.window();
  t.run = [store, &docs, &program, window] {
    int selected = 0;
    // With no active document the first entry is used; the dialog itself falls back to 0 for an
    // out-of-range index.
    if (TfmEditor* d = docs.activeEditor()) selected = d->document().Highlighter().index;
    TfmCodeTemplate dialog(program.highlighters(), *store, selected, program.prompter(), window);
    dialog.exec();
  };
  QAction* templates = host.add(Menu::Options, t);
  QMenu* options = host.menu(Menu::Options);
  const QList<QAction*> opts = options->actions();
  // Options lists Environment Options, then Code Templates.
  for (qsizetype i = 0; templates && i < opts.size(); ++i)
    if (opts[i]->objectName() == "acStayOnTop") {
      options->removeAction(templates);
      options->insertAction(opts[i], templates);
      break;
    }
}

}  // namespace qv
