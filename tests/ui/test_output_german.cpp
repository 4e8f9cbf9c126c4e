// The shipped German texts of the printing, page setup, preview, export and FTP windows: every
// name in their sections is a component of the window, and the captions show when German is on.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>

#include "config/translation.h"
#include "documents/ui/editor_window.h"
#include "output/ftp_connections.h"
#include "output/ui/export_dialog.h"
#include "output/ui/ftp_window.h"
#include "output/ui/page_setup_dialog.h"
#include "output/ui/print_job.h"
#include "output/ui/print_preview.h"
#include "platform/scripted_prompter.h"
#include "shell/ui/main_window.h"
#include "ui_test_env.h"

namespace fs = std::filesystem;

namespace {

// Language files are read straight from the source tree through the QUIRVANE_SOURCE_DIR macro.
const fs::path kLanguageFolder = fs::path(QUIRVANE_SOURCE_DIR) / "src/resources/language";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the file in binary so its bytes reach the language table unchanged.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Keys of a form section that name no component of the window ("FormCaption" aside).
QStringList UnknownKeys(const qv::LanguageTable& table, const char* section, const QObject* root) {
  QStringList unknown;
  const auto* found = table.section(section);
  // A missing section comes back as one entry, so the caller reports it the same way as unknown
  // keys.
  if (!found) return {QString("no section ") + section};
  std::string key, text;
  for (const std::string& line : found->lines) {
    if (!qv::SplitLanguageLine(line, key, text) || key == "FormCaption") continue;
    bool known = false;
    // findChildren searches every descendant, and names are compared without regard to case, so a
    // key matching any component at any depth counts as known.
    for (const QObject* child : root->findChildren<QObject*>())
      known = known || child->objectName().compare(QString::fromStdString(key), Qt::CaseInsensitive) == 0;
    if (!known) unknown << QString::fromStdString(key);
  }
  return unknown;
}

}  // namespace

class TestOutputGerman : public QObject {
  Q_OBJECT

  fs::path ftpFolder_;

 private slots:
  // Any prompt that reaches the globally installed prompter fails the case. The windows built
  // below get their own local prompter instead.
  void initTestCase() {
    ftpFolder_ = fs::path(qv::test::UsePrivateDirs().path().toStdString()) / "ftp";
    qv::InstallPrompter(std::make_unique<qv::ScriptedPrompter>(
        [](const std::string& what) { QFAIL(("unexpected prompt: " + what).c_str()); }));
  }
  // Clears the program language after each case, so the German loaded in one case does not reach
  // the next.
  void cleanup() { qv::ProgramLanguage().clear(); }

  void everySectionKeyNamesAComponentOfItsWindow() {
    qv::LanguageTable german;
    german.append(ReadAll(kLanguageFolder / "Deutsch.lng"));
    qv::ScriptedPrompter prompter;
    // Each window is built directly, without its owning main window, so its components exist for
    // the name check.
    qv::TfmSaveAsFTP ftp(qv::FtpConnections(ftpFolder_), "", prompter, {});
    qv::TfmFtpAdvanced advanced(prompter);
    qv::TfmPageSetup setup(qv::TPrnConfig{});
    qv::PrintJob job("a\nb\n", nullptr, "/tmp/x.txt", qv::TPrnConfig{});
    qv::TfmPrnPreview preview(job);
    qv::TfmMain main;
    main.show();  // the highlighter table is built when the window first shows
    // The export window needs a document to export, so a new one is opened first.
    main.NewDocument();
    QVERIFY(main.ActiveEditor());
    qv::TfmExport exporter(main.ActiveEditor()->document(), qv::ExportFormat::Html, "Cpp", 0xFFFFFF,
                           qv::FontSpec{}, prompter);
    const std::pair<const char*, const QObject*> forms[] = {
        {"fmSaveAsFTP", &ftp}, {"fmFtpAdvanced", &advanced}, {"fmPageSetup", &setup},
        {"fmPrnPreview", &preview}, {"fmExport", &exporter}};
    for (const auto& [section, root] : forms) {
      const QStringList unknown = UnknownKeys(german, section, root);
      // Sections are checked one by one, and the failure message names the section and all its
      // unknown keys.
      QVERIFY2(unknown.isEmpty(), qPrintable(QString("%1 names no component: %2").arg(section, unknown.join(", "))));
    }
  }

  void theFtpWindowAndPageSetupShowGermanCaptions() {
    // Loads German into the program language; windows constructed after this point show the German
    // captions.
    QVERIFY(qv::LoadLanguageFrom(kLanguageFolder, "Deutsch.lng"));
    qv::ScriptedPrompter prompter;
    qv::TfmSaveAsFTP ftp(qv::FtpConnections(ftpFolder_), "", prompter, {});
    QCOMPARE(ftp.windowTitle(), QString("Per FTP speichern"));
    QCOMPARE(ftp.findChild<QLabel*>("lblHost")->text(), QString("Server"));
    QCOMPARE(ftp.findChild<QLabel*>("lblSubdir")->text(), QString("Unterordner"));
    QCOMPARE(ftp.findChild<QPushButton*>("btnUpload")->text(), QString("FTP-Upload"));
    qv::TfmPageSetup setup(qv::TPrnConfig{});
    QCOMPARE(setup.windowTitle(), QString("Seite einrichten"));
    auto* tabs = setup.findChild<QTabWidget*>("PageControl");
    QVERIFY(tabs);
    QCOMPARE(tabs->tabText(1), QString("Ränder"));
    QCOMPARE(setup.findChild<QLabel*>("lblTop")->text(), QString("Oben:"));
  }
};

// A hand-written main calls UsePrivateDirs before the QApplication is constructed, which
// QTEST_MAIN would not allow.
int main(int argc, char** argv) {
  qv::test::UsePrivateDirs();
  QApplication app(argc, argv);
  TestOutputGerman test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_output_german.moc"
