/*
 * Puts each Question to the user through a modal Qt dialog and packs the outcome into an Answer.
 * Ask switches on the question's kind. Message questions go through AskMessageBox, file questions
 * get their type list from QtNameFilters, and the remaining kinds are handled in place. The Answer
 * starts out default, and the file, directory, colour and page branches write to it only once the
 * user accepts, so a cancelled dialog hands back the defaults. Ids and units are converted here in
 * both directions.
 */
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrinter>

#include "winkit/dialog_driver.h"

namespace winkit {

// Builds one Qt filter string for each parsed filter, in the same order, so a position in this
// list is also the position of the filter in the question. The text "Notes" with the patterns
// *.note and *.txt becomes "Notes (*.note *.txt)"; Qt takes the patterns from the parentheses.
std::vector<std::string> QtNameFilters(std::string_view filter) {
  std::vector<std::string> out;
  for (const FileFilter& f : ParseFileFilter(filter)) {
    std::string joined;
    for (const std::string& p : f.patterns) joined += (joined.empty() ? "" : " ") + p;
    out.push_back(f.text + " (" + joined + ")");
  }
  return out;
}

namespace {

// Maps ids to Qt buttons on the way in and back again on the way out. A button set without a case
// shows OK alone, and an icon without one shows no icon.
int AskMessageBox(QWidget* parent, const Question& q) {
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  switch (q.buttons) {
    case kOkCancel: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case kYesNoCancel: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case kYesNo: buttons = QMessageBox::Yes | QMessageBox::No; break;
    case kRetryCancel: buttons = QMessageBox::Retry | QMessageBox::Cancel; break;
    default: break;
  }
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (q.icon) {
    case kIconStop: icon = QMessageBox::Critical; break;
    case kIconQuestion: icon = QMessageBox::Question; break;
    case kIconWarning: icon = QMessageBox::Warning; break;
    case kIconInformation: icon = QMessageBox::Information; break;
    default: break;
  }
  QMessageBox box(icon, QString::fromStdString(q.name), QString::fromStdString(q.text), buttons,
                  parent);
  // The default is given as a button id, not as a position. With any other value Qt chooses the
  // default button itself.
  switch (q.defaultButton) {
    case kIdOk: box.setDefaultButton(QMessageBox::Ok); break;
    case kIdCancel: box.setDefaultButton(QMessageBox::Cancel); break;
    case kIdYes: box.setDefaultButton(QMessageBox::Yes); break;
    case kIdNo: box.setDefaultButton(QMessageBox::No); break;
    case kIdRetry: box.setDefaultButton(QMessageBox::Retry); break;
    default: break;
  }
  switch (box.exec()) {
    case QMessageBox::Ok: return kIdOk;
    case QMessageBox::Yes: return kIdYes;
    case QMessageBox::No: return kIdNo;
    case QMessageBox::Retry: return kIdRetry;
    // Cancel lands here together with every result that has no case above.
    default: return kIdCancel;
  }
}

}  // namespace

Answer QtDialogDriver::Ask(const Question& q) {
  Answer a;
  QString title = QString::fromStdString(q.name);
  switch (q.kind) {
    case QuestionKind::kMessage: a.button = AskMessageBox(parent_, q); break;
    case QuestionKind::kOpenFile:
    case QuestionKind::kSaveFile: {
      QFileDialog dialog(parent_, title, QString::fromStdString(q.text));
      QStringList filters;
      for (const std::string& f : QtNameFilters(q.filter)) filters << QString::fromStdString(f);
      // Without filters the dialog keeps Qt's own setting instead of being given an empty list.
      if (!filters.empty()) dialog.setNameFilters(filters);
      bool save = q.kind == QuestionKind::kSaveFile;
      dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
      // Selecting several files counts for opening only. A save question with multipleFiles set
      // goes on to the mustExist test, and gives AnyFile when that is off, so that a new name can
      // be typed.
      dialog.setFileMode(q.multipleFiles && !save ? QFileDialog::ExistingFiles
                         : q.mustExist            ? QFileDialog::ExistingFile
                                                  : QFileDialog::AnyFile);
      // Drops one leading dot, so ".note" and "note" both set "note". The test for empty comes
      // first because front() may not be called on an empty string.
      auto setSuffix = [&dialog](const std::string& suffix) {
        dialog.setDefaultSuffix(QString::fromStdString(suffix).remove(
            0, !suffix.empty() && suffix.front() == '.' ? 1 : 0));
      };
      if (!q.defaultSuffix.empty()) setSuffix(q.defaultSuffix);
      if (!q.typeLabel.empty())
        dialog.setLabelText(QFileDialog::FileType, QString::fromStdString(q.typeLabel));
      // Qt reports the chosen filter by its text, while the callback expects an index, so the text
      // is looked up in the list. The suffix returned replaces the default one set above. The
      // captured references are used while exec() runs, when all of them are still alive.
      if (q.onTypeChange)
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&](const QString& filter) {
                           setSuffix(q.onTypeChange(static_cast<int>(filters.indexOf(filter))));
                         });
      if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().empty()) {
        a.button = kIdOk;
        // Counts from 0, and is -1 when the selected filter is not in the list, as when the
        // question had no filters.
        a.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
        // The first file is stored twice, here and as the first element of paths, so a caller that
        // wants one file need not look at the list.
        a.path = dialog.selectedFiles().front().toStdString();
        for (const QString& file : dialog.selectedFiles()) a.paths.push_back(file.toStdString());
      }
      break;
    }
    case QuestionKind::kDirectory: {
      QString dir =
          QFileDialog::getExistingDirectory(parent_, title, QString::fromStdString(q.text));
      // An empty string is how Qt reports that the directory dialog was cancelled.
      if (!dir.isEmpty()) {
        a.button = kIdOk;
        a.path = dir.toStdString();
      }
      break;
    }
    case QuestionKind::kColor: {
      QColor start(RedOf(q.color), GreenOf(q.color), BlueOf(q.color));
      QColor c = QColorDialog::getColor(start, parent_, title);
      // A cancelled colour dialog returns an invalid QColor, so validity is the test for
      // acceptance.
      if (c.isValid()) {
        a.button = kIdOk;
        a.color = Rgb(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                      static_cast<uint8_t>(c.blue()));
      }
      break;
    }
    case QuestionKind::kPageSetup: {
      QPrinter printer;
      // The question's lengths are in hundredths of a millimetre: a paperWidth of 21000 becomes
      // 210.0 mm. Orientation is passed separately from the paper size.
      QPageLayout layout(QPageSize(QSizeF(q.page.paperWidth / 100.0, q.page.paperHeight / 100.0),
                                   QPageSize::Millimeter),
                         q.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                         QMarginsF(q.page.margins.left / 100.0, q.page.margins.top / 100.0,
                                   q.page.margins.right / 100.0, q.page.margins.bottom / 100.0),
                         QPageLayout::Millimeter);
      // The dialog edits the printer's layout, so the layout has to be set before the dialog runs,
      // and the choice is read back from the same printer.
      printer.setPageLayout(layout);
      QPageSetupDialog dialog(&printer, parent_);
      if (dialog.exec() == QDialog::Accepted) {
        QPageLayout chosen = printer.pageLayout();
        // The page size does not turn with the orientation: A4 in landscape still gives 21000 by
        // 29700, and only the landscape flag tells the difference.
        QSizeF size = chosen.pageSize().size(QPageSize::Millimeter);
        QMarginsF m = chosen.margins(QPageLayout::Millimeter);
        a.button = kIdOk;
        a.page.paperWidth = static_cast<int32_t>(size.width() * 100);
        a.page.paperHeight = static_cast<int32_t>(size.height() * 100);
        a.page.landscape = chosen.orientation() == QPageLayout::Landscape;
        a.page.margins = {static_cast<int32_t>(m.left() * 100), static_cast<int32_t>(m.top() * 100),
                          static_cast<int32_t>(m.right() * 100),
                          static_cast<int32_t>(m.bottom() * 100)};
      }
      break;
    }
    case QuestionKind::kModal:
      // The callback runs the dialog and its number is kept unchanged in result. Only
      // QDialog::Accepted, which is 1, counts as OK; a result of 2, or no callback at all (0),
      // gives kIdCancel.
      a.result = q.run ? q.run() : 0;
      a.button = a.result == QDialog::Accepted ? kIdOk : kIdCancel;
      break;
  }
  return a;
}

}  // namespace winkit
