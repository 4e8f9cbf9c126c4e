// The print preview's pages, status text and zoom clicks; the page setup dialog's margin check
// and header lines.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintPreviewWidget>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include "output/ui/page_setup_dialog.h"
#include "output/ui/print_job.h"
#include "output/ui/print_preview.h"
#include "ui_test_env.h"

class TestPrintPreview : public QObject {
  Q_OBJECT

 private slots:
  // 200 short lines give at least 3 pages with a default TPrnConfig. The file name is only a
  // title, and no file is read.
  void pagesStatusAndZoomClicks() {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\n";
    qv::PrintJob job(text, nullptr, "/tmp/x.txt", qv::TPrnConfig{});
    qv::TfmPrnPreview preview(job);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QVERIFY2(preview.pageCount() >= 3, qPrintable(QString::number(preview.pageCount())));
    QCOMPARE(preview.currentPage(), 1);
    auto* status = preview.findChild<QLabel*>("StatusBar");
    QVERIFY(status);
    // The status text starts with a space before "Page:".
    QCOMPARE(status->text(), QString(" Page: 1"));
    QTest::keyClick(&preview, Qt::Key_PageDown);
    QCOMPARE(preview.currentPage(), 2);
    QCOMPARE(status->text(), QString(" Page: 2"));
    QTest::keyClick(&preview, Qt::Key_End);
    QCOMPARE(preview.currentPage(), preview.pageCount());
    QTest::keyClick(&preview, Qt::Key_Home);
    QCOMPARE(preview.currentPage(), 1);

    // The preview starts in whole-page mode.
    QCOMPARE(preview.zoom().mode, qv::ZoomMode::WholePage);
    auto* view = preview.findChild<QPrintPreviewWidget*>("PreviewBox");
    QVERIFY(view);
    QWidget* inner = nullptr;
    // Keeps the last visible child wider than 100 pixels, taken as the area that receives zoom
    // clicks.
    for (QWidget* w : view->findChildren<QWidget*>())
      if (w->isVisible() && w->width() > 100) inner = w;
    QVERIFY(inner);
    // The first left click goes from whole page to 100 percent, a second left click to 200, and a
    // right click back to 100.
    QTest::mouseClick(inner, Qt::LeftButton, {}, inner->rect().center());
    QCOMPARE(preview.zoom(), (qv::PreviewZoom{qv::ZoomMode::Percent, 100}));
    QTest::mouseClick(inner, Qt::LeftButton, {}, inner->rect().center());
    QCOMPARE(preview.zoom().percent, 200);
    QTest::mouseClick(inner, Qt::RightButton, {}, inner->rect().center());
    QCOMPARE(preview.zoom().percent, 100);
  }

  void pageSetupRefusesABadMarginAndStoresHeaderLines() {
    qv::TPrnConfig config;
    config.header.sections[2] = {{"Page $PAGENUM$", {"Courier New", 12, qv::kFsBold}}};
    qv::TfmPageSetup dialog(config);
    auto* top = dialog.findChild<QLineEdit*>("edTop");
    QVERIFY(top);
    top->setText("2x");
    QString message;
    // store shows its message box modally, so a zero-delay timer reads and closes the box from
    // inside that modal loop.
    QTimer::singleShot(0, [&message] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        message = box->text();
        box->accept();
      }
    });
    QVERIFY(!dialog.store());
    QCOMPARE(message, QString("Invalid number!"));
    // After the refusal, focus goes back to the bad field, whether the application or the dialog
    // reports it.
    QCOMPARE(QApplication::focusWidget() == top || dialog.focusWidget() == top, true);

    // A comma is accepted as the decimal mark: "12,5" is stored as 12.5.
    top->setText("12,5");
    auto* left = dialog.findChild<QTextEdit*>("reHeaderLeft");
    QVERIFY(left);
    left->setPlainText("$TITLE$\n\n\n");  // two trailing empty lines are dropped
    QVERIFY(dialog.store());
    QCOMPARE(dialog.config().margins.top, 12.5);
    QCOMPARE(dialog.config().header.sections[0].size(), std::size_t(1));
    QCOMPARE(dialog.config().header.sections[0][0].text, std::string("$TITLE$"));
    // The middle section stays empty, and the right section keeps its preset line with the bold
    // 12-point font, since the dialog did not change it.
    QCOMPARE(dialog.config().header.sections[1].size(), std::size_t(0));
    QCOMPARE(dialog.config().header.sections[2].size(), std::size_t(1));
    QCOMPARE(dialog.config().header.sections[2][0].font.style & qv::kFsBold, qv::kFsBold);
    QCOMPARE(dialog.config().header.sections[2][0].font.size, 12);
  }
};

// A custom main is used so that UsePrivateDirs runs before the QApplication is constructed, which
// QTEST_MAIN would not allow.
int main(int argc, char** argv) {
  qv::test::UsePrivateDirs();
  QApplication app(argc, argv);
  TestPrintPreview test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_print_preview.moc"
