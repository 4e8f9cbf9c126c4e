// The Statistics dialog (Tools > Statistics...) and its command.
#pragma once
#include <QDialog>

#include <vector>

#include "statistics/text_statistics.h"

class QTreeWidget;

namespace qv {

class CommandHost;
class Document;

class TfmTextStats : public QDialog {
  Q_OBJECT
 public:
  TfmTextStats(const std::vector<StatisticsRow>& rows, QWidget* parent = nullptr);
  ~TfmTextStats() override;

  // Copies the rows to the clipboard.
  void copyRows();

 private:
  std::vector<StatisticsRow> rows_;
  QTreeWidget* lvStats_ = nullptr;
};

// Counts the document (with progress for a long text; false when the user cancelled).
bool CountDocument(Document& doc, bool plainText, TextStatistics& out, QWidget* parent);

// Rows for the document: its file's name and dates when it is backed by a file.
std::vector<StatisticsRow> DocumentStatisticsRows(const Document& doc, const TextStatistics& stats);

void RegisterStatisticsCommands(CommandHost& host);

}  // namespace qv
