/*
 * Builds a mail message as text and hands it either to a sendmail-style program or to the
 * desktop's mail program. MailMessage puts headers, body and an optional zip attachment together,
 * with body and attachment in base64 so that any bytes survive the transport. HandOverMail then
 * delivers it and reports the outcome in a CMailResult. For the desktop way the caller must have
 * put the message into messageFile beforehand, because only that file's name is passed on.
 */
#include "caseform/mail.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstring>

#include "platform/path.h"
#include "platform/process.h"
#include "winkit/launcher.h"

namespace caseform {

namespace {

// The separator may be fixed because both parts are base64, an alphabet without the hyphen, so it
// cannot occur inside them.
constexpr char kBoundary[] = "caseform-request-boundary-7f3c";

// Base64 in lines of 76 characters, each ended by CR LF.
std::string Base64Lines(const QByteArray& data) {
  const QByteArray encoded = data.toBase64();
  std::string out;
  // 76 characters are 19 whole base64 groups, or 57 bytes. 60 bytes encode to 80 characters and
  // give lines of 76 and 4.
  for (qsizetype at = 0; at < encoded.size(); at += 76)
    out += encoded.mid(at, 76).toStdString() + "\r\n";
  return out;
}

}  // namespace

std::string MailHeaderValue(const std::string& text) {
  std::string flat = text;
  // Line breaks become spaces, since a break inside a value would end the header and start another
  // one.
  for (char& c : flat)
    if (c == '\r' || c == '\n') c = ' ';
  bool ascii = true;
  for (char c : flat) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return flat;
  // Encoded words of at most 45 bytes of text each, cut between UTF-8 characters.
  std::string out;
  size_t at = 0;
  while (at < flat.size()) {
    // 45 bytes become 60 base64 characters, and with the 12 of the frame 72, within the 75 allowed
    // for an encoded word. The end then steps back over UTF-8 continuation bytes, so that no
    // character is split between words.
    size_t end = std::min(flat.size(), at + 45);
    while (end < flat.size() && (static_cast<unsigned char>(flat[end]) & 0xC0) == 0x80) --end;
    const QByteArray piece = QByteArray::fromStdString(flat.substr(at, end - at));
    // Further words go on a folded line, one that begins with a space; mail readers drop that gap
    // when they join the words.
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + piece.toBase64().toStdString() + "?=";
    at = end;
  }
  return out;
}

std::optional<std::string> MailMessage(const std::string& to, const std::string& subject,
                                       const std::string& body, const std::string& attachment,
                                       std::string& error) {
  std::string message = "To: " + MailHeaderValue(to) + "\r\nSubject: " + MailHeaderValue(subject) +
                        "\r\nMIME-Version: 1.0\r\n";
  const std::string text =
      "Content-Type: text/plain; charset=UTF-8\r\n"
      "Content-Transfer-Encoding: base64\r\n\r\n" +
      Base64Lines(QByteArray::fromStdString(body));
  // Without an attachment the text block completes the message's own headers; with one, the same
  // block becomes the first part of the multipart body.
  if (attachment.empty()) return message + text;
  QFile file(QString::fromStdString(attachment));
  if (!file.open(QIODevice::ReadOnly)) {
    error = attachment + ": " + file.errorString().toStdString();
    return std::nullopt;
  }
  // The file is read whole, so its bytes and their longer base64 form are in memory together.
  const QByteArray zip = file.readAll();
  message += std::string("Content-Type: multipart/mixed; boundary=\"") + kBoundary + "\"\r\n\r\n";
  message += std::string("--") + kBoundary + "\r\n" + text;
  message += std::string("--") + kBoundary + "\r\n";
  const std::string name = MailHeaderValue(plat::path::BaseName(attachment));
  message += "Content-Type: application/zip; name=\"" + name + "\"\r\n";
  message += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n";
  message += "Content-Transfer-Encoding: base64\r\n\r\n" + Base64Lines(zip);
  message += std::string("--") + kBoundary + "--\r\n";
  return message;
}

CMailResult HandOverMail(const std::string& message, const std::string& messageFile,
                         const std::string& sendmail, const winkit::Launcher& mailProgram) {
  CMailResult result;
  plat::ProcessStatus status;
  if (!sendmail.empty()) {
    plat::Process mailer;
    // -t takes the recipients from the message's headers, and -i keeps a line with a single dot
    // from ending the message.
    if (!mailer.Start({sendmail, "-t", "-i"}, plat::Process::kStdin)) {
      result.code = errno ? errno : ENOENT;
      result.reason = mailer.Error();
      return result;
    }
    const bool written = mailer.WriteStdin(message);
    // The mailer reads until its input ends, so the pipe must be closed before the wait, or both
    // sides would wait for each other.
    mailer.CloseStdin();
    status = mailer.Wait();
    // A mailer that exits well without taking the whole message has not sent it. If it failed as
    // well, its own exit code is reported below instead.
    if (!written && status.Ok()) {
      result.code = EPIPE;
      result.reason = "the mailer did not read the message";
      return result;
    }
  } else {
    status = winkit::OpenWithDesktop(mailProgram, messageFile);
  }
  if (status.Ok()) {
    result.sent = true;
    // handedOver marks that the message was only opened in the desktop's mail program, where
    // sending it is left to the user.
    result.handedOver = sendmail.empty();
    return result;
  }
  // A program that never started has no exit code, so ENOENT stands in for it.
  result.code = status.started ? status.Code() : ENOENT;
  result.reason = status.started ? "the mailer failed" : status.error;
  return result;
}

}  // namespace caseform
