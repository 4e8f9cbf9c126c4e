// Running print jobs.
#include "output/ui/print_runner.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include <filesystem>
#include <iostream>

#include "config/ui/translate_widget.h"
#include "highlight/highlighter_table.h"
#include "highlight/languages/builtin_highlighters.h"
#include "output/ui/print_job.h"
#include "output/ui/work_progress.h"
#include "platform/folders.h"
#include "platform/registry.h"

namespace qv {

namespace {

// Prints the job into a PDF written beside the target and renamed over it once complete.
bool PrintPdfFile(PrintJob& job, const QString& target, QWidget* progressParent, std::string* error) {
  // The PDF is written to a ".part" file first, so an existing target stays untouched until the
  // new file is complete. A failed or cancelled print removes only the partial file.
  const QString part = target + ".part";
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(part);
  WorkProgress progress(progressParent, "Printing...", "fmPrintProgress");
  // From 1, to 0 is the same pair RunPrintDialog passes when all pages are chosen. The callback
  // returns false once the user has pressed Cancel in the progress window.
  const bool ok = job.print(printer, 1, 0, [&](long long d, long long t) { return progress.update(d, t); });
  // A missing or zero-byte file counts as a failure even when print() reported success, so an
  // empty PDF never replaces the target.
  if (!ok || !QFileInfo(part).exists() || QFileInfo(part).size() == 0) {
    QFile::remove(part);
    if (error) *error = "Cannot write \"" + target.toStdString() + "\".";
    return false;
  }
  // QFile::rename does not overwrite an existing file, so the old target is removed first. Between
  // these two calls the target does not exist.
  QFile::remove(target);
  if (!QFile::rename(part, target)) {
    QFile::remove(part);
    if (error) *error = "Cannot write \"" + target.toStdString() + "\".";
    return false;
  }
  return true;
}

}  // namespace

bool HavePrinter() { return !QPrinterInfo::availablePrinters().isEmpty(); }

bool RunPrintDialog(PrintJob& job, QWidget* parent) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setFullPage(true);
  if (!HavePrinter()) {
    // The dialog then offers a PDF file; propose one in the documents folder.
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(docs).filePath(QString::fromStdString(job.documentBaseName()) + ".pdf"));
  }
  {
    // The progress window lives only in this block, so it closes before the print dialog opens.
    // Layout runs first so that pageCount() is known for the dialog's page limits.
    WorkProgress progress(parent, "Printing...", "fmPrintProgress");
    if (!job.layout(printer, [&](long long d, long long t) { return progress.update(d, t); })) return false;
  }
  QPrintDialog dialog(&printer, parent);
  dialog.setObjectName("fmPrint");
  TranslateWidget(&dialog);
  // std::max keeps the range valid for a job with no pages: a pageCount of 0 gives the range 1..1.
  dialog.setMinMax(1, std::max(1, job.pageCount()));
  dialog.setFromTo(1, std::max(1, job.pageCount()));
  QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintPageRange |
                                                     QAbstractPrintDialog::PrintToFile |
                                                     QAbstractPrintDialog::PrintCollateCopies;
  if (job.hasSelection()) options |= QAbstractPrintDialog::PrintSelection;
  dialog.setOptions(options);
  dialog.setPrintRange(job.hasSelection() ? QAbstractPrintDialog::Selection : QAbstractPrintDialog::AllPages);
  if (dialog.exec() != QDialog::Accepted) return false;
  // From 1, to 0 is passed unchanged both for all pages and for a selection; only a chosen page
  // range sets real bounds.
  int from = 1, to = 0;
  if (dialog.printRange() == QAbstractPrintDialog::Selection) {
    job.useSelection();
  } else if (dialog.printRange() == QAbstractPrintDialog::PageRange) {
    from = dialog.fromPage();
    to = dialog.toPage();
  }
  // Creates the output file's folder, since the proposed documents folder or a typed path may not
  // exist yet.
  if (!printer.outputFileName().isEmpty()) QDir().mkpath(QFileInfo(printer.outputFileName()).absolutePath());
  WorkProgress progress(parent, "Printing...", "fmPrintProgress");
  if (!job.print(printer, from, to, [&](long long d, long long t) { return progress.update(d, t); })) {
    // Only a printer left in the error state gets a message; a cancel from the progress window
    // returns false silently.
    if (printer.printerState() == QPrinter::Error)
      QMessageBox::critical(parent, "Error", "The document could not be printed.");
    return false;
  }
  return true;
}

std::string PrintToDocumentsPdf(PrintJob& job, const std::string& documentName, std::string* error) {
  const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  QDir().mkpath(docs);
  const QString base = QFileInfo(QString::fromStdString(documentName)).completeBaseName();
  // Takes the name without its last extension ("notes.txt" gives "notes.pdf", "a.tar.gz" gives
  // "a.tar.pdf"). An empty base falls back to "print.pdf".
  const QString target = QDir(docs).filePath((base.isEmpty() ? QString("print") : base) + ".pdf");
  if (!PrintPdfFile(job, target, nullptr, error)) return {};
  return target.toStdString();
}

int PrintFileToPdfForScript(int argc, char** argv, const std::string& input, const std::string& output) {
  // The platform plugin is chosen when QApplication is constructed, so the variable must be set
  // before that; "offscreen" lets the run work without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::error_code ec;
  // The error_code overload makes a missing or inaccessible path return false instead of throwing.
  if (!std::filesystem::is_regular_file(input, ec)) {
    std::cerr << "quirvane: Error opening '" << input << "'.\n";
    return 1;
  }
  std::string text;
  {
    // Only the job's copy of the text stays while pages are painted.
    TextBuffer probe;
    const BufferIoResult loaded = probe.loadFile(input);
    if (!loaded.ok) {
      std::cerr << "quirvane: " << loaded.error << "\n";
      return 1;
    }
    text = probe.text("\n");
  }
  HighlighterTable table(MakeBuiltinHighlighter);
  HeadlessPrompter prompter;
  // Highlighters come from the "Highlighters" folder beside the application. Their saved settings
  // are then applied from the registry before the file's highlighter is looked up by name.
  table.BuildHighlighterTable(std::filesystem::path(ApplicationDirectory()) / "Highlighters", prompter);
  Registry registry;
  table.LoadHighlighterSettings(registry);
  const THighLighter& entry = table.FindHighlighterByFileName(input);
  const TPrnConfig config = LoadPrnConfig(registry);
  PrintJob job(std::move(text), entry.highlighter, std::filesystem::absolute(input, ec).string(), config);
  std::string error;
  if (!PrintPdfFile(job, QString::fromStdString(output), nullptr, &error)) {
    std::cerr << "quirvane: " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace qv
