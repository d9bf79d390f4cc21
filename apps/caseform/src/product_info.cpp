// The product fields and the product's files: from the running product, or from the
// product-information file that the product wrote ("-fileLocation").
#include <unistd.h>

#include <QAbstractButton>
#include <QDomDocument>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QXmlStreamReader>

#include "caseform/helpers.h"
#include "caseform/ids.h"
#include "caseform/main_form.h"
#include "caseform/texts.h"
#include "form_style.h"
#include "winkit/controls.h"
#include "winkit/dialog_driver.h"

namespace caseform {

namespace {

// A product name longer than this widens the product's snapshot button.
constexpr size_t kShortProductName = 18;

// The five product fields in the order the product file and the product fill them.
struct ProductField {
  int32_t label;
  int32_t field;
  int32_t mark;
};
constexpr ProductField kProductFields[] = {
    {lblVersion, txtCantVersion, lblCantVersionDone},
    {lblBuild, txtCantBuild, lblCantBuildDone},
    {lblSerialNo, txtCantSerial, lblCantSerialDone},
    {lblLanguage, txtCantLanguage, lblCantLanguageDone},
    {lblEdition, txtCantEdition, lblCantEditionDone},
};

// An element's name without its namespace prefix.
QString LocalName(const QDomNode& node) {
  const QString name = node.nodeName();
  const qsizetype colon = name.indexOf(QLatin1Char(':'));
  return colon < 0 ? name : name.mid(colon + 1);
}

// The parse error of a product file as the message reports it; nothing when it parses.
std::optional<std::string> ParseError(const QByteArray& data, const std::string& path) {
  QXmlStreamReader xml(data);
  while (!xml.atEnd()) xml.readNext();
  if (!xml.hasError()) return std::nullopt;
  const qint64 line = xml.lineNumber();
  const QList<QByteArray> lines = data.split('\n');
  const std::string source =
      line >= 1 && line <= lines.size() ? lines[line - 1].trimmed().toStdString() : "";
  return "Your XML Document failed to load due the following error.\r\nError #: " +
         std::to_string(static_cast<int>(xml.error())) + ": " + xml.errorString().toStdString() +
         "Line #: " + std::to_string(line) +
         "\r\nLine Position: " + std::to_string(xml.columnNumber()) +
         "\r\nPosition In File: " + std::to_string(xml.characterOffset()) +
         "\r\nSource Text: " + source + "\r\nDocument URL: " + path;
}

}  // namespace

std::shared_ptr<CProductApp> CCaseMain::RunningProduct() {
  std::shared_ptr<CProductApp> product =
      m_setup.runningProduct ? m_setup.runningProduct() : nullptr;
  if (product) product->RegisterClient(static_cast<int>(getpid()), kClientName, kClientCode);
  return product;
}

void CCaseMain::SetStatusText(const std::string& text) {
  if (auto* status = Controls().ControlAs<QLabel>(StatusBar1))
    status->setText(QString::fromStdString(text));
}

std::string CCaseMain::StatusText() const {
  auto* status = Controls().ControlAs<QLabel>(StatusBar1);
  return status ? status->text().toStdString() : "";
}

void CCaseMain::ReadRunningProduct() {
  std::shared_ptr<CProductApp> product = RunningProduct();
  if (!product) {
    for (const ProductField& f : kProductFields) {
      if (auto* edit = Controls().ControlAs<QLineEdit>(f.field)) edit->clear();
      SetMark(f.mark, Mark::kCross, kRed);
    }
    SetStatusText("Unable to Connect to Cantrel, relevant Information not extracted");
    return;
  }
  const std::pair<int32_t, const char*> properties[] = {{txtCantVersion, "version"},
                                                        {txtCantBuild, "BuildNo"},
                                                        {txtCantLanguage, "Language"},
                                                        {txtCantSerial, "SerialNo"},
                                                        {txtCantEdition, "ToolSet"}};
  for (const auto& [id, name] : properties) {
    std::optional<std::string> value = product->Property(name);
    if (!value) continue;  // a member that fails leaves its field as it was
    if (id == txtCantBuild) value = Trim(*value);
    if (auto* edit = Controls().ControlAs<QLineEdit>(id))
      edit->setText(QString::fromStdString(*value));
  }
  for (const ProductField& f : kProductFields) SetMark(f.mark, Mark::kCheck, kDarkGreen);
  SetStatusText("Connected to Cantrel, relevant information extracted");
}

void CCaseMain::LoadProductFile() {
  extraProductLines.clear();
  QFile file(QString::fromStdString(productFile));
  QByteArray data;
  if (file.open(QIODevice::ReadOnly)) data = file.readAll();
  std::optional<std::string> error =
      file.isOpen() ? ParseError(data, productFile)
                    : std::optional<std::string>(
                          "Your XML Document failed to load due the following error.\r\nError #: " +
                          std::to_string(static_cast<int>(file.error())) + ": " +
                          file.errorString().toStdString() +
                          "Line #: 0\r\nLine Position: 0\r\n"
                          "Position In File: 0\r\nSource Text: \r\nDocument URL: " +
                          productFile);
  QDomDocument document;
  if (!error && !document.setContent(data)) error = ParseError(data, productFile);
  if (error) {
    Ask(kDefaultTitle, *error, winkit::kIconWarning);
    EndProgram(1, *error);
    return;
  }
  std::string pendingLabel;
  int controlSeq = 0;
  DisplayNode(document, 0, pendingLabel, controlSeq);
  if (m_ended) return;
  AddMandatoryAttachments();
}

void CCaseMain::DisplayNode(const QDomNode& parent, int indent, std::string& pendingLabel,
                            int& controlSeq) {
  for (QDomNode node = parent.firstChild(); !node.isNull() && !m_ended; node = node.nextSibling()) {
    // An element without content stands for an empty text, so that an empty value keeps its
    // field and the fields after it in their places.
    const bool emptyElement = node.isElement() && !node.hasChildNodes();
    if (node.isText() || emptyElement) {
      const std::string text = emptyElement ? "" : node.nodeValue().toStdString();
      const QDomNode element = emptyElement ? node : node.parentNode();
      const QString g = LocalName(element.parentNode());
      const bool attachments = g == QLatin1String("Attachments");
      const bool mandatory = g == QLatin1String("MandatoryAttachments");
      if (!attachments && !mandatory && pendingLabel.empty()) {
        pendingLabel = text;
      } else if (g == QLatin1String("caseform")) {
        if (text.empty()) {
          Ask(kDefaultTitle, "ProductName in the XML is Null.");
          EndProgram(1, "ProductName in the XML is Null.");
          return;
        }
        productTitle = text;
        if (auto* frame = Controls().ControlAs<QGroupBox>(fraProduct))
          frame->setTitle(QString::fromStdString(text + " Information"));
        if (auto* button = Controls().ControlAs<QAbstractButton>(cmdCantScreen)) {
          if (text.size() > kShortProductName)
            button->setGeometry(90 / kTwipsPerPixel, button->y(), 4320 / kTwipsPerPixel,
                                button->height());
          button->setText(QString::fromStdString(text + " &Window Snapshot..."));
        }
        pendingLabel.clear();
      } else if (mandatory) {
        // Read by AddMandatoryAttachments.
      } else if (attachments) {
        if (!entryExists(text) && FileExists(text) && !attachCollTemp.Has(text)) {
          if (QWidget* button = Control(AddProdInfo)) button->setEnabled(true);
          attachCollTemp.Add(text, text);
        }
      } else {
        if (controlSeq < 5) {
          const ProductField& f = kProductFields[controlSeq];
          if (auto* label = Controls().ControlAs<QLabel>(f.label)) {
            label->setText(QString::fromStdString(pendingLabel + ":"));
            label->setHidden(false);
          }
          if (auto* edit = Controls().ControlAs<QLineEdit>(f.field)) {
            edit->setText(QString::fromStdString(text));
            edit->setHidden(false);
          }
          if (!text.empty()) SetMark(f.mark, Mark::kCheck, kDarkGreen);
        } else {
          extraProductLines += pendingLabel + ":=" + text + "\r\n";
        }
        pendingLabel.clear();
        ++controlSeq;
      }
    }
    if (node.hasChildNodes()) DisplayNode(node, indent + 2, pendingLabel, controlSeq);
  }
}

void CCaseMain::AddMandatoryAttachments() {
  QFile file(QString::fromStdString(productFile));
  QDomDocument document;
  if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file)) return;
  const QDomElement root = document.documentElement();
  if (LocalName(root) != QLatin1String("caseform")) return;
  for (QDomNode list = root.firstChild(); !list.isNull(); list = list.nextSibling()) {
    if (!list.isElement() || LocalName(list) != QLatin1String("MandatoryAttachments")) continue;
    for (QDomNode child = list.firstChild(); !child.isNull(); child = child.nextSibling()) {
      const QDomNode content = child.firstChild();
      if (content.isNull()) continue;
      const std::string path = content.nodeValue().toStdString();
      if (path.empty() || entryExists(path) || !FileExists(path)) continue;
      AppendItem(path, productTitle + " crash file");
    }
  }
}

void CCaseMain::AddProductFiles() {
  for (const auto& entry : attachCollTemp.Entries()) AddAttachment(entry.first, "");
  FitListScroll(Attachments());
}

}  // namespace caseform
